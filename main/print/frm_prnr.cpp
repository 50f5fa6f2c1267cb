#include "main/print/frm_prnr.h"

#include "common/common_state.h"
#include "common/file_io.h"
#include "common/paths.h"
#include "common/widgets/blk_pbar.h"
#include "common/widgets/form_helpers.h"
#include "main/managers/forms/manager_guard.h"
#include "main/managers/manager_list.h"
#include "main/print/frm_pr_sel.h"
#include "main/print/print_state.h"
#include "main/print/reports/report_kinds.h"
#include "main/print/workbook_path_dialog.h"
#include "main/records/working_files.h"
#include "main/results/frm_reslt.h"
#include "main/state/program_state.h"
#include "main/window/mdi_form1.h"
#include "platform/modal.h"
#include "platform/msgbox.h"
#include "platform/platform_state.h"
#include "platform/printers.h"
#include "platform/sound.h"

#include <QCheckBox>
#include <QCloseEvent>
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
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace kv {

namespace {

int DataToolbarTwips()
{
    MDIForm1 *main = MainWindow();
    return main ? main->toolbarHeight(WhichToolbar::Data) * kTwipsPerPixel : 0;
}

// The questions of the print dialog; the answer goes to DialogAnswer.
void PRNMessages(int kind)
{
    DoubleBeep();
    const QString title = QStringLiteral("  ! !  ATTENTION  ! ! ");
    int answer = vbNo;
    if (kind == 1)
        answer = MsgBox(QStringLiteral("... File < ") + State().DialogAnswer +
                            QStringLiteral(" >, already EXISTS ...\n... REPLACE IT ?? ...\n"),
                        vbYesNo | vbCritical | vbDefaultButton2, title);
    else if (kind == 3)
        answer = MsgBox(QStringLiteral("... A < Microsoft Excel > file will be Created...\n"),
                        vbYesNo | vbInformation | vbDefaultButton2, title);
    if (answer == vbYes)
        State().DialogAnswer = QStringLiteral("YES");
    else if (answer == vbNo)
        State().DialogAnswer = QStringLiteral("NO");
}

QString FirstPrinterPart(const QString &name)
{
    return name.section(QLatin1Char(','), 0, 0);
}

FrmPRNR::SaveDialogHook &SaveHook()
{
    static FrmPRNR::SaveDialogHook hook;
    return hook;
}

} // namespace

QString ChamberListItem(int16_t spaceNumber, const QString &spaceName)
{
    // The number as Str writes it: a blank where a plus sign would be.
    const QString number = spaceNumber < 0 ? QString::number(spaceNumber)
                                           : QLatin1Char(' ') + QString::number(spaceNumber);
    QString item = QStringLiteral("  Chamber Νο <") + number + QStringLiteral(" >");
    const QString name = spaceName.trimmed();
    if (!name.isEmpty())
        item += QStringLiteral(" : ") + name;
    return item;
}

IoStatus WritePrintFiles(const QList<int> &chosen, const QString &managerName)
{
    const QString dataPath = ChamberWorkFile().path();
    const Result<QByteArray> read = ReadFileBytes(dataPath);
    if (!read)
        return read.status;
    QByteArray data = *read;
    const int count = int(data.size() / kChamberRecordLength);
    QByteArray chosenBytes;
    for (int i = 1; i <= count; ++i) {
        const qsizetype at = qsizetype(i - 1) * kChamberRecordLength;
        ChamberRecord rec = DecodeChamberRecord(data.mid(at, kChamberRecordLength));
        rec.Client = managerName;
        const QByteArray bytes = EncodeChamberRecord(rec);
        data.replace(at, kChamberRecordLength, bytes);
        if (chosen.contains(i))
            chosenBytes += bytes;
    }
    if (const IoStatus s = ReplaceFile(dataPath, data); !s)
        return s;
    RemovePrintFile();
    return ReplaceFile(PrintFilePath(), chosenBytes);
}

FrmPRNR::FrmPRNR(QWidget *parent) : SunkenEdgeDialog(parent)
{
    setObjectName(QStringLiteral("FrmPRNR"));
    setVersionOnDoubleClick(true);

    Frame1 = named(new QGroupBox(QStringLiteral(" COLD STORES (CHAMBERS) TO PRINT ")), "Frame1");
    LstSpc = named(new QListWidget, "LstSpc");
    LstSpc->setSelectionMode(QAbstractItemView::ExtendedSelection);
    LstSpc->setMinimumSize(330, 240);
    CmdALL = named(new QPushButton(QStringLiteral("Select ALL Chambers")), "CmdALL");
    CmdNONE = named(new QPushButton(QStringLiteral("DeSelect ALL Chambers")), "CmdNONE");
    auto *list = new QGridLayout(Frame1);
    list->addWidget(LstSpc, 0, 0, 1, 2);
    list->addWidget(CmdALL, 1, 0);
    list->addWidget(CmdNONE, 1, 1);

    Frame2 = named(new QGroupBox(QStringLiteral(" SELECT PRINTER  ")), "Frame2");
    Label6 = named(new QLabel(QStringLiteral("Printer : ")), "Label6");
    Cbo_Printers = named(new QComboBox, "Cbo_Printers");
    // It shows the printer; the printer is chosen in the printer dialog.
    Cbo_Printers->setEditable(true);
    Cbo_Printers->lineEdit()->setReadOnly(true);
    Cbo_Printers->setEnabled(false);
    Cbo_Printers->setMinimumWidth(200);
    auto *printer = new QHBoxLayout(Frame2);
    printer->addWidget(Label6);
    printer->addWidget(Cbo_Printers, 1);

    Chk_XL = named(new QCheckBox(QStringLiteral("Δημιουργία Αρχείου του < Microsoft Excel >")),
                   "Chk_XL");
    Chk_XL->hide();
    LblWait = named(new QLabel(QStringLiteral("... Please Wait ...")), "LblWait");
    QFont bold = LblWait->font();
    bold.setBold(true);
    LblWait->setFont(bold);
    LblWait->setStyleSheet(QStringLiteral("color: #C00000;"));
    LblWait->setAlignment(Qt::AlignCenter);
    LblWait->setWordWrap(true);
    LblWait->hide();
    BLKpbar1 = new BLKpbar;
    BLKpbar1->hide();

    const auto button = [this](const char *name, const QString &text, QStyle::StandardPixmap icon) {
        auto *b = named(new QPushButton(text), name);
        b->setIcon(style()->standardIcon(icon));
        b->setMinimumHeight(34);
        b->setAutoDefault(false);
        return b;
    };
    CmdOK = button("CmdOK", QStringLiteral("  Print  "), QStyle::SP_DialogOkButton);
    CmdPreview =
        button("CmdPreview", QStringLiteral("  Preview  "), QStyle::SP_FileDialogContentsView);
    CmdCANCEL = button("CmdCANCEL", QStringLiteral("  Cancel  "), QStyle::SP_DialogCancelButton);
    Cmd_Client = button("Cmd_Client", QStringLiteral("  Project Manager  "),
                        QStyle::SP_FileDialogDetailedView);
    Cmd_Client->setToolTip(QStringLiteral(" Select the Name of \"Project Manager\" "));
    // Without the list the button would do nothing.
    Cmd_Client->setEnabled(QFileInfo::exists(ClientsListPath()));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(CmdOK);
    buttons->addWidget(CmdPreview);
    buttons->addWidget(CmdCANCEL);

    auto *right = new QVBoxLayout;
    right->addWidget(Frame2);
    right->addWidget(Chk_XL);
    right->addWidget(Cmd_Client);
    right->addStretch(1);
    right->addWidget(LblWait);
    right->addWidget(BLKpbar1);
    right->addStretch(1);
    right->addLayout(buttons);

    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 12);
    outer->addWidget(Frame1, 1);
    outer->addSpacing(8);
    outer->addLayout(right);

    connect(CmdALL, &QPushButton::clicked, this, &FrmPRNR::CmdALL_Click);
    connect(CmdNONE, &QPushButton::clicked, this, &FrmPRNR::CmdNONE_Click);
    connect(CmdOK, &QPushButton::clicked, this, &FrmPRNR::CmdOK_Click);
    connect(CmdPreview, &QPushButton::clicked, this, &FrmPRNR::CmdPreview_Click);
    connect(CmdCANCEL, &QPushButton::clicked, this, &FrmPRNR::CmdCANCEL_Click);
    connect(Chk_XL, &QCheckBox::clicked, this, &FrmPRNR::Chk_XL_Click);
    connect(Cmd_Client, &QPushButton::clicked, this, &FrmPRNR::Cmd_Client_Click);

    // Load.
    ProgramState &s = State();
    s.EventLock = kTrue;
    adjustSize();
    CenterForm(this, DataToolbarTwips());
    if (s.PrintData)
        setWindowTitle(QStringLiteral("PRINT Data"));
    else if (s.PrintSummary)
        setWindowTitle(QStringLiteral("PRINT (Summary) Results"));
    else if (s.PrintResults)
        setWindowTitle(QStringLiteral("PRINT Results"));

    const ChamberFile chambers = ChamberWorkFile();
    s.ChamberCount = chambers.count();
    for (int i = 1; i <= s.ChamberCount; ++i) {
        s.ChamberRec2 = chambers.read(i);
        LstSpc->addItem(ChamberListItem(s.ChamberRec2.SpaceNumber, s.ChamberRec2.SpaceName));
    }
    // Until a name is confirmed in the project-manager list, the name
    // printed is the one stored with the study; after that the name
    // confirmed is kept whole (the study keeps only 51 characters of it).
    if (!s.ManagerConfirmed)
        s.ManagerName = StudyManagerName();

    s.PrevStudyPath = s.StudyPath;
    OnlyTheFileName(s.StudyPath, s.BareStudyName);
    s.StudyPath = s.PrevStudyPath;

    Cbo_Printers->clear();
    SetListHScroll(LstSpc);
    Platform().ChosenPrinterName = FirstPrinterPart(DefaultPrinterName());
    Cbo_Printers->setEditText(Platform().ChosenPrinterName);
    ClosePrintSelection();
    s.EventLock = kFalse;
}

