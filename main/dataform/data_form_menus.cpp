/*
 * Gives the data form its menus, buttons, label clicks, option buttons and hot keys, and holds the
 * commands they start. InstallDataFormMenus() creates one helper object for the form; it stores
 * menu entries and buttons with a test of availability, by which refresh() enables or disables
 * them. Commands supplied from elsewhere go through AppHooks(), read at the time of use, so hooks
 * may be installed later. The helper also filters the events of the whole application: a key goes
 * first to an enabled menu shortcut, else to a hot key from a fixed table, else on to the control.
 */
#include "main/dataform/data_form_menus.h"

#include "common/common_state.h"
#include "common/folder_sweep.h"
#include "common/number_text.h"
#include "common/paths.h"
#include "common/program_folder.h"
#include "common/widgets/form_helpers.h"
#include "main/dataform/data_form_messages.h"
#include "main/dataform/frm_data.h"
#include "main/dataform/keep_typed.h"
#include "main/dataform/product_selection.h"
#include "main/project/project_services.h"
#include "main/records/working_files.h"
#include "main/state/hooks.h"
#include "main/state/program_state.h"
#include "platform/launcher.h"
#include "platform/modal.h"
#include "platform/msgbox.h"
#include "platform/sound.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace kv {

namespace {

const QChar kCR(13);

using Run = std::function<void()>;
using Available = std::function<bool()>;

// A hook of AppHooks() as an action: available while installed.
Available Installed(std::function<void()> Hooks::*hook)
{
    // The hook is looked up at every call and not when the entry is built, so an entry becomes
    // available at the next refresh() after its hook is installed.
    return [hook] { return static_cast<bool>(AppHooks().*hook); };
}

// Calling an empty std::function would throw, so a hook that is not installed is passed over in
// silence.
Run CallHook(std::function<void()> Hooks::*hook)
{
    return [hook] {
        if (const auto &f = AppHooks().*hook)
            f();
    };
}

std::function<bool(const QString &)> &ActionProbe()
{
    static std::function<bool(const QString &)> probe;
    return probe;
}

// True means that the probe has taken the action, and addEntry() and runHotKey() then leave the
// real command out. With no probe set the result is false and the command runs.
bool Probed(const QString &action)
{
    return ActionProbe() && ActionProbe()(action);
}

bool Always()
{
    return true;
}

// Save As from the data form: through the command that stores the chamber
// shown first, when it is installed.
void SaveStudyAs()
{
    if (const auto &f = AppHooks().SaveStudyAs)
        f();
    else
        SaveProjectAs();
}

// Length of "DATARES.TMP"; -1 when it does not exist.
int32_t ChamberFileLength()
{
    // The result tells three cases apart: -1 for no file, 0 for an empty one, above 0 for stored
    // data. Both editors refuse on the last, and WallsEditor() deletes the file on 0.
    int16_t exists = 0;
    int32_t length = 0;
    FileExistsLen(ChamberWorkFile().path(), exists, length);
    return exists ? length : -1;
}

// After an editor: the lists and the defaults read again, what the user
// typed into the chamber kept.
void ReloadListsAndDefaults(FrmData &form)
{
    ReloadKeepingTyped(form, [] {
        // The lists are filled before the defaults are applied; either step is left out when its
        // hook is not installed.
        const Hooks &h = AppHooks();
        if (h.FillCatalogueLists)
            h.FillCatalogueLists();
        if (h.ApplyDefaults)
            h.ApplyDefaults();
    });
}

void ReportLaunchFailure(const LaunchResult &r)
{
    if (r.started)
        return;
    MsgBox(QStringLiteral("... The program < ") + r.program +
               QStringLiteral(" > could not be started ...") + kCR + r.error,
           vbOKOnly | vbExclamation, QStringLiteral("...!! ATTENTION !!..."));
}

// The menus, buttons and keys of one form; owned by the form.
class DataFormMenus : public QObject
{
public:
    explicit DataFormMenus(FrmData &form) : QObject(&form), m_form(form) {}

    void install();
    void refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAction *addEntry(QMenu *menu, const char *name, const QString &text, Available available,
                      Run run, const QKeySequence &key = QKeySequence());
    void addSeparator(QMenu *menu, const char *name);
    void bindButton(QPushButton *button, Available available, Run run);
    void buildMenuBar();
    void buildPopup();
    void wireButtons();
    void wireLabels();
    void wireOptions();
    bool formKey(QObject *receiver) const;
    bool isMenuShortcut(const QKeyEvent *k) const;
    void runHotKey(const HotKey &hot);

