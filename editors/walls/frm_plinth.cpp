// The wall and insulation editor: its load and unload, the sheets' counts and
// cells, and the form's keys.

#include "editors/walls/frm_plinth.h"

#include "editors/walls/frm_plinth_sheets.h"

#include "editors/walls/catalogue/cell_texts.h"
#include "editors/walls/catalogue/editor_files.h"
#include "editors/walls/catalogue/wall_catalogue.h"
#include "editors/walls/frm_w_help.h"

#include "common/code_page.h"
#include "common/common_state.h"
#include "common/entry_limits.h"
#include "common/file_lock.h"
#include "common/number_text.h"
#include "common/program_folder.h"
#include "common/quoted_text.h"
#include "common/start_sweep.h"
#include "common/widgets/form_helpers.h"
#include "common/widgets/sunken_edge.h"
#include "platform/modal.h"
#include "platform/msgbox.h"
#include "platform/single_instance.h"
#include "platform/sound.h"
#include "platform/spread_grid.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>

namespace kv {

using namespace plinth_form;

namespace {

// 8310 x 7605 twips.
constexpr QSize kFormSize(554, 507);

// The λ column of sheet n.
int LambdaCol(int n)
{
    return n == kWalls ? 3 : 2;
}

} // namespace

FrmPlinth::FrmPlinth(PlinthBuild build, QWidget *parent) : QDialog(parent), m_build(build)
{
    setObjectName(QStringLiteral("FrmPlinth"));
    setWindowTitle(
        QStringLiteral("Cold Storew / Freezers Walls, for use with < Kelvara NIMBO > Program"));
    // Fixed border and no control box: the quit button is the way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    buildControls();
    Form_Load();
    if (m_loaded)
        qApp->installEventFilter(this); // the form sees the keys before its controls
}

FrmPlinth::~FrmPlinth()
{
    qApp->removeEventFilter(this);
}

// The refusal of an editor whose files another program holds, naming it
// when known.
void FrmPlinth::tellHeldElsewhere(const QString &banner, const QString &holder)
{
    DoubleBeep();
    MsgBox(banner + kCR +
               (holder.isEmpty() ? QString()
                                 : QStringLiteral(" ( ") + holder + QStringLiteral(" )") + kCR) +
               QStringLiteral(" ... Close it First and try again ...") + kCR,
           vbOKOnly | vbCritical, kMessageTitle);
}

void FrmPlinth::Form_Load()
{
    SetSignsFromLocale();
    WallsChanged = 0;
    InsulChanged = 0;

    // The program Plinthor shows its waits for a folder held as every
    // program does (in the main program its own start has installed it).
    if (m_build == PlinthBuild::Plinthor)
        ShowLockWaitsWithTheCursor();
    // One editor at a time on the catalogues: a quit restores from its own
    // reference copies and would undo another editor's save.
    m_editLock = std::make_unique<SingleInstance>(WallsEditorLockName(), ProgramFolder());
    if (m_editLock->state() == SingleInstance::State::NotWritable ||
        m_editLock->state() == SingleInstance::State::LockFailed) {
        const bool notWritable = m_editLock->state() == SingleInstance::State::NotWritable;
        const QString why = m_editLock->failure();
        m_editLock.reset();
        DoubleBeep();
        MsgBox((notWritable ? QStringLiteral("!! WALLS & INSULATION Data cannot be EDITED : the "
                                             "Program Folder cannot be WRITTEN !!")
                            : QStringLiteral("!! WALLS & INSULATION Data cannot be EDITED : "
                                             "their LOCK cannot be TAKEN !!")) +
                   kCR + why + kCR,
               vbOKOnly | vbCritical, kMessageTitle);
        return;
    }
    if (!m_editLock->isFirst()) {
        const QString holder = m_editLock->holder();
        m_editLock.reset();
        tellHeldElsewhere(
            QStringLiteral("!! WALLS & INSULATION Data are being EDITED by another Program !!"),
            holder);
        return;
    }
    // The defaults name lines of the catalogues: every write of them takes
    // the defaults' write lock from its read to its commit (editor_files.h),
    // so a defaults editor may stay open beside this one.
    // The program Plinthor clears first what killed programs left, as every
    // program's start does (in the main program its own start has).
    IoStatus swept;
    if (m_build == PlinthBuild::Plinthor) {
        swept = SweepProgramFolders();
        if (const QString told = SweepText(swept); !told.isEmpty())
            MsgBox(told, vbOKOnly | vbExclamation, kMessageTitle);
    }
    const IoStatus copied = TakeReferenceCopies();
    if (!copied) {
        m_editLock.reset();
        DoubleBeep();
        MsgBox(QStringLiteral("!! WALLS & INSULATION Data cannot be OPENED !!") + kCR +
                   copied.message + kCR,
               vbOKOnly | vbCritical, kMessageTitle);
        return;
    }
    // A journal of a save that stays is no reason to refuse the editor, as
    // no program refuses to open over one: it is said, once, and a save
    // refuses over it in the same words.
    IoStatus untold;
    untold.notes = UntoldNotes(copied.notes, swept.notes);
    if (HasNotesToTell(untold.notes))
        MsgBox(SweepText(untold), vbOKOnly | vbExclamation, kMessageTitle);

    MakeWallSpreadHeaders();
    MakeInsulationSpreadHeaders();
    for (int n : {kWalls, kInsulation})
        setUpSheet(sheet(n));
    // A sheet left empty by a failed read would be saved over the catalogue.
    if (!ReadData()) {
        RemoveReferenceCopies();
        m_editLock.reset();
        return;
    }
    m_loaded = true;

    // Wide enough for every column of the walls sheet.
    int sheetWidth = fpSpread1->verticalHeader()->sizeHint().width() + 2 * fpSpread1->frameWidth() +
                     fpSpread1->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4;
    for (int c = 0; c < fpSpread1->columnCount(); ++c)
        sheetWidth += fpSpread1->columnWidth(c);
    fpSpread1->setMinimumWidth(sheetWidth);
    fpSpread1->setMinimumHeight(280);
    setFixedSize(sizeHint().expandedTo(kFormSize));
    CenterForm(this);
}

bool FrmPlinth::ReadData()
{
    const Result<QByteArray> walls =
        ReadFileBytesAtMost(CataloguePath(Catalogue::Walls), ReadKind::QuotedText);
    const Result<QByteArray> insul =
        ReadFileBytesAtMost(CataloguePath(Catalogue::Insulation), ReadKind::QuotedText);
    if (!walls || !insul) {
        DoubleBeep();
        MsgBox(QStringLiteral("!! WALLS & INSULATION Data cannot be OPENED !!") + kCR +
                   (walls ? insul.message() : walls.message()) + kCR,
               vbOKOnly | vbCritical, kMessageTitle);
        return false;
    }
    const QList<WallEntry> w = DecodeWallCatalogue(*walls);
    const QList<InsulationEntry> i = DecodeInsulationCatalogue(*insul);
    const QChar decimal(static_cast<char16_t>(Common().DecimalSign));
    // A catalogue longer than the sheet grows the sheet: no entry is cut.
    fpSpread1->setMaxRows(std::max<int>(kSheetRows, static_cast<int>(w.size()) + 1));
    fpSpread2->setMaxRows(std::max<int>(kSheetRows, static_cast<int>(i.size()) + 1));
    for (int r = 0; r < w.size(); ++r)
        PutDataOnWallSpread(r + 1, w[r].Name, w[r].Thickness,
                            ChangeDecimalSign(w[r].Lambda, decimal));
    for (int r = 0; r < i.size(); ++r)
        PutDataOnInsulationSpread(r + 1, i[r].Name, ChangeDecimalSign(i[r].Lambda, decimal));
    return true;
}

void FrmPlinth::PutDataOnWallSpread(int row, const QString &name, const QString &thickness,
                                    const QString &lambda)
{
    fpSpread1->setText(1, row, name);
    fpSpread1->setText(2, row, thickness);
    fpSpread1->setText(3, row, lambda);
    for (int c = 1; c <= 3; ++c)
        alignCell(kWalls, c, row);
}

void FrmPlinth::PutDataOnInsulationSpread(int row, const QString &name, const QString &lambda)
{
    fpSpread2->setText(1, row, name);
    fpSpread2->setText(2, row, lambda);
    for (int c = 1; c <= 2; ++c)
        alignCell(kInsulation, c, row);
}

SpreadGrid *FrmPlinth::sheet(int n) const
{
    return n == kWalls ? fpSpread1 : n == kInsulation ? fpSpread2 : nullptr;
}

QLabel *FrmPlinth::countLabel(int n) const
{
    return n == kWalls ? Lbl_HowMany1 : Lbl_HowMany2;
}

int FrmPlinth::shownSheet() const
{
    const QString caption = SSTab1->tabText(SSTab1->currentIndex());
    if (caption == wallsCaption())
        return kWalls;
    if (caption == insulationCaption())
        return kInsulation;
    return 0;
}

int FrmPlinth::FindLastRowContainingData(int n) const
{
    const SpreadGrid *g = sheet(n);
    return g ? g->lastRowWithText() : 0;
}

void FrmPlinth::countSheet(int n)
{
    (n == kWalls ? WallsCount : InsulCount) = FindLastRowContainingData(n);
}

void FrmPlinth::showCount(int n)
{
    countSheet(n);
    QLabel *label = countLabel(n);
    label->setText(TrimStr(n == kWalls ? WallsCount : InsulCount) + QStringLiteral(" Records"));
    label->show();
    countLabel(n == kWalls ? kInsulation : kWalls)->hide();
}

void FrmPlinth::Form_Activate()
{
    const int n = shownSheet();
    if (!n)
        return;
    showCount(n);
    countSheet(n == kWalls ? kInsulation : kWalls);
    sheet(n)->setFocus();
}

void FrmPlinth::SSTab1_Click()
{
    QCoreApplication::processEvents();
    if (const int n = shownSheet()) {
        showCount(n);
        sheet(n)->setFocus();
    }
    QCoreApplication::processEvents();
}

void FrmPlinth::alignCell(int n, int col, int row)
{
    sheet(n)->setCellAlignment(col, row,
                               col == 1 ? Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter)
                                        : Qt::Alignment(Qt::AlignCenter));
}

