/*
 * Shows one chamber at a time and works out the power it needs when its load is covered over more
 * than a day. The chamber's record is read into the shared program state, its five energy loads
 * fill a sheet, and each load times its coefficient goes into a total. That total, raised by the
 * increment and divided by the hours, gives the power in four units; edits of the sheet, the hours
 * or the increment all end in this same calculation. Typed coefficients and hours live only in the
 * form, so moving to another chamber replaces them. The shared chamber, count and unit flags are
 * borrowed: the constructor saves them before reading anything, and closing or destroying the form
 * puts them back.
 */
#include "main/results/frm_res_more_than_24.h"

#include "common/common_state.h"
#include "common/number_text.h"
#include "common/record_bytes.h"
#include "common/widgets/form_helpers.h"
#include "main/calc/chamber_totals.h"
#include "main/calc/more_than_24.h"
#include "main/project/dialog_fit.h"
#include "main/records/working_files.h"
#include "main/results/results_totals.h"
#include "main/state/hooks.h"
#include "main/state/program_state.h"
#include "main/window/mdi_form1.h"
#include "platform/msgbox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace kv {

namespace {

constexpr double kKcalHPerKwHere = 859.8554965; // this form's own factors
constexpr double kBtuPerKcalHere = 3.968;
// One row for each kind of load. The captions and the sum follow this number, but
// SetVariableSpreadData fills four rows from the record and the fifth by itself, so a new row
// needs a change there too.
constexpr int kRows = 5;

// A read-only box at least `chars` zeros wide in its own font, plus 12 pixels for the frame and
// margins.
QLineEdit *Display(const char *name, int chars)
{
    auto *e = named(new QLineEdit, name);
    e->setReadOnly(true);
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('0')) * chars + 12);
    return e;
}

QLabel *Value(const char *name)
{
    auto *l = named(new QLabel, name);
    l->setFrameShape(QFrame::StyledPanel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QStringLiteral("000,000,000.00")) + 12);
    // As high as a box of one line, also beside a caption on two lines.
    l->setFixedHeight(QLineEdit().sizeHint().height());
    return l;
}

// A long caption on two lines, broken at the blank nearest its middle.
QString OnTwoLines(const QString &caption)
{
    const QString text = caption.trimmed();
    // Short captions stay on one line: "INCREMENT, % :" has 14 characters and is returned as it
    // came.
    if (text.size() < 24)
        return caption;
    // For "CHAMBER'S POWER NEEDED, [Kw] :" the trimmed text has 30 characters, so the middle is
    // 15, which is itself the blank after POWER; both searches find it and the line breaks there.
    const qsizetype middle = text.size() / 2;
    const qsizetype before = text.lastIndexOf(QLatin1Char(' '), middle);
    const qsizetype after = text.indexOf(QLatin1Char(' '), middle);
    qsizetype at = before;
    // The blank after the middle wins only when it is strictly nearer, or when there is none
    // before; on a tie the earlier one is taken.
    if (after >= 0 && (before < 0 || after - middle < middle - before))
        at = after;
    if (at <= 0)
        return caption;
    QString out = caption;
    // The position was found in the trimmed text, so the leading blanks of the caption are added
    // back. The blank is replaced, not removed, and the length stays the same.
    const qsizetype lead = caption.indexOf(text);
    out[lead + at] = QLatin1Char('\n');
    return out;
}

QString PointText(float v)
{
    return GeneralNumberText(v, 7).trimmed();
}

} // namespace

// ---- the sheet ----

MoreThan24Sheet::MoreThan24Sheet(QWidget *parent) : QTableWidget(kRows, 4, parent)
{
    setObjectName(QStringLiteral("fpSpread1"));
    verticalHeader()->setVisible(true);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::EditKeyPressed);
    setSelectionMode(QAbstractItemView::SingleSelection);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < 4; ++c) {
            // Every cell gets its item now, because setCellText writes only into items that exist
            // and cellText reads a missing one as an empty string.
            auto *item = new QTableWidgetItem;
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            // Only the coefficients can be typed over; the loads and totals are set by the form
            // and can merely be selected.
            if (c + 1 == kCoefficientColumn)
                flags |= Qt::ItemIsEditable;
            item->setFlags(flags);
            if (c > 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            setItem(r, c, item);
        }
    // itemChanged is emitted for the program's own setText as well as for the user's typing.
    // m_filling tells the two apart, so that only an edit by the user reaches the form.
    connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (m_filling || !onCellChanged)
            return;
        onCellChanged(item->column() + 1, item->row() + 1);
    });
}