    FrmData &m_form;
    // A QPointer turns null when its action is deleted, so refresh() and isMenuShortcut() can test
    // each entry before using it.
    QList<QPair<QPointer<QAction>, Available>> m_actions;
    QList<QPair<QPointer<QPushButton>, Available>> m_buttons;
    // The field that gets the focus when its label is clicked; null for Lbl19, whose field is
    // looked up at the click.
    QHash<QObject *, QWidget *> m_labelFields;
};

// The trigger handler keeps only the pointer to the name, so name must be a string literal or live
// as long as the action. The entry joins m_actions, which refresh() and isMenuShortcut() go
// through.
QAction *DataFormMenus::addEntry(QMenu *menu, const char *name, const QString &text,
                                 Available available, Run run, const QKeySequence &key)
{
    QAction *a = named(menu->addAction(text), name);
    if (!key.isEmpty())
        a->setShortcut(key);
    connect(a, &QAction::triggered, this, [run, name] {
        if (!Probed(QLatin1String(name)))
            run();
    });
    m_actions.append({a, std::move(available)});
    return a;
}

void DataFormMenus::addSeparator(QMenu *menu, const char *name)
{
    named(menu->addSeparator(), name);
}

void DataFormMenus::buildMenuBar()
{
    QMenuBar *bar = m_form.MenuBar;
    // Without a menu bar m_actions holds no shortcuts, but Ctrl+P, for one, still works through
    // the hot key table.
    if (!bar)
        return;
    // A disabled entry of blanks keeps the menus apart and cannot be chosen.
    auto spacer = [bar](const char *name) {
        QAction *a = named(bar->addAction(QStringLiteral("      ")), name);
        a->setEnabled(false);
    };

    QMenu *files = bar->addMenu(QStringLiteral("&Files"));
    files->setObjectName(QStringLiteral("Arxeia"));
    addEntry(files, "Arxeia_An", QStringLiteral("Open a File"), Installed(&Hooks::ShowStudyBrowser),
             OpenStudy, QKeySequence(Qt::CTRL | Qt::Key_O));
    addSeparator(files, "Pavla1");
    addEntry(files, "Arxeia_Dm", QStringLiteral("Save File As..."), Always, SaveStudyAs,
             QKeySequence(Qt::CTRL | Qt::Key_S));
    addSeparator(files, "Pavla2");
    addEntry(files, "Arxeia_Nea", QStringLiteral("New Study"), Installed(&Hooks::NewProject),
             CallHook(&Hooks::NewProject), QKeySequence(Qt::CTRL | Qt::Key_N));
    addSeparator(files, "Pavla02");
    addEntry(files, "Mnu_Files_RecentFiles", QStringLiteral("Recent Files ..."), Always,
             ShowRecentFiles, QKeySequence(Qt::CTRL | Qt::Key_F2));
    addSeparator(files, "Pavla3");
    addEntry(files, "Arxeia_Exit", QStringLiteral("QUIT"), Installed(&Hooks::ExitApplication),
             CallHook(&Hooks::ExitApplication));
    spacer("Nothing1");

    QMenu *data = bar->addMenu(QStringLiteral("Presentation of &Data"));
    data->setObjectName(QStringLiteral("PresentData"));
    addEntry(data, "PresentData_First", QStringLiteral("First Chamber"),
             Installed(&Hooks::FirstChamberData), CallHook(&Hooks::FirstChamberData));
    addSeparator(data, "Pavla4");
    addEntry(data, "PresentData_Prev", QStringLiteral("Previous Chamber"),
             Installed(&Hooks::PrevChamberData), CallHook(&Hooks::PrevChamberData));
    addEntry(data, "PresentData_Next", QStringLiteral("Next Chamber"),
             Installed(&Hooks::NextChamberData), CallHook(&Hooks::NextChamberData));
    addSeparator(data, "Pavla5");
    addEntry(data, "PresentData_Last", QStringLiteral("Last Chamber"),
             Installed(&Hooks::LastChamberData), CallHook(&Hooks::LastChamberData));
    addSeparator(data, "Pavla6");
    addEntry(data, "PresentData_GoTo", QStringLiteral("GoTo Chamber's Νο..."),
             Installed(&Hooks::GoToChamberData), CallHook(&Hooks::GoToChamberData),
             QKeySequence(Qt::CTRL | Qt::Key_G));
    addSeparator(data, "Pavla7");
    addEntry(data, "PresentData_Del", QStringLiteral("Delete Current Chamber"),
             Installed(&Hooks::DeleteChamberCommand), CallHook(&Hooks::DeleteChamberCommand),
             QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    spacer("Nothing2");

    QMenu *print = bar->addMenu(QStringLiteral("&Print"));
    print->setObjectName(QStringLiteral("Printing"));
    addEntry(print, "Printing_Data", QStringLiteral("Print Data"),
             Installed(&Hooks::PrintChamberData), CallHook(&Hooks::PrintChamberData),
             QKeySequence(Qt::CTRL | Qt::Key_P));
    spacer("Nothing3");

    QMenu *calc = bar->addMenu(QStringLiteral("&Calculations"));
    calc->setObjectName(QStringLiteral("Calcul"));
    addEntry(calc, "Calcul_Spaces", QStringLiteral("Chambers'  Load Calculation"),
             Installed(&Hooks::CalculateAllChambers), CallHook(&Hooks::CalculateAllChambers),
             QKeySequence(Qt::CTRL | Qt::Key_Q));

    // Hooks may change between two openings, so the states are set again just before a menu is
    // shown.
    for (QMenu *m : {files, data, print, calc})
        connect(m, &QMenu::aboutToShow, this, &DataFormMenus::refresh);
}

// The pop-up repeats commands of the menu bar but sets no shortcuts, so key presses are matched
// against the menu bar's entries alone.
void DataFormMenus::buildPopup()
{
    auto *menu = new QMenu(QStringLiteral("Form PopUp"), &m_form);
    menu->setObjectName(QStringLiteral("mnuPUForm"));
    addEntry(menu, "mnuPUForm_Open", QStringLiteral("Open File"),
             Installed(&Hooks::ShowStudyBrowser), OpenStudy);
    addEntry(menu, "mnuPUForm_Save", QStringLiteral("Save File"), Always, SaveStudyAs);
    menu->addSeparator();
    addEntry(menu, "mnuPUForm_First", QStringLiteral("First Chamber"),
             Installed(&Hooks::FirstChamberData), CallHook(&Hooks::FirstChamberData));
    addEntry(menu, "mnuPUForm_Prev", QStringLiteral("Previous Chamber"),
             Installed(&Hooks::PrevChamberData), CallHook(&Hooks::PrevChamberData));
    addEntry(menu, "mnuPUForm_Next", QStringLiteral("Next Chamber"),
             Installed(&Hooks::NextChamberData), CallHook(&Hooks::NextChamberData));
    addEntry(menu, "mnuPUForm_Last", QStringLiteral("Last Chamber"),
             Installed(&Hooks::LastChamberData), CallHook(&Hooks::LastChamberData));
    menu->addSeparator();
    addEntry(menu, "mnuPUForm_GoTo", QStringLiteral("Go To Chamber no ..."),
             Installed(&Hooks::GoToChamberData), CallHook(&Hooks::GoToChamberData));
    menu->addSeparator();
    addEntry(menu, "mnuPUForm_PrintD", QStringLiteral("Print Data"),
             Installed(&Hooks::PrintChamberData), CallHook(&Hooks::PrintChamberData));
    connect(menu, &QMenu::aboutToShow, this, &DataFormMenus::refresh);
    m_form.mnuPUForm = menu;
}

// A null button is skipped. Through m_buttons the button gets the test that refresh() enables it
// by; unlike a menu entry, its click does not ask the probe.
void DataFormMenus::bindButton(QPushButton *button, Available available, Run run)
{
    if (!button)
        return;
    connect(button, &QPushButton::clicked, this, [run] { run(); });
    m_buttons.append({button, std::move(available)});
}

// The buttons must exist before this runs. The handlers hold the form by reference, which works
// because their connections end with this helper, and the form owns it.
void DataFormMenus::wireButtons()
{
    FrmData &f = m_form;
    f.CmdCopyFiles->setToolTip(QStringLiteral(" Copy Studies in another Disk / USB Stick "));
    f.CmdDefault->setToolTip(QStringLiteral(" Initial Data (Defaults) "));
    f.CmdFF->setToolTip(QStringLiteral(" Change Folder of Studies Storage "));
    f.CmdManual->setToolTip(QStringLiteral(" Program's Manual "));
    f.CmdOtherThanDef->setToolTip(QStringLiteral(" SELECTION OF PEOPLES' LOAD  "));
    f.CmdSORT->setToolTip(QStringLiteral(" <Click>, for A-Z Sorting "));
    f.CmdWallIns->setToolTip(QStringLiteral(" Changing/Adding Kinds of Walls & Insulation "));

    bindButton(f.CmdCopyFiles, Installed(&Hooks::ShowCopyStudies),
               CallHook(&Hooks::ShowCopyStudies));
    bindButton(f.CmdDefault, Installed(&Hooks::ShowDefaultsEditor), [&f] { DefaultsEditor(f); });
    bindButton(f.CmdFF, Installed(&Hooks::ShowStudiesFolder), [&f] {
        // After the hook returns, the form becomes active and takes the focus itself, so that
        // formKey() accepts the next key press without a click.
        CallHook (&Hooks::ShowStudiesFolder)();
        f.activateWindow();
        f.setFocus(Qt::OtherFocusReason);
    });
    bindButton(f.CmdManual, Always, ShowManual);
    bindButton(f.CmdSORT, Always, [&f] { SwapProductLists(f); });
    bindButton(f.CmdWallIns, Installed(&Hooks::ShowWallsEditor), [&f] { WallsEditor(f); });

    // A double click on the banner starts the calculator (not the version box).
    f.Image1->installEventFilter(this);
}

void DataFormMenus::wireLabels()
{
    FrmData &f = m_form;
    const QList<QPair<QLabel *, QWidget *>> pairs = {
        {f.Lbl1, f.Txt11},  {f.Lbl2, f.Txt21},  {f.Lbl3, f.Txt22},  {f.Lbl4, f.Cmb21},
        {f.Lbl5, f.Txt31},  {f.Lbl6, f.Txt32},  {f.Lbl7, f.Txt33},  {f.Lbl8, f.Cmb41},
        {f.Lbl9, f.Cmb42},  {f.Lbl10, f.Cmb43}, {f.Lbl11, f.Cmb44}, {f.Lbl12, f.Txt51},
        {f.Lbl13, f.Txt54}, {f.Lbl14, f.Txt52}, {f.Lbl15, f.Txt55}, {f.Lbl16, f.Txt53},
        {f.Lbl17, f.Txt56}, {f.Lbl18, f.Txt71}, {f.Lbl19, nullptr}, {f.Lbl20, f.Txt61},
        {f.Lbl21, f.Txt62}, {f.Lbl22, f.Txt81},
    };
    for (const auto &[label, field] : pairs) {
        if (!label)
            continue;
        m_labelFields.insert(label, field);
        label->installEventFilter(this);
    }
    // Without tracking, Qt sends mouse moves only while a button is held; eventFilter() uses moves
    // over Lbl19 to bring the product count up to date.
    f.Lbl19->setMouseTracking(true);
}

void DataFormMenus::wireOptions()
{
    FrmData &f = m_form;
    const QList<QPair<QRadioButton *, QLabel *>> kinds = {
        {f.Opt91, f.Lbl91}, {f.Opt92, f.Lbl92}, {f.Opt93, f.Lbl93}};
    for (int i = 0; i < kinds.size(); ++i) {
        // Options count from 1: Opt91 gives 1 and Opt93 gives 3. When one button goes on and
        // another off, toggled comes from both, and only the one that goes on is handled.
        const int option = i + 1;
        connect(kinds[i].first, &QRadioButton::toggled, this, [&f, option](bool on) {
            if (on)
                ChooseKindOfUse(f, option);
        });
        kinds[i].second->installEventFilter(this);
    }
    connect(f.Opt_ErgUp, &QRadioButton::toggled, this, [](bool on) {
        if (!on)
            return;
        // The choice is stored even when no hook is there to move the toolbar at once.
        State().ToolbarAtBottom = kFalse;
        if (const auto &place = AppHooks().SetDataToolbarAtBottom)
            place(false);
    });
    connect(f.Opt_ErgDn, &QRadioButton::toggled, this, [](bool on) {
        if (!on)
            return;
        State().ToolbarAtBottom = kTrue;
        if (const auto &place = AppHooks().SetDataToolbarAtBottom)
            place(true);
    });
}

void DataFormMenus::install()
{
    buildMenuBar();
    buildPopup();
    wireButtons();
    wireLabels();
    wireOptions();
    m_form.installEventFilter(this);
    // The form sees every key before the control that has the focus.
    qApp->installEventFilter(this);
    // Comes last, because entries and buttons must be in their lists before their states can be
    // set.
    refresh();
}

// Called before a menu opens, before a key is matched and when the form is shown or activated, so
// that hooks installed or removed in between are taken into account.
void DataFormMenus::refresh()
{
    for (const auto &[action, available] : m_actions)
        if (action)
            action->setEnabled(available());
    for (const auto &[button, available] : m_buttons)
        if (button)
            button->setEnabled(available());
}

// Tells whether a key event belongs to this form and is at its first receiver. The application
// filter also gets events of other windows and of objects that are not widgets; those give false.
bool DataFormMenus::formKey(QObject *receiver) const
{
    if (!receiver->isWidgetType())
        return false;
    auto *w = static_cast<QWidget *>(receiver);
    if (w != &m_form && !m_form.isAncestorOf(w))
        return false;
    // A key travels on to the parents when a control ignores it: act once,
    // where it was sent first.
    QWidget *focus = QApplication::focusWidget();
    // Three receivers count: the focus widget, the form itself when nothing has the focus, and the
    // widget that the focus widget names as its proxy.
    return w == focus || (!focus && w == &m_form) || (focus && focus->focusProxy() == w);
}

// Only enabled entries count, so a shortcut whose command is unavailable falls through to the hot
// keys. The keypad flag is taken off because the stored shortcuts have none, and a key from the
// number pad would otherwise not be equal to them.
bool DataFormMenus::isMenuShortcut(const QKeyEvent *k) const
{
    const QKeySequence pressed(
        QKeyCombination(k->modifiers() & ~Qt::KeypadModifier, static_cast<Qt::Key>(k->key())));
    for (const auto &[action, available] : m_actions)
        if (action && action->isEnabled() && !action->shortcut().isEmpty() &&
            action->shortcut() == pressed)
            return true;
    return false;
}

void DataFormMenus::runHotKey(const HotKey &hot)
{
    if (!Probed(QLatin1String(hot.action)))
        hot.run(m_form);
}

// Runs for every event in the program, so unrelated ones return false and go their normal way,
// while true stops an event here. Keys are dealt with first, then the form, the banner and the
// labels.
bool DataFormMenus::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::ShortcutOverride || type == QEvent::KeyPress) {
        if (!formKey(watched))
            return false;
        auto *k = static_cast<QKeyEvent *>(event);
        // Qt sends ShortcutOverride before it tries the shortcuts. Accepted, the key comes back as
        // a normal key press; ignored, the shortcut may run.
        if (type == QEvent::ShortcutOverride) {
            // The menus may not have been opened since a hook changed, so the states are renewed
            // before isMenuShortcut() relies on them.
            refresh();
            // Menu shortcuts win over the controls' own keys (Shift+Del in a
            // box deletes the chamber, it does not cut text).
            if (isMenuShortcut(k)) {
                // Returning true keeps the focused box from seeing the event and accepting it for
                // itself; ignoring it leaves the key to Qt's shortcuts.
                k->ignore();
                return true;
            }
            // Hot keys win over a box's own keys as well: Ctrl+C calculates the chambers and does
            // not copy text.
            if (MatchHotKey(k->key(), k->modifiers())) {
                k->accept(); // delivered as a key press, handled below
                return true;
            }
            return false;
        }
        // A key that is also a menu shortcut reached us only when its menu
        // entry did not run: one press, one command.
        if (const HotKey *hot = MatchHotKey(k->key(), k->modifiers())) {
            runHotKey(*hot);
            return true;
        }
        return false;
    }
    if (watched == &m_form) {
        if (type == QEvent::Show || type == QEvent::WindowActivate)
            refresh();
        return false;
    }
    if (watched == m_form.Image1) {
        if (type == QEvent::MouseButtonDblClick) {
            ShowCalculator();
            return true;
        }
        return false;
    }
    if (auto *label = qobject_cast<QLabel *>(watched)) {
        FrmData &f = m_form;
        // The count goes to both lists, so it is right whichever is shown; with 120 rows the tip
        // reads < 120 > Product Kinds in List.
        if (label == f.Lbl19 && (type == QEvent::Enter || type == QEvent::MouseMove)) {
            for (QComboBox *list : {f.Cmb61, f.Cmb61S})
                list->setToolTip(QStringLiteral(" < ") + QString::number(list->count()) +
                                 QStringLiteral(" > Product Kinds in List "));
            return false;
        }
        // The type is tested before the cast, because only a mouse event may be read as a
        // QMouseEvent.
        if (type != QEvent::MouseButtonRelease ||
            static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
            return false;
        if (label == f.Lbl91 || label == f.Lbl92 || label == f.Lbl93) {
            QRadioButton *opt = label == f.Lbl91 ? f.Opt91 : label == f.Lbl92 ? f.Opt92 : f.Opt93;
            opt->setChecked(true);
            // setChecked() sends no toggled when the button is already on, so the captions are
            // also set by a direct call; after a real change this repeats the work with the same
            // result.
            ChooseKindOfUse(f, label == f.Lbl91 ? 1 : label == f.Lbl92 ? 2 : 3);
            return true;
        }
        if (m_labelFields.contains(label)) {
            // Lbl19 serves two product lists that take turns, so the visible one is asked for at
            // the click.
            QWidget *field = label == f.Lbl19 ? f.visibleProductList() : m_labelFields.value(label);
            // A field that cannot take the focus is left alone.
            if (field && field->isEnabled() && FrmData::IsShown(field) &&
                field->focusPolicy() != Qt::NoFocus)
                field->setFocus(Qt::MouseFocusReason);
            return true;
        }
    }
    return false;
}

} // namespace

