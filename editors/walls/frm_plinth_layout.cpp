// Building the wall and insulation editor: its controls, sheets, captions and
// headers, and the wiring of its commands.

#include "editors/walls/frm_plinth.h"
#include "editors/walls/frm_plinth_sheets.h"

#include "common/widgets/form_helpers.h"
#include "platform/spread_grid.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace kv {

using namespace plinth_form;

namespace {

// Breaks a header text at its blanks into lines no wider than `width`, as a
// header cell wraps it: a run of blanks takes its room, so it can force a
// break where the text asks for one.
QString Wrapped(const QString &text, const QFontMetrics &fm, int width)
{
    // Words gather in `line` until the next one would pass the width. At 10 pixels a character and
    // a width of 80, "COEFFI- CIENT" would need 130, so "COEFFI-" is closed and "CIENT" opens the
    // next line.
    QStringList lines;
    QString line;
    // A run of blanks splits into empty words, and each of them adds one blank to a line that has
    // text.
    for (const QString &word : text.split(u' ')) {
        const QString joined = line.isEmpty() ? word : line + u' ' + word;
        // A word moves to the next line whole. One that is wider than `width` by itself stays
        // unbroken, and setHeader widens the column for it afterwards.
        if (!line.trimmed().isEmpty() && fm.horizontalAdvance(joined.trimmed()) > width &&
            !word.isEmpty()) {
            lines.append(line);
            line = word;
        } else if (!line.trimmed().isEmpty() && fm.horizontalAdvance(joined) > width) {
            // Blanks that run past the width end up here: "CIENT" with four blanks needs 90 of the
            // 80 pixels, so the line is closed. The rest of the run adds nothing, because an empty
            // line joined with an empty word stays empty, and the next word starts a fresh line.
            lines.append(line);
            line.clear();
        } else {
            line = joined;
        }
    }
    lines.append(line);
    // Outer blanks counted only for the measuring, so they go now, together with lines of nothing
    // but blanks. An empty text comes back empty.
    QStringList shown;
    for (const QString &l : lines)
        if (!l.trimmed().isEmpty())
            shown.append(l.trimmed());
    return shown.join(kCR);
}

} // namespace

QString FrmPlinth::wallsCaption() const
{
    return QStringLiteral("WALLS KINDS");
}

QString FrmPlinth::insulationCaption() const
{
    return m_build == PlinthBuild::Kelvara ? QStringLiteral("INSULATION KINDS")
                                           : QStringLiteral("INSULATIONS KINDS");
}