// Cells are addressed by column first and counted from 1, while QTableWidget takes the row first
// and counts from 0: cellText(4, 1) reads item(0, 3).
QString MoreThan24Sheet::cellText(int col, int row) const
{
    const QTableWidgetItem *it = item(row - 1, col - 1);
    return it ? it->text() : QString();
}

void MoreThan24Sheet::setCellText(int col, int row, const QString &text)
{
    // Without this flag the form's answer to an edit, which writes the total of the row, would
    // report a change of its own.
    m_filling = true;
    if (QTableWidgetItem *it = item(row - 1, col - 1))
        it->setText(text);
    m_filling = false;
}

void MoreThan24Sheet::setHeaderText(int col, const QStringList &lines)
{
    // The table takes ownership of the header item, and deletes the one it replaces.
    auto *h = new QTableWidgetItem(lines.join(QLatin1Char('\n')));
    setHorizontalHeaderItem(col - 1, h);
}

void MoreThan24Sheet::setColumnWidthChars(int col, int chars)
{
    setColumnWidth(col - 1, fontMetrics().averageCharWidth() * chars + 8);
}

void MoreThan24Sheet::setActiveCell(int col, int row)
{
    setCurrentCell(row - 1, col - 1);
}

void MoreThan24Sheet::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The base class closes the editor first; only then does the current cell move, so the move
    // does not meet an open editor.
    QTableWidget::closeEditor(editor, hint);
    // The delegate gives this hint when an edit is finished with Enter. The next coefficient below
    // is then selected, and on the last row the selection stays where it is.
    if (hint == QAbstractItemDelegate::SubmitModelCache && currentRow() + 1 < rowCount())
        setCurrentCell(currentRow() + 1, currentColumn());
}

void MoreThan24Sheet::keyPressEvent(QKeyEvent *event)
{
    // Enter outside an edit also moves one row down. The key is consumed even on the last row, so
    // it does not travel on to the dialog; while a cell is being edited it is left to the base
    // class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        state() != QAbstractItemView::EditingState) {
        if (currentRow() + 1 < rowCount())
            setCurrentCell(currentRow() + 1, currentColumn());
        return;
    }
    QTableWidget::keyPressEvent(event);
}

// ---- the form ----

FrmResMoreThan24::FrmResMoreThan24(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmResMoreThan24"));
    ProgramState &s = State();
    // These copies must be taken before SetVariableSpreadData runs, since that overwrites the
    // shared chamber and switches the unit flags to kcal/h. They are taken only here, so one
    // instance serves one showing of the form.
    m_savedChamber = s.CurrentChamber;
    m_savedCount = s.ChamberCount;
    m_savedRec = s.ChamberRec;
    m_savedUnits = CurrentUnitFlags();

    buildControls();

    // Load.
    int toolbarTwips = 0;
    if (MDIForm1 *main = MainWindow())
        toolbarTwips = main->toolbarHeight(WhichToolbar::Results) * kTwipsPerPixel;
    CenterForm(this, toolbarTwips);
    KeepDialogOnScreen(*this);
    // Counted afresh from the working file. With no chambers the list stays empty, its index is
    // -1, and SetVariableSpreadData is not called, so the sheet shows only its headers and
    // captions.
    s.ChamberCount = CountChambers();
    CmbGoTo->clear();
    for (int i = 1; i <= s.ChamberCount; ++i)
        CmbGoTo->addItem(TrimStr(i));
    // CmbGoTo_Click returns at once while this flag is set, so placing the index cannot count as
    // the user's choice of a chamber.
    s.SuppressProductClick = kTrue;
    CmbGoTo->setCurrentIndex(CmbGoTo->count() > 0 ? 0 : -1);
    s.SuppressProductClick = kFalse;
    SetSpreadHeaders();
    SetConstantSpreadData();
    ShownChamber = 1;
    if (s.ChamberCount > 0)
        SetVariableSpreadData();
    fpSpread1->setActiveCell(MoreThan24Sheet::kCoefficientColumn, 1);
}

FrmResMoreThan24::~FrmResMoreThan24()
{
    // Covers a form destroyed without passing through done; after done this call does nothing.
    restoreResultsState();
}