FrmPRNR::~FrmPRNR()
{
    if (!m_unloaded) {
        m_unloaded = true;
        PlatformState &p = Platform();
        if (p.PrinterChanged) {
            ApplyChosenPrinter();
            p.PrinterChanged = 0;
        }
    }
}

ReportKind FrmPRNR::ReportOfFlags()
{
    const ProgramState &s = State();
    if (s.PrintResults)
        return s.PrintSummary ? ReportKind::Summary : ReportKind::Results;
    return ReportKind::Data;
}

void FrmPRNR::CmdALL_Click()
{
    if (m_busy)
        return;
    LstSpc->selectAll();
}

void FrmPRNR::CmdNONE_Click()
{
    if (m_busy)
        return;
    LstSpc->clearSelection();
}

void FrmPRNR::CmdOK_Click()
{
    runReport(false);
}

void FrmPRNR::CmdPreview_Click()
{
    runReport(true);
}

void FrmPRNR::CmdCANCEL_Click()
{
    if (m_busy)
        return;
    if (QFile::exists(PrintFilePath()))
        RemovePrintFile();
    reject();
}

void FrmPRNR::ShiftEscape()
{
    if (m_busy || !State().PrintByExcel)
        return;
    if (Chk_XL->isHidden()) {
        if (PassListPassword(this))
            Chk_XL->show();
    } else {
        Chk_XL->hide(); // its tick stays, but counts only while shown
    }
}

