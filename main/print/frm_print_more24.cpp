/*
 * Prints, previews or saves as a workbook the calculation sheet of one chamber, with figures taken
 * from the results form that opened the dialog. Ticking the workbook option turns the printer
 * choice off and asks for a file name. OK and Preview share one run: it settles the output file,
 * marks the dialog busy, sets the print mode and hands a job to the report. The figures are read
 * at that moment, so they are those the results form shows then. The study path, print mode and
 * output name live in state shared with the rest of the program.
 */
#include "main/print/frm_print_more24.h"

#include "common/common_state.h"
#include "common/number_text.h"
#include "common/paths.h"
#include "common/widgets/blk_pbar.h"
#include "common/widgets/form_helpers.h"
#include "main/print/print_state.h"
#include "main/print/report_frame.h"
#include "main/records/chamber_record.h"
#include "main/results/frm_res_more_than_24.h"
#include "main/state/program_state.h"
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
#include <QPrinter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>

namespace kv {

namespace {

// The path without the extension of its file part.
QString WithoutExtension(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    // A dot counts only after the last slash: "C:/Jobs/plan.xls" gives "C:/Jobs/plan", while
    // "C:/My.Jobs/plan" stays whole. With neither character both positions are -1 and the path is
    // returned as it is.
    const qsizetype dot = path.lastIndexOf(u'.');
    return dot > slash ? path.left(dot) : path;
}

} // namespace

FrmPRINTMore24::FrmPRINTMore24(FrmResMoreThan24 *source, QWidget *parent)
    : PrintDialogBase(parent), m_source(source)
{
    setObjectName(QStringLiteral("FrmPRINTMore24"));
    setWindowTitle(
        QStringLiteral("PRINTING RESULTS - Time for Cooling the Product : MORE than 24 Hours"));

    LblWhich1 = named(new QLabel(QStringLiteral("PRINT CALCULATION \"SHEET\" FOR CHAMBER No : ")),
                      "LblWhich1");
    LblWhich2 = named(new QLabel, "LblWhich2");
    QFont bold = LblWhich1->font();
    bold.setBold(true);
    LblWhich1->setFont(bold);
    LblWhich2->setFont(bold);
    LblWhich2->setMinimumWidth(40);

    makePrinterBox(QStringLiteral("< DIRECTION > OF PRINTING"));
    Cbo_Printers->setMinimumWidth(240);
    makeExcelOption();
    Label5 = named(new QLabel(QStringLiteral("Όνομα Αρχείου")), "Label5");
    Label5->hide();
    Txt21 = named(new QLineEdit, "Txt21");
    Txt21->setEnabled(false);
    Txt21->setMinimumWidth(300);
    Cmd3 = named(new QPushButton(QStringLiteral("...")), "Cmd3");
    Cmd3->setEnabled(false);
    // Buttons in a dialog are auto-default unless told otherwise; this keeps Enter from opening
    // the file question.
    Cmd3->setAutoDefault(false);
    // Built after the helper calls above, because it places their widgets beside the ones made
    // here.
    auto *direction = new QGridLayout(Frame2);
    direction->addWidget(Label6, 0, 0);
    direction->addWidget(Cbo_Printers, 0, 1, 1, 2);
    direction->addWidget(Chk_XL, 1, 0, 1, 3);
    direction->addWidget(Label5, 2, 0);
    direction->addWidget(Txt21, 2, 1);
    direction->addWidget(Cmd3, 2, 2);
    direction->setColumnStretch(1, 1);

    makeWaitLabel(QStringLiteral("... PLEASE WAIT ..."), false);

    makeManagerButton(QStringLiteral(" Select the Name of the \"Project Manager\" "));
    makeRunButtons(QStringLiteral("  Close  "), QStyle::SP_DialogCloseButton);
    setBusyArea(Frame2);
    setWorkbookQuestions(
        QStringLiteral("... A file of < Microsoft Excel > will be created ...\n"),
        QStringLiteral(" >, already exists ...\n... DO YOY WANT TO REPLACE IT ?? ...\n"));
    // Esc with a modifier (but Shift) is left to the dialog, which closes only on Esc alone.
    m_plainEscapeOnly = true;

    auto *which = new QHBoxLayout;
    which->addWidget(LblWhich1);
    which->addWidget(LblWhich2);
    which->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Cmd_Client);
    buttons->addStretch(1);
    buttons->addWidget(CmdOK);
    buttons->addWidget(CmdPreview);
    buttons->addWidget(CmdCANCEL);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(14, 14, 14, 14);
    outer->addLayout(which);
    outer->addWidget(Frame2);
    outer->addWidget(LblWait);
    outer->addWidget(BLKpbar1);
    outer->addStretch(1);
    outer->addLayout(buttons);

