#include "main/results/frm_reslt.h"

#include "common/common_state.h"
#include "common/number_text.h"
#include "common/record_bytes.h"
#include "common/widgets/drawing_cache.h"
#include "editors/defaults/files/defaults_files.h"
#include "main/calc/calculate_all.h"
#include "main/calc/load_units.h"
#include "main/calc/results_file.h"
#include "main/dataform/frm_data.h"
#include "main/dialogs/frm_vers.h"
#include "main/project/project_services.h"
#include "main/records/working_files.h"
#include "main/results/frm_res_more_than_24.h"
#include "main/results/results_totals.h"
#include "main/state/hooks.h"
#include "main/state/program_state.h"
#include "main/window/mdi_form1.h"
#include "main/window/startup.h"
#include "platform/launcher.h"
#include "platform/modal.h"
#include "platform/msgbox.h"
#include "platform/sound.h"

#include <QApplication>
#include <QCloseEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QTimer>

#include <functional>

namespace kv {

namespace {

QPointer<FrmReslt> &InstanceSlot()
{
    static QPointer<FrmReslt> form;
    return form;
}

// The form made ahead while the program is idle, until a load takes it.
QPointer<FrmReslt> &PreparedSlot()
{
    static QPointer<FrmReslt> form;
    return form;
}

// Runs a command hook when it is installed.
void Run(const std::function<void()> &hook)
{
    if (hook)
        hook();
}

void BindHook(QAction *a, std::function<void()> Hooks::*hook)
{
    QObject::connect(a, &QAction::triggered, a, [hook] { Run(AppHooks().*hook); });
}

// The menu entries that Run a command hook, each enabled while its hook is
// installed.
using ActionMember = QAction *FrmReslt::*;
using HookMember = std::function<void()> Hooks::*;
const std::pair<ActionMember, HookMember> kHookedActions[] = {
    {&FrmReslt::PresentR_First, &Hooks::FirstChamberResults},
    {&FrmReslt::PresentR_Prev, &Hooks::PrevChamberResults},
    {&FrmReslt::PresentR_Next, &Hooks::NextChamberResults},
    {&FrmReslt::PresentR_Last, &Hooks::LastChamberResults},
    {&FrmReslt::PresentR_GoTo, &Hooks::GoToChamberResults},
    {&FrmReslt::mnuPUForm_First, &Hooks::FirstChamberResults},
    {&FrmReslt::mnuPUForm_Prev, &Hooks::PrevChamberResults},
    {&FrmReslt::mnuPUForm_Next, &Hooks::NextChamberResults},
    {&FrmReslt::mnuPUForm_Last, &Hooks::LastChamberResults},
    {&FrmReslt::mnuPUForm_GoTo, &Hooks::GoToChamberResults},
    {&FrmReslt::FilesPrint_Prn, &Hooks::PrintChamberResults},
    {&FrmReslt::mnuPUForm_PrintR, &Hooks::PrintChamberResults},
    {&FrmReslt::FilesPrint_Exit, &Hooks::ExitApplication},
    {&FrmReslt::Mach_Select, &Hooks::SelectMachinery},
    {&FrmReslt::Back_D, &Hooks::BackToData},
    {&FrmReslt::mnuPUForm_Back, &Hooks::BackToData},
};

QString HotKeysText()
{
    const QString rule = QStringLiteral("=================================================");
    const QStringList lines = {
        rule,
        QStringLiteral("  ... < Ctrl+S > -----------> Save File As ..."),
        QStringLiteral("  ... < Shift+F12 > -----> Save File As ..."),
        QStringLiteral("  ... < Ctrl+B > -----------> Back to Data ..."),
        rule,
        QStringLiteral("  ... < Ctrl+P > ----------> Printin Results ..."),
        rule,
        QStringLiteral("  ... < Ctrl+Home > ---> First Chamber ..."),
        QStringLiteral("  ... < PgUp > ----------> Previous Chamber ..."),
        QStringLiteral("  ... < PgDn > ----------> Next Chamber ..."),
        QStringLiteral("  ... < Ctrl+End > ------> Last Chamber ..."),
        rule,
        QStringLiteral("  ... < Ctrl+X > ----------> EXIT Program ..."),
        rule,
        QStringLiteral("  ... < F5 > ------------> GoTo Chamber No ..."),
        rule,
    };
    QString text;
    for (const QString &l : lines)
        text += l + QLatin1Char('\n');
    return text;
}

} // namespace

FrmReslt::FrmReslt(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmReslt"));
    // Its boxes take the focus only by a click: the form itself takes it
    // as it is shown (and by a click beside them), and sees its keys.
    setFocusPolicy(Qt::ClickFocus);
    buildMenus();
    buildControls();
    wireHandlers();
}

void FrmReslt::wireHandlers()
{
    for (const auto &[action, hook] : kHookedActions)
        BindHook(this->*action, hook);
    connect(FilesPrint_F, &QAction::triggered, this, [] { SaveProjectAs(); });
    connect(mnuPUForm_Save, &QAction::triggered, this, [] { SaveProjectAs(); });

    const std::pair<QAction *, QPushButton *> unitMenus[] = {{PresentR_KC, Command12},
                                                             {PresentR_W, Command11},
                                                             {PresentR_KW, Command10},
                                                             {PresentR_RT, Command13},
                                                             {PresentR_BT, Command14}};
    const std::pair<QPushButton *, LoadUnit> unitButtons[] = {{Command10, LoadUnit::Kw},
                                                              {Command11, LoadUnit::Watts},
                                                              {Command12, LoadUnit::KcalH},
                                                              {Command13, LoadUnit::RT},
                                                              {Command14, LoadUnit::BtuH}};
    for (const auto &[button, unit] : unitButtons)
        connect(button, &QPushButton::clicked, this,
                [this, unit = unit] { SetUnit(static_cast<int>(unit)); });
    for (const auto &[menu, button] : unitMenus)
        connect(menu, &QAction::triggered, this, [button = button] {
            button->click();
            button->setFocus();
        });

    connect(Txt101, &QLineEdit::textChanged, this, [this] { Txt101_Change(); });
    connect(Cmb102, &QComboBox::activated, this, [this] { Cmb102_Click(); });

    EnableInstalledCommands();
    connect(CmdStat, &QPushButton::clicked, this, [] { Run(AppHooks().ShowStatistics); });
    connect(Cmd_Sums, &QPushButton::clicked, this, [] { Run(AppHooks().ShowGroupSums); });
    connect(CmdCompoundCalc, &QPushButton::clicked, this, [this] { CmdCompoundCalc_Click(); });
    connect(Opt_ErgDn, &QRadioButton::clicked, this, [this] { Opt_ErgDn_Click(); });
    connect(Opt_ErgUp, &QRadioButton::clicked, this, [this] { Opt_ErgUp_Click(); });

    // The form sees every key before its controls.
    const QList<QWidget *> children = findChildren<QWidget *>();
    for (QWidget *w : children)
        w->installEventFilter(this);
}

void FrmReslt::EnableInstalledCommands()
{
    for (const auto &[action, hook] : kHookedActions)
        (this->*action)->setEnabled(static_cast<bool>(AppHooks().*hook));
    CmdStat->setEnabled(static_cast<bool>(AppHooks().ShowStatistics));
    Cmd_Sums->setEnabled(static_cast<bool>(AppHooks().ShowGroupSums));
}

namespace {

// A calculation cut short leaves its outputs old or new, never mixed; one
// that cannot be finished or undone (its journal stays) may have left them
// mixed: it is said, as Calculate says it, and the results are not shown.
bool CalculationOutputsRecovered()
{
    const IoStatus recovered = RecoverCalculationOutputs();
    if (recovered)
        return true;
    MsgBox(QStringLiteral("!! ") + UnrecoveredOutputsText(recovered) + QStringLiteral(" !!"),
           vbExclamation, QStringLiteral("!!  ATTENTION  !!"));
    return false;
}

} // namespace

bool FrmReslt::Form_Load()
{
    if (!CalculationOutputsRecovered())
        return false;
    LoadRecoveredOutputs();
    return true;
}

void FrmReslt::LoadRecoveredOutputs()
{
    ProgramState &s = State();
    // Always opens on the first chamber.
    s.ChamberCount = CountChambers();
    s.ChamberRec = ReadChamber(1);
    s.CurrentChamber = 1;
    Txt100->setText(s.ChamberRec.Thema.trimmed());
    s.ProjectTitle = Txt100->text();

    SetUnitFlags(LoadUnit::Watts);
    CalcChamberTotals(*this);
    if (const IoStatus shown = StoreShownSettings(*this, s.PackagingLoad); !shown)
        TellResultsNotStored(shown);
    SetUnitFlags(LoadUnit::Watts);
    if (const IoStatus power = StoreResultValue(*this); !power)
        TellResultsNotStored(power);

    if (FrmData *data = DataForm()) {
        if (data->Image1)
            data->Image1->show();
        if (data->LblWait)
            data->LblWait->hide();
        data->hide();
    }
    Lbl_TOTR->setText(TrimStr(s.ChamberCount));

    if (MDIForm1 *main = MainWindow()) {
        main->showToolbar(WhichToolbar::Results);
    }
    if (s.ToolbarAtBottom) {
        Opt_ErgDn->setChecked(true);
        Opt_ErgDn_Click();
    } else {
        Opt_ErgUp->setChecked(true);
        Opt_ErgUp_Click();
    }

    // A unit file that is there but cannot be taken is said, never taken
    // for a folder with no unit set: the loads are then shown in Kw.
    const Result<QString> stored = ReadUnitFile();
    if (!stored && stored.error() != IoError::Missing)
        MsgBox(QStringLiteral("!! ") + stored.message() +
                   QStringLiteral(" !!\nThe loads are shown in Kw."),
               vbExclamation, QStringLiteral("!!  ATTENTION  !!"));
    const std::optional<QString> word =
        stored && !stored->isEmpty() ? std::optional<QString>(*stored) : std::nullopt;
    LoadUnit unit = LoadUnit::Watts;
    if (!word)
        SetUnitFlags(LoadUnit::Kw);
    else if (UnitFromWord(*word, &unit) && *word == UnitWord(unit))
        SetUnitFlags(unit);
    if (!word || *word != QLatin1String("Watts"))
        ShowResultsInUnits(*this);
}

void FrmReslt::SetUnit(int unitIndex)
{
    SetUnitFlags(static_cast<LoadUnit>(unitIndex));
    ShowResultsInUnits(*this);
}

void FrmReslt::Txt101_Change()
{
    if (State().EventLock)
        return;
    if (CeeDbl(Txt101->text()) > 32500) {
        const QSignalBlocker block(Txt101);
        Txt101->setText(QStringLiteral("32500"));
    }
    RecomputeHourlyPower();
}

void FrmReslt::Cmb102_Click()
{
    if (State().EventLock)
        return;
    RecomputeHourlyPower();
}

void FrmReslt::RecomputeHourlyPower()
{
    ProgramState &s = State();
    ChamberRecord &rec = s.ChamberRec;
    const double total =
        rec.WallHeatGain + rec.PLEHeatGain + rec.ProHeatGain + rec.AirHeatGain + s.PackagingLoad;
    const UnitFlags flags = CurrentUnitFlags();
    const LoadUnit unit = DisplayUnit(flags);
    const double converted = ToUnitRounded(total, unit);
    if (AnyUnitFlag(flags))
        Txt104->setText(TotalsCaptionHourly(unit));
    const float factor = static_cast<float>(1.0 + CeeDbl(Txt101->text()) / 100.0);
    const float hours = static_cast<float>(CeeDbl(Cmb102->currentText()));
    if (!(hours > 0)) {
        // No hours to divide by: nothing to show or store.
        Txt103->clear();
        return;
    }
    Txt103->setText(FormatNumberGrouped(static_cast<double>(factor) * converted / hours, 2, 2));

    s.ChamberCount = CountChambers();
    rec.Percentage = ToInteger(CeeDbl(Txt101->text()));
    rec.CompressorTime = ToInteger(CeeDbl(Cmb102->currentText()));
    rec.HourlyLoad = static_cast<double>(factor) * total / hours;
    // A failure is told; the boxes keep what was typed.
    if (s.CurrentChamber >= 1 && s.CurrentChamber <= s.ChamberCount)
        if (const IoStatus written = WriteShownChamber(); !written)
            TellResultsNotStored(written);
    // The study now differs from what was stored.
    s.DataChanged = kTrue;
}

void FrmReslt::MessagesResults(int kind)
{
    DoubleBeep();
    if (kind == 1)
        MsgBox(HotKeysText(), vbInformation, QStringLiteral(" ... H O T K E Y S ..."));
}

bool FrmReslt::handleKey(QKeyEvent *e)
{
    const Qt::KeyboardModifiers m = e->modifiers();
    const bool ctrl = m & Qt::ControlModifier;
    const bool shift = m & Qt::ShiftModifier;
    const Hooks &h = AppHooks();
    switch (e->key()) {
    case Qt::Key_S:
        if (!ctrl)
            return false;
        SaveProjectAs();
        return true;
    case Qt::Key_F12:
        if (!shift)
            return false;
        SaveProjectAs();
        return true;
    case Qt::Key_P:
        if (!ctrl)
            return false;
        Run(h.PrintChamberResults);
        return true;
    case Qt::Key_B:
        if (!ctrl)
            return false;
        Run(h.BackToData);
        return true;
    case Qt::Key_M:
        if (!ctrl)
            return false;
        Run(h.SelectMachinery);
        return true;
    case Qt::Key_X:
        if (!ctrl)
            return false;
        Run(h.ExitApplication);
        return true;
    case Qt::Key_PageUp:
        Run(h.PrevChamberResults);
        return true;
    case Qt::Key_PageDown:
        Run(h.NextChamberResults);
        return true;
    case Qt::Key_Home:
        if (!ctrl)
            return false;
        Run(h.FirstChamberResults);
        return true;
    case Qt::Key_End:
        if (!ctrl)
            return false;
        Run(h.LastChamberResults);
        return true;
    case Qt::Key_F5:
        Run(h.GoToChamberResults);
        return true;
    case Qt::Key_F1:
        MessagesResults(1);
        return true;
    default:
        return false;
    }
}

bool FrmReslt::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // Keys of the form beat the line edits' own shortcuts (Ctrl+X ...).
        auto *k = static_cast<QKeyEvent *>(event);
        const bool ctrl = k->modifiers() & Qt::ControlModifier;
        if (ctrl && (k->key() == Qt::Key_S || k->key() == Qt::Key_P || k->key() == Qt::Key_B ||
                     k->key() == Qt::Key_M || k->key() == Qt::Key_X || k->key() == Qt::Key_Home ||
                     k->key() == Qt::Key_End)) {
            event->accept();
            return false;
        }
        break;
    }
    case QEvent::KeyPress: {
        auto *k = static_cast<QKeyEvent *>(event);
        if (handleKey(k))
            return true;
        if (watched == Txt101) {
            const QString t = k->text();
            if (!t.isEmpty() && t.at(0).isPrint()) {
                const QChar c = t.at(0);
                const QChar decimal(static_cast<char16_t>(Common().DecimalSign));
                if (!(c.isDigit() || c == QLatin1Char('-') || c == decimal))
                    return true; // dropped
            }
        }
        break;
    }
    case QEvent::MouseButtonPress: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (watched == Label7 && me->button() == Qt::LeftButton) {
            Txt101->setFocus();
            return true;
        }
        if (me->button() == Qt::RightButton &&
            (watched == Frame1 || watched == Frame2 || watched == Frame4 || watched == Frame5 ||
             watched == Frame10)) {
            ShowPopup(me->globalPosition().toPoint());
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (watched == Image1 && me->button() == Qt::RightButton) {
            ShowPopup(me->globalPosition().toPoint());
            return true;
        }
        break;
    }
    case QEvent::MouseButtonDblClick:
        if (watched == Image1) {
            Image1_DblClick();
            return true;
        }
        break;
    case QEvent::FocusIn:
        if (watched == Txt101)
            QTimer::singleShot(0, Txt101, [this] { Txt101->selectAll(); });
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void FrmReslt::keyPressEvent(QKeyEvent *event)
{
    if (handleKey(event))
        return;
    QWidget::keyPressEvent(event);
}

