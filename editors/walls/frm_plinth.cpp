#include "editors/walls/frm_plinth.h"

#include "editors/walls/catalogue/cell_texts.h"
#include "editors/walls/catalogue/editor_files.h"
#include "editors/walls/catalogue/wall_catalogue.h"
#include "editors/walls/frm_w_help.h"

#include "common/common_state.h"
#include "common/number_text.h"
#include "common/program_folder.h"
#include "common/widgets/form_helpers.h"
#include "common/widgets/sunken_edge.h"
#include "platform/modal.h"
#include "platform/msgbox.h"
#include "platform/printers.h"
#include "platform/single_instance.h"
#include "platform/sound.h"
#include "platform/spread_grid.h"
#include "platform/spread_print.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace kv {

namespace {

const QChar kCR(13);
const QString kMessageTitle = QStringLiteral("  ! !   ATTENTION   ! ! ");
// The sheets hold at least this many rows, and grow past it with their catalogue.
constexpr int kSheetRows = 500;
// 8310 x 7605 twips.
constexpr QSize kFormSize(554, 507);
constexpr int kWalls = 1;
constexpr int kInsulation = 2;

// The catalogue that sheet n edits.
Catalogue CatalogueOf(int n)
{
    return n == kWalls ? Catalogue::Walls : Catalogue::Insulation;
}

// The λ column of sheet n.
int LambdaCol(int n)
{
    return n == kWalls ? 3 : 2;
}

// Breaks a header text at its blanks into lines no wider than `width`, as a
// header cell wraps it: a run of blanks takes its room, so it can force a
// break where the text asks for one.
QString Wrapped(const QString &text, const QFontMetrics &fm, int width)
{
    QStringList lines;
    QString line;
    for (const QString &word : text.split(u' ')) {
        const QString joined = line.isEmpty() ? word : line + u' ' + word;
        if (!line.trimmed().isEmpty() && fm.horizontalAdvance(joined.trimmed()) > width &&
            !word.isEmpty()) {
            lines.append(line);
            line = word;
        } else if (!line.trimmed().isEmpty() && fm.horizontalAdvance(joined) > width) {
            lines.append(line);
            line.clear();
        } else {
            line = joined;
        }
    }
    lines.append(line);
    QStringList shown;
    for (const QString &l : lines)
        if (!l.trimmed().isEmpty())
            shown.append(l.trimmed());
    return shown.join(kCR);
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

QString FrmPlinth::wallsCaption() const
{
    return QStringLiteral("WALLS KINDS");
}

QString FrmPlinth::insulationCaption() const
{
    return m_build == PlinthBuild::Kelvara ? QStringLiteral("INSULATION KINDS")
                                           : QStringLiteral("INSULATIONS KINDS");
}

void FrmPlinth::buildControls()
{
    SSFrame1 = new QFrame(this);
    SSFrame1->setObjectName(QStringLiteral("SSFrame1"));
    SSFrame1->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);

    auto button = [this](const char *name, const QString &caption, const QString &tip,
                         const QIcon &icon) {
        auto *b = new QPushButton(icon, caption, SSFrame1);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(tip);
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::TabFocus);
        if (caption.isEmpty()) {
            b->setIconSize(QSize(24, 24));
            b->setFixedSize(40, 36);
        } else {
            b->setMinimumHeight(36);
        }
        return b;
    };
    CmdSave = button("CmdSave", QString(), QStringLiteral(" Save Current File "),
                     style()->standardIcon(QStyle::SP_DialogSaveButton));
    CmdPrint = button("CmdPrint", QString(), QStringLiteral(" Printing of Spreadsheets "),
                      QIcon::fromTheme(QStringLiteral("document-print"),
                                       style()->standardIcon(QStyle::SP_FileDialogDetailedView)));
    CmdInsRow = button("CmdInsRow", QStringLiteral("Ins Row"), QString(), QIcon());
    CmdDelRow = button("CmdDelRow", QStringLiteral("Del Row"), QString(), QIcon());
    CmdExit = button("CmdExit", QString(), QStringLiteral(" QUIT "),
                     style()->standardIcon(QStyle::SP_DialogCloseButton));

    Check1 = new QCheckBox(QStringLiteral("< Enter > key  moves Cursor RIGHT"), SSFrame1);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setChecked(true);
    Check1->setFocusPolicy(Qt::TabFocus);
    SSOption1 = new QRadioButton(QStringLiteral("Editing, Replaces Text"), SSFrame1);
    SSOption1->setObjectName(QStringLiteral("SSOption1"));
    SSOption1->setChecked(true);
    SSOption1->setFocusPolicy(Qt::TabFocus);
    SSOption2 = new QRadioButton(QStringLiteral("Editing, Appends Text"), SSFrame1);
    SSOption2->setObjectName(QStringLiteral("SSOption2"));
    SSOption2->setFocusPolicy(Qt::TabFocus);