void FrmPlinth::ensureSpareRows(int n)
{
    SpreadGrid *g = sheet(n);
    // Room for one more record after the last, and never under the sheet's size.
    const int wanted = std::max(kSheetRows, g->lastRowWithText() + 1);
    if (g->rowCount() < wanted)
        g->setMaxRows(wanted);
}

void FrmPlinth::cellChanged(int n, int col, int row)
{
    SpreadGrid *g = sheet(n);
    const QString text = g->text(col, row);
    if (col > 1 && !numberWithinLimits(n, col, row, text))
        return;
    if (col == 1 && !nameFitsTheCodePage(n, row, text))
        return;
    QString shown = text;
    if (col == 1)
        shown = WithoutQuotes(text);
    else if (n == kWalls && col == 2)
        shown = NormalisedThickness(text);
    else
        shown = NormalisedLambda(text);
    if (shown != text)
        g->setText(col, row, shown);
    alignCell(n, col, row);
    ensureSpareRows(n);
    SetSelected();
    CellText &current = m_current[n];
    if (current.col == col && current.row == row)
        current.text = g->text(col, row);
}

bool FrmPlinth::nameFitsTheCodePage(int n, int row, const QString &text)
{
    const QString lacking = CharactersOutsideCodePage(text);
    if (lacking.isEmpty())
        return true;
    const QString words =
        (n == kWalls ? QStringLiteral("WALL NAME") : QStringLiteral("INSULATION NAME")) +
        QStringLiteral(" of Row ") + TrimStr(row);
    refuseCell(n, 1, row, LettersNotStoredText(words, lacking), vbExclamation);
    return false;
}

