/*
 * Builds the chamber print dialog and turns the selection in its list into a report. The
 * constructor fills the list from the chamber work file, so that list row 0 stands for record 1,
 * and runReport relies on that pairing when it turns selected rows into record numbers. A run then
 * writes the records through WritePrintFiles, fills a PrintJob and hands it to RunChamberReport.
 * The kind of report comes from flags in the shared ProgramState, which must be set before the
 * dialog is constructed because the window title is chosen there.
 */
#include "main/print/frm_prnr.h"

#include "common/common_state.h"
#include "common/file_io.h"
#include "common/paths.h"
#include "common/widgets/blk_pbar.h"
#include "common/widgets/form_helpers.h"
#include "main/print/frm_pr_sel.h"

#include "main/print/print_dialog_base.h"
#include "main/print/print_state.h"
#include "main/print/reports/chamber_reports.h"
#include "main/print/reports/report_kinds.h"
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
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPrinter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace kv {

// Number 12 with the name " Fruit " gives "  Chamber Νο < 12 > : Fruit", and number -3 without a
// name gives "  Chamber Νο <-3 >". A name made of blanks counts as no name.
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

// Works on the whole data file in memory and writes only after every record is stamped, so a read
// error changes nothing on disk. There is no way back between the two writes: when the print file
// fails, the data file already carries the manager name.
IoStatus WritePrintFiles(const QList<int> &chosen, const QString &managerName)
{
    const QString dataPath = ChamberWorkFile().path();
    const Result<QByteArray> read = ReadFileBytesAtMost(dataPath, ReadKind::ChamberRecords);
    if (!read)
        return read.status;
    QByteArray data = *read;
    // Whole records only. Bytes left over at the end, too few for a record, are not decoded but
    // stay in `data` and are written back as they were.
    const int count = int(data.size() / kChamberRecordLength);
    QByteArray chosenBytes;
    for (int i = 1; i <= count; ++i) {
        const qsizetype at = qsizetype(i - 1) * kChamberRecordLength;
        ChamberRecord rec = DecodeChamberRecord(data.mid(at, kChamberRecordLength));
        rec.Client = managerName;
        const QByteArray bytes = EncodeChamberRecord(rec);
        // The encoded record must be exactly kChamberRecordLength bytes long: any other length
        // would shift the records behind it, and the next `at` would point into the middle of one.
        data.replace(at, kChamberRecordLength, bytes);
        // The copy follows the order of the file, not of `chosen`: {3, 1} writes record 1, then
        // record 3. A number given twice is copied once, and a number beyond `count` is passed
        // over without an error.
        if (chosen.contains(i))
            chosenBytes += bytes;
    }
    if (const IoStatus s = ReplaceKeptFile(dataPath, data); !s)
        return s;
    // The old print file goes before the new one is written, so a failed write cannot leave the
    // chambers of an earlier run to be taken for these.
    if (IoStatus s = RemovePrintFile(); !s)
        return s;
    return ReplaceKeptFile(PrintFilePath(), chosenBytes);
}

// The base helpers create the shared controls, so each must run before its control is used:
// makePrinterBox before the layout of Frame2, and makeRunButtons and makeExcelOption before
// connectRunButtons.
FrmPRNR::FrmPRNR(QWidget *parent) : PrintDialogBase(parent)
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

    makePrinterBox(QStringLiteral(" SELECT PRINTER  "));
    Cbo_Printers->setEnabled(false);
    Cbo_Printers->setMinimumWidth(200);
    auto *printer = new QHBoxLayout(Frame2);
    printer->addWidget(Label6);
    printer->addWidget(Cbo_Printers, 1);

    makeExcelOption();
    makeWaitLabel(QStringLiteral("... Please Wait ..."), true);

    makeRunButtons(QStringLiteral("  Cancel  "), QStyle::SP_DialogCancelButton);
    makeManagerButton(QStringLiteral("  Project Manager  "));
    Cmd_Client->setToolTip(QStringLiteral(" Select the Name of \"Project Manager\" "));
    // The list and its two buttons are disabled with the frame during a run, so the selection
    // cannot change while its chambers are printed.
    setBusyArea(Frame1);
    setWorkbookQuestions(QStringLiteral("... A < Microsoft Excel > file will be Created...\n"),
                         QStringLiteral(" >, already EXISTS ...\n... REPLACE IT ?? ...\n"));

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
    connectRunButtons();

    // Load.
    ProgramState &s = State();
    s.EventLock = kTrue;
    fitBelowDataToolbar();
    if (s.PrintData)
        setWindowTitle(QStringLiteral("PRINT Data"));
    else if (s.PrintSummary)
        setWindowTitle(QStringLiteral("PRINT (Summary) Results"));
    else if (s.PrintResults)
        setWindowTitle(QStringLiteral("PRINT Results"));

    const ChamberFile chambers = ChamberWorkFile();
    // Records are read from 1 to ChamberCount and added in that order. Sorting or filtering the
    // list would break the row to record pairing that runReport uses.
    s.ChamberCount = chambers.count();
    for (int i = 1; i <= s.ChamberCount; ++i) {
        s.ChamberRec2 = chambers.read(i);
        LstSpc->addItem(ChamberListItem(s.ChamberRec2.SpaceNumber, s.ChamberRec2.SpaceName));
    }
    // Sets the ManagerName that runReport later stamps into every record.
    TakeStudyManagerName();

    // The path is saved before the call and put back after it, so StudyPath stays whole whatever
    // OnlyTheFileName does to its first argument. Only BareStudyName is wanted here.
    s.PrevStudyPath = s.StudyPath;
    OnlyTheFileName(s.StudyPath, s.BareStudyName);
    s.StudyPath = s.PrevStudyPath;

    SetListHScroll(LstSpc);
    showDefaultPrinter();
    ClosePrintSelection();
    s.EventLock = kFalse;
}