    auto *options = new QVBoxLayout;
    options->setSpacing(2);
    options->addWidget(Check1);
    options->addWidget(SSOption1);
    options->addWidget(SSOption2);
    auto *top = new QHBoxLayout(SSFrame1);
    top->setContentsMargins(8, 6, 8, 6);
    top->addWidget(CmdSave);
    top->addWidget(CmdPrint);
    top->addSpacing(10);
    top->addWidget(CmdInsRow);
    top->addWidget(CmdDelRow);
    top->addSpacing(14);
    top->addLayout(options);
    top->addStretch(1);
    top->addWidget(CmdExit);

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    auto page = [this](const char *sheetName, const char *labelName, SpreadGrid *&grid,
                       QLabel *&label, const QString &caption) {
        auto *w = new QWidget(SSTab1);
        grid = new SpreadGrid(w);
        grid->setObjectName(QLatin1String(sheetName));
        label = new QLabel(w);
        label->setObjectName(QLatin1String(labelName));
        label->setAlignment(Qt::AlignCenter);
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, Qt::red);
        label->setPalette(pal);
        auto *v = new QVBoxLayout(w);
        v->setContentsMargins(6, 6, 6, 4);
        v->addWidget(grid, 1);
        v->addWidget(label);
        SSTab1->addTab(w, caption);
    };
    page("fpSpread1", "Lbl_HowMany1", fpSpread1, Lbl_HowMany1, wallsCaption());
    page("fpSpread2", "Lbl_HowMany2", fpSpread2, Lbl_HowMany2, insulationCaption());
    fpSpread1->setMaxCols(3);
    fpSpread2->setMaxCols(2);
    fpSpread1->setMaxRows(kSheetRows);
    fpSpread2->setMaxRows(kSheetRows);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(SSFrame1);
    layout->addWidget(SSTab1, 1);

    connect(CmdSave, &QPushButton::clicked, this, [this] { CmdSave_Click(); });
    connect(CmdPrint, &QPushButton::clicked, this, [this] { Print_Spread(); });
    connect(CmdInsRow, &QPushButton::clicked, this, [this] { Row_Insert(); });
    connect(CmdDelRow, &QPushButton::clicked, this, [this] { Row_Delete(); });
    connect(CmdExit, &QPushButton::clicked, this, [this] { CmdExit_Click(); });
    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    connect(SSOption1, &QRadioButton::clicked, this, [this] { SSOption1_Click(); });
    connect(SSOption2, &QRadioButton::clicked, this, [this] { SSOption2_Click(); });
    connect(SSTab1, &QTabWidget::currentChanged, this, [this] { SSTab1_Click(); });
    for (int n : {kWalls, kInsulation}) {
        SpreadGrid *g = sheet(n);
        connect(g, &SpreadGrid::cellChangedByUser, this,
                [this, n](int col, int row) { cellChanged(n, col, row); });
        connect(g, &QTableWidget::currentCellChanged, this,
                [this, n](int, int, int prevRow, int prevCol) { leaveCell(n, prevRow, prevCol); });
    }
}

void FrmPlinth::setUpSheet(SpreadGrid *g)
{
    g->setTabKeyNavigation(true);
    g->setTabEndsEdit(true);
    g->setRestrictToDataRows(true);
    g->setEnterMove(SpreadGrid::EnterMove::Right);
    g->setTypingAppends(false);
    g->setClipboardKeys(true);
    g->setWordWrap(false);
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    g->horizontalHeader()->setHighlightSections(false);
    g->verticalHeader()->setHighlightSections(false);
    g->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 8);
    // The name takes the width the numbers leave.
    g->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
}

void FrmPlinth::setHeader(SpreadGrid *g, int col, const QString &text, double widthChars)
{
    g->setColWidth(col, widthChars);
    const QFontMetrics fm(g->horizontalHeader()->font());
    QString shown = text;
    if (m_build == PlinthBuild::Kelvara && col > 1)
        shown = Wrapped(text, fm, g->columnWidth(col - 1) - 10);
    g->setText(col, 0, shown);
    // Every header line shows whole in our font.
    int widest = 0;
    for (const QString &line : shown.split(kCR))
        widest = std::max(widest, fm.horizontalAdvance(line) + 14);
    if (widest > g->columnWidth(col - 1))
        g->setColumnWidth(col - 1, widest);
}