namespace {

// Runs a hook of AppHooks() when it is installed.
template <std::function<void()> Hooks::*hook> void RunHook(FrmData &)
{
    // The hook is a template argument, so each instance is a plain function that takes the form,
    // as the run field of a HotKey needs.
    if (const auto &f = AppHooks().*hook)
        f();
}

} // namespace

// An entry gives the key, the modifiers, whether one of them is enough, the name for the probe and
// the command. The list is static, so pointers returned by MatchHotKey() stay valid after the
// call.
const QList<HotKey> &DataFormHotKeys()
{
    const auto none = Qt::NoModifier;
    static const QList<HotKey> keys = {
        {Qt::Key_F12, Qt::ShiftModifier, false, "SaveStudyAs", [](FrmData &) { SaveStudyAs(); }},
        {Qt::Key_L, Qt::ControlModifier, false, "SetSelected", [](FrmData &) { SetSelected(); }},
        {Qt::Key_D, Qt::ControlModifier, false, "RefreshActiveControlText",
         [](FrmData &) { RefreshActiveControlText(); }},
        {Qt::Key_P, Qt::ControlModifier, false, "PrintChamberData",
         RunHook<&Hooks::PrintChamberData>},
        {Qt::Key_C, Qt::ControlModifier, false, "CalculateAllChambers",
         RunHook<&Hooks::CalculateAllChambers>},
        {Qt::Key_X, Qt::ControlModifier, false, "ExitApplication",
         RunHook<&Hooks::ExitApplication>},
        {Qt::Key_PageUp, none, false, "PrevChamberData", RunHook<&Hooks::PrevChamberData>},
        {Qt::Key_PageDown, none, false, "NextChamberData", RunHook<&Hooks::NextChamberData>},
        {Qt::Key_Home, Qt::ControlModifier, false, "FirstChamberData",
         RunHook<&Hooks::FirstChamberData>},
        {Qt::Key_End, Qt::ControlModifier, false, "LastChamberData",
         RunHook<&Hooks::LastChamberData>},
        {Qt::Key_F5, none, false, "GoToChamberData", RunHook<&Hooks::GoToChamberData>},
        {Qt::Key_F1, none, false, "MessagesData",
         [](FrmData &) {
             int16_t kind = 1;
             MessagesData(kind);
         }},
        {Qt::Key_Escape, Qt::ShiftModifier, false, "ToggleFileButtons", ToggleFileButtons},
        {Qt::Key_F2, Qt::AltModifier | Qt::ShiftModifier, true, "ShowRecentFiles",
         [](FrmData &) { ShowRecentFiles(); }},
    };
    return keys;
}