void FrmPRNR::Chk_XL_Click()
{
    if (m_busy)
        return;
    if (Chk_XL->isChecked()) {
        Label6->setEnabled(false);
        Cbo_Printers->setEnabled(false);
        WhichFile(2);
        ProgramState &s = State();
        if (s.DialogAnswer == QLatin1String("NoFileAtAll")) {
            Chk_XL->setChecked(false);
            Chk_XL_Click();
            return;
        }
        // Only the name counts: the workbook goes to the reports folder.
        QString drive, dir, file;
        S_FileData(s.DialogAnswer, drive, dir, file);
        PrintVars().OutputFileName = ReportsFolder() + file;
    } else {
        Label6->setEnabled(true);
        Frame2->setEnabled(true);
        // The printer box only shows the printer, as it did at load.
    }
}

void FrmPRNR::SetSaveDialogHookForTests(SaveDialogHook hook)
{
    SaveHook() = std::move(hook);
}

void FrmPRNR::WhichFile(int16_t kind)
{
    Q_UNUSED(kind); // the print dialog asks for workbooks only
    ProgramState &s = State();
    s.PrevStudyPath = s.StudyPath;
    OnlyTheFileName(s.StudyPath, s.BareStudyName);
    s.StudyPath = s.PrevStudyPath;
    const QString folder = ReportsFolder();
    QString chosen;
    if (SaveHook()) {
        chosen = SaveHook()(folder, s.BareStudyName);
    } else {
        chosen = AskWorkbookPath(this, folder, s.BareStudyName);
    }
    // A failure of the dialog counts as a cancel.
    s.DialogAnswer = chosen.isEmpty() ? QStringLiteral("NoFileAtAll") : chosen;
}

void FrmPRNR::Cmd_Client_Click()
{
    if (m_busy)
        return;
    ShowProjectManagers(this);
}

void FrmPRNR::NoPrintMessage()
{
    MsgBox(QStringLiteral("!!  YOU HAVE NOT SELECTED ANY CHAMBER TO PRINT  !!"), vbInformation,
           QStringLiteral("!!  ATTENTION  !!"));
}

