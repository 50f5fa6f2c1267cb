/*
 * Shows the loads of a study's chambers in a table with totals below, converts both between five
 * units and hands them to the report builder. Form_Load makes the statistics files, keeps the
 * records in m_records and fills the form from them; unit changes compute again from these
 * records, not from shown text. The unit of the moment is Stats().g_StatsUnit, which must be set
 * before SetLocalHeaders and putLoadValues, as both take their unit line or divisor from it. Load
 * cells keep kcal per 24 h and share one divisor. Closing runs unload, which deletes the files
 * once.
 */
#include "main/stats/forms/frm_kelvara_stats.h"

#include "common/common_state.h"
#include "common/number_text.h"
#include "common/paths.h"
#include "common/program_folder.h"
#include "common/widgets/blk_pbar.h"
#include "common/widgets/form_helpers.h"
#include "common/widgets/sunken_edge.h"
#include "main/dialogs/frm_vers.h"
#include "main/records/working_files.h"
#include "main/state/program_state.h"
#include "main/stats/forms/frm_access_code.h"
#include "main/stats/forms/stats_report.h"
#include "main/stats/forms/stats_texts.h"
#include "main/stats/stats_files.h"
#include "main/window/mdi_form1.h"
#include "platform/modal.h"
#include "platform/msgbox.h"
#include "platform/platform_state.h"
#include "platform/printers.h"
#include "platform/settings.h"
#include "platform/spread_grid.h"
#include "platform/windows_version.h"

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidgetItem>
#include <QVBoxLayout>

#include <QSignalBlocker>

#include <algorithm>
#include <cmath>
#include <memory>

namespace kv {

namespace {

constexpr int kColumns = 10;
// In points. The longest headings, those of columns 2 and 8, take five lines, the unit included.
constexpr double kHeaderHeight = 65;

// Widths of the columns in characters, as the table starts.
constexpr double kInitialWidths[kColumns] = {32, 5, 6, 6, 7, 10, 11, 11, 10, 10};

// The heading lines of a column counted from 1, so column 6 is headers[5], "WALLS", "LOAD". The
// load columns come without a unit line, which the callers append. col has to lie in 1 to
// kColumns; it is not checked.
const QStringList &FixedHeader(int col)
{
    static const QStringList headers[] = {
        {QStringLiteral("CHAMBER's NAME"), QStringLiteral("PRODUCT in CHAMBER"),
         QStringLiteral("PRODUCT DAILY LOADING"), QStringLiteral("PRODUCT ENTERING TEMPERATURE")},
        {QStringLiteral("TEM-"), QStringLiteral("PE-"), QStringLiteral("RA-"),
         QStringLiteral("TURE"), QStringLiteral("[°C]")},
        {QStringLiteral("FLOOR"), QStringLiteral("AREA"), QStringLiteral("[m²]")},
        {QStringLiteral("MEAN"), QStringLiteral("HEIGHT"), QStringLiteral("[m]")},
        {QStringLiteral("VOLUME"), QStringLiteral("[m³]")},
        {QStringLiteral("WALLS"), QStringLiteral("LOAD")},
        {QStringLiteral("INFILTRA-"), QStringLiteral("TION"), QStringLiteral("LOAD")},
        {QStringLiteral("PEOPLE"), QStringLiteral("LIGHTS"), QStringLiteral("APPLIANCES"),
         QStringLiteral("LOAD")},
        {QStringLiteral("PRODUCT"), QStringLiteral("LOAD")},
        {QStringLiteral("PACKAGING"), QStringLiteral("LOAD")},
    };
    return headers[col - 1];
}

// The unit line of the load columns and the divisor of their kcal/24 h
// values, each a Single; false for an unknown unit.
bool LoadColumnUnit(const QString &unit, QString *line, float *divisor)
{
    // The records hold kcal per 24 h, and a cell shows that number divided by the divisor:
    // 859.8555 kcal show as 1000 in Watts (divisor 0.8598555) and as 1 in KW (divisor 859.8555).
    if (unit == kStatsKcalH) {
        *line = QStringLiteral("[Kcal/24h]");
        *divisor = 1.0f;
    } else if (unit == kStatsWatts) {
        *line = QStringLiteral("[Watts_24h]");
        *divisor = 0.8598555f;
    } else if (unit == kStatsKw) {
        *line = QStringLiteral("[KW_24h]");
        *divisor = static_cast<float>(859.855496600078);
    } else if (unit == kStatsRT) {
        *line = QStringLiteral("[RT_24h]");
        *divisor = static_cast<float>(12000.0 / 3.970929956);
    } else if (unit == kStatsBtuH) {
        *line = QStringLiteral("[Btu/24h]");
        *divisor = static_cast<float>(1.0 / 3.970929956);
    } else {
        // line and divisor are left as the caller set them.
        return false;
    }
    return true;
}

// Counted from 1, as SpreadGrid's own calls count columns; the Qt calls for items, delegates and
// widths count from 0 and get c - 1.
constexpr int kFirstLoadColumn = 6;

// A load cell as shown: its number grouped with two decimals; what is no
// number (the user's typing) as it is.
QString LoadCellText(const QString &cell)
{
    QString text = cell;
    text.replace(QChar(static_cast<char16_t>(Common().DecimalSign)), QLatin1Char('.'));
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok ? GroupedText(v, 2) : cell;
}

// The load columns show their numbers grouped with two decimals; the cells
// keep the values as written, and what the user types shows as typed.
class LoadCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Changes only what the view draws. The text read from the table stays ungrouped, which is why
    // fitFigures calls LoadCellText itself to measure what is seen.
    QString displayText(const QVariant &value, const QLocale &locale) const override
    {
        Q_UNUSED(locale);
        return LoadCellText(value.toString());
    }
};

// A load cell: it holds the load in kcal per 24 h and shows it over the
// divisor of the unit shown, which the form shares with every load cell, so
// that a unit change converts the table without writing it again. What the
// user types into it is its own, as in any cell, until it shows the load
// again.
class LoadItem : public QTableWidgetItem
{
public:
    // The divisor is shared, not copied: when putLoadValues writes another number through
    // m_loadDivisor, each cell made with it converts the next time its data is read. The kcal
    // value is set here and by nothing else.
    LoadItem(double kcal, std::shared_ptr<const double> divisor)
        : m_kcal(kcal), m_divisor(std::move(divisor))
    {
        // This arrives in setData with the alignment role, which is no value role, so the cell
        // does not become the user's own.
        setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }

    // Computes the answer for the value roles on every call, so nothing has to be stored when the
    // unit changes. The other roles, and a cell the user typed into, are served by the base item.
    QVariant data(int role) const override
    {
        if (m_own || !isValueRole(role))
            return QTableWidgetItem::data(role);
        const double v = m_kcal / *m_divisor;
        // A load that cannot be divided into a finite number shows as an empty cell and gives no
        // value.
        if (!std::isfinite(v))
            return role == SpreadGrid::ValueRole ? QVariant() : QVariant(QString());
        if (role == SpreadGrid::ValueRole)
            return v;
        return TrimStr(v);
    }

    // The first value written from outside turns the cell into an ordinary one: the computed text
    // and number are stored in the base item, then the new value is laid over them. From there on
    // the shared divisor has no effect on it until showLoad.
    void setData(int role, const QVariant &value) override
    {
        if (!m_own && isValueRole(role)) {
            // What it showed becomes its own, as setValue would have left it.
            const QVariant shown = data(Qt::DisplayRole);
            // Text and number are both fetched before m_own is set; after it, data() would return
            // what the base item holds instead of the computed load.
            const QVariant number = data(SpreadGrid::ValueRole);
            m_own = true;
            QTableWidgetItem::setData(Qt::DisplayRole, shown);
            QTableWidgetItem::setData(SpreadGrid::ValueRole, number);
            QTableWidgetItem::setData(SpreadGrid::ValueTextRole,
                                      number.isValid() ? shown : QVariant());
        }
        QTableWidgetItem::setData(role, value);
    }

    // What the base item stores stays there; data() merely stops using it for the value roles. No
    // signal is sent, so the caller has to see to the repaint, as putLoadValues does.
    void showLoad() { m_own = false; }

private:
    // The roles that carry the load itself. Writing any of them makes the cell the user's own;
    // writing another, such as the alignment, does not.
    static bool isValueRole(int role)
    {
        return role == Qt::DisplayRole || role == Qt::EditRole || role == SpreadGrid::ValueRole ||
               role == SpreadGrid::ValueTextRole;
    }

    // In kcal per 24 h, whatever unit is shown.
    double m_kcal;
    std::shared_ptr<const double> m_divisor;
    // True from the first value written from outside until showLoad.
    bool m_own = false;
};

// chars sets the least width, in zeros of the label's font plus 10 pixels, so short figures do not
// shrink the box.
QLabel *ValueLabel(const char *name, int chars)
{
    auto *l = named(new QLabel, name);
    l->setFrameShape(QFrame::StyledPanel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QLatin1Char('0')) * chars + 10);
    l->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return l;
}

// Push buttons in a QDialog are auto-default, and Enter would then press one of them; this turns
// it off.
QPushButton *Button(const char *name, const QString &text)
{
    auto *b = named(new QPushButton(text), name);
    b->setAutoDefault(false);
    return b;
}

} // namespace

// What a unit button hands to unitClick. factor multiplies totals that are in W, unlike the
// divisor of LoadColumnUnit, which divides loads in kcal: 1000 W times 0.001 are 1 Kw.
struct FrmKelvaraStats::UnitButton
{
    QString unit;
    QString unit24h;
    float factor; // 0: the W values are shown
    QString caption;
};

FrmKelvaraStats::FrmKelvaraStats(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmKelvaraStats"));
    setWindowTitle(QStringLiteral("Cooling and Freezing Chambers Statistics  -  Columns Width can "
                                  "be changed, using mouse, the same way with any Spreadsheet"));
    buildControls();
    // The form sees every key before the control that has the focus.
    qApp->installEventFilter(this);
    // Writes into the labels and the table, so buildControls has to come first. It may open
    // message boxes before the form itself is shown.
    Form_Load();
}

// The filter is removed before unload, which can open a message box, so that keys pressed there no
// longer pass through a form being destroyed. When done() has already run unload, the second call
// does nothing.
FrmKelvaraStats::~FrmKelvaraStats()
{
    qApp->removeEventFilter(this);
    unload();
}