void FrmReslt::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        ShowPopup(event->globalPosition().toPoint());
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void FrmReslt::mouseDoubleClickEvent(QMouseEvent *event)
{
    Q_UNUSED(event);
    FrmVers about(this);
    ShowModal(about);
}

void FrmReslt::ShowPopup(const QPoint &globalPos)
{
    mnuPUForm->popup(globalPos);
}

void FrmReslt::Image1_DblClick()
{
    StartCalculator(); // a failure to start it is ignored
}

void FrmReslt::Opt_ErgDn_Click()
{
    State().ToolbarAtBottom = kTrue;
    if (MDIForm1 *main = MainWindow())
        main->setResultsToolbarAtBottom(true);
}

void FrmReslt::Opt_ErgUp_Click()
{
    State().ToolbarAtBottom = kFalse;
    if (MDIForm1 *main = MainWindow())
        main->setResultsToolbarAtBottom(false);
}

void FrmReslt::CmdCompoundCalc_Click()
{
    FrmResMoreThan24 dialog(this);
    ShowModal(dialog);
}

void FrmReslt::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        State().UnloadingResults = kFalse;
    QWidget::changeEvent(event);
}

void FrmReslt::closeEvent(QCloseEvent *event)
{
    ProgramState &s = State();
    if (s.UnloadingResults) {
        event->accept();
        return;
    }
    Common().AbortFlag = 0;
    if (s.DataChanged) {
        // The one question before the study is left, as the program quits
        // (Yes or No, no Cancel): false when a save that Yes started did
        // not complete.
        s.Exiting = kTrue;
        const bool saved = AskSaveBeforeLeaving();
        s.Exiting = kFalse;
        if (!saved) {
            DoubleBeep();
            DoubleBeep();
            MsgBox(QStringLiteral("    !! DATA WILL NOT BE SAVED !!    \nDue to an Unacceptable "
                                  "Entering\n    ... PROGRAM QUITS ...    "),
                   vbExclamation, QStringLiteral("!!  ATTENTION  !!"));
            // The working files stay, so the next start offers the study again.
            event->accept();
            EndProgram(0);
            return;
        }
    }
    TellJournalsKept(KillWorkFiles());
    event->accept();
    EndProgram(0);
}

