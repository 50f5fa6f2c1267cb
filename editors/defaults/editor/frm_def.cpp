#include "editors/defaults/editor/frm_def.h"

#include "common/file_set.h"
#include "common/quoted_text.h"
#include "editors/defaults/editor/lock_image.h"
#include "editors/defaults/files/defaults_files.h"
#include "editors/walls/catalogue/wall_catalogue.h"

#include "common/common_state.h"
#include "common/file_io.h"
#include "common/file_lock.h"
#include "common/program_folder.h"
#include "common/start_sweep.h"
#include "common/widgets/form_helpers.h"
#include "common/widgets/sunken_edge.h"
#include "platform/msgbox.h"
#include "platform/single_instance.h"
#include "platform/sound.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace kv {

namespace {

// The focus moves within the form; a popup or another window taking it
// is no visit of the box.
bool RealFocusChange(QEvent *event)
{
    const Qt::FocusReason r = static_cast<QFocusEvent *>(event)->reason();
    return r != Qt::PopupFocusReason && r != Qt::ActiveWindowFocusReason;
}

} // namespace

FrmDef::FrmDef(DefaultsBuild build, QWidget *parent, std::function<void(bool)> loadsCalculated)
    : QDialog(parent), m_build(build), m_loadsCalculated(std::move(loadsCalculated))
{
    setObjectName(QStringLiteral("FrmDef"));
    setWindowTitle(FrmDefCaption());
    // A small face, as the form was drawn for: it fits a screen of 800 x 600.
    QFont small = font();
    small.setPointSizeF(std::min(small.pointSizeF(), 9.0));
    setFont(small);
    buildControls();
    wireHandlers();
    Form_Load();
}

FrmDef::~FrmDef() = default;

QStringList FrmDef::EntriesOf(const QComboBox *list)
{
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries.append(list->itemText(i));
    return entries;
}

void FrmDef::wireHandlers()
{
    for (QLineEdit *b :
         {Txt11, Txt12, Txt21, Txt22, Txt23, Txt24, Txt25, Txt26, Txt81, Txt82, Txt83, Txt85})
        b->installEventFilter(this);
    for (QComboBox *c : {Cmb11, Cmb31, Cmb32, Cmb33, Cmb41, Cmb42, Cmb51, Cmb84, CboUnits}) {
        c->installEventFilter(this);
        c->lineEdit()->installEventFilter(this);
    }
    for (QLabel *l : {Label14, Label16, Label17, LblDef1, LblDef2, LblUpd1, LblUpd2})
        l->installEventFilter(this);

    // A pick from a list runs its choice rule.
    for (QComboBox *c : {Cmb31, Cmb32, Cmb33, Cmb41, Cmb42, Cmb51})
        connect(c, &QComboBox::activated, this, [this, c](int w) { runChoiceRule(c, w); });
    // The files cannot carry a double quote, pasted or typed.
    QList<QLineEdit *> edits = {Txt11, Txt12, Txt21, Txt22, Txt23, Txt24,
                                Txt25, Txt26, Txt81, Txt82, Txt83, Txt85};
    for (QComboBox *c : {Cmb11, Cmb31, Cmb32, Cmb33, Cmb41, Cmb42, Cmb51, Cmb84, CboUnits})
        edits.append(c->lineEdit());
    for (QLineEdit *e : edits)
        connect(e, &QLineEdit::textEdited, this, [e](const QString &text) {
            if (text.contains(u'"')) {
                QString t = text;
                e->setText(t.remove(u'"'));
            }
        });

    connect(CmdMakeDef, &QPushButton::clicked, this, [this] { CmdMakeDef_Click(); });
    connect(CmdQuit, &QPushButton::clicked, this, [this] { CmdQuit_Click(); });
    connect(CmdUpdate, &QPushButton::clicked, this, [this] { CmdUpdate_Click(); });
    connect(CmdRemove, &QPushButton::clicked, this, [this] { CmdRemove_Click(); });
    connect(Image1, &LockImage::pressed, this, [this](int b) { Image1_MouseDown(b); });
    connect(Image1, &LockImage::clicked, this, [this](int) { Image1_Click(); });
    connect(Image1, &LockImage::doubleClicked, this, [this](int) { Image1_DblClick(); });
}