void FrmPlinth::refuseCell(int n, int col, int row, const QString &message, int icon)
{
    // No catalogue entry takes it: the cell is as it was before the change.
    SpreadGrid *g = sheet(n);
    const CellText &current = m_current[n];
    g->setText(col, row, current.col == col && current.row == row ? current.text : QString());
    alignCell(n, col, row);
    // Told, and back in the cell, once the edit has ended.
    QTimer::singleShot(0, this, [this, n, col, row, message, icon] {
        if (m_unloaded)
            return;
        DoubleBeep();
        MsgBox(message + kCR, vbOKOnly | icon, kMessageTitle);
        SpreadGrid *grid = sheet(n);
        grid->setActiveCell(col, row);
        grid->setFocus();
    });
}

bool FrmPlinth::numberWithinLimits(int n, int col, int row, const QString &text)
{
    const bool thickness = n == kWalls && col == 2;
    const QString words = (thickness ? QStringLiteral("WALL THICKNESS, [cm]")
                                     : QStringLiteral("COEFFICIENT < λ >, [Kcal/h.m.°C]")) +
                          QStringLiteral(" of Row ") + TrimStr(row);
    const QString message = OutsideLimitsText(
        words, TypedNumber(text), thickness ? limits::WallThickness : limits::Conductivity);
    if (message.isEmpty())
        return true;
    refuseCell(n, col, row, message, vbCritical);
    return false;
}