FrmReslt *ResultsForm()
{
    return InstanceSlot().data();
}

void FrmReslt::ResetAsNew()
{
    // The focus goes where a new form's goes: to the form itself (its
    // boxes take it only by a click), not to the box the user left.
    // Hidden, it still names the box it had last, which showing it would
    // give the focus to again.
    if (QWidget *last = focusWidget(); last && last != this)
        last->clearFocus();
    // The commands installed since it was last shown count as for a new form.
    EnableInstalledCommands();
}

FrmReslt *LoadResultsForm()
{
    // Nothing is shown of outputs an earlier calculation may have left mixed.
    if (!CalculationOutputsRecovered())
        return nullptr;
    QPointer<FrmReslt> &slot = InstanceSlot();
    if (slot) {
        // The form kept since the last results: everything its load does not
        // set again is put as a new form has it.
        slot->ResetAsNew();
    } else {
        if (QPointer<FrmReslt> &prepared = PreparedSlot()) {
            slot = prepared;
            prepared = nullptr;
            // The commands installed since it was made count as for a new form.
            slot->EnableInstalledCommands();
        } else {
            slot = new FrmReslt;
        }
    }
    if (MDIForm1 *main = MainWindow())
        main->showChild(slot);
    else
        slot->show();
    slot->LoadRecoveredOutputs();
    return slot;
}

