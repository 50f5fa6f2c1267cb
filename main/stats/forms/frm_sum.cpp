#include "main/stats/forms/frm_sum.h"

#include "common/common_state.h"
#include "common/number_text.h"
#include "common/paths.h"
#include "common/program_folder.h"
#include "common/widgets/blk_pbar.h"
#include "common/widgets/form_helpers.h"
#include "common/widgets/sunken_edge.h"
#include "main/calc/load_units.h"
#include "main/dialogs/frm_vers.h"
#include "main/managers/forms/manager_guard.h"
#include "main/managers/manager_list.h"
#include "main/print/report_runner.h"
#include "main/print/reports/report_kinds.h"
#include "main/records/working_files.h"
#include "main/state/program_state.h"
#include "main/stats/forms/frm_kelvara_stats.h"
#include "main/stats/forms/stats_report.h"
#include "main/stats/forms/stats_texts.h"
#include "main/stats/group_sums.h"
#include "main/window/mdi_form1.h"
#include "platform/launcher.h"
#include "platform/modal.h"
#include "platform/msgbox.h"
#include "platform/platform_state.h"
#include "platform/printers.h"
#include "platform/settings.h"
#include "platform/sound.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace kv {

namespace {

QLineEdit *valueBox(const char *name)
{
    auto *e = named(new QLineEdit, name);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    e->setFocusPolicy(Qt::ClickFocus);
    // No wider than its figures need: the captions beside take the rest.
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("000,000,000.00")) + 14);
    return e;
}

QLineEdit *unitBox(const char *name)
{
    auto *e = named(new QLineEdit, name);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::ClickFocus);
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("Watts_24h")) + 14);
    return e;
}

// A caption that ends in a leader of dots: it takes the room it is given and
// the dots are cut where the room ends.
QLabel *leader(const QString &text)
{
    auto *l = new QLabel(text);
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    l->setMinimumWidth(260);
    l->setToolTip(text.trimmed());
    return l;
}

QPushButton *button(const char *name, const QString &text, const QString &tip = QString())
{
    auto *b = named(new QPushButton(text), name);
    b->setAutoDefault(false);
    if (!tip.isEmpty())
        b->setToolTip(tip);
    return b;
}

QString SumFilePath(const QString &name)
{
    return SlashPath(ProgramFolder()) + name;
}

// A name with its folder is used as it is; a bare name goes to the reports
// folder, where the other report dialogs put one.
QString SumsWorkbookPath(const QString &name)
{
    const QString base = name.contains(QLatin1Char('/')) ? name : ReportsFolder() + name;
    return base + QStringLiteral("_SUMS.xlsx");
}

bool KeyPassesIncrement(const QKeyEvent *e)
{
    const QString t = e->text();
    if (t.isEmpty() || !t.at(0).isPrint())
        return true; // not a character: navigation, Delete, shortcuts
    const QChar c = t.at(0);
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') ||
           c == QChar(static_cast<char16_t>(Common().DecimalSign));
}

} // namespace

FrmSum::FrmSum(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmSum"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(
        QStringLiteral("GROUPING OF COLD STORES / FREEZERS  -  COLLECTIVE SUMS OF POWER LOADS"));
    buildControls();
    // The form sees every key before its controls.
    qApp->installEventFilter(this);
    Form_Load();
}

FrmSum::~FrmSum()
{
    qApp->removeEventFilter(this);
    unload();
}