// The first fitting entry wins. An entry without modifiers fits whatever is held, so Ctrl+F5 acts
// like F5. Otherwise all its modifiers must be held, and more may be: Ctrl+Shift+P fits Ctrl+P.
// With anyOf one is enough: Alt+F2 or Shift+F2 fits, while Ctrl+F2 finds nothing here and is left
// to the menu.
const HotKey *MatchHotKey(int key, Qt::KeyboardModifiers modifiers)
{
    for (const HotKey &h : DataFormHotKeys()) {
        if (h.key != key)
            continue;
        if (h.held == Qt::NoModifier)
            return &h;
        if (h.anyOf ? (modifiers & h.held) != 0 : (modifiers & h.held) == h.held)
            return &h;
    }
    return nullptr;
}

QString DefaultsRefusalText()
{
    return QStringLiteral("... Default values CANNOT BE CHANGED ...") + kCR +
           QStringLiteral("... while Data EXIST ...");
}

QString WallsRefusalText()
{
    return QStringLiteral("... YOU CANNOT CHANGE WALLS DATA ...") + kCR +
           QStringLiteral("... WHILE CHAMBERS DATA EXIST ...");
}

// When AskSaveBeforeLeaving() returns false, the command ends and the browser is not shown.
void OpenStudy()
{
    if (!AskSaveBeforeLeaving())
        return;
    if (AppHooks().ShowStudyBrowser)
        AppHooks().ShowStudyBrowser();
}