    connectRunButtons();
    connect(Cmd3, &QPushButton::clicked, this, &FrmPRINTMore24::Cmd3_Click);

    // Load.
    fitBelowDataToolbar();
    ProgramState &s = State();
    // The path is saved and put back around OnlyTheFileName, so StudyPath comes out unchanged
    // whatever that call does to its first argument.
    s.PrevStudyPath = s.StudyPath;
    OnlyTheFileName(s.StudyPath, s.BareStudyName);
    s.StudyPath = s.PrevStudyPath;
    // Without a study the box stays empty, rather than showing a bare folder as if it were a file.
    Txt21->setText(s.StudyPath.isEmpty() ? QString() : ReportsFolder() + s.BareStudyName);
    // Without a results form the chamber number stays blank.
    if (m_source)
        LblWhich2->setText(
            TrimStr(static_cast<long long>(std::nearbyint(CeeDbl(m_source->LblSpaceNo->text())))));
    showDefaultPrinter();
    TakeStudyManagerName();
}

// Asks for the workbook and keeps the answer in two places: the file name in m_textLine, which
// tells the callers that a choice exists, and the full path in Txt21, from which the output path
// is made. A cancelled question changes neither, so an earlier choice survives it.
QString FrmPRINTMore24::WhichFile()
{
    const QString chosen = askWorkbookPath();
    if (!chosen.isEmpty()) {
        QString drive, dir, file;
        S_FileData(chosen, drive, dir, file);
        m_textLine = file;
        // The name chosen is the name the sheet is saved under.
        Txt21->setText(chosen);
    }
    return chosen;
}

void FrmPRINTMore24::Chk_XL_Click()
{
    if (Chk_XL->isChecked()) {
        Label6->setEnabled(false);
        Cbo_Printers->setEnabled(false);
        Label5->show();
        Txt21->setEnabled(true);
        // Enabled but read-only: the path can be selected and copied, and changes only through the
        // file question.
        Txt21->setReadOnly(true);
        Cmd3->setEnabled(true);
        WhichFile();
        // True only when no file has been chosen so far. Cancelling with an earlier name in place
        // leaves the option ticked.
        if (m_textLine.isEmpty()) {
            Chk_XL->setChecked(false);
            // setChecked emits no clicked signal, so the method is called again by hand. The box
            // is now off, so that call takes the other branch and goes no deeper.
            Chk_XL_Click();
        }
    } else {
        Label6->setEnabled(true);
        Cbo_Printers->setEnabled(true);
        Label5->hide();
        Txt21->setEnabled(false);
        Cmd3->setEnabled(false);
        // No workbook is made now: the words that one is go.
        LblWait->hide();
    }
}

void FrmPRINTMore24::Cmd3_Click()
{
    WhichFile();
    // As in Chk_XL_Click, the option falls back to the printer only when there is no name at all,
    // not at each cancelled question.
    if (m_textLine.isEmpty()) {
        Chk_XL->setChecked(false);
        Chk_XL_Click();
    }
}

Sheet24Input FrmPRINTMore24::sheetInput() const
{
    const ProgramState &s = State();
    // The number comes back from the label's text, the one place where this dialog keeps it.
    const int n = static_cast<int>(std::nearbyint(CeeDbl(LblWhich2->text())));
    Sheet24Input in = ReadSheet24Input(n, s.ManagerName, s.StudyPath);
    if (m_source) {
        // The form's figures replace those just read for the chamber. The auxiliary amount is
        // taken off here: 120 with 20 in the box gives 100. Without a form the figures read above
        // stand.
        in.restEnergy = CeeDbl(m_source->LblRESTEnergy->text()) - CeeDbl(m_source->TxtAUXI->text());
        in.increment = CeeDbl(m_source->TxtPerCnt->text());
        in.hours = CeeDbl(m_source->TxtHours->text());
    }
    return in;
}