void FrmSum::buildControls()
{
    Frame1 = named(new QGroupBox(QStringLiteral(
                       " GROUPING OF COLD STORES / FREEZERS FOR COLLECTIVE SUMS OF POWER LOADS")),
                   "Frame1");
    LstSum = named(new QListWidget, "LstSum");
    LstSum->setSelectionMode(QAbstractItemView::ExtendedSelection);
    LstSum->setMinimumHeight(LstSum->fontMetrics().height() * 6);
    CmdALL = button("CmdALL", QStringLiteral("Select ALL Chambers"));
    CmdNONE = button("CmdNONE", QStringLiteral("Select NONE"));

    Txt91 = valueBox("Txt91");
    Txt92 = unitBox("Txt92");
    Txt93 = valueBox("Txt93");
    Txt94 = unitBox("Txt94");
    Txt95 = valueBox("Txt95");
    Txt96 = unitBox("Txt96");
    Txt97 = valueBox("Txt97");
    Txt98 = unitBox("Txt98");
    Txt99 = valueBox("Txt99");
    Txt99a = unitBox("Txt99a");
    Txt101 = named(new QLineEdit, "Txt101");
    Txt101->setAlignment(Qt::AlignRight);
    Txt101->setMaximumWidth(Txt101->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) +
                            14);
    Cmb102 = named(new QComboBox, "Cmb102");
    Cmb102->setEditable(false);
    CboTaft = named(new QComboBox, "CboTaft");
    CboTaft->setEditable(true);
    CboTaft->setInsertPolicy(QComboBox::NoInsert);
    CboTaft->setMinimumWidth(CboTaft->fontMetrics().horizontalAdvance(QStringLiteral(" 100%")) +
                             40);
    Txt103 = valueBox("Txt103");
    QFont bold = Txt103->font();
    bold.setBold(true);
    Txt103->setFont(bold);
    Txt104 = unitBox("Txt104");

    Lbl_Wait = named(new QLabel(QStringLiteral("... PLEASE WAIT ..."), this), "Lbl_Wait");
    Lbl_Wait->setAlignment(Qt::AlignCenter);
    Lbl_Wait->setAutoFillBackground(true);
    QPalette warn = Lbl_Wait->palette();
    warn.setColor(QPalette::Window, QColor(192, 0, 0));
    warn.setColor(QPalette::WindowText, QColor(255, 255, 0));
    Lbl_Wait->setPalette(warn);
    QFont big = Lbl_Wait->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.6);
    Lbl_Wait->setFont(big);
    Lbl_Wait->setVisible(false);

    Label4 = named(
        new QLabel(QStringLiteral("ΠΡΟΓΡΑΜΜΑ ΥΠΟΛΟΓΙΣΜΟΥ ΦΟΡΤΙΩΝ ΨΥΚΤΙΚΩΝ ΘΑΛΑΜΩΝ - < Kelvara >")),
        "Label4");
    Label4->setAlignment(Qt::AlignCenter);
    Label4->setFrameShape(QFrame::StyledPanel);
    Label4->setFrameShadow(QFrame::Sunken);
    Label4->setToolTip(QStringLiteral(" Double-click: the Calculator "));

    Cmd_Stat = button("Cmd_Stat", QStringLiteral("CHAMBERS' LOAD STATISTICS"));
    Cmd_Exit = button("Cmd_Exit", QStringLiteral("BACK TO RESULTS FORM"));
    Cmd_PrevS = button("Cmd_PrevS", QStringLiteral("Preview"),
                       QStringLiteral(" PREVIEW OF COLLECTIVE SUMS "));
    Cmd_PrintS = button("Cmd_PrintS", QStringLiteral("Print"),
                        QStringLiteral(" PRINTING OF COLLECTIVE SUMS "));
    Cmd_XL = button("Cmd_XL", QStringLiteral("Excel"),
                    QStringLiteral(" SAVE As < Microsoft Excel > FILE "));
    Txt_FName = named(new QLineEdit, "Txt_FName");
    QPalette green = Txt_FName->palette();
    green.setColor(QPalette::Base, QColor(204, 255, 204));
    Txt_FName->setPalette(green);
    Txt_FName->setVisible(false);
    Cmd_FName = button("Cmd_FName", QStringLiteral("..."),
                       QStringLiteral(" Καθορισμός Ονόματος Αρχείου < Excel > "));
    Cmd_FName->setVisible(false);
    Cmd_Client = button("Cmd_Client", QStringLiteral("Manager"),
                        QStringLiteral(" Please, Select the Project Manager's Name "));
    // Without the project-manager list the button would do nothing.
    Cmd_Client->setEnabled(QFileInfo::exists(ClientsListPath()));
    BLKpbar1 = named(new BLKpbar(this), "BLKpbar1");
    BLKpbar1->setVisible(false);

    // The list of chambers, the choice buttons beside it.
    auto *choice = new QVBoxLayout;
    choice->addWidget(CmdALL);
    choice->addWidget(CmdNONE);
    choice->addStretch(1);
    auto *listRow = new QHBoxLayout;
    listRow->addWidget(LstSum, 1);
    listRow->addLayout(choice);

    auto *rows = new QGridLayout;
    rows->setVerticalSpacing(4);
    rows->setHorizontalSpacing(4);
    int r = 0;
    const auto loadRow = [&](const QString &caption, QLineEdit *value, QLineEdit *unit) {
        rows->addWidget(leader(caption), r, 0);
        rows->addWidget(value, r, 1);
        rows->addWidget(unit, r, 2);
        ++r;
    };
    const QString dot(QLatin1Char('.'));
    loadRow(QStringLiteral("ENERGY Load Due to Chambers Walls Thermal Conductivity ") +
                dot.repeated(55),
            Txt91, Txt92);
    loadRow(QStringLiteral("ENERGY Load Due to Peoples Presence - Lights - and Appliances, inside "
                           "Chambers ") +
                dot.repeated(22),
            Txt93, Txt94);
    loadRow(QStringLiteral("ENERGY Load Due to Outside Air Infiltration or Air Renewal of "
                           "Chambers ") +
                dot.repeated(37),
            Txt95, Txt96);
    loadRow(QStringLiteral("ENERGY Load needed, to Cool Down of Products that are Stored in the "
                           "Chambers ") +
                dot.repeated(23),
            Txt97, Txt98);
    loadRow(QStringLiteral("ENERGY Load needed, to Cool Down the Package Materials of Products "
                           "stored in Chambers ") +
                dot.repeated(9),
            Txt99, Txt99a);
    rows->setColumnStretch(0, 1);

    // The increment, hours and concurrency on the left, the power on the right.
    auto *settings = new QGridLayout;
    settings->setVerticalSpacing(4);
    settings->addWidget(new QLabel(QStringLiteral("Load Increment, % : ")), 0, 0);
    settings->addWidget(Txt101, 0, 1, Qt::AlignLeft);
    settings->addWidget(new QLabel(QStringLiteral("Compressor's Operation Hours per Day : ")), 1,
                        0);
    settings->addWidget(Cmb102, 1, 1, Qt::AlignLeft);
    settings->addWidget(new QLabel(QStringLiteral("CONCURRENCY, % : ")), 2, 0);
    settings->addWidget(CboTaft, 2, 1, Qt::AlignLeft);

    auto *powerCaption = new QLabel(QStringLiteral("POWER NEEDED, TO COVER CHAMBERS NEEDS : "));
    powerCaption->setFont(bold);
    auto *power = new QGridLayout;
    power->addWidget(powerCaption, 0, 0, 1, 2, Qt::AlignRight | Qt::AlignBottom);
    power->addWidget(Txt103, 1, 0, Qt::AlignRight);
    power->addWidget(Txt104, 1, 1);
    power->setRowStretch(0, 1);

    auto *lower = new QHBoxLayout;
    lower->addLayout(settings);
    lower->addStretch(1);
    lower->addLayout(power);

    auto *frame = new QVBoxLayout(Frame1);
    // Narrow margins leave the longest caption whole on the smallest screen.
    const QMargins m = frame->contentsMargins();
    frame->setContentsMargins(6, m.top(), 6, m.bottom());
    frame->addLayout(listRow, 1);
    frame->addLayout(rows);
    frame->addLayout(lower);

    // The name box of a saved workbook has a line of its own when it shows.
    auto *name = new QHBoxLayout;
    name->addWidget(Txt_FName, 1);
    name->addWidget(Cmd_FName);

    auto *reports = new QHBoxLayout;
    for (QPushButton *b : {Cmd_PrevS, Cmd_PrintS, Cmd_XL, Cmd_Client})
        reports->addWidget(b);
    reports->addWidget(BLKpbar1, 1);
    reports->addStretch(1);
    reports->addWidget(Cmd_Stat);
    reports->addWidget(Cmd_Exit);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 8);
    outer->addWidget(Frame1, 1);
    outer->addLayout(name);
    outer->addLayout(reports);
    outer->addWidget(Label4);

    connect(LstSum, &QListWidget::itemSelectionChanged, this, [this] {
        if (!m_selecting)
            LstSum_Click();
    });
    connect(CmdALL, &QPushButton::clicked, this, [this] { CmdALL_Click(); });
    connect(CmdNONE, &QPushButton::clicked, this, [this] { CmdNONE_Click(); });
    connect(Cmd_Stat, &QPushButton::clicked, this, [this] { Cmd_Stat_Click(); });
    connect(Cmd_Exit, &QPushButton::clicked, this, [this] { Cmd_Exit_Click(); });
    connect(Txt101, &QLineEdit::textChanged, this, [this] { Txt101_Change(); });
    connect(Cmb102, &QComboBox::currentIndexChanged, this, [this] { Cmb102_Click(); });
    connect(CboTaft, &QComboBox::currentIndexChanged, this, [this] { CboTaft_Click(); });
    connect(Cmd_PrevS, &QPushButton::clicked, this, [this] { Cmd_PrevS_Click(); });
    connect(Cmd_PrintS, &QPushButton::clicked, this, [this] { Cmd_PrintS_Click(); });
    connect(Cmd_XL, &QPushButton::clicked, this, [this] { Cmd_XL_Click(); });
    connect(Cmd_FName, &QPushButton::clicked, this, [this] { Cmd_FName_Click(); });
    connect(Cmd_Client, &QPushButton::clicked, this, [this] { Cmd_Client_Click(); });

    // A fixed border: as large as the form wants, within the screen.
    QSize want(960, sizeHint().height());
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        want = want.boundedTo(screen->availableGeometry().size() - QSize(24, 48));
    setFixedSize(want.expandedTo(minimumSizeHint()));
}