void DefaultsEditor(FrmData &form)
{
    // Lengths of 0 and -1 pass, so an empty chamber file does not block the editor.
    if (ChamberFileLength() > 0) {
        MsgBox(DefaultsRefusalText(), vbOKOnly | vbCritical, kDefaultsRefusalTitle);
        return;
    }
    if (!AppHooks().ShowDefaultsEditor)
        return;
    // Hiding the form takes the focus out of it: the control that had it
    // gets it back, so that the form's keys work again without a click.
    const QPointer<QWidget> had = form.focusWidget();
    form.hide();
    AppHooks().ShowDefaultsEditor();
    // The form must be shown before the visibility test below: a child of a hidden window is not
    // visible, and the focus would then go to Txt11 each time.
    form.show();
    ReloadListsAndDefaults(form);
    // Txt11 takes the focus when the earlier control has been deleted, hidden or disabled, or when
    // none had it.
    QWidget *to = had && had->isVisible() && had->isEnabled() ? had.data() : form.Txt11;
    to->setFocus(Qt::OtherFocusReason);
}

// Refuses while the chamber file holds data. With length 0 the file is deleted first, with -1
// there is nothing to delete; a failed deletion is reported, but the editor still opens. The form
// is not hidden here, unlike in DefaultsEditor().
void WallsEditor(FrmData &form)
{
    const int32_t length = ChamberFileLength();
    if (length > 0) {
        MsgBox(WallsRefusalText(), vbOKOnly | vbCritical, kEditorRefusalTitle);
        return;
    }
    if (!AppHooks().ShowWallsEditor)
        return;
    // An empty chamber file goes; one that cannot is told.
    if (length == 0)
        if (const IoStatus removed = RemoveWorkingFiles(ProgramFolder(), {kChamberFileName});
            !removed)
            MsgBox(removed.message, vbExclamation, QStringLiteral("A T T E N T I O N"));
    AppHooks().ShowWallsEditor();
    ReloadListsAndDefaults(form);
}