// Creates the widgets and joins them to their handlers. The starting texts are set before the
// signals are connected, so no handler runs while the form is only half built.
void FrmResMoreThan24::buildControls()
{
    setWindowTitle(
        QStringLiteral("CALCULATION OF CHAMBER's POWERE, FOR  COVERAGE OF NEEDS IN MORE THAN 24 "
                       "HOURS"));
    Txt100 = Display("Txt100", 50);
    Txt100->setText(QStringLiteral("SUBJECT - TITLE OF CURRENT PROJECT"));
    Txt100->setAlignment(Qt::AlignCenter);

    Frame1 =
        named(new QGroupBox(QStringLiteral(" COLD STORE / FREEZER CHARACTERISTICS  ")), "Frame1");
    LblSpaceNo = named(new QLabel, "LblSpaceNo");
    QFont bold = LblSpaceNo->font();
    bold.setBold(true);
    LblSpaceNo->setFont(bold);
    LblSpaceNo->setMinimumWidth(30);
    Txt11 = Display("Txt11", 30);
    Txt71 = Display("Txt71", 6);
    LblRH = named(new QLabel, "LblRH");
    LblRH->setMinimumWidth(40);
    Txt31 = Display("Txt31", 9);
    Txt32 = Display("Txt32", 9);
    Txt61 = Display("Txt61", 30);
    CmbGoTo = named(new QComboBox, "CmbGoTo");
    CmbGoTo->setMinimumWidth(60);
    auto *g1 = new QGridLayout(Frame1);
    g1->addWidget(new QLabel(QStringLiteral("Chamber's No :")), 0, 0);
    g1->addWidget(LblSpaceNo, 0, 1);
    g1->addWidget(new QLabel(QStringLiteral("GoTo")), 0, 2, Qt::AlignRight);
    g1->addWidget(CmbGoTo, 0, 3);
    g1->addWidget(new QLabel(QStringLiteral("Chamber's Name :")), 1, 0);
    g1->addWidget(Txt11, 1, 1, 1, 3);
    g1->addWidget(new QLabel(QStringLiteral("Chamber's Temperature,  [°C] : ")), 2, 0);
    g1->addWidget(Txt71, 2, 1);
    g1->addWidget(new QLabel(QStringLiteral("Relative Humidity % :")), 2, 2);
    g1->addWidget(LblRH, 2, 3);
    g1->addWidget(new QLabel(QStringLiteral("Chamber's Floor Area, [m²]   :")), 3, 0);
    g1->addWidget(Txt31, 3, 1);
    g1->addWidget(new QLabel(QStringLiteral("Chamber's Volume, [m³] :")), 3, 2);
    g1->addWidget(Txt32, 3, 3);
    g1->addWidget(new QLabel(QStringLiteral("PRODUCT TO BE COOLED DOWN : ")), 4, 0);
    g1->addWidget(Txt61, 4, 1, 1, 3);
    g1->setColumnStretch(1, 1);

    fpSpread1 = new MoreThan24Sheet(this);
    // The sheet knows nothing of energies: it hands over column and row, both from 1, and
    // fpSpread1_Change does the arithmetic.
    fpSpread1->onCellChanged = [this](int c, int r) { fpSpread1_Change(c, r); };

    LblRESTEnergy = Value("LblRESTEnergy");
    LblTOTEnergy = Value("LblTOTEnergy");
    TxtHours = named(new QLineEdit, "TxtHours");
    TxtHours->setMaximumWidth(90);
    TxtHours->setAlignment(Qt::AlignRight);
    TxtPerCnt = named(new QLineEdit(QStringLiteral("10")), "TxtPerCnt");
    TxtPerCnt->setMaximumWidth(90);
    TxtPerCnt->setAlignment(Qt::AlignRight);
    LblKW = Value("LblKW");
    LblWatts = Value("LblWatts");
    LblKCALH = Value("LblKCALH");
    LblBTUH = Value("LblBTUH");
    TxtAUXI = Display("TxtAUXI", 12);
    // This box is never shown by the form; it holds the sum of the first three loads before any
    // coefficient is applied.
    TxtAUXI->setEnabled(false);
    TxtAUXI->setVisible(false);
    LblBelowOwn = named(new QLabel, "LblBelowOwn");
    LblBelowOwn->setWordWrap(true);
    LblBelowOwn->setFont(bold);
    LblBelowOwn->setStyleSheet(QStringLiteral("color: #b00000;"));
    LblBelowOwn->hide();

    auto *energy = new QGridLayout;
    int row = 0;
    // Adds one caption, value and unit to the grid and steps `row`. The caption is also kept in
    // its one-line form, because ArrangeFor needs the original text to undo a break.
    auto line = [&](const QString &caption, QWidget *w, const QString &unit) {
        auto *label = new QLabel(caption);
        m_captions.append(label);
        m_captionTexts.append(caption);
        energy->addWidget(label, row, 0);
        energy->addWidget(w, row, 1);
        if (!unit.isEmpty())
            energy->addWidget(new QLabel(unit), row, 2);
        ++row;
    };
    line(QStringLiteral("ENERGY LOAD (EXCEPT PRODUCT LOAD and PACKING LOAD : "), LblRESTEnergy,
         QStringLiteral("Kcal"));
    line(QStringLiteral("TOTAL ENERGY LOAD FROM ANY SOURCE : "), LblTOTEnergy,
         QStringLiteral("Kcal"));
    line(QStringLiteral("TIME NEEDED TO COVER THE WHOLE ENERGY LOAD : "), TxtHours,
         QStringLiteral("HOURS"));
    line(QStringLiteral("INCREMENT, % : "), TxtPerCnt, QString());
    energy->setColumnStretch(3, 1);

    auto *powerBox = named(new QGroupBox, "FramePower");
    auto *power = new QGridLayout(powerBox);
    const std::pair<const char *, QLabel *> powers[] = {
        {"CHAMBER'S POWER NEEDED, [Kw] : ", LblKW},
        {"CHAMBER'S POWER NEEDED, [Watts] :", LblWatts},
        {"CHAMBER'S POWER NEEDED, [Kcal/h] :", LblKCALH},
        {"CHAMBER'S POWER NEEDED, [Btu/h] :", LblBTUH}};
    for (int i = 0; i < 4; ++i) {
        auto *label = new QLabel(QString::fromUtf8(powers[i].first));
        m_captions.append(label);
        m_captionTexts.append(label->text());
        power->addWidget(label, i, 0);
        power->addWidget(powers[i].second, i, 1);
    }

    Cmd_FirstD = named(new QPushButton(QStringLiteral(" First Chamber ")), "Cmd_FirstD");
    Cmd_PrevD = named(new QPushButton(QStringLiteral(" Previous Chamber ")), "Cmd_PrevD");
    Cmd_NextD = named(new QPushButton(QStringLiteral(" Next Chamber ")), "Cmd_NextD");
    Cmd_LastD = named(new QPushButton(QStringLiteral(" Last Chamber ")), "Cmd_LastD");
    Cmd_Print =
        named(new QPushButton(QStringLiteral(" Printing the Calculations Sheet ")), "Cmd_Print");
    CmdClose = named(new QPushButton(QStringLiteral(" EXIT FORM ")), "CmdClose");
    // Push buttons in a QDialog are auto-default by themselves, and Enter in the hours or
    // increment box would then press one of them.
    for (QPushButton *b : {Cmd_FirstD, Cmd_PrevD, Cmd_NextD, Cmd_LastD, Cmd_Print, CmdClose})
        b->setAutoDefault(false);
    // Without a print hook there is nothing to run, so the button is disabled; the click handler
    // tests the hook again before calling it.
    Cmd_Print->setEnabled(static_cast<bool>(AppHooks().PrintMoreThan24Sheet));

    // The moves, then print and exit at the right (ArrangeFor).
    m_nav = new QGridLayout;
    int column = 0;
    for (QPushButton *b : {Cmd_FirstD, Cmd_PrevD, Cmd_NextD, Cmd_LastD})
        m_nav->addWidget(b, 0, column++);
    // The empty fifth column takes the spare width and so pushes print and exit to the right edge.
    m_nav->setColumnStretch(4, 1);
    m_nav->addWidget(Cmd_Print, 0, 5);
    m_nav->addWidget(CmdClose, 0, 6);

    auto *lower = new QHBoxLayout;
    lower->addLayout(energy, 3);
    lower->addWidget(powerBox, 2);

    // A small screen scrolls the form instead of cutting it off.
    auto *content = new QWidget;
    auto *outer = new QVBoxLayout(content);
    outer->addWidget(Txt100);
    outer->addWidget(Frame1);
    outer->addWidget(fpSpread1, 1);
    outer->addLayout(lower);
    outer->addWidget(LblBelowOwn);
    outer->addWidget(TxtAUXI);
    outer->addLayout(m_nav);
    m_scroll = named(new QScrollArea, "FormScroll");
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidget(content);
    auto *whole = new QVBoxLayout(this);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->addWidget(m_scroll);
    // Measured while the captions are on one line and the buttons in one row. ArrangeFor compares
    // with this fixed width; measuring again in the narrow state would give a smaller one.
    m_wideWidth = content->minimumSizeHint().width();

    connect(Cmd_FirstD, &QPushButton::clicked, this, [this] { Cmd_FirstD_Click(); });
    connect(Cmd_PrevD, &QPushButton::clicked, this, [this] { Cmd_PrevD_Click(); });
    connect(Cmd_NextD, &QPushButton::clicked, this, [this] { Cmd_NextD_Click(); });
    connect(Cmd_LastD, &QPushButton::clicked, this, [this] { Cmd_LastD_Click(); });
    connect(Cmd_Print, &QPushButton::clicked, this, [this] { Cmd_Print_Click(); });
    connect(CmdClose, &QPushButton::clicked, this, [this] { reject(); });
    connect(CmbGoTo, &QComboBox::activated, this, [this] { CmbGoTo_Click(); });
    connect(TxtHours, &QLineEdit::textChanged, this, [this] { TxtHours_Change(); });
    connect(TxtPerCnt, &QLineEdit::textChanged, this, [this] { TxtPerCnt_Change(); });
    // The filter checks typed keys in both boxes and sees the hours box gain and lose focus.
    TxtHours->installEventFilter(this);
    TxtPerCnt->installEventFilter(this);
    FitDialogToScreen(*this, QSize(980, 640));
}