void FrmPlinth::MakeWallSpreadHeaders()
{
    SpreadGrid *g = fpSpread1;
    setHeader(g, 1, QStringLiteral("WALL NAME"), 40);
    if (m_build == PlinthBuild::Kelvara) {
        setHeader(g, 2, QStringLiteral("WALL THICK- NESS, [cm]"), 7);
        setHeader(g, 3, QStringLiteral("COEFFI- CIENT           < λ >, [Kcal/h.m.°C]"), 11);
    } else {
        setHeader(g, 2, QStringLiteral("WALL\rTHICK-\rNESS,\r[cm]"), 7);
        setHeader(g, 3, QStringLiteral("COEFFI-\rCIENT\r< λ >,\r[Kcal/h.m.°C]"), 11);
    }
    g->setRowHeightPoints(0, 45);
}

void FrmPlinth::MakeInsulationSpreadHeaders()
{
    SpreadGrid *g = fpSpread2;
    setHeader(g, 1, QStringLiteral("INSULATION NAME"), 40);
    if (m_build == PlinthBuild::Kelvara)
        setHeader(g, 2, QStringLiteral("COEFFI- CIENT           < λ >, [Kcal/h.m.°C]"), 11);
    else
        setHeader(g, 2, QStringLiteral("COEFFI-\rCIENT < λ >,\r[Kcal/h.m.°C]"), 11);
    g->setRowHeightPoints(0, 45);
}