void FrmSum::Form_Load()
{
    CenterForm(this, 0);
    ProgramState &s = State();
    const ChamberFile chambers = ChamberWorkFile();
    const int n = chambers.count();
    for (int k = 1; k <= n; ++k) {
        const ChamberRecord r = chambers.read(k);
        LstSum->addItem(SumListEntry(r.SpaceNumber, r.SpaceName, r.SpaceTemp));
    }
    MakeSumFile();
    setUnitCaptions();

    s.EventLock = kTrue;
    for (QLineEdit *e : {Txt91, Txt93, Txt95, Txt97, Txt99, Txt103})
        e->clear();
    Txt101->setText(QStringLiteral("10"));
    Cmb102->clear();
    for (int h = 1; h <= 24; ++h)
        Cmb102->addItem(QString::number(h));
    Cmb102->setCurrentIndex(19); // "20"
    CboTaft->clear();
    for (int c = 1; c <= 100; ++c)
        CboTaft->addItem(QStringLiteral(" %1%").arg(c));
    CboTaft->setCurrentIndex(99); // " 100%"
    s.EventLock = kFalse;
}

void FrmSum::setUnitCaptions()
{
    const SumUnit unit = SumUnitFor(CurrentUnitFlags());
    for (QLineEdit *e : {Txt92, Txt94, Txt96, Txt98, Txt99a})
        e->setText(unit.caption24h);
    Txt104->setText(unit.captionHourly);
    UnitCode = unit.code;
}