void FrmResMoreThan24::ArrangeFor(int width)
{
    // Room for the one-line arrangement, and for a vertical scroll bar.
    if (!m_scroll)
        return;
    // The scroll bar's width is always taken off, whether the bar is shown or not, so its
    // appearance cannot flip the arrangement. With 900 needed and a bar of 16, a form 910 wide
    // leaves 894 and is narrow.
    const int room = width - m_scroll->verticalScrollBar()->sizeHint().width();
    const bool narrow = room < m_wideWidth;
    // Resizes come in quick succession; the layout is touched only when the arrangement really
    // changes.
    if (narrow == m_narrow)
        return;
    m_narrow = narrow;
    // The captions break at a fixed place (a label that wraps by itself
    // would make the form as tall as it likes to be, not as it must).
    for (int i = 0; i < m_captions.size(); ++i)
        m_captions[i]->setText(narrow ? OnTwoLines(m_captionTexts.at(i)) : m_captionTexts.at(i));
    // Both buttons leave the grid before they are placed in other cells. removeWidget neither
    // hides nor deletes them.
    m_nav->removeWidget(Cmd_Print);
    m_nav->removeWidget(CmdClose);
    if (narrow) {
        m_nav->addWidget(Cmd_Print, 1, 0, 1, 2);
        m_nav->addWidget(CmdClose, 1, 3);
    } else {
        m_nav->addWidget(Cmd_Print, 0, 5);
        m_nav->addWidget(CmdClose, 0, 6);
    }
}