void ShowManual()
{
    const QString manual = ProgramFile(QStringLiteral("Kelvara.pdf"));
    if (!FileExists(manual))
        return; // no manual shipped: nothing happens
    // Failures come by two ways: the returned result tells of a program that did not start, the
    // function passed in tells why no viewer opened the manual. It holds its own copy of the path,
    // so it does not depend on this call still running.
    ReportLaunchFailure(OpenManual(manual, [manual](const QString &why) {
        MsgBox(QStringLiteral("... No PDF viewer could open the manual < ") + manual +
                   QStringLiteral(" > ...") + kCR + why,
               vbOKOnly | vbExclamation, QStringLiteral("...!! ATTENTION !!..."));
    }));
}

void ShowCalculator()
{
    ReportLaunchFailure(StartCalculator());
}

// Cmb61 and Cmb61S take turns on the form. Going to Cmb61S carries the choice over by its text,
// since a product may have another row number there; going back takes the row from
// SelectChamberCategory().
void SwapProductLists(FrmData &form)
{
    ProgramState &s = State();
    if (s.SoundsOn)
        PlayAlertSound();
    QComboBox *byCategory = form.Cmb61;
    QComboBox *byName = form.Cmb61S;
    if (!FrmData::IsShown(byName)) {
        // A stored chamber's product that the catalogue has not stays its
        // product: no first one is chosen in its place.
        if (byCategory->currentIndex() < 0 && !form.UnlistedProduct) {
            if (byName->count() > 0)
                byName->setCurrentIndex(0); // runs its choice as the user's would
        } else {
            const QString wanted = byCategory->itemText(byCategory->currentIndex()).trimmed();
            // The search stops at the first equal text. Without one, found stays -1, and
            // setCurrentIndex(-1) leaves Cmb61S with nothing chosen.
            int found = -1;
            for (int i = 0; i < byName->count() && found < 0; ++i)
                if (byName->itemText(i).trimmed() == wanted)
                    found = i;
            // The flag is up only while the row is set, to mark the change as the program's own;
            // it must come down at once so that later choices count again.
            s.SuppressProductClick = kTrue;
            byName->setCurrentIndex(found);
            s.SuppressProductClick = kFalse;
        }
        byName->show();
        byCategory->hide();
        form.CmdSORT->setToolTip(
            QStringLiteral(" <Click>, for Sorting according to Product Category "));
    } else {
        byCategory->show();
        byName->hide();
        form.CmdSORT->setToolTip(QStringLiteral(" <Click>, for (Ascending) Sorting A to Z "));
        // The flag is not raised here, unlike when a choice is carried over to Cmb61S.
        byCategory->setCurrentIndex(SelectChamberCategory(form));
    }
}