void FrmSum::MakeSumFile()
{
    QFile::remove(SumFilePath(kGroupSumFileName));
    const IoStatus written = kv::MakeSumFile(SumUnitFor(CurrentUnitFlags()).factor);
    if (!written)
        MsgBox(QStringLiteral("... The Group Sums cannot be prepared ...\r") + written.message,
               vbExclamation, QStringLiteral("A T T E N T I O N"));
}

QList<int> FrmSum::selectedRecords() const
{
    QList<int> records;
    for (int i = 0; i < LstSum->count(); ++i)
        if (LstSum->item(i)->isSelected())
            records.append(i + 1);
    return records;
}

double FrmSum::chosenConcurrency() const
{
    const int i = CboTaft->currentIndex();
    const QString entry = i >= 0 ? CboTaft->itemText(i) : CboTaft->currentText();
    return CeeDbl(entry.trimmed().remove(QLatin1Char('%')));
}

void FrmSum::FindLoads()
{
    QList<int> numbers;
    for (int i = 0; i < LstSum->count(); ++i)
        if (LstSum->item(i)->isSelected())
            numbers.append(SumListEntryNumber(LstSum->item(i)->text()));
    const GroupSums sums = kv::FindLoads(ReadSumLines(), numbers);
    SelectedCount = sums.selected;
    // A chosen chamber whose load is no number gives no sums at all: the
    // lines file would count it as 0.
    const std::optional<BadLoad> bad =
        FindBadSumLoad(selectedRecords(), SumUnitOfCode(UnitCode).factor);
    m_badSums = bad.has_value();
    if (bad) {
        for (QLineEdit *e : {Txt91, Txt93, Txt95, Txt97, Txt99, Txt103})
            e->clear();
        SumTotal24h = 0;
        SumHourly = 0;
        TellBadLoad(*bad);
        return;
    }
    Txt91->setText(GroupedText(sums.wall, 2));
    Txt93->setText(GroupedText(sums.ple, 2));
    Txt95->setText(GroupedText(sums.air, 2));
    Txt97->setText(GroupedText(sums.product, 2));
    Txt99->setText(GroupedText(sums.packaging, 2));
    SumTotal24h = sums.total();
    const std::optional<double> power = PowerNeeded(
        CeeDbl(Txt101->text()), CeeDbl(Cmb102->currentText()), chosenConcurrency(), SumTotal24h);
    SumHourly = power.value_or(0);
    Txt103->setText(power ? GroupedText(*power, 2) : QString());
}