void PrepareResultsForm()
{
    QPointer<FrmReslt> &prepared = PreparedSlot();
    if (InstanceSlot() || prepared)
        return;
    auto *form = new FrmReslt;
    prepared = form;
    // Behind the data form, in the holder it is shown in; the main window
    // owns it from here.
    QWidget *drawnWidget = form;
    if (MDIForm1 *main = MainWindow())
        drawnWidget = main->prepareChild(form);
    // Laid out as it opens: on chamber 1, whose captions size its columns.
    if (const int chambers = CountChambers(); chambers >= 1)
        ShowChamberCaptions(*form, 1, ReadChamber(1), chambers);
    // A drawing of one pixel lays the controls out (the sizes a hidden form
    // is given wait for a drawing), and the captions are measured; then the
    // form is drawn off the screen as the captions' measure has laid it out,
    // which loads the fonts and the banner picture it uses and keeps the
    // frames and captions it shows (drawn ahead, a caption is kept at once).
    // The form stays hidden.
    {
        QImage pixel(1, 1, QImage::Format_RGB32);
        drawnWidget->render(&pixel, QPoint(), QRegion(0, 0, 1, 1));
    }
    form->MeasureCaptions();
    DrawOffScreenAsOnScreen(*drawnWidget);
    // The wait label Calculate shows and draws at once on the data form:
    // shown a first time and drawn ahead, hidden again before anything is
    // drawn on the screen.
    if (FrmData *data = DataForm();
        data && data->LblWait && data->LblWait->isHidden() && data->isVisible()) {
        data->LblWait->show();
        DrawOffScreenAsOnScreen(*data->LblWait);
        data->LblWait->hide();
    }
}

bool ResultsFormPrepared()
{
    return !PreparedSlot().isNull();
}

void UnloadResultsForm()
{
    QPointer<FrmReslt> &slot = InstanceSlot();
    if (!slot)
        return;
    if (MDIForm1 *main = MainWindow())
        main->removeChild(slot);
    delete slot.data();
    slot = nullptr;
}

void HideResultsForm()
{
    // The form stays in its holder behind the data form, laid out, for the
    // next Calculate to show again.
    if (FrmReslt *f = ResultsForm()) {
        // Hidden with the focus in it, it would hand the focus to its next
        // box (the percentage, which selects its text as it takes it).
        if (QWidget *focused = QApplication::focusWidget(); focused && f->isAncestorOf(focused))
            focused->clearFocus();
        if (MDIForm1 *main = MainWindow())
            main->hideChild(f);
        else
            f->hide();
    }
}

} // namespace kv