void FrmResMoreThan24::resizeEvent(QResizeEvent *event)
{
    ArrangeFor(event->size().width());
    QDialog::resizeEvent(event);
}

void FrmResMoreThan24::SetSpreadHeaders()
{
    fpSpread1->setHeaderText(1, {QStringLiteral("ΕΙΔΟΣ ΦΟΡΤΙΟΥ")});
    fpSpread1->setHeaderText(2, {QStringLiteral("ENERGY"), QStringLiteral("LOAD"),
                                 QStringLiteral("24-HOURS"), QStringLiteral("[Kcal]")});
    fpSpread1->setHeaderText(3, {QStringLiteral("COEF.OF"), QStringLiteral("DAYS"),
                                 QStringLiteral("TO"), QStringLiteral("COVER"),
                                 QStringLiteral("LOAD")});
    fpSpread1->setHeaderText(4, {QStringLiteral("TOTAL"), QStringLiteral("ENERGY"),
                                 QStringLiteral("LOAD"), QStringLiteral("[Kcal]")});
    // Wide enough for a double written out in full.
    fpSpread1->setColumnWidthChars(1, 62);
    fpSpread1->setColumnWidthChars(2, 21);
    fpSpread1->setColumnWidthChars(3, 10);
    fpSpread1->setColumnWidthChars(4, 21);
    fpSpread1->horizontalHeader()->setStretchLastSection(true);
    // Room for five lines of text, as many as the tallest header, that of the coefficients, has.
    fpSpread1->horizontalHeader()->setMinimumHeight(fpSpread1->fontMetrics().lineSpacing() * 5 + 8);
}

void FrmResMoreThan24::SetConstantSpreadData()
{
    const QString kinds[kRows] = {
        QStringLiteral("Energy Load Due To Thermal Conductivity of Chamber's Walls"),
        QStringLiteral("Energy Load Due To People-Lights or Appliances, inside Chamber"),
        QStringLiteral("Energy Load Due To Infiltration of Outside Air, in Chamber"),
        QStringLiteral("Energy Load Due To Cooling Down of Product"),
        QStringLiteral("Energy Load Due To Cooling Down of Product's Packaging"),
    };
    for (int r = 1; r <= kRows; ++r)
        fpSpread1->setCellText(1, r, kinds[r - 1]);
}