void FrmSum::recompute()
{
    // The sums of the last summation stand while chambers are chosen; the
    // power follows every change of the increment, hours or concurrency.
    if (State().EventLock || SelectedCount == 0 || m_badSums)
        return;
    double percent = CeeDbl(Txt101->text());
    if (percent > 32500) {
        const QSignalBlocker block(Txt101);
        Txt101->setText(QStringLiteral("32500"));
        percent = 32500;
    }
    const std::optional<double> power =
        PowerNeeded(percent, CeeDbl(Cmb102->currentText()), chosenConcurrency(), SumTotal24h);
    SumHourly = power.value_or(0);
    Txt103->setText(power ? GroupedText(*power, 2) : QString());
}

void FrmSum::Txt101_Change()
{
    recompute();
}

void FrmSum::Cmb102_Click()
{
    recompute();
}

void FrmSum::CboTaft_Click()
{
    recompute();
}

void FrmSum::showWait(bool shown)
{
    Lbl_Wait->setVisible(shown);
    if (shown)
        Lbl_Wait->raise();
    Lbl_Wait->repaint();
    repaint();
}

void FrmSum::LstSum_Click()
{
    showWait(true);
    FindLoads();
    showWait(false);
}

void FrmSum::CmdALL_Click()
{
    showWait(true);
    m_selecting = true;
    LstSum->selectAll();
    m_selecting = false;
    FindLoads();
    const QString copy = SumFilePath(kGroupSumCopyName);
    QFile::remove(copy);
    Delay(0.1f);
    const Result<QByteArray> lines = ReadFileBytes(SumFilePath(kGroupSumFileName));
    if (lines)
        ReplaceFile(copy, *lines);
    showWait(false);
}

void FrmSum::CmdNONE_Click()
{
    showWait(true);
    m_selecting = true;
    LstSum->clearSelection();
    m_selecting = false;
    SumTotal24h = 0;
    SumHourly = 0;
    SelectedCount = 0;
    m_badSums = false;
    InitializeLabels();
    showWait(false);
}

void FrmSum::InitializeLabels()
{
    ProgramState &s = State();
    s.EventLock = kTrue;
    setUnitCaptions();
    for (QLineEdit *e : {Txt91, Txt93, Txt95, Txt97, Txt99, Txt103})
        e->clear();
    Txt101->setText(QStringLiteral("10"));
    s.EventLock = kFalse;
}

void FrmSum::Cmd_Stat_Click()
{
    FrmKelvaraStats stats(this);
    ShowModal(stats);
}

void FrmSum::Cmd_Exit_Click()
{
    if (m_busy)
        return;
    QFile::remove(SumFilePath(kGroupSumFileName));
    SetUnitFlags(static_cast<LoadUnit>(SumUnitOfCode(UnitCode).code - 1));
    done(QDialog::Accepted);
}

void FrmSum::Label4_DblClick()
{
    // A calculator that cannot be started is not reported here.
    StartCalculator();
}

bool FrmSum::commonStart()
{
    if (State().SoundsOn)
        PlayAlertSound();
    if (selectedRecords().isEmpty()) {
        MsgBox(QStringLiteral("!!  YOU HAVE NOT SELECTED ANY CHAMBER TO PRINT  !!"), vbInformation,
               QStringLiteral("!!  ATTENTION  !!"));
        return false;
    }
    return reportLoadsUsable();
}

bool FrmSum::reportLoadsUsable()
{
    const std::optional<BadLoad> bad =
        FindBadSumLoad(selectedRecords(), SumReportUnitFor(CurrentUnitFlags()).factor);
    if (bad)
        TellBadLoad(*bad);
    return !bad;
}