void FrmPRNR::setBusy(bool busy)
{
    m_busy = busy;
    for (QWidget *w : {static_cast<QWidget *>(Frame1), static_cast<QWidget *>(CmdOK),
                       static_cast<QWidget *>(CmdPreview), static_cast<QWidget *>(CmdCANCEL)})
        w->setEnabled(!busy);
}

void FrmPRNR::runReport(bool preview)
{
    if (m_busy)
        return;
    ProgramState &s = State();
    QList<int> chosen;
    for (int i = 0; i < LstSpc->count(); ++i)
        if (LstSpc->item(i)->isSelected())
            chosen.append(i + 1);
    if (chosen.isEmpty()) {
        NoPrintMessage();
        return;
    }
    ClickSound();

    const ReportKind kind = ReportOfFlags();
    const bool toFile = !Chk_XL->isHidden() && Chk_XL->isChecked();
    PrintJob job;
    if (toFile) {
        PRNMessages(3);
        const bool yes = s.DialogAnswer == QLatin1String("YES");
        s.DialogAnswer.clear();
        if (!yes)
            return;
        job.outputPath = ReportOutputPath(kind, PrintVars().OutputFileName, s.StudyPath);
        if (QFile::exists(job.outputPath)) {
            s.DialogAnswer = job.outputPath;
            PRNMessages(1);
            const bool replace = s.DialogAnswer == QLatin1String("YES");
            s.DialogAnswer.clear();
            if (!replace)
                return;
        }
    }

    // No other command while the files are written and the report is made:
    // the progress bar lets the window system run at every chamber.
    setBusy(true);
    struct Idle
    {
        FrmPRNR *d;
        ~Idle() { d->setBusy(false); }
    } idle{this};

    if (const IoStatus written = WritePrintFiles(chosen, s.ManagerName); !written) {
        MsgBox(QStringLiteral("... The Chambers to Print could NOT be Written ...\n\n") +
                   written.message,
               vbExclamation, ReportFailureTitle());
        return;
    }
    LblWait->show();
    LblWait->repaint();

    if (toFile) {
        s.PrintMode = PrintMode::Save;
        LblWait->setText(
            QStringLiteral("... Please, Wait ... A < Microsoft Excel > file is created ..."));
    } else if (preview) {
        s.PrintMode = PrintMode::Preview;
        LblWait->setText(QStringLiteral("... Please, Wait ..."));
    }

    if (!preview) {
        PlatformState &p = Platform();
        p.ChosenPrinterName = FirstPrinterPart(DefaultPrinterName());
        QString name;
        SelectPrinterByName(this, name);
        if (Common().AbortFlag == kPrinterDialogCancelled) {
            Common().AbortFlag = 0;
            LblWait->hide();
            return;
        }
        LblWait->show();
        LblWait->repaint();
        if (!toFile)
            s.PrintMode = PrintMode::Print;
        QPrinter &printer = CurrentPrinter();
        job.printer = &printer;
        job.copies = printer.copyCount();
        job.collate = printer.collateCopies();
    }
    job.mode = s.PrintMode;

    const ReportOutcome outcome = RunChamberReport(kind, job, {this, LblWait, BLKpbar1});

    if (!preview) {
        ApplyChosenPrinter();
        LblWait->hide();
        LblWait->repaint();
    }
    if (outcome != ReportOutcome::Done)
        return;
    if (job.mode == PrintMode::Print && kind != ReportKind::Data) {
        // The results went to the printer: back to the results form.
        m_busy = false;
        accept();
        if (FrmReslt *results = ResultsForm()) {
            results->activateWindow();
            results->setFocus();
        }
        return;
    }
    if (job.mode == PrintMode::Preview)
        activateWindow();
}

void FrmPRNR::done(int result)
{
    if (m_busy)
        return;
    if (!m_unloaded) {
        m_unloaded = true;
        PlatformState &p = Platform();
        if (p.PrinterChanged) {
            ApplyChosenPrinter();
            p.PrinterChanged = 0;
        }
    }
    SunkenEdgeDialog::done(result);
}

void FrmPRNR::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Shift+Esc is the Excel-file option; Esc alone is Cancel.
        if (event->modifiers() & Qt::ShiftModifier)
            ShiftEscape();
        else
            CmdCANCEL_Click();
        event->accept();
        return;
    }
    SunkenEdgeDialog::keyPressEvent(event);
}

void FrmPRNR::closeEvent(QCloseEvent *event)
{
    if (m_busy) {
        event->ignore();
        return;
    }
    SunkenEdgeDialog::closeEvent(event);
}

void ShowPrintDialog()
{
    FrmPRNR dialog(MainWindow());
    ShowModal(dialog);
}

} // namespace kv