// Most controls are made without a parent; the layouts give them one, the form or the totals box,
// which then owns and deletes them.
void FrmKelvaraStats::buildControls()
{
    fpSpread1 = named(new SpreadGrid(this), "fpSpread1");
    fpSpread1->setMaxCols(kColumns);
    fpSpread1->setWordWrap(false);
    // Compact rows, and header lines small enough to fit their columns.
    fpSpread1->verticalHeader()->setDefaultSectionSize(fpSpread1->fontMetrics().height() + 8);
    QFont headerFont = fpSpread1->horizontalHeader()->font();
    headerFont.setPointSizeF(headerFont.pointSizeF() * 0.8);
    fpSpread1->horizontalHeader()->setFont(headerFont);
    // One delegate serves all load columns. The table is its parent because
    // setItemDelegateForColumn does not take ownership.
    auto *loads = new LoadCellDelegate(fpSpread1);
    for (int c = kFirstLoadColumn; c <= kColumns; ++c)
        fpSpread1->setItemDelegateForColumn(c - 1, loads);

    LblThema = named(new QLabel, "LblThema");
    QFont bold = LblThema->font();
    bold.setBold(true);
    LblThema->setFont(bold);
    LblFile = named(new QLabel, "LblFile");
    LblSpaces = named(new QLabel, "LblSpaces");
    LblSpaces->setFont(bold);
    Label4 = named(new QLabel(QStringLiteral("LOADS UNITS in : ")), "Label4");
    LblLoaDUnits = named(new QLabel, "LblLoaDUnits");
    LblLoaDUnits->setFont(bold);

    Label11 = named(new QLabel(QStringLiteral("TOTAL CHAMBERS' LOAD :")), "Label11");
    Lbl_per_H = ValueLabel("Lbl_per_H", 11);
    LblHOURLY = named(new QLabel(kStatsWatts), "LblHOURLY");
    Label8 = named(new QLabel(QStringLiteral("TOTAL CHAMBERS' ENERGY LOAD : ")), "Label8");
    LblLoaD = ValueLabel("LblLoaD", 11);
    LblUnitsLoaD = named(new QLabel(QStringLiteral("Watts_24h")), "LblUnitsLoaD");
    Label3 = named(new QLabel(QStringLiteral("COMPRESSOR's STATION DAILY OPERATION : ")), "Label3");
    LblHOURS = ValueLabel("LblHOURS", 3);
    Label5 = named(new QLabel(QStringLiteral("HOURS")), "Label5");
    LblINCREMENT = named(new QLabel(QStringLiteral("Safety Increment :")), "LblINCREMENT");
    Label6 = named(new QLabel(QStringLiteral("TOTAL CHAMBERS' AREA, m² :")), "Label6");
    LblTotalArea = ValueLabel("LblTotalArea", 10);
    Label7 = named(new QLabel(QStringLiteral("TOTAL VOLUME, m³ :")), "Label7");
    LblTotalVolume = ValueLabel("LblTotalVolume", 10);
    Label1 = named(new QLabel(QStringLiteral("Total Chambers' Load per m² :")), "Label1");
    LblperSQ = ValueLabel("LblperSQ", 10);
    LblUnitsSQ = named(new QLabel(kStatsWatts), "LblUnitsSQ");
    Label2 = named(new QLabel(QStringLiteral("Total Chambers' Load per m³ :")), "Label2");
    LblperCU = ValueLabel("LblperCU", 10);
    LblUnitsCU = named(new QLabel(kStatsWatts), "LblUnitsCU");
    // Room for "Watts_24h" from the start keeps the totals from shifting when a unit text of
    // another length is set.
    for (QLabel *unit : {LblHOURLY, LblUnitsLoaD, LblUnitsSQ, LblUnitsCU})
        unit->setMinimumWidth(unit->fontMetrics().horizontalAdvance(QStringLiteral("Watts_24h")));

    CmdWATTS = Button("CmdWATTS", QStringLiteral("Watts"));
    CmdKW = Button("CmdKW", QStringLiteral("KW"));
    CmdKCALH = Button("CmdKCALH", QStringLiteral("Kcal/h"));
    CmdRT = Button("CmdRT", QStringLiteral("RT"));
    CmdBTUH = Button("CmdBTUH", QStringLiteral("Btu/h"));
    CmdColsWidth = Button("CmdColsWidth", QStringLiteral("INITIAL COLUMNS WIDTH"));
    CmdExit = Button("CmdExit", QStringLiteral(" EXIT STATISTICS "));
    CmdPreview = Button("CmdPreview", QStringLiteral("PREVIEW"));
    CmdPreview->setToolTip(QStringLiteral(" Print Preview of the Statistics "));
    CmdPrint = Button("CmdPrint", QStringLiteral("PRINT"));
    CmdPrint->setToolTip(QStringLiteral(" Printing of the Statistics "));
    CmdXL = Button("CmdXL", QStringLiteral("SAVE As EXCEL FILE"));
    CmdXL->setToolTip(QStringLiteral(" SAVE As < Microsoft Excel > FILE "));
    // Hidden until Shift+Esc and the access code bring it up (toggleExcelButton).
    CmdXL->setVisible(false);
    BLKpbar1 = named(new BLKpbar(this), "BLKpbar1");
    BLKpbar1->setVisible(false);

    // Title lines above the table.
    auto *title = new QGridLayout;
    title->addWidget(LblThema, 0, 0, 1, 4);
    title->addWidget(LblFile, 1, 0, 1, 4);
    title->addWidget(LblSpaces, 2, 0);
    title->addWidget(Label4, 2, 2, Qt::AlignRight);
    title->addWidget(LblLoaDUnits, 2, 3);
    title->setColumnStretch(1, 1);

    // The totals, in two columns under the table; on a narrow screen the
    // captions wrap.
    for (QLabel *caption : {Label8, Label11, Label3, Label6, Label7, Label1, Label2})
        caption->setWordWrap(true);
    auto *totals = named(new QGroupBox, "FrameTotals");
    auto *g = new QGridLayout(totals);
    g->setVerticalSpacing(4);
    g->setHorizontalSpacing(6);
    int row = 0;
    g->addWidget(Label8, row, 0);
    g->addWidget(LblLoaD, row, 1);
    g->addWidget(LblUnitsLoaD, row, 2);
    g->addWidget(Label6, row, 4);
    g->addWidget(LblTotalArea, row, 5);
    ++row;
    g->addWidget(Label11, row, 0);
    g->addWidget(Lbl_per_H, row, 1);
    g->addWidget(LblHOURLY, row, 2);
    g->addWidget(Label7, row, 4);
    g->addWidget(LblTotalVolume, row, 5);
    ++row;
    auto *hours = new QHBoxLayout;
    hours->addWidget(LblHOURS);
    hours->addWidget(Label5);
    hours->addSpacing(12);
    hours->addWidget(LblINCREMENT, 1);
    g->addWidget(Label3, row, 0);
    g->addLayout(hours, row, 1, 1, 2);
    g->addWidget(Label1, row, 4);
    g->addWidget(LblperSQ, row, 5);
    g->addWidget(LblUnitsSQ, row, 6);
    ++row;
    g->addWidget(Label2, row, 4);
    g->addWidget(LblperCU, row, 5);
    g->addWidget(LblUnitsCU, row, 6);
    g->setColumnStretch(0, 1);
    g->setColumnStretch(4, 1);
    // Column 3 holds no control; it parts the two halves.
    g->setColumnMinimumWidth(3, 16);

    auto *units = new QHBoxLayout;
    for (QPushButton *b : {CmdWATTS, CmdKW, CmdKCALH, CmdRT, CmdBTUH})
        units->addWidget(b);
    units->addStretch(1);
    units->addWidget(CmdColsWidth);

    auto *actions = new QHBoxLayout;
    actions->addWidget(CmdPreview);
    actions->addWidget(CmdPrint);
    actions->addWidget(CmdXL);
    actions->addWidget(BLKpbar1, 1);
    actions->addStretch(1);
    actions->addWidget(CmdExit);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 8, 10, 8);
    outer->addLayout(title);
    outer->addWidget(fpSpread1, 1);
    outer->addLayout(units);
    outer->addWidget(totals);
    outer->addLayout(actions);

    connect(CmdWATTS, &QPushButton::clicked, this, [this] { CmdWATTS_Click(); });
    connect(CmdKW, &QPushButton::clicked, this, [this] { CmdKW_Click(); });
    connect(CmdKCALH, &QPushButton::clicked, this, [this] { CmdKCALH_Click(); });
    connect(CmdRT, &QPushButton::clicked, this, [this] { CmdRT_Click(); });
    connect(CmdBTUH, &QPushButton::clicked, this, [this] { CmdBTUH_Click(); });
    connect(CmdColsWidth, &QPushButton::clicked, this, [this] { CmdColsWidth_Click(); });
    connect(CmdPreview, &QPushButton::clicked, this, [this] { CmdPreview_Click(); });
    connect(CmdPrint, &QPushButton::clicked, this, [this] { CmdPrint_Click(); });
    connect(CmdXL, &QPushButton::clicked, this, [this] { CmdXL_Click(); });
    connect(CmdExit, &QPushButton::clicked, this, [this] { CmdExit_Click(); });

    // As large as the table wants, within the screen.
    QSize want(1180, 700);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // Leaves 24 by 48 pixels free: with 1024 by 768 available, 1180 by 700 becomes 1000 by
        // 700. The minimum size of the controls wins over this limit in the resize below.
        const QSize room = screen->availableGeometry().size() - QSize(24, 48);
        want = want.boundedTo(room);
    }
    resize(want.expandedTo(minimumSizeHint()));
}