void FrmSum::setBusy(bool busy)
{
    m_busy = busy;
    for (QPushButton *b : {Cmd_PrevS, Cmd_PrintS, Cmd_XL, Cmd_FName, Cmd_Exit, Cmd_Stat})
        b->setEnabled(!busy);
}

void FrmSum::Cmd_PrevS_Click()
{
    if (m_busy || !commonStart())
        return;
    showWait(true);
    MakeYpoSynolo_TO_Print();
    Platform().ChosenPrinterName = DefaultPrinterName().section(QLatin1Char(','), 0, 0);
    showWait(false);
    ProgramState &s = State();
    s.PrintMode = PrintMode::Preview;
    FillExcelSUMS(s.PrintMode, QString(), 1);
    showWait(false);
    s.PrintMode = PrintMode::Print;
    if (Platform().PrinterChanged) {
        ApplyChosenPrinter();
        Platform().PrinterChanged = 0;
    }
}

void FrmSum::Cmd_PrintS_Click()
{
    if (m_busy || !commonStart())
        return;
    MakeYpoSynolo_TO_Print();
    Platform().ChosenPrinterName = DefaultPrinterName().section(QLatin1Char(','), 0, 0);
    showWait(true);
    QString name;
    SelectPrinterByName(this, name);
    if (Common().AbortFlag == kPrinterDialogCancelled) {
        Common().AbortFlag = 0;
        showWait(false);
        return;
    }
    ProgramState &s = State();
    s.PrintMode = PrintMode::Print;
    const int count = CurrentPrinter().copyCount();
    FillExcelSUMS(s.PrintMode, CurrentPrinterName(), static_cast<int16_t>(count < 1 ? 1 : count));
    s.PrintMode = PrintMode::Print;
    ApplyChosenPrinter();
    showWait(false);
}

void FrmSum::Cmd_XL_Click()
{
    if (m_busy || !commonStart())
        return;
    showWait(true);
    MakeYpoSynolo_TO_Print();
    ProgramState &s = State();
    QString base = Txt_FName->text().trimmed();
    if (base.isEmpty()) {
        // No name yet: the user gives one, and it is the name used.
        WhichFile();
        if (s.DialogAnswer == QLatin1String("NoFileAtAll")) {
            s.DialogAnswer.clear();
            showWait(false);
            return;
        }
        base = s.DialogAnswer;
        s.DialogAnswer.clear();
    }
    const QString target = SumsWorkbookPath(base);
    if (QFileInfo::exists(target)) {
        s.DialogAnswer = target;
        int16_t question = 1;
        PRNMessages(question);
        const bool replace = s.DialogAnswer == QLatin1String("YES");
        s.DialogAnswer.clear();
        if (!replace) {
            showWait(false);
            return;
        }
    }
    m_saveTarget = target;
    s.PrintMode = PrintMode::Save;
    FillExcelSUMS(s.PrintMode, QString(), 1);
    showWait(false);
    s.PrintMode = PrintMode::Print;
}

void FrmSum::Cmd_FName_Click()
{
    WhichFile();
    ProgramState &s = State();
    if (s.DialogAnswer == QLatin1String("NoFileAtAll"))
        Txt_FName->setText(s.StudyPath);
    else
        Txt_FName->setText(s.DialogAnswer);
    s.DialogAnswer.clear();
}

void FrmSum::Cmd_Client_Click()
{
    ShowProjectManagers(this);
}

void FrmSum::WhichFile()
{
    ProgramState &s = State();
    QString folder = SlashPath(ProgramFolder()) + QStringLiteral("KVFiles/ASCII/");
    if (!QFileInfo(folder).isDir())
        folder = SlashPath(ProgramFolder());
    // The study's bare name as the suggestion; StudyPath stays as it was.
    QString preset;
    if (s.StudyPath.contains(QLatin1Char('/'))) {
        const QString kept = s.StudyPath;
        OnlyTheFileName(s.StudyPath, s.BareStudyName);
        preset = s.StudyPath;
        s.StudyPath = kept;
    }
    const QString path =
        SaveAsDialog(this, folder, QStringLiteral("Excel_Like Files (*.xlsx)"), preset);
    if (path.isEmpty()) {
        s.DialogAnswer = QStringLiteral("NoFileAtAll");
        return;
    }
    // Only the file name loses its extension; a folder with a "." stays whole.
    const QFileInfo chosen(path);
    QString name = chosen.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0)
        name.truncate(dot);
    s.DialogAnswer = SlashPath(chosen.path()) + name;
}