// The order matters: SSFrame1 must exist before the buttons that take it as parent, SSTab1 before
// its pages, and both sheets before they are wired. The connections come last, so the
// currentChanged that QTabWidget sends when its first page is added does not reach SSTab1_Click
// while the form is half built.
void FrmPlinth::buildControls()
{
    SSFrame1 = new QFrame(this);
    SSFrame1->setObjectName(QStringLiteral("SSFrame1"));
    SSFrame1->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);

    auto button = [this](const char *name, const QString &caption, const QString &tip,
                         const QIcon &icon) {
        auto *b = named(new QPushButton(icon, caption, SSFrame1), name);
        b->setToolTip(tip);
        // An auto-default button in a dialog answers the Enter key, which here belongs to moving
        // the cursor in the sheet.
        b->setAutoDefault(false);
        // Tab reaches the button, but a mouse click does not take the keyboard focus away from the
        // sheet.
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
    // The second icon is the fallback for a platform or theme that has no "document-print".
    CmdPrint = button("CmdPrint", QString(), QStringLiteral(" Printing of Spreadsheets "),
                      QIcon::fromTheme(QStringLiteral("document-print"),
                                       style()->standardIcon(QStyle::SP_FileDialogDetailedView)));
    CmdInsRow = button("CmdInsRow", QStringLiteral("Ins Row"), QString(), QIcon());
    CmdDelRow = button("CmdDelRow", QStringLiteral("Del Row"), QString(), QIcon());
    CmdExit = button("CmdExit", QString(), QStringLiteral(" QUIT "),
                     style()->standardIcon(QStyle::SP_DialogCloseButton));

    Check1 = new QCheckBox(QStringLiteral("< Enter > key  moves Cursor RIGHT"), SSFrame1);
    Check1->setObjectName(QStringLiteral("Check1"));
    // The starting state has to agree with setUpSheet, which sets Enter to move right. setChecked
    // does not emit `clicked`, so Check1_Click would not bring the two together.
    Check1->setChecked(true);
    Check1->setFocusPolicy(Qt::TabFocus);
    SSOption1 = new QRadioButton(QStringLiteral("Editing, Replaces Text"), SSFrame1);
    SSOption1->setObjectName(QStringLiteral("SSOption1"));
    // The two radio buttons exclude each other because they share the parent SSFrame1. This one
    // starts checked to match setTypingAppends(false) in setUpSheet.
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
    // `grid` and `label` are references to the form's own pointers, so each call fills in the
    // members as well as adding the tab. The pages must be added in this order, walls first, for
    // the tabs to stand in it.
    auto page = [this](const char *sheetName, const char *labelName, SpreadGrid *&grid,
                       QLabel *&label, const QString &caption) {
        auto *w = new QWidget(SSTab1);
        grid = named(new SpreadGrid(w), sheetName);
        label = named(new QLabel(w), labelName);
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
    // Walls have a name, a thickness and a coefficient; insulations have no thickness. The header
    // methods fill exactly these columns.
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
    // `n` is captured by value, so each handler keeps the number of its own sheet after the loop
    // has moved on.
    for (int n : {kWalls, kInsulation}) {
        SpreadGrid *g = sheet(n);
        // This signal gives the column first, whereas currentCellChanged below gives the row
        // first; mixing them up would still compile, as all are ints.
        connect(g, &SpreadGrid::cellChangedByUser, this,
                [this, n](int col, int row) { cellChanged(n, col, row); });
        // The old cell is left before the new one is entered, so whatever leaveCell does is done
        // when arriveAtCell runs. Qt passes -1 for row and column where there is no previous or no
        // current cell, so both methods must accept that.
        connect(g, &QTableWidget::currentCellChanged, this,
                [this, n](int row, int col, int prevRow, int prevCol) {
                    leaveCell(n, prevRow, prevCol);
                    arriveAtCell(n, row, col);
                });
    }
}

void FrmPlinth::setUpSheet(SpreadGrid *g)
{
    // Tab then steps from cell to cell instead of moving the focus out of the sheet.
    g->setTabKeyNavigation(true);
    g->setTabEndsEdit(true);
    g->setRestrictToDataRows(true);
    g->setEnterMove(SpreadGrid::EnterMove::Right);
    g->setTypingAppends(false);
    g->setClipboardKeys(true);
    g->setWordWrap(false);
    // With the name column stretched, the columns share the visible width. The vertical bar stays
    // on at all times, so that width does not jump when rows are added.
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    g->horizontalHeader()->setHighlightSections(false);
    g->verticalHeader()->setHighlightSections(false);
    g->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // Row height follows the font, with 8 pixels of room, so a larger font is not cut off.
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 8);
    // The name takes the width the numbers leave.
    g->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
}

// `col` counts from 1 as in the sheet's own calls, while the QTableWidget calls count from 0,
// hence `col - 1`. The width is set first because the wrapping is measured against it.
void FrmPlinth::setHeader(SpreadGrid *g, int col, const QString &text, double widthChars)
{
    g->setColWidth(col, widthChars);
    const QFontMetrics fm(g->horizontalHeader()->font());
    // Only the Kelvara texts are wrapped by width; the other build's texts carry their breaks as
    // "\r", the same character as kCR. Column 1 is left out, as its caption is short and its
    // column wide.
    QString shown = text;
    if (m_build == PlinthBuild::Kelvara && col > 1)
        shown = Wrapped(text, fm, g->columnWidth(col - 1) - 10);
    g->setText(col, 0, shown);
    // Every header line shows whole in our font.
    int widest = 0;
    // The widest single line counts, not the whole text: lines of 70 and 130 pixels ask for 130 +
    // 14 = 144. A column is only ever widened here, never narrowed.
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
        // The long run of blanks is there for Wrapped, to push "< λ >," onto its own line;
        // shortening it can change the breaks.
        setHeader(g, 3, QStringLiteral("COEFFI- CIENT           < λ >, [Kcal/h.m.°C]"), 11);
    } else {
        setHeader(g, 2, QStringLiteral("WALL\rTHICK-\rNESS,\r[cm]"), 7);
        setHeader(g, 3, QStringLiteral("COEFFI-\rCIENT\r< λ >,\r[Kcal/h.m.°C]"), 11);
    }
    // Row 0 is the header row, as in setText.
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

} // namespace kv