// Reads the records once and fills the whole form from them. The unit is set to Watts before the
// headings and cells are written, since they depend on it, and problems are told last, when
// everything that could be read is already in place.
void FrmKelvaraStats::Form_Load()
{
    CenterForm(this);
    StatsState &st = Stats();

    const IoStatus copied = MakeStatsFiles(m_records);
    if (!copied) {
        m_loadProblem = copied.message;
        // What the files hold is shown, as far as it goes.
        m_records = ReadStatsFiles();
    }
    st.g_StatsTotalsInUnit = 0;
    const StatsTotals t = CalcStatsTotals(m_records);
    showTotalsInWatts(t);
    LblTotalArea->setText(GroupedText(t.totalArea, 2));
    LblTotalVolume->setText(GroupedText(t.totalVolume, 2));
    // A load per m² or m³ that has no value leaves its label empty rather than showing a zero.
    LblperSQ->setText(t.loadPerM2 ? GroupedText(*t.loadPerM2, 2) : QString());
    LblperCU->setText(t.loadPerM3 ? GroupedText(*t.loadPerM3, 2) : QString());

    // Counts the result records, while the rows of the table follow the chamber records. A count
    // of 0 makes unitClick and report return at once.
    st.g_StatsChamberCount = int(m_records.results.size());
    // first() may not be called on an empty list, hence the test.
    LblThema->setText(m_records.results.isEmpty() ? QString()
                                                  : m_records.results.first().Thema.trimmed());
    // The last four characters, the dot and a three-letter extension, are cut below:
    // "C:/A/COLD.KVT" shows as "C:/A/COLD".
    const QString &study = State().StudyPath;
    // A study never stored has no file name to show.
    LblFile->setText(study.size() > 4 ? study.left(study.size() - 4) : QString());
    LblLoaDUnits->setText(QStringLiteral("Φορτία, σε [Watts]"));
    LblSpaces->setText(QStringLiteral("Ψυκτικοί Θάλαμοι : ") +
                       QString::number(st.g_StatsChamberCount));

    st.g_StatsUnit = kStatsWatts;
    SetSpreadHeaders();
    SetLocalHeaders();
    PutValuesOnSpread();

    // At most one of the two messages appears. A reading problem goes first, and the loads are
    // then not checked here.
    if (!m_loadProblem.isEmpty())
        MsgBox(QStringLiteral("... The Statistics cannot read the Study's Working Files ...\r") +
                   m_loadProblem,
               vbExclamation, QStringLiteral("A T T E N T I O N"));
    else if (const std::optional<BadLoad> bad = FindBadStatsLoad(m_records))
        TellBadLoad(*bad);
}