// The state of CmdFF decides for both buttons, so they match after a call even if they differed
// before.
void ToggleFileButtons(FrmData &form)
{
    const bool shown = FrmData::IsShown(form.CmdFF);
    form.CmdFF->setVisible(!shown);
    form.CmdCopyFiles->setVisible(!shown);
}

// Reached from the option buttons and from the label clicks. Setting a button sends toggled, which
// can call back here; the inner call finds the chosen button already on, so the calls end there.
// Option 2 turns Opt92 on and passes true to FrameCaption() for Lbl92 only.
void ChooseKindOfUse(FrmData &form, int option)
{
    const QList<QPair<QRadioButton *, QLabel *>> kinds = {
        {form.Opt91, form.Lbl91}, {form.Opt92, form.Lbl92}, {form.Opt93, form.Lbl93}};
    for (int i = 0; i < kinds.size(); ++i) {
        const bool chosen = i + 1 == option;
        if (kinds[i].first->isChecked() != chosen)
            kinds[i].first->setChecked(chosen);
        FrameCaption(kinds[i].second, chosen);
    }
}

void InstallDataFormMenus(FrmData &form)
{
    auto *menus = new DataFormMenus(form);
    // RefreshDataFormEntries() finds the helper by this name among the form's direct children, so
    // a change to the name or parent must be made in both places.
    menus->setObjectName(QStringLiteral("DataFormMenus"));
    // Gone before the form's controls: its filter sees every event of the
    // program.
    form.AdoptHelper(menus);
    menus->install();
}

// Replaces the earlier probe; an empty function removes it. One command can arrive under two
// names: the menu entry sends Printing_Data, the Ctrl+P hot key sends PrintChamberData.
void SetDataFormActionProbe(std::function<bool(const QString &action)> probe)
{
    ActionProbe() = std::move(probe);
}

void RefreshDataFormEntries(FrmData &form)
{
    // DataFormMenus has no Q_OBJECT, so the search goes by name and not by type, and the cast
    // relies on no other direct child having that name. A form without the menus is left as it is.
    if (auto *menus =
            form.findChild<QObject *>(QStringLiteral("DataFormMenus"), Qt::FindDirectChildrenOnly))
        static_cast<DataFormMenus *>(menus)->refresh();
}

} // namespace kv