bool FrmPRINTMore24::excelFileChecks(bool &toFile, QString &outputPath)
{
    ProgramState &s = State();
    // isHidden asks about the box itself, so a tick left on a box that has been hidden does not
    // lead to a file.
    toFile = !Chk_XL->isHidden() && Chk_XL->isChecked();
    // Nothing to confirm for the printer or the screen; outputPath stays as the caller gave it.
    if (!toFile)
        return true;
    return confirmWorkbook(
        [&] {
            // The extension is dropped before the output path is built: "C:/Jobs/plan.xls" is
            // passed on as "C:/Jobs/plan".
            PrintVars().OutputFileName = WithoutExtension(Txt21->text().trimmed());
            return Sheet24OutputPath(PrintVars().OutputFileName, s.StudyPath);
        },
        outputPath);
}

void FrmPRINTMore24::CmdOK_Click()
{
    runSheet(false);
}

void FrmPRINTMore24::CmdPreview_Click()
{
    runSheet(true);
}

// The run behind both buttons. Once the dialog is marked busy, each way out has to call
// setBusy(false), or the m_busy test would turn away every later click.
void FrmPRINTMore24::runSheet(bool preview)
{
    if (!State().PrintByExcel || m_busy)
        return;
    ProgramState &s = State();
    bool toFile = false;
    QString outputPath;
    // Comes before the busy mark and the wait text, so a refused replacement leaves the dialog as
    // it was.
    if (!excelFileChecks(toFile, outputPath))
        return;
    setBusy(true);
    LblWait->show();
    // Painted at once, as the work below holds up the event loop.
    LblWait->repaint();
    if (toFile) {
        s.PrintMode = PrintMode::Save;
        LblWait->setText(
            preview
                ? QStringLiteral("... Please Wait ... Creation  of < Microsoft Excel > File ...")
                : QStringLiteral("... Please, Wait ... Creation of < Microsoft Excel > File ..."));
    } else {
        // The mode is the same for both buttons when no file is made. What sets them apart is the
        // job: OK passes a printer with its copies, Preview passes no printer and 0 copies.
        s.PrintMode = PrintMode::Preview;
        if (preview)
            LblWait->setText(QStringLiteral("... Please, Wait ..."));
        else
            resetWaitText();
    }
    if (preview) {
        PrintSheet_By_Excel(s.PrintMode, nullptr, 0, true, outputPath);
        setBusy(false);
        return;
    }
    if (!choosePrinter(toFile)) {
        setBusy(false);
        return;
    }
    // Taken after choosePrinter, so the copies and collation are those of the printer just
    // settled.
    QPrinter &printer = CurrentPrinter();
    PrintSheet_By_Excel(s.PrintMode, &printer, printer.copyCount(), printer.collateCopies(),
                        outputPath);
    ApplyChosenPrinter();
    LblWait->hide();
    LblWait->repaint();
    setBusy(false);
}

void FrmPRINTMore24::PrintSheet_By_Excel(PrintMode printMode, QPrinter *printer, int copies,
                                         bool collate, const QString &outputPath)
{
    PrintJob job;
    job.mode = printMode;
    job.printer = printer;
    job.copies = copies;
    job.collate = collate;
    job.outputPath = outputPath;
    const ReportOutcome o = RunSheet24Report(sheetInput(), job, {this, LblWait, nullptr});
    // Brings the dialog back to the front after a finished print or preview. A saved file, or any
    // other outcome, leaves the focus where it is.
    if (o == ReportOutcome::Done && printMode != PrintMode::Save)
        activateWindow();
    // Hidden whatever the outcome, and the preview path in runSheet relies on this, as it does not
    // hide the label itself.
    LblWait->hide();
}

} // namespace kv