// Writes the totals in W, as CalcStatsTotals gives them, with the increment and the hours, which
// no unit changes. unitClick calls this for each unit and afterwards replaces only the two load
// totals. A missing optional value leaves its figure out.
void FrmKelvaraStats::showTotalsInWatts(const StatsTotals &t)
{
    LblINCREMENT->setText(
        QStringLiteral("Safety Increment : ") +
        (t.percentage ? QString::number(*t.percentage) + QStringLiteral("%") : QString()));
    LblLoaD->setText(GroupedText(t.total24h, 1));
    Lbl_per_H->setText(t.hourlyTotal ? GroupedText(*t.hourlyTotal, 1) : QString());
    LblHOURS->setText(t.hours ? QString::number(*t.hours) : QString());
}

// Puts headings, widths, scroll position and typing mode back to their start. The load headings
// get the kcal line here whatever unit is shown, so SetLocalHeaders has to follow, as it does in
// both callers.
void FrmKelvaraStats::SetSpreadHeaders()
{
    fpSpread1->setRowHeightPoints(0, kHeaderHeight);
    for (int c = 1; c <= kColumns; ++c) {
        QStringList lines = FixedHeader(c);
        if (c >= 6)
            lines.append(QStringLiteral("[Kcal/24h]"));
        fpSpread1->setText(c, 0, lines.join(QLatin1Char('\r')));
        fpSpread1->setColWidth(c, kInitialWidths[c - 1]);
    }
    // Narrower than the 11 characters of kInitialWidths, and in force only until SetLocalHeaders
    // sets both columns to 11 again.
    fpSpread1->setColWidth(7, 10);
    fpSpread1->setColWidth(8, 10);
    fpSpread1->setTabKeyNavigation(true);
    if (fpSpread1->rowCount() > 0)
        fpSpread1->scrollToTop();
    fpSpread1->horizontalScrollBar()->setValue(0);
    SetSignsFromLocale();
    fpSpread1->setTypingAppends(false);
    QString major;
    QString minor;
    GetWindowsVersion(major, minor);
    // The printer list only needed rebuilding on one Windows version.
    if (Platform().OsVersionLevel == -1)
        if (const IoStatus built = BuildPrinterList(); !built)
            MsgBox(built.message, vbExclamation, QStringLiteral("!!  ATTENTION  !!"));
}

// Names the current unit in the load headings and resets their columns to fixed widths, which can
// be too narrow for the figures. Each caller therefore follows with a step that widens them:
// Form_Load with PutValuesOnSpread, unitClick with putLoadValues, CmdColsWidth_Click with
// fitFigures.
void FrmKelvaraStats::SetLocalHeaders()
{
    fpSpread1->setRowHeightPoints(0, 40);
    fpSpread1->setRowHeightPoints(0, kHeaderHeight);
    const double widths[] = {10, 11, 11, 10, 10};
    for (int c = 6; c <= kColumns; ++c)
        fpSpread1->setColWidth(c, widths[c - 6]);
    QString line;
    float divisor = 1;
    // For an unknown unit the headings stay as they were; the widths have already been set.
    if (!LoadColumnUnit(Stats().g_StatsUnit, &line, &divisor))
        return;
    for (int c = 6; c <= kColumns; ++c)
        fpSpread1->setText(c, 0, (FixedHeader(c) + QStringList{line}).join(QLatin1Char('\r')));
}

namespace {

// The width of the widest of many texts, for a column of figures: each text
// is summed from the advances of its characters (the figures' characters
// are few, and a font does not kern them), the widest found measured whole.
class WidestText
{
public:
    // Keeps a pointer to the metrics, which must outlive this object; both users declare them as a
    // local ahead of it.
    explicit WidestText(const QFontMetrics &metrics) : m_metrics(&metrics)
    {
        // -1 marks a character not measured yet, as 0 could be a real advance.
        std::fill(std::begin(m_advance), std::end(m_advance), -1);
    }
    // Keeps only the text with the largest sum, the first one on a tie. Each ASCII character is
    // measured once and looked up from then on, so a long column costs few font calls.
    void add(const QString &text)
    {
        int sum = 0;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            // Has no slot in the table of 128, so it is measured each time it occurs.
            if (u >= 128) {
                sum += m_metrics->horizontalAdvance(c);
                continue;
            }
            if (m_advance[u] < 0)
                m_advance[u] = m_metrics->horizontalAdvance(c);
            sum += m_advance[u];
        }
        if (sum > m_widestSum) {
            m_widestSum = sum;
            m_widest = text;
        }
    }
    int width() const
    {
        // Nothing was added, or only texts without width; 0 tells widenColumn to leave the column
        // alone.
        if (m_widest.isEmpty())
            return 0;
        // The whole text can measure differently from the sum of its characters, so the larger of
        // the two counts.
        return std::max(m_widestSum, m_metrics->horizontalAdvance(m_widest));
    }

private:
    const QFontMetrics *m_metrics;
    int m_advance[128];
    int m_widestSum = 0;
    QString m_widest;
};

// The widest text a load column shows for figures from `low` to `high`:
// the two ends as shown, every digit the font's widest, so that no figure
// of the column is wider.
int WidestLoadWidth(const QFontMetrics &metrics, double low, double high)
{
    // Where 8 is the widest digit, "1,234.50" is measured as "8,888.88". A value between the ends
    // has no more digits than the longer of them, and low brings in the minus sign if the column
    // has one.
    QChar widestDigit = QLatin1Char('0');
    for (char d = '1'; d <= '9'; ++d)
        if (metrics.horizontalAdvance(QLatin1Char(d)) > metrics.horizontalAdvance(widestDigit))
            widestDigit = QLatin1Char(d);
    int widest = 0;
    for (const double v : {low, high}) {
        QString shown = GroupedText(v, 2);
        for (QChar &c : shown)
            if (c.isDigit())
                c = widestDigit;
        widest = std::max(widest, metrics.horizontalAdvance(shown));
    }
    return widest;
}

} // namespace