void FrmDef::Form_Load()
{
    EditLocked = true;
    if (m_loadsCalculated)
        m_loadsCalculated(true);
    for (QWidget *w : std::initializer_list<QWidget *>{Shp1, Shp2, Shp3, CmdRemove})
        w->hide();
    CmdRemove->setEnabled(false);
    m_decimal = QChar(static_cast<char16_t>(Common().DecimalSign));

    // One editor at a time on the folder: each writes its lists back whole,
    // as it read them at its load, and would undo what the other stored.
    // (The wall and insulation editor may be open beside it: their writes
    // of the defaults are kept apart by the defaults' write lock.)
    // The program Defaults_NIMBO shows its waits for a folder held as every
    // program does (in the main program its own start has installed it).
    if (m_build == DefaultsBuild::Standalone)
        ShowLockWaitsWithTheCursor();
    m_editLock = std::make_unique<SingleInstance>(DefaultsEditorLockName(), ProgramFolder());
    if (m_editLock->state() == SingleInstance::State::NotWritable) {
        refuseToOpen(DefaultsFolderNotWritableText(m_editLock->failure()));
        return;
    }
    if (m_editLock->state() == SingleInstance::State::LockFailed) {
        refuseToOpen(DefaultsLockFailedText(m_editLock->failure()));
        return;
    }
    if (!m_editLock->isFirst()) {
        refuseToOpen(EditedElsewhereText(m_editLock->holder()));
        return;
    }
    // The program Defaults_NIMBO clears first what killed programs left, as
    // every program's start does (in the main program its own start has).
    IoStatus swept;
    if (m_build == DefaultsBuild::Standalone)
        swept = SweepProgramFolders();
    // A set of files that a kill interrupted is finished first; only the
    // holder of the folder may, as another editor's set may be under way.
    // A folder that stays held past the wait (or a recovery that cannot
    // write) refuses the editor, naming the holder: the lists read now could
    // be those of before a committed set, and a save would write them back.
    // A journal that stays (or a folder the sweep could not hold) is told,
    // and the editor opens beside it, as every program does.
    const IoStatus recovered = RecoverFileSet(JournalPath());
    if (!recovered && recovered.error == IoError::WriteFailed) {
        refuseToOpen(FilesUnreadableText(recovered.message));
        return;
    }
    TakeSweep(swept, recovered);
    if (const QString told = SweepText(swept); !told.isEmpty())
        MsgBox(told, vbOKOnly | vbExclamation, WriteFailedTitle());
    RemoveFocusFile();

    // A file that is there but cannot be read is no missing file: the
    // editor's own lists would be shown and written over it.
    const Result<QStringList> hours = ReadFileValues(CompHFilePath());
    const Result<QStringList> fluctRead = ReadFileValues(FluctFilePath());
    const Result<QByteArray> insulationBytes =
        ReadFileBytesAtMost(InsulationFilePath(), ReadKind::QuotedText);
    const Result<QStringList> thicknesses = ReadFileValues(InsMMFilePath());
    const Result<QByteArray> wallBytes = ReadFileBytesAtMost(WallsFilePath(), ReadKind::QuotedText);
    const Result<QStringList> stored = ReadDefaultsFile(DefaultsFilePath());
    const Result<QStringList> unit = ReadFileValues(UnitsFilePath(), 1);
    for (const IoStatus *s :
         {&hours.status, &fluctRead.status, &insulationBytes.status, &thicknesses.status,
          &wallBytes.status, &stored.status, &unit.status}) {
        if (!s->ok() && s->error != IoError::Missing) {
            refuseToOpen(FilesUnreadableText(s->message));
            return;
        }
    }

    m_wallsAtLoad = wallBytes.value;
    m_insulationAtLoad = insulationBytes.value;

    const std::optional<QStringList> &fluct = fluctRead.value;
    m_panelWall.clear();
    QStringList wallNames, wallCm, wallLambda;
    for (const WallEntry &w : wallBytes ? DecodeWallCatalogue(*wallBytes) : QList<WallEntry>()) {
        m_panelWall.append(IsPanelWallName(m_build, w.Name));
        wallNames.append(w.Name);
        wallCm.append(w.Thickness);
        wallLambda.append(ShownWallLambda(w.Lambda, m_decimal));
    }
    QStringList insNames, insLambda;
    for (const InsulationEntry &e :
         insulationBytes ? DecodeInsulationCatalogue(*insulationBytes) : QList<InsulationEntry>()) {
        insNames.append(e.Name);
        insLambda.append(e.Lambda);
    }
    const QStringList items = stored.value.value_or(QStringList(kDefaultsItemCount));
    std::optional<QString> unitWord;
    if (unit && !unit->isEmpty())
        unitWord = unit->first();

    fillList(Cmb11, fluct.value_or(DefaultFluctList()));
    if (!fluct)
        Cmb11->setCurrentIndex(kDefaultFluctPosition);
    fillList(Cmb31, wallNames);
    fillList(Cmb32, wallCm);
    fillList(Cmb33, wallLambda);
    fillList(Cmb41, insNames);
    fillList(Cmb42, insLambda);
    fillList(Cmb51, thicknesses.value.value_or(DefaultInsMMList()));
    fillList(Cmb84, hours.value.value_or(DefaultCompHList()));
    fillList(CboUnits, LoadUnitWords());
    CboUnits->setCurrentIndex(
        static_cast<int>(LoadUnitWords().indexOf(EditorUnitChoice(unitWord))));

    // The stored positions chain as picks would.
    BusyWriting = false;
    applyItems(items);
    for (QComboBox *c : {Cmb31, Cmb41})
        SetComboDropWidth(c);
    // Centred once the lists are in and the size is known.
    SetCentral();
    m_loaded = true;
    tellGoneDefaults(items);
    if (m_loadsCalculated)
        m_loadsCalculated(false);
}