void FrmPlinth::arriveAtCell(int n, int row, int col)
{
    CellText &current = m_current[n];
    current.col = col + 1;
    current.row = row + 1;
    current.text = row >= 0 && col >= 0 ? sheet(n)->text(col + 1, row + 1) : QString();
}

void FrmPlinth::leaveCell(int n, int prevRow, int prevCol)
{
    if (prevRow >= 0 && prevCol >= 0)
        alignCell(n, prevCol + 1, prevRow + 1);
    if (shownSheet() == n)
        showCount(n);
}

bool FrmPlinth::formKey(QKeyEvent *e)
{
    const bool alt = e->modifiers() & Qt::AltModifier;
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    switch (e->key()) {
    case Qt::Key_Delete:
        if (!alt)
            return false;
        Row_Delete();
        return true;
    case Qt::Key_Insert:
        if (!alt)
            return false;
        Row_Insert();
        return true;
    case Qt::Key_S:
        if (!ctrl)
            return false;
        CmdSave_Click();
        return true;
    case Qt::Key_P:
        if (!ctrl)
            return false;
        Print_Spread();
        return true;
    case Qt::Key_L:
        if (!ctrl)
            return false;
        SetSelected();
        return true;
    case Qt::Key_D:
        if (!ctrl)
            return false;
        RefreshActiveControlText();
        return true;
    case Qt::Key_F2:
        EditCell();
        return true;
    case Qt::Key_F1: {
        FrmW_Help help(this);
        ShowModal(help);
        Form_Activate();
        return true;
    }
    default:
        return false;
    }
}

// The keys a column takes; the rest are swallowed without a sound.
bool FrmPlinth::sheetKey(int n, QKeyEvent *e, QObject *receiver)
{
    SpreadGrid *g = sheet(n);
    const int col = g->activeCol();
    const bool lambda = col == LambdaCol(n);
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (!lambda)
            return false;
        // The last column moves on as Tab does, to the next record.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
        QCoreApplication::sendEvent(receiver, &tab);
        return true;
    }
    const QString typed = e->text();
    if (typed.isEmpty() || !typed.at(0).isPrint() ||
        (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    const QChar ch = typed.at(0);
    if (col == 1)
        return ch == u'"';
    const bool passes = (ch >= u'0' && ch <= u'9') || ch == u'-' ||
                        (lambda && ch == QChar(static_cast<char16_t>(Common().DecimalSign)));
    return !passes;
}

bool FrmPlinth::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !isVisible() || m_unloaded)
        return false;
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w || (w != this && !isAncestorOf(w)))
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (formKey(key))
        return true;
    for (int n : {kWalls, kInsulation}) {
        SpreadGrid *g = sheet(n);
        if (w == g || g->isAncestorOf(w))
            return sheetKey(n, key, watched);
    }
    return false;
}

void FrmPlinth::Form_Unload()
{
    RemoveReferenceCopies();
    WallsChanged = 0;
    InsulChanged = 0;
    WallsCount = 0;
    InsulCount = 0;
    m_unloaded = true;
    m_editLock.reset();
    qApp->removeEventFilter(this);
}

void FrmPlinth::reject()
{
    CmdExit_Click();
}

void FrmPlinth::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void FrmPlinth::paintEvent(QPaintEvent *e)
{
    QDialog::paintEvent(e);
    DrawSunkenEdge(this);
}

void FrmPlinth::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!m_activated && m_loaded) {
        m_activated = true;
        fpSpread1->setActiveCell(1, 1);
        fpSpread2->setActiveCell(1, 1);
        Form_Activate();
    }
}

void ShowWallsEditorDialog(QWidget *parent)
{
    FrmPlinth form(PlinthBuild::Kelvara, parent);
    if (!form.loaded())
        return;
    ShowModal(form);
}

} // namespace kv