// Fills columns 1 to 5 from m_records, widens 2 to 5 to their figures and leaves the load columns
// to putLoadValues. It can run on a table already filled, as existing items are written again
// rather than replaced.
void FrmKelvaraStats::PutValuesOnSpread()
{
    // Without the chamber file in the program folder the table stays as it is, load columns
    // included.
    if (!FileExists(SlashPath(ProgramFolder()) + kChamberFileName))
        return;
    const QList<ChamberRecord> &chambers = m_records.chambers;
    const int n = int(chambers.size());
    // The table grows with the study.
    if (fpSpread1->rowCount() < n)
        fpSpread1->setMaxRows(n);
    const QFontMetrics metrics = fpSpread1->fontMetrics();
    WidestText widest[4] = {WidestText(metrics), WidestText(metrics), WidestText(metrics),
                            WidestText(metrics)};
    {
        // Written in one go: the view is told once, when the table is full.
        const QSignalBlocker quiet(fpSpread1->model());
        // An empty cell gets its item made whole before it goes into the
        // table; a cell written before is written again.
        for (int k = 1; k <= n; ++k) {
            // Chamber k, at k - 1 in the list, goes to table row k, row 0 being the heading;
            // item() and setItem() count from 0 and so take k - 1.
            const ChamberRecord &r = chambers.at(k - 1);
            const QString text = r.SpaceName.trimmed() + QStringLiteral(" / ") +
                                 r.ProdName.trimmed() + QStringLiteral(" / ") +
                                 ShortText(r.DailyKG) + QStringLiteral(" Kg / ") +
                                 ShortText(r.ProdInsertTemp) + QStringLiteral(" °C");
            if (fpSpread1->item(k - 1, 0))
                fpSpread1->setText(1, k, text);
            else
                fpSpread1->setItem(k - 1, 0, SpreadGrid::TextItem(text));
            const float figures[] = {r.SpaceTemp, r.SpaceArea, r.SpaceHeight, r.SpaceVolume};
            for (int c = 2; c <= 5; ++c) {
                const double v = SingleValue(figures[c - 2]);
                if (fpSpread1->item(k - 1, c - 1))
                    fpSpread1->setValue(c, k, v);
                else
                    fpSpread1->setItem(k - 1, c - 1, SpreadGrid::ValueItem(v));
                // Measured from the text the table gives back, so the width suits what the cell
                // holds after formatting.
                widest[c - 2].add(fpSpread1->text(c, k));
            }
        }
    }
    for (int c = 2; c <= 5; ++c)
        widenColumn(c, widest[c - 2].width());
    putLoadValues();
}

// Brings the load columns to the current unit. Cells that are LoadItems already only need the
// shared divisor changed; an empty cell or one of another kind gets a new LoadItem, which the
// table then owns. The lowest and highest shown value of each column are gathered on the way to
// set its width.
void FrmKelvaraStats::putLoadValues()
{
    QString line;
    float divisor = 1;
    // The result is not needed: for an unknown unit the divisor stays 1 and the cells show kcal
    // per 24 h.
    LoadColumnUnit(Stats().g_StatsUnit, &line, &divisor);
    // The range below is divided by the same widened Single as the cells, so the widths match the
    // figures shown.
    const double d = divisor;
    *m_loadDivisor = d;
    const QList<ChamberRecord> &chambers = m_records.chambers;
    const QList<PackagingRecord> &packaging = m_records.packaging;
    // The table can have fewer rows than there are chambers, since PutValuesOnSpread may return
    // before it adds any.
    const int n = std::min(int(chambers.size()), fpSpread1->rowCount());
    const int m = int(packaging.size());
    // low[i] and high[i] hold no value until any[i] is true, so any[i] is asked before either is
    // read.
    double low[5], high[5];
    bool any[5] = {};
    {
        const QSignalBlocker quiet(fpSpread1->model());
        for (int k = 1; k <= n; ++k) {
            const ChamberRecord &r = chambers.at(k - 1);
            // There may be fewer packaging records than chambers: with 5 chambers and 3 records,
            // chambers 4 and 5 show a packaging load of 0.
            const double packagingGain = k <= m ? packaging.at(k - 1).PackagingHeatGain : 0.0;
            // The order has to match the headings of columns 6 to 10, as gains[i] goes to column 6
            // + i.
            const double gains[] = {r.WallHeatGain, r.AirHeatGain, r.PLEHeatGain, r.ProHeatGain,
                                    packagingGain};
            for (int c = kFirstLoadColumn; c <= kColumns; ++c) {
                const int i = c - kFirstLoadColumn;
                // A cell shows its load in the unit of the moment; one the
                // user typed into shows the load again.
                if (auto *cell = dynamic_cast<LoadItem *>(fpSpread1->item(k - 1, c - 1)))
                    cell->showLoad();
                else
                    fpSpread1->setItem(k - 1, c - 1, new LoadItem(gains[i], m_loadDivisor));
                const double v = gains[i] / d;
                // LoadItem shows such a load as an empty cell, so it needs no width, and an
                // infinite one would spoil the range.
                if (!std::isfinite(v))
                    continue;
                low[i] = any[i] ? std::min(low[i], v) : v;
                high[i] = any[i] ? std::max(high[i], v) : v;
                any[i] = true;
            }
        }
    }
    // The model's signals were blocked and showLoad sends none, so the view has to be told to
    // repaint.
    fpSpread1->viewport()->update();
    const QFontMetrics metrics = fpSpread1->fontMetrics();
    for (int i = 0; i < 5; ++i)
        if (any[i])
            widenColumn(kFirstLoadColumn + i, WidestLoadWidth(metrics, low[i], high[i]));
}