void FrmPlinth::Form_Load()
{
    SetSignsFromLocale();
    WallsChanged = 0;
    InsulChanged = 0;

    // One editor at a time on the catalogues: a quit restores from its own
    // reference copies and would undo another editor's save.
    m_editLock = std::make_unique<SingleInstance>(QStringLiteral("WALLS_INSUL"), ProgramFolder());
    if (!m_editLock->isFirst()) {
        m_editLock.reset();
        DoubleBeep();
        MsgBox(QStringLiteral("!! WALLS & INSULATION Data are being EDITED by another Program !!") +
                   kCR + QStringLiteral(" ... Close it First and try again ...") + kCR,
               vbOKOnly | vbCritical, kMessageTitle);
        return;
    }
    if (IoStatus s = TakeReferenceCopies(); !s) {
        m_editLock.reset();
        DoubleBeep();
        MsgBox(QStringLiteral("!! WALLS & INSULATION Data cannot be OPENED !!") + kCR + s.message +
                   kCR,
               vbOKOnly | vbCritical, kMessageTitle);
        return;
    }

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
    const Result<QByteArray> walls = ReadFileBytes(CataloguePath(Catalogue::Walls));
    const Result<QByteArray> insul = ReadFileBytes(CataloguePath(Catalogue::Insulation));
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

void FrmPlinth::EditCell()
{
    const int n = shownSheet();
    if (!n)
        return;
    SpreadGrid *g = sheet(n);
    g->setFocus();
    // The cell is normalised at once, as after a change.
    if (!g->isEditing() && g->activeRow() >= 1 && g->activeCol() >= 1)
        cellChanged(n, g->activeCol(), g->activeRow());
    g->editActiveCell();
}

void FrmPlinth::Check1_Click()
{
    fpSpread1->setEnterMove(Check1->isChecked() ? SpreadGrid::EnterMove::Right
                                                : SpreadGrid::EnterMove::Down);
}

void FrmPlinth::SSOption1_Click()
{
    fpSpread1->setTypingAppends(false);
    fpSpread1->setFocus();
}

void FrmPlinth::SSOption2_Click()
{
    fpSpread1->setTypingAppends(true);
    fpSpread1->setFocus();
}

void FrmPlinth::Row_Insert()
{
    const int n = shownSheet();
    if (!n)
        return;
    SpreadGrid *g = sheet(n);
    g->commitEdit();
    const int row = std::max(1, g->activeRow());
    const int col = std::max(1, g->activeCol());
    g->insertRow(row - 1); // that row and all below move down one
    g->setActiveCell(col, row);
    ensureSpareRows(n);
    showCount(n);
    g->setFocus();
}

void FrmPlinth::Row_Delete()
{
    const int n = shownSheet();
    if (!n)
        return;
    SpreadGrid *g = sheet(n);
    g->commitEdit();
    const int row = g->activeRow();
    if (row < 1)
        return;
    bool holdsData = false;
    for (int c = 1; c <= g->columnCount(); ++c)
        holdsData = holdsData || !g->text(c, row).isEmpty();
    if (holdsData) {
        QString answer = TrimStr(row);
        Messages(5, answer);
        if (answer != QLatin1String("YES"))
            return;
    }
    QCoreApplication::processEvents();
    const int col = std::max(1, g->activeCol());
    g->removeRow(row - 1); // the rows below move up one
    ensureSpareRows(n);
    g->setActiveCell(col, std::min(row, g->lastRowWithText() + 1));
    // The count follows at once, so the next save writes what the sheet holds.
    showCount(n);
    g->setFocus();
    QCoreApplication::processEvents();
}

void FrmPlinth::Print_Spread()
{
    const int n = shownSheet();
    if (!n)
        return;
    SpreadGrid *g = sheet(n);
    g->commitEdit();
    // The printer chosen serves this job; the system's default stays as it is.
    Common().AbortFlag = 0;
    QString chosen;
    SelectPrinterByName(this, chosen);
    if (Common().AbortFlag == kPrinterDialogCancelled) {
        Common().AbortFlag = 0;
        g->setFocus();
        return;
    }
    SpreadPrintSettings s;
    s.abortMessage = QStringLiteral("Printing - Click Cancel to quit");
    s.marginsTwips = QMarginsF(n == kWalls ? 2380 : 2680, 1440, 720, 1440);
    if (PrintSpread(*g, CurrentPrinter(), s, this) == PrintOutcome::Failed) {
        DoubleBeep();
        MsgBox(QStringLiteral("!! PRINTING could NOT start !!") + kCR +
                   QStringLiteral(" ... Check the Printer ... ") + kCR,
               vbOKOnly | vbExclamation, kMessageTitle);
    }
    g->setFocus();
}

void FrmPlinth::Messages(int n, QString &answer)
{
    DoubleBeep();
    const QString insulations = m_build == PlinthBuild::Kelvara ? QStringLiteral("INSULATION")
                                                                : QStringLiteral("INSULATIONS");
    auto text = [](const QString &first, const QString &second) {
        return first + kCR + second + kCR;
    };
    auto yesNoCancel = [&](int button) {
        if (button == vbYes)
            answer = QStringLiteral("YES");
        else if (button == vbNo)
            answer = QStringLiteral("NO");
        else if (button == vbCancel)
            answer = QStringLiteral("CANCEL");
    };
    // The refused row is named, so the user finds it in a long sheet.
    const QString rowLine = QStringLiteral(" ... Row No < ") + answer + QStringLiteral(" > ...");
    switch (n) {
    case 1:
        yesNoCancel(
            MsgBox(text(QStringLiteral("!! Thera are Changes in WALLS Data, that will be lost !!"),
                        QStringLiteral(" Save NEW Data ??  (Αρχείο WALLS.CMB)")),
                   vbYesNoCancel | vbQuestion | vbDefaultButton3, kMessageTitle));
        break;
    case 2:
        yesNoCancel(MsgBox(text(QStringLiteral("!! Thera are Changes in ") + insulations +
                                    QStringLiteral(" Data, that will be lost !!"),
                                QStringLiteral("Save NEW Data ??  (File INSUL.CMB)")),
                           vbYesNoCancel | vbQuestion | vbDefaultButton3, kMessageTitle));
        break;
    case 3:
        MsgBox(text(QStringLiteral("!! There are < empty > WALLS Records !!"),
                    QStringLiteral(" ... This is NOT PERMISSIBLE ... (File WALLS.CMB)")) +
                   rowLine + kCR,
               vbOKOnly | vbCritical, kMessageTitle);
        break;
    case 4:
        MsgBox(text(QStringLiteral("!! There are < empty > INSULATION Records !!"),
                    QStringLiteral(" ... This is NOT PERMISSIBLE ... (File INSUL.CMB)")) +
                   rowLine + kCR,
               vbOKOnly | vbCritical, kMessageTitle);
        break;
    case 5:
        yesNoCancel(MsgBox(
            text(QStringLiteral("!! Row No < ") + answer + QStringLiteral(" >, will be DELETED !!"),
                 QStringLiteral("             Proceed with DELETION ??             ")),
            vbYesNo | vbQuestion | vbDefaultButton2, kMessageTitle));
        break;
    default:
        break;
    }
}

void FrmPlinth::saveFailed(const QString &why)
{
    DoubleBeep();
    MsgBox(QStringLiteral("!! WALLS & INSULATION Data were NOT SAVED !!") + kCR + why + kCR +
               QStringLiteral(" ... The Files on Disk are as they were ... ") + kCR,
           vbOKOnly | vbCritical, kMessageTitle);
}

void FrmPlinth::SaveData()
{
    // What is being typed belongs to the sheet, and every record the sheet
    // holds is written.
    fpSpread1->commitEdit();
    fpSpread2->commitEdit();
    countSheet(kWalls);
    countSheet(kInsulation);

    QList<WallEntry> walls;
    for (int r = 1; r <= WallsCount; ++r)
        walls.append({fpSpread1->text(1, r).trimmed(), fpSpread1->text(2, r).trimmed(),
                      LambdaForFile(fpSpread1->text(3, r).trimmed())});
    QList<InsulationEntry> insulation;
    for (int r = 1; r <= InsulCount; ++r)
        insulation.append(
            {fpSpread2->text(1, r).trimmed(), LambdaForFile(fpSpread2->text(2, r).trimmed())});

    const CatalogueSave saved = SaveCatalogues(walls, insulation);
    QString row = TrimStr(saved.row);
    switch (saved.outcome) {
    case CatalogueSave::Saved:
        break;
    case CatalogueSave::WallsRefused:
        Messages(3, row);
        SaveStatus = kWallsRefused;
        break;
    case CatalogueSave::InsulationRefused:
        Messages(4, row);
        SaveStatus = kInsulationRefused;
        break;
    case CatalogueSave::Failed:
        saveFailed(saved.status.message);
        SaveStatus = kSaveFailed;
        break;
    }
}

void FrmPlinth::CmdSave_Click()
{
    SaveData();
    if (SaveStatus == kWallsRefused || SaveStatus == kInsulationRefused ||
        SaveStatus == kSaveFailed)
        SaveStatus = 0;
    if (const int n = shownSheet())
        sheet(n)->setFocus();
}

void FrmPlinth::CompareFiles(int n)
{
    if (DiffersFromReferenceCopy(CatalogueOf(n)))
        (n == kWalls ? WallsChanged : InsulChanged) = -1;
}

void FrmPlinth::ExitProgram()
{
    // A "NO" puts the reference copy back at once; a "YES" keeps the new
    // catalogue, and its reference copy stays until the editor really ends,
    // so a quit cancelled afterwards can still compare with it.
    auto restore = [this](Catalogue c) {
        if (IoStatus s = RestoreFromReferenceCopy(c); !s) {
            DoubleBeep();
            MsgBox(QStringLiteral("!! The OLD Data could NOT be PUT BACK !!") + kCR + s.message +
                       kCR,
                   vbOKOnly | vbCritical, kMessageTitle);
            return false;
        }
        return true;
    };
    CompareFiles(kWalls);
    if (WallsChanged == -1) {
        QString answer;
        Messages(1, answer);
        if (answer == QLatin1String("YES"))
            SaveStatus = 0;
        else if (answer == QLatin1String("NO"))
            SaveStatus = restore(Catalogue::Walls) ? 0 : kExitCancelled;
        else
            SaveStatus = kExitCancelled;
    } else {
        SaveStatus = 0;
    }
    CompareFiles(kInsulation);
    if (InsulChanged == -1) {
        QString answer;
        Messages(2, answer);
        if (answer == QLatin1String("NO")) {
            if (!restore(Catalogue::Insulation))
                SaveStatus = kExitCancelled;
        } else if (answer != QLatin1String("YES")) {
            SaveStatus = kExitCancelled;
            return;
        }
    }
    if (SaveStatus != kExitCancelled)
        SaveStatus = 0;
}

void FrmPlinth::CmdExit_Click()
{
    if (m_exiting || m_unloaded)
        return;
    m_exiting = true;
    SaveData();
    if (SaveStatus == kWallsRefused || SaveStatus == kInsulationRefused ||
        SaveStatus == kSaveFailed) {
        SaveStatus = 0;
        m_exiting = false;
        return;
    }
    ExitProgram();
    if (SaveStatus != 0) {
        m_exiting = false;
        return;
    }
    // A catalogue unchanged in content is left byte for byte as it was when
    // the editor opened, whatever signs the save wrote; a failure here
    // leaves the same content.
    if (WallsChanged == 0)
        RestoreFromReferenceCopy(Catalogue::Walls);
    if (InsulChanged == 0)
        RestoreFromReferenceCopy(Catalogue::Insulation);
    Form_Unload();
    m_exiting = false;
    QDialog::done(QDialog::Accepted);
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