// Loads the chamber numbered ShownChamber and refills the whole form from it. Coefficients go back
// to 2, 2, 2, 1, 1 and the hours to 44, so the callers avoid it when the chamber would stay the
// same; the increment is kept.
void FrmResMoreThan24::SetVariableSpreadData()
{
    ProgramState &s = State();
    s.ChamberCount = CountChambers();
    s.ChamberRec = ReadChamber(static_cast<int>(ShownChamber));
    s.CurrentChamber = static_cast<int>(ShownChamber);
    // A reference into the shared state, not a copy: a call added below that loads another chamber
    // into ChamberRec would change the loads still to be summed.
    const ChamberRecord &rec = s.ChamberRec;

    Txt100->setText(rec.Thema.trimmed());
    s.ProjectTitle = Txt100->text();
    LblSpaceNo->setText(TrimStr(static_cast<int>(ShownChamber)));
    Txt11->setText(rec.SpaceName.trimmed());
    Txt61->setText(rec.ProdName.trimmed());
    Txt71->setText(PointText(rec.SpaceTemp));
    LblRH->setText(PointText(rec.SpaceRH));
    Txt31->setText(FormatNumberGrouped(rec.SpaceArea, 2, 2));
    Txt32->setText(FormatNumberGrouped(rec.SpaceVolume, 2, 2));

    // All energies here are kcal.
    SetUnitFlags(LoadUnit::KcalH);

    // The factor matches the 2 written as the coefficient of the first row; fpSpread1_Change keeps
    // the two equal when the user edits that row.
    DaysFactor = 2.0f;
    const double gains[4] = {rec.WallHeatGain, rec.PLEHeatGain, rec.AirHeatGain, rec.ProHeatGain};
    const int coefficients[4] = {2, 2, 2, 1};
    for (int r = 1; r <= 4; ++r) {
        fpSpread1->setCellText(2, r, GeneralNumberText(gains[r - 1]));
        fpSpread1->setCellText(3, r, QString::number(coefficients[r - 1]));
        const double total = r < 4 ? 2.0 * gains[r - 1] : gains[r - 1];
        fpSpread1->setCellText(4, r, GeneralNumberText(total));
    }
    TxtAUXI->setText(
        FormatNumberGrouped(rec.WallHeatGain + rec.PLEHeatGain + rec.AirHeatGain, 2, 2));

    // The packaging load is not a field of the chamber's record but is worked out from the
    // chamber's number, and it counts once.
    const double packaging = ChamberPackagingLoad(s.CurrentChamber);
    fpSpread1->setCellText(2, 5, GeneralNumberText(packaging));
    fpSpread1->setCellText(3, 5, QStringLiteral("1"));
    fpSpread1->setCellText(4, 5, GeneralNumberText(packaging));

    // Summed from the record's numbers, not from the cell texts. Walls 1000, people and lights
    // 500, air 200, product 3000 and packaging 100 give 2000 + 1000 + 400 + 3000 + 100 = 6500
    // kcal.
    TotalEnergy = 2.0 * rec.WallHeatGain + 2.0 * rec.PLEHeatGain + 2.0 * rec.AirHeatGain +
                  rec.ProHeatGain + packaging;
    LblTOTEnergy->setText(FormatNumberGrouped(TotalEnergy, 2, 2));
    LblRESTEnergy->setText(
        FormatNumberGrouped(2.0 * (rec.WallHeatGain + rec.PLEHeatGain + rec.AirHeatGain), 2, 2));

    // Both must be set before computePower, which compares the new power with this chamber's own.
    m_coolingTime = rec.CoolingTime;
    m_ownKcalH = rec.HourlyLoad;
    {
        // Setting the text would run computePower through TxtHours_Change; with the signal blocked
        // it runs once, below. The text is 2 * 22 = 44 hours.
        const QSignalBlocker block(TxtHours);
        TxtHours->setText(TrimStr(DaysFactor * 22.0f));
    }
    computePower();

    s.SuppressProductClick = kTrue;
    // The list holds the numbers from 1 in order, so chamber k is at index k - 1.
    CmbGoTo->setCurrentIndex(static_cast<int>(ShownChamber) - 1);
    s.SuppressProductClick = kFalse;
}

// Adds up the total column as it stands in the sheet, so the total of an edited row must be
// written to its cell before this is called.
void FrmResMoreThan24::SetTOTALEnergy()
{
    double sum = 0;
    for (int r = 1; r <= kRows; ++r)
        sum += CeeDbl(fpSpread1->cellText(4, r));
    TotalEnergy = sum;
    LblTOTEnergy->setText(FormatNumberGrouped(TotalEnergy, 2, 2));
    computePower();
}