// Only ever widens, so a column the user dragged wider keeps its width. A text of 60 pixels asks
// for 72: a column of 70 grows to that, one of 90 stays. A widest of 0 changes nothing.
void FrmKelvaraStats::widenColumn(int col, int widest)
{
    // The same room beside the figure as setColWidth gives.
    const int wanted = widest + 12;
    if (widest > 0 && fpSpread1->columnWidth(col - 1) < wanted)
        fpSpread1->setColumnWidth(col - 1, wanted);
}

// Reads the cells rather than the records, so that figures the user typed are measured too.
void FrmKelvaraStats::fitFigures()
{
    // The widths the table starts with are in average characters, narrower
    // than digits: a large load would show cut ("192,346…"). A figure is
    // never cut; the names in column 1 may be.
    const QFontMetrics metrics = fpSpread1->fontMetrics();
    const int rows = fpSpread1->rowCount();
    for (int c = 2; c <= kColumns; ++c) {
        WidestText widest(metrics);
        for (int k = 1; k <= rows; ++k) {
            const QString cell = fpSpread1->text(c, k);
            if (!cell.isEmpty())
                widest.add(c >= kFirstLoadColumn ? LoadCellText(cell) : cell);
        }
        widenColumn(c, widest.width());
    }
}

// Switches totals and table to the unit of b; a study without results or the unit already shown
// changes nothing. The totals are computed again in W and then multiplied, so switching back and
// forth does not pile up rounding.
void FrmKelvaraStats::unitClick(const UnitButton &b)
{
    StatsState &st = Stats();
    if (st.g_StatsChamberCount == 0 || st.g_StatsUnit == b.unit)
        return;
    LblUnitsLoaD->setText(b.unit24h);
    LblUnitsSQ->setText(b.unit);
    LblUnitsCU->setText(b.unit);
    LblHOURLY->setText(b.unit);
    st.g_StatsTotalsInUnit = 0;
    const StatsTotals t = CalcStatsTotals(m_records);
    showTotalsInWatts(t);
    // A factor of 0 means Watts, for which showTotalsInWatts has already written the right
    // figures. For Kw, 5000 W times 0.001 show as 5.0.
    if (b.factor != 0) {
        const double f = b.factor;
        Lbl_per_H->setText(t.hourlyTotal ? GroupedText(*t.hourlyTotal * f, 1) : QString());
        LblLoaD->setText(GroupedText(t.total24h * f, 1));
    }
    // ShortText in place of two fixed decimals, because these figures can become small: 45.5 W per
    // m² are 0.0455 Kw, which two decimals would turn into 0.05. The product is formed in double
    // and then rounded to a Single.
    const auto perUnit = [&b](const std::optional<float> &v) {
        if (!v)
            return QString();
        const float shown = b.factor != 0 ? static_cast<float>(*v * double(b.factor)) : *v;
        return ShortText(shown);
    };
    LblperSQ->setText(perUnit(t.loadPerM2));
    LblperCU->setText(perUnit(t.loadPerM3));
    // Set before the two calls below, which read it for the heading and the divisor; the test at
    // the top relies on it at the next click.
    st.g_StatsUnit = b.unit;
    LblLoaDUnits->setText(b.caption);
    SetLocalHeaders();
    putLoadValues();
}

void FrmKelvaraStats::CmdWATTS_Click()
{
    unitClick(
        {kStatsWatts, QStringLiteral("Watts_24h"), 0.0f, QStringLiteral("Φορτία, σε [Watts]")});
}

void FrmKelvaraStats::CmdKW_Click()
{
    unitClick({kStatsKw, QStringLiteral("Kw_24h"), 0.001f, QStringLiteral("Φορτία, σε [Kw]")});
}

// LoadColumnUnit divides kcal by this same number to get Watts; here it multiplies, as the totals
// start in W: 1000 W show as 859.9.
void FrmKelvaraStats::CmdKCALH_Click()
{
    unitClick({kStatsKcalH, QStringLiteral("Kcal/24h"), 0.8598555f,
               QStringLiteral("Φορτία, σε [Kcal/h]")});
}

// With this factor a total of 10000 W shows as 2.8.
void FrmKelvaraStats::CmdRT_Click()
{
    unitClick(
        {kStatsRT, QStringLiteral("RT_24h"), 0.000284535f, QStringLiteral("Φορτία, σε [RT]")});
}

void FrmKelvaraStats::CmdBTUH_Click()
{
    unitClick(
        {kStatsBtuH, QStringLiteral("Btu/24h"), 3.4144258f, QStringLiteral("Φορτία, σε [Btu/h]")});
}

// fitFigures has to come last, since the two calls before it set fixed widths that may cut a
// figure.
void FrmKelvaraStats::CmdColsWidth_Click()
{
    SetSpreadHeaders();
    SetLocalHeaders();
    fitFigures();
}