void FrmDef::tellGoneDefaults(const QStringList &items)
{
    // A default whose catalogue line is gone is shown empty and said; no
    // other line takes its place.
    const struct
    {
        int item;
        const QComboBox *list;
        const char *what;
        const char *file;
    } lines[] = {{10, Cmb31, "Kind of Walls", "WALLS.CMB"},
                 {11, Cmb32, "Walls Thickness", "WALLS.CMB"},
                 {12, Cmb33, "Coefficient λ of Walls", "WALLS.CMB"},
                 {13, Cmb41, "Insulation Kind", "INSUL.CMB"},
                 {14, Cmb42, "Coefficient λ of Insulation", "INSUL.CMB"}};
    QStringList gone;
    for (const auto &l : lines)
        if (DefaultsEntryMissing(items.value(l.item - 1), l.list->count()))
            gone.append(DefaultsGoneLine(QString::fromUtf8(l.what), QLatin1String(l.file)));
    if (gone.isEmpty())
        return;
    DoubleBeep();
    MsgBox(DefaultsGoneText(gone) + QChar(13), vbOKOnly | vbExclamation, WriteFailedTitle());
}

void FrmDef::refuseToOpen(const QString &text)
{
    m_editLock.reset();
    DoubleBeep();
    MsgBox(text + QChar(13), vbOKOnly | vbCritical, WriteFailedTitle());
    if (m_loadsCalculated)
        m_loadsCalculated(false);
}

void FrmDef::done(int result)
{
    QDialog::done(result);
    // Closed: another editor may have the files now.
    m_editLock.reset();
}

void FrmDef::SetCentral()
{
    adjustSize();
    QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    const QRect r = s->geometry();
    move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
}

void FrmDef::fillList(QComboBox *list, const QStringList &entries)
{
    list->clear();
    list->addItems(entries);
    list->setCurrentIndex(-1);
    list->setEditText(QString());
}

int FrmDef::ChosenPosition(const QComboBox *list)
{
    const QString text = list->currentText().trimmed();
    if (text.isEmpty())
        return -1;
    const int i = list->currentIndex();
    if (i >= 0 && list->itemText(i).trimmed() == text)
        return i;
    for (int k = 0; k < list->count(); ++k)
        if (list->itemText(k).trimmed() == text)
            return k;
    return -1;
}

bool FrmDef::isPanelWall(int position) const
{
    return position >= 0 && position < m_panelWall.size() && m_panelWall[position];
}

void FrmDef::setSelection(QComboBox *list, int position)
{
    if (position < 0 || position >= list->count())
        position = -1;
    if (ChosenPosition(list) == position)
        return; // nothing changes: the chain ends here
    list->setCurrentIndex(position);
    list->setEditText(position >= 0 ? list->itemText(position) : QString());
    runChoiceRule(list, position);
}

int FrmDef::panelInsulation()
{
    const int at = PanelInsulationIndex(EntriesOf(Cmb41));
    if (at < 0) {
        // No such entry: the insulation is the user's to choose, as for any
        // other wall.
        DoubleBeep();
        MsgBox(PanelInsulationMissingText() + QChar(13), vbOKOnly | vbExclamation,
               WrongEntryTitle());
    }
    return at;
}