// Power is the total energy times the increment factor over the hours. 100000 kcal with 10 % over
// 44 hours is 110000 / 44 = 2500 kcal/h, which is about 2.9 kW, 2907 W and 9920 Btu/h.
void FrmResMoreThan24::computePower()
{
    const float hours = static_cast<float>(CeeDbl(TxtHours->text()));
    const float factor = static_cast<float>(1.0 + CeeDbl(TxtPerCnt->text()) / 100.0);
    // Zero hours give a power of 0 instead of a division by zero; this can happen while the user
    // is still typing.
    const double p = hours != 0.0f ? static_cast<double>(factor) * TotalEnergy / hours : 0.0;
    const double kw = p / kKcalHPerKwHere;
    LblKW->setText(FormatNumberGrouped(kw, 1, 1));
    LblWatts->setText(FormatNumberGrouped(kw * 1000.0, 0, 0));
    LblKCALH->setText(FormatNumberGrouped(p, 0, 0));
    LblBTUH->setText(FormatNumberGrouped(p * kBtuPerKcalHere, 0, 0));
    // A power below the chamber's own is never shown without why.
    const QString why = PowerBelowOwnCapacityText(m_coolingTime, m_ownKcalH, p, hours);
    // An empty text means there is nothing to explain, and the red line is hidden.
    LblBelowOwn->setText(why);
    LblBelowOwn->setVisible(!why.isEmpty());
}

// The most hours allowed: the chamber's cooling time times the coefficient of the first row, such
// as 20 * 3 = 60. It takes the number from the label on the form, sets ShownChamber to it, and
// reads the record into ChamberRec2, so ChamberRec stays as it was.
float FrmResMoreThan24::hoursLimit()
{
    ProgramState &s = State();
    ShownChamber = ToLong(CeeDbl(LblSpaceNo->text()));
    s.ChamberRec2 = ReadChamber(static_cast<int>(ShownChamber));
    return s.ChamberRec2.CoolingTime * DaysFactor;
}

void FrmResMoreThan24::Cmd_FirstD_Click()
{
    // On the first chamber already, nothing is reloaded and the typed coefficients and hours
    // survive.
    if (ShownChamber != 1) {
        ShownChamber = 1;
        SetVariableSpreadData();
    }
}

void FrmResMoreThan24::Cmd_PrevD_Click()
{
    if (ShownChamber > 1) {
        --ShownChamber;
        SetVariableSpreadData();
    }
}

void FrmResMoreThan24::Cmd_NextD_Click()
{
    // The count is read from the file at each move, not taken from the one found when the form
    // opened.
    State().ChamberCount = CountChambers();
    if (ShownChamber < State().ChamberCount) {
        ++ShownChamber;
        SetVariableSpreadData();
    }
}

void FrmResMoreThan24::Cmd_LastD_Click()
{
    State().ChamberCount = CountChambers();
    // With no chambers ShownChamber must not become 0, since records are numbered from 1.
    if (State().ChamberCount > 0 && ShownChamber != State().ChamberCount) {
        ShownChamber = State().ChamberCount;
        SetVariableSpreadData();
    }
}

void FrmResMoreThan24::CmbGoTo_Click()
{
    if (State().SuppressProductClick || CmbGoTo->currentIndex() < 0)
        return;
    const long chosen = ToLong(CeeDbl(CmbGoTo->currentText()));
    // Choosing the chamber already shown keeps the typed values, as a reload would reset them.
    if (chosen != ToLong(CeeDbl(LblSpaceNo->text()))) {
        ShownChamber = chosen;
        SetVariableSpreadData();
    }
}

void FrmResMoreThan24::TxtHours_Change()
{
    // Runs at each change of the text, so the power follows the typing; the range is checked only
    // when the box loses focus.
    computePower();
}

void FrmResMoreThan24::TxtPerCnt_Change()
{
    // The blocked signal leaves one calculation, the call at the end, instead of two.
    const QSignalBlocker block(TxtHours);
    TxtHours->setText(TrimStr(DaysFactor * 22.0f));
    computePower();
}

void FrmResMoreThan24::TxtHours_LostFocus()
{
    // The message box and the return of the focus can bring further focus events; the flag keeps
    // them from starting a second check inside this one.
    if (m_checkingHours)
        return;
    const float limit = hoursLimit();
    const double h = CeeDbl(TxtHours->text());
    // With a limit under 25 the range is empty: a cooling time of 20 and a coefficient of 1 give
    // 20. Forcing a correction would hold the user in the box for ever.
    if (limit < 25.0f) {
        // No Value can pass: say so once for this chamber, and let the user go on.
        if (m_warnedChamber != ShownChamber) {
            m_warnedChamber = ShownChamber;
            m_checkingHours = true;
            MsgBox(QStringLiteral("... The Cooling Down Time of this Chamber gives at most ") +
                       TrimStr(limit) +
                       QStringLiteral(" Hours, less than 25 Hours: no Time can be checked ..."),
                   vbCritical, QStringLiteral("...! ATTENTION !..."));
            m_checkingHours = false;
        }
        return;
    }
    if (h >= 25.0 && h <= limit)
        return;
    m_checkingHours = true;
    MsgBox(QStringLiteral("... The value must be between 25 Hours and ") + TrimStr(limit) +
               QStringLiteral(" Hours ..."),
           vbCritical, QStringLiteral("...! ATTENTION !..."));
    // The signal is not blocked here, so the corrected hours also bring the power up to date.
    TxtHours->setText(TrimStr(limit));
    TxtHours->setFocus();
    m_checkingHours = false;
}