// The common path of preview, print and save: the checks, the choice of a printer, then
// MakeStatsExcel. m_busy refuses a second report meanwhile and also holds back closing and
// Shift+Esc.
void FrmKelvaraStats::report(PrintMode mode)
{
    if (Stats().g_StatsChamberCount == 0 || m_busy)
        return;
    // A load that cannot be reported is told before a printer is asked for.
    if (!StatsLoadsUsable())
        return;
    QString printerName;
    int16_t copies = 1;
    // Saving asks for no printer. The preview does ask, but only printing passes on the printer's
    // name and copy count; otherwise the name stays empty and copies 1.
    if (mode != PrintMode::Save) {
        // Keeps what stands before the first comma: "Laser,driver,port" gives "Laser", and a name
        // without a comma stays whole.
        Platform().ChosenPrinterName = DefaultPrinterName().section(QLatin1Char(','), 0, 0);
        QString name;
        SelectPrinterByName(this, name);
        if (Common().AbortFlag == kPrinterDialogCancelled) {
            // AbortFlag is shared through Common(), so the cancel is cleared here; otherwise the
            // next reader would still find it set.
            Common().AbortFlag = 0;
            return;
        }
        if (mode == PrintMode::Print) {
            printerName = CurrentPrinterName();
            const int count = CurrentPrinter().copyCount();
            // A count below 1 becomes one copy.
            copies = static_cast<int16_t>(count < 1 ? 1 : count);
        }
    }
    // The buttons wait while a report is built.
    m_busy = true;
    for (QPushButton *b : {CmdPreview, CmdPrint, CmdXL, CmdExit})
        b->setEnabled(false);
    ProgramState &s = State();
    // The mode is held in the program state only while the report is built, then goes back to
    // Print, the value the state starts with.
    s.PrintMode = mode;
    MakeStatsExcel(*this, s.PrintMode, printerName, copies);
    s.PrintMode = PrintMode::Print;
    for (QPushButton *b : {CmdPreview, CmdPrint, CmdXL, CmdExit})
        b->setEnabled(true);
    m_busy = false;
    if (mode != PrintMode::Save)
        ApplyChosenPrinter();
}

void FrmKelvaraStats::CmdPreview_Click()
{
    report(PrintMode::Preview);
}

void FrmKelvaraStats::CmdPrint_Click()
{
    report(PrintMode::Print);
}

void FrmKelvaraStats::CmdXL_Click()
{
    report(PrintMode::Save);
}

// Asks where to save the workbook. An empty result means that the user cancelled or did not want
// to replace an existing file.
QString FrmKelvaraStats::XLFileSave()
{
    QString path = SaveAsDialog(this, SlashPath(ProgramFolder()) + QStringLiteral("XLFiles/"),
                                QStringLiteral("LoaD Statistics MSExcel Files (*.xlsx)"));
    if (path.isEmpty())
        return QString();
    // A workbook carries its extension, as every other report's does.
    if (!path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        path += QStringLiteral(".xlsx");
    // Tested after the extension is added, so the question is about the name returned: "loads" has
    // become "loads.xlsx" by then.
    if (QFileInfo::exists(path) && !AskReplaceFile(path))
        return QString();
    return path;
}

void FrmKelvaraStats::CmdExit_Click()
{
    if (!m_busy)
        done(QDialog::Accepted);
}

// Hiding the button needs no code. Showing it does, and a cancelled dialog or a wrong code changes
// nothing.
void FrmKelvaraStats::toggleExcelButton()
{
    if (CmdXL->isVisible()) {
        CmdXL->setVisible(false);
        return;
    }
    if (AccessCodeMatches(this, HiddenModeAccessCode()))
        CmdXL->setVisible(true);
}

// True means that the key goes no further. F5 is always swallowed, and so is Shift+Esc, even
// during a report, when it does nothing else.
bool FrmKelvaraStats::handleKey(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F5)
        return true;
    if (e->key() == Qt::Key_Escape && (e->modifiers() & Qt::ShiftModifier)) {
        if (!m_busy)
            toggleExcelButton();
        return true;
    }
    return false;
}

// As a filter on qApp this sees the events of the whole program, so it picks out key presses meant
// for the form or a widget inside it. isAncestorOf is false across windows, so keys typed in a
// dialog opened over the form, such as the access code box, pass by.
bool FrmKelvaraStats::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto *w = static_cast<QWidget *>(watched);
        if ((w == this || isAncestorOf(w)) && handleKey(static_cast<QKeyEvent *>(event)))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void FrmKelvaraStats::keyPressEvent(QKeyEvent *event)
{
    // Esc alone does not close the statistics; the exit Button does.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Asks for no toolbar each time the form becomes active, not just when it is first shown, as
// another toolbar may have been chosen in between. Without a main window there is nothing to do.
void FrmKelvaraStats::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        if (MDIForm1 *main = MainWindow())
            main->showToolbar(WhichToolbar::None);
    QDialog::changeEvent(event);
}

void FrmKelvaraStats::showEvent(QShowEvent *event)
{
    if (MDIForm1 *main = MainWindow())
        main->showToolbar(WhichToolbar::None);
    QDialog::showEvent(event);
}

void FrmKelvaraStats::paintEvent(QPaintEvent *event)
{
    // The base class paints first, so that it cannot cover the edge.
    QDialog::paintEvent(event);
    DrawSunkenEdge(this);
}

void FrmKelvaraStats::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    update();
}

// Gets the double clicks that no control takes for itself, and opens the FrmVers dialog.
void FrmKelvaraStats::mouseDoubleClickEvent(QMouseEvent *event)
{
    Q_UNUSED(event);
    FrmVers about(this);
    ShowModal(about);
}

// accept, reject and the window's close button all end here, so refusing while m_busy is set keeps
// the form open until the report is built. unload runs first, so the files are dealt with before
// the modal call returns.
void FrmKelvaraStats::done(int result)
{
    if (m_busy)
        return;
    unload();
    QDialog::done(result);
}

void FrmKelvaraStats::unload()
{
    if (m_unloaded)
        return;
    // Set before the work starts: done and the destructor both come here, and the message box
    // below runs an event loop of its own in which another close could arrive.
    m_unloaded = true;
    // A failed deletion is told to the user but does not stop the closing.
    if (const IoStatus removed = DeleteStatsFiles(); !removed)
        MsgBox(removed.message, vbExclamation, QStringLiteral("A T T E N T I O N"));
    // Ends the time without a toolbar that showEvent and changeEvent asked for.
    if (MDIForm1 *main = MainWindow())
        main->showToolbar(WhichToolbar::Results);
}

} // namespace kv