void FrmDef::runChoiceRule(QComboBox *list, int w)
{
    if (BusyWriting)
        return;
    const bool inside = isPanelWall(ChosenPosition(Cmb31));
    if (list == Cmb31) {
        if (inside) {
            setSelection(Cmb32, w);
            if (const int ins = panelInsulation(); ins >= 0) {
                setSelection(Cmb41, ins);
                setSelection(Cmb42, ins);
            }
            panelThicknessRule();
        } else {
            setSelection(Cmb33, w);
        }
        setSelection(Cmb32, w);
    } else if (list == Cmb32) {
        panelThicknessRule();
        setSelection(Cmb31, w);
        setSelection(Cmb33, w);
    } else if (list == Cmb41 || list == Cmb42) {
        // A panel keeps its own insulation, when the catalogue has it.
        const int ins = inside ? PanelInsulationIndex(EntriesOf(Cmb41)) : -1;
        if (ins >= 0)
            setSelection(list, ins);
        else
            setSelection(list == Cmb41 ? Cmb42 : Cmb41, w);
    } else if (list == Cmb51) {
        if (inside)
            panelThicknessRule();
    }
}

void FrmDef::panelThicknessRule()
{
    const std::optional<double> mm =
        PanelInsulationMm(NumberOfText(Cmb32->currentText(), m_decimal));
    if (!mm)
        return;
    // The entry of that many mm, wherever it stands; none leaves the list.
    const int at = EntryWithValue(EntriesOf(Cmb51), *mm, m_decimal);
    if (at >= 0)
        setSelection(Cmb51, at);
}

void FrmDef::applyItems(const QStringList &items)
{
    auto item = [&](int n) { return n - 1 < items.size() ? items[n - 1] : QString(); };
    auto text = [&](QLineEdit *box, int n) { box->setText(BoxNumberText(item(n), m_decimal)); };
    auto choice = [&](QComboBox *list, int n) {
        const std::optional<int> p = DefaultsListPosition(item(n));
        if (!p) {
            // An empty item: the fluctuation list keeps what it shows.
            if (list != Cmb11) {
                list->setCurrentIndex(-1);
                list->setEditText(QString());
            }
            return;
        }
        setSelection(list, *p);
    };
    text(Txt11, 1);
    text(Txt12, 2);
    choice(Cmb11, 3);
    text(Txt21, 4);
    text(Txt23, 5);
    text(Txt25, 6);
    text(Txt22, 7);
    text(Txt24, 8);
    text(Txt26, 9);
    choice(Cmb31, 10);
    choice(Cmb32, 11);
    choice(Cmb33, 12);
    choice(Cmb41, 13);
    choice(Cmb42, 14);
    choice(Cmb51, 15);
    text(Txt81, 16);
    text(Txt82, 17);
    text(Txt83, 18);
    choice(Cmb84, 19);
    text(Txt85, 20);
}

QStringList FrmDef::currentItems() const
{
    auto text = [this](const QLineEdit *box) {
        QString t = FileNumberText(box->text(), m_decimal);
        return t.remove(u'"');
    };
    auto position = [](const QComboBox *list) { return QString::number(ChosenPosition(list)); };
    return {text(Txt11),     text(Txt12),     position(Cmb11), text(Txt21),     text(Txt23),
            text(Txt25),     text(Txt22),     text(Txt24),     text(Txt26),     position(Cmb31),
            position(Cmb32), position(Cmb33), position(Cmb41), position(Cmb42), position(Cmb51),
            text(Txt81),     text(Txt82),     text(Txt83),     position(Cmb84), text(Txt85)};
}

int FrmDef::FindListIndex(int code, const QString &text, int position) const
{
    if (code != 51)
        return position;
    const QString wanted = text.trimmed();
    for (int i = 0; i < Cmb51->count(); ++i)
        if (Cmb51->itemText(i).trimmed() == wanted)
            return i;
    return position;
}

void FrmDef::Image1_MouseDown(int button)
{
    LockImageButton = static_cast<int16_t>(button);
}

void FrmDef::Image1_Click()
{
    EditLocked = true;
    for (QLabel *d : {Shp1, Shp2, Shp3})
        d->hide();
}

void FrmDef::Image1_DblClick()
{
    if (LockImageButton != 2)
        return;
    EditLocked = false;
    for (QLabel *d : {Shp1, Shp2, Shp3})
        d->show();
}

void FrmDef::showRemoveButton(bool on)
{
    CmdRemove->setVisible(on);
    CmdRemove->setEnabled(on);
}

void FrmDef::leaveThicknessList()
{
    if (WriteFocusCode(FocusOnCode))
        m_unwrittenFocusCode.reset();
    else
        m_unwrittenFocusCode = FocusOnCode; // Remove still knows the visit
    FocusOnCode = 0;
}