void FrmResMoreThan24::fpSpread1_Change(int col, int row)
{
    // Row and column count from 1, as the sheet reports them; edits outside the coefficients are
    // ignored.
    if (col != MoreThan24Sheet::kCoefficientColumn || row < 1 || row > kRows)
        return;
    const float v = static_cast<float>(CeeDbl(fpSpread1->cellText(col, row)));
    // The first row's coefficient also governs the time: it becomes DaysFactor, and the hours jump
    // to the new limit. A 3 with a cooling time of 20 sets 60 hours. The other rows change only
    // their own total.
    if (row == 1) {
        DaysFactor = v;
        const float limit = hoursLimit();
        // At this point TotalEnergy is still the old one, so the power is not worked out until
        // SetTOTALEnergy has the new sum.
        const QSignalBlocker block(TxtHours);
        TxtHours->setText(TrimStr(limit));
    }
    fpSpread1->setCellText(
        4, row, GeneralNumberText(static_cast<double>(v) * CeeDbl(fpSpread1->cellText(2, row))));
    SetTOTALEnergy();
}

void FrmResMoreThan24::Cmd_Print_Click()
{
    if (!AppHooks().PrintMoreThan24Sheet)
        return;
    MsgBox(QStringLiteral("... Printing concerns ONLY current Chamber, No : ") +
               LblSpaceNo->text() + QStringLiteral(" ..."),
           vbInformation, QStringLiteral("... N O T E ..."));
    // The flag is raised only around the hook's call and is lowered as soon as it returns.
    State().PrintByExcel = kTrue;
    AppHooks().PrintMoreThan24Sheet();
    State().PrintByExcel = kFalse;
}

bool FrmResMoreThan24::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TxtHours || watched == TxtPerCnt) {
        if (event->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(event);
            const QString t = k->text();
            // Keys without a printable character, such as Backspace and the arrows, pass on to the
            // box.
            if (!t.isEmpty() && t.at(0).isPrint()) {
                const QChar c = t.at(0);
                const QChar decimal(static_cast<char16_t>(Common().DecimalSign));
                // Digits and the program's decimal sign are accepted in both boxes. A minus is
                // accepted only in the increment, where -10 gives a factor of 0.9.
                const bool ok =
                    c.isDigit() || c == decimal || (watched == TxtPerCnt && c == QLatin1Char('-'));
                // Returning true consumes the key, so the character does not reach the box.
                if (!ok)
                    return true;
            }
        } else if (event->type() == QEvent::FocusIn && watched == TxtHours) {
            TxtHours->selectAll();
        } else if (event->type() == QEvent::FocusOut && watched == TxtHours) {
            TxtHours_LostFocus();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FrmResMoreThan24::showEvent(QShowEvent *event)
{
    // The main window's toolbar is put away while this form is up; done brings back the one for
    // the results.
    if (MDIForm1 *main = MainWindow())
        main->showToolbar(WhichToolbar::None);
    QDialog::showEvent(event);
}

// QDialog comes here for accept, reject and the closing of a visible window, so the exit button
// and the window's own close restore the state alike.
void FrmResMoreThan24::done(int result)
{
    restoreResultsState();
    if (MDIForm1 *main = MainWindow())
        main->showToolbar(WhichToolbar::Results);
    QDialog::done(result);
}

void FrmResMoreThan24::restoreResultsState()
{
    // Both done and the destructor call this. A second run could overwrite what the results form
    // has since put into the shared state.
    if (m_restored)
        return;
    m_restored = true;
    // The results form goes on with the chamber and unit it showed.
    ProgramState &s = State();
    s.CurrentChamber = m_savedChamber;
    s.ChamberCount = m_savedCount;
    s.ChamberRec = m_savedRec;
    s.UnitKcalH = m_savedUnits.KcalH;
    s.UnitWatts = m_savedUnits.Watts;
    s.UnitKw = m_savedUnits.Kw;
    s.UnitRT = m_savedUnits.RT;
    s.UnitBtuH = m_savedUnits.BtuH;
}

} // namespace kv