void FrmSum::PRNMessages(int16_t &index)
{
    ProgramState &s = State();
    if (index != 1) {
        DoubleBeep();
        return;
    }
    s.DialogAnswer = AskReplaceFile(s.DialogAnswer) ? QStringLiteral("YES") : QStringLiteral("NO");
}

void FrmSum::FillExcelSUMS(PrintMode printMode, const QString &printerName, int16_t copies)
{
    Q_UNUSED(printerName); // the program's current printer is the one chosen
    if (!reportLoadsUsable()) {
        showWait(false);
        return;
    }
    PrintJob job = StatsFormJob(JobKind::GroupSums, printMode, copies);
    // The file was chosen (and its replacing agreed) before the report.
    job.outputPath = m_saveTarget;
    const auto fill = [this](xl::ReportWorkbook &book, const ReportProgressBar &bar) {
        const SumReportData data = CollectSumReport(
            selectedRecords(), CurrentUnitFlags(), CeeDbl(Txt101->text()),
            CeeDbl(Cmb102->currentText()), chosenConcurrency(), State().ManagerName);
        bar.begin(int(data.lines.size()));
        const bool filled =
            FillGroupSumsWorkbook(book, data, [&bar](int written) { bar.step(written); });
        SumTotal24h = data.sums.total();
        SumHourly = data.power.value_or(0);
        return filled;
    };
    setBusy(true);
    RunReport(job, fill, {this, Lbl_Wait, BLKpbar1});
    setBusy(false);
}

void FrmSum::toggleSaveControls()
{
    if (Cmd_XL->isVisible()) {
        Cmd_XL->setVisible(false);
        Txt_FName->setVisible(false);
        Cmd_FName->setVisible(false);
        return;
    }
    if (PassListPassword(this)) {
        Cmd_XL->setVisible(true);
        Txt_FName->setVisible(true);
        Cmd_FName->setVisible(true);
        Txt_FName->setText(State().StudyPath);
    }
}

bool FrmSum::eventFilter(QObject *watched, QEvent *event)
{
    if (watched->isWidgetType()) {
        auto *w = static_cast<QWidget *>(watched);
        const bool ours = w == this || isAncestorOf(w);
        if (ours && event->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(event);
            if (k->key() == Qt::Key_Escape && (k->modifiers() & Qt::ShiftModifier)) {
                if (!m_busy)
                    toggleSaveControls();
                return true;
            }
            if (w == Txt101 && !KeyPassesIncrement(k))
                return true;
        } else if (ours && event->type() == QEvent::FocusIn && w == Txt101) {
            QTimer::singleShot(0, Txt101, [this] { Txt101->selectAll(); });
        } else if (ours && event->type() == QEvent::MouseButtonDblClick && w == Label4) {
            Label4_DblClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FrmSum::keyPressEvent(QKeyEvent *event)
{
    // Esc alone does not close the form; its back button and close box do.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void FrmSum::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        if (MDIForm1 *main = MainWindow())
            main->showToolbar(WhichToolbar::None);
    QDialog::changeEvent(event);
}

void FrmSum::showEvent(QShowEvent *event)
{
    if (MDIForm1 *main = MainWindow())
        main->showToolbar(WhichToolbar::None);
    QDialog::showEvent(event);
}

void FrmSum::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    DrawSunkenEdge(this);
}

void FrmSum::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The wait label lies across the middle of the form.
    const int h = Lbl_Wait->sizeHint().height() * 2;
    Lbl_Wait->setGeometry(20, (height() - h) / 2, width() - 40, h);
    update();
}

void FrmSum::mouseDoubleClickEvent(QMouseEvent *event)
{
    Q_UNUSED(event);
    FrmVers about(this);
    ShowModal(about);
}

void FrmSum::done(int result)
{
    if (m_busy)
        return;
    unload();
    QDialog::done(result);
}

void FrmSum::unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    if (State().SoundsOn)
        PlayAlertSound();
    QFile::remove(SumFilePath(kGroupSumFileName));
    QFile::remove(SumFilePath(kGroupSumCopyName));
    if (MDIForm1 *main = MainWindow())
        main->showToolbar(WhichToolbar::Results);
}

} // namespace kv