std::optional<KeyRule> FrmDef::keyRuleOf(const QObject *w) const
{
    if (w == Txt11 || w == Txt81 || w == Txt83 || w == Cmb11)
        return KeyRule::DigitsDecimal;
    if (w == Txt82)
        return KeyRule::DigitsDecimalMinus;
    if (w == Txt12 || w == Txt21 || w == Txt22 || w == Txt23 || w == Txt24 || w == Txt25 ||
        w == Txt26 || w == Cmb51)
        return KeyRule::Digits;
    if (w == Txt85 || w == CboUnits)
        return KeyRule::AnyButQuote;
    if (w == Cmb84)
        return KeyRule::Nothing;
    if (w == Cmb31 || w == Cmb41)
        return EditLocked ? KeyRule::Nothing : KeyRule::AnyButQuote;
    if (w == Cmb32 || w == Cmb33 || w == Cmb42)
        return EditLocked ? KeyRule::Nothing : KeyRule::DigitsDecimal;
    return std::nullopt;
}

int16_t FrmDef::focusIdOf(const QObject *w) const
{
    static const struct
    {
        QLineEdit *FrmDef::*box;
        int16_t id;
    } kBoxes[] = {{&FrmDef::Txt11, 11}, {&FrmDef::Txt12, 12}, {&FrmDef::Txt21, 21},
                  {&FrmDef::Txt23, 23}, {&FrmDef::Txt25, 25}, {&FrmDef::Txt22, 22},
                  {&FrmDef::Txt24, 24}, {&FrmDef::Txt26, 26}, {&FrmDef::Txt81, 810},
                  {&FrmDef::Txt82, 82}, {&FrmDef::Txt83, 83}};
    static const struct
    {
        QComboBox *FrmDef::*list;
        int16_t id;
    } kLists[] = {{&FrmDef::Cmb11, 110}, {&FrmDef::Cmb31, 31}, {&FrmDef::Cmb32, 32},
                  {&FrmDef::Cmb33, 33},  {&FrmDef::Cmb41, 41}, {&FrmDef::Cmb42, 42},
                  {&FrmDef::Cmb51, 51},  {&FrmDef::Cmb84, 84}};
    for (const auto &b : kBoxes)
        if (this->*b.box == w)
            return b.id;
    for (const auto &l : kLists)
        if (this->*l.list == w)
            return l.id;
    return 0;
}

bool FrmDef::eventFilter(QObject *object, QEvent *event)
{
    // A list's edit field stands for the list.
    QObject *watched = object;
    if (auto *edit = qobject_cast<QLineEdit *>(object))
        if (auto *list = qobject_cast<QComboBox *>(edit->parentWidget()))
            watched = list;
    switch (event->type()) {
    case QEvent::KeyPress: {
        const std::optional<KeyRule> rule = keyRuleOf(watched);
        if (!rule)
            break;
        const QString text = static_cast<QKeyEvent *>(event)->text();
        if (text.isEmpty())
            break; // not a character: arrows, function keys
        const QChar c = text.at(0);
        if (c == u'\t' || c == QChar(27) || c == QChar(127))
            break; // moving on, Esc and Delete are no typed characters
        if (c == u'\r' || c == u'\n')
            return true; // Enter adds nothing to a box or list
        if (!KeyPasses(*rule, c, m_decimal))
            return true; // dropped without a sound
        break;
    }
    case QEvent::FocusIn: {
        if (!RealFocusChange(event))
            break;
        if (auto *box = qobject_cast<QLineEdit *>(watched);
            box && !qobject_cast<QComboBox *>(box->parentWidget())) {
            box->selectAll();
            if (const int16_t id = focusIdOf(box))
                LastFocusId = id;
        } else if (const int16_t id = focusIdOf(watched)) {
            LastFocusId = id;
            if (watched == Cmb51)
                FocusOnCode = 51;
        }
        break;
    }
    case QEvent::FocusOut:
        if (watched == Cmb51 && RealFocusChange(event))
            leaveThicknessList();
        if (RealFocusChange(event) && !m_refocusing && object == watched)
            leaveLimitedBox(qobject_cast<QWidget *>(watched));
        break;
    case QEvent::MouseButtonDblClick:
        if (watched == Cmb51) {
            showRemoveButton(true);
            FocusOnCode = 51;
        } else if (watched == Label14 || watched == Label16 || watched == Label17) {
            showRemoveButton(true);
            return true; // not the form's background as well
        } else if (watched == LblDef1 || watched == LblDef2 || watched == LblUpd1 ||
                   watched == LblUpd2) {
            showRemoveButton(false);
            return true;
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(object, event);
}

void FrmDef::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    DrawSunkenEdge(this);
}

void FrmDef::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    update();
}

void FrmDef::mouseDoubleClickEvent(QMouseEvent *event)
{
    showRemoveButton(false);
    QDialog::mouseDoubleClickEvent(event);
}

void FrmDef::keyPressEvent(QKeyEvent *event)
{
    // The form closes by its buttons and its close box, not by Esc.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace kv