// PrintSummary counts only together with PrintResults, so a PrintSummary left set from an earlier
// command still gives the data sheet once PrintResults is off.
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

// A file that cannot be deleted is reported, but the dialog still closes: CmdCANCEL_Click goes on
// to reject() in either case.
void FrmPRNR::cancelled()
{
    if (const IoStatus gone = RemovePrintFile(); !gone)
        MsgBox(gone.message, vbExclamation, QStringLiteral("A T T E N T I O N"));
}

// Ticking the option asks for the workbook name at once. The name is kept in OutputFileName until
// runReport builds the output path from it.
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
            // The handler is connected to clicked, which setChecked does not emit, so it is called
            // by hand to take the other branch and enable the controls again. The box is now
            // unticked, so the call goes no deeper.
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
        // No workbook is made now: the words that one is go.
        LblWait->hide();
    }
}

// The result is left in DialogAnswer, where Chk_XL_Click reads it.
void FrmPRNR::WhichFile(int16_t kind)
{
    Q_UNUSED(kind); // the print dialog asks for workbooks only
    ProgramState &s = State();
    s.PrevStudyPath = s.StudyPath;
    askWorkbookPath();
}

namespace {

// The refusal of a workbook of more chambers than it holds.
QString TooManyChambersToSaveText(ReportKind kind, int most, int chosen)
{
    // The English locale groups thousands the same way on every system: 1200 is shown as "1,200".
    const QLocale english(QLocale::English);
    const QString perPage = kind == ReportKind::Summary
                                ? QStringLiteral("%1 on each Page").arg(kSummaryLinesPerPage)
                                : QStringLiteral("one on each Page");
    return QStringLiteral(
               "... A < Microsoft Excel > file holds at most %1 Chambers, %2 ...\n"
               "... %3 Chambers are Selected : NO file has been Created ...\n\n"
               "... Select fewer Chambers, or Print or Preview them without the file ...")
        .arg(english.toString(most), perPage, english.toString(chosen));
}

} // namespace

void FrmPRNR::NoPrintMessage()
{
    MsgBox(QStringLiteral("!!  YOU HAVE NOT SELECTED ANY CHAMBER TO PRINT  !!"), vbInformation,
           QStringLiteral("!!  ATTENTION  !!"));
}

// The steps run from cheap to costly: selection, workbook limit, questions, files, printer dialog,
// report. Returns before setBusy leave the files untouched. A printer dialog cancelled later
// leaves both files already written, and the next run writes them anew.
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
    // ShiftEscape hides the option without clearing its tick, so a tick counts only while the box
    // is shown.
    const bool toFile = !Chk_XL->isHidden() && Chk_XL->isChecked();
    // A workbook that cannot hold the chambers chosen is refused before any
    // work, not at its save once every page is made.
    if (const std::optional<int> most = MostChambersSaved(kind);
        toFile && most && chosen.size() > *most) {
        // A kind of report without a limit has no value in `most` and never gets here. With a
        // limit of 50, 50 chambers pass and 51 are refused.
        MsgBox(TooManyChambersToSaveText(kind, *most, int(chosen.size())), vbExclamation,
               ReportFailureTitle(PrintMode::Save));
        return;
    }
    PrintJob job;
    if (toFile &&
        !confirmWorkbook(
            [&] { return ReportOutputPath(kind, PrintVars().OutputFileName, s.StudyPath); },
            job.outputPath))
        return;

    // No other command while the files are written and the report is made:
    // the progress bar lets the window system run at every chamber.
    setBusy(true);
    // Gives the controls back on every return below, including a failed write and a cancelled
    // printer dialog. Without it an early return would leave the dialog locked, as done() refuses
    // to close while busy.
    struct Idle
    {
        FrmPRNR *d;
        ~Idle() { d->setBusy(false); }
    } idle{this};

    if (const IoStatus written = WritePrintFiles(chosen, s.ManagerName); !written) {
        MsgBox(QStringLiteral("... The Chambers to Print could NOT be Written ...\n\n") +
                   written.message,
               vbExclamation,
               ReportFailureTitle(toFile    ? PrintMode::Save
                                  : preview ? PrintMode::Preview
                                            : PrintMode::Print));
        return;
    }
    LblWait->show();
    LblWait->repaint();

    // The workbook option wins over the button: Preview with the option ticked also saves, only
    // without the printer dialog.
    if (toFile) {
        s.PrintMode = PrintMode::Save;
        LblWait->setText(
            QStringLiteral("... Please, Wait ... A < Microsoft Excel > file is created ..."));
    } else if (preview) {
        s.PrintMode = PrintMode::Preview;
        LblWait->setText(QStringLiteral("... Please, Wait ..."));
    } else {
        resetWaitText();
    }

    if (!preview) {
        // Asked for a workbook too when Print was pressed.
        if (!choosePrinter(toFile))
            return;
        QPrinter &printer = CurrentPrinter();
        job.printer = &printer;
        job.copies = printer.copyCount();
        job.collate = printer.collateCopies();
    }
    // Must be read after choosePrinter, which sets the Print mode. Before that call a plain print
    // would still see the mode of the run before.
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
        // accept() ends in done(), which does nothing while m_busy is set, so the flag is cleared
        // just before. `idle` enables the controls when the method returns.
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

// The caller sets the print flags first, as the constructor reads them.
void ShowPrintDialog()
{
    FrmPRNR dialog(MainWindow());
    ShowModal(dialog);
}

} // namespace kv
