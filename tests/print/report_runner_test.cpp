// The report runner: every report fails in one way, in its own words, and
// takes the print working file with it only where the report uses one.

#include "tests/print/print_fixture.h"

#include "common/widgets/blk_pbar.h"
#include "main/print/report_runner.h"
#include "main/print/reports/stats_report_build.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QWidget>

namespace kv::printtest {
namespace {

using ReportRunner = PrintTest;

// One row for each job kind. Both table-driven tests walk all the rows, so a kind added here is
// tried with a failing fill and with a missing template.
struct KindCase
{
    JobKind kind;
    // Copied into the job. It also decides what a failed fill must leave: true means the print
    // working file is gone afterwards, false means it is still there.
    bool usesPrintFile;
    QString templateName;
    QString missing, missingTitle; // the missing template
    // notMade ends with its own separator, "\n\n" or "\r", because the workbook's reason is joined
    // straight onto it.
    QString notMade, title;        // a fill that fails: its prompt starts so
};

// No spreadsheet program takes part: the titles say what failed.
const QString kDialogTitle = QStringLiteral("PRINTING IS NOT POSSIBLE");
const QString kSaveTitle = QStringLiteral("SAVING THE REPORT IS NOT POSSIBLE");
const QString kFormsTitle = QStringLiteral("A T T E N T I O N");

// The prompts look alike but differ in capitals and wording ("a Critical File", "A critical file",
// "A Critical Files"). The tests compare them as they stand, so they cannot be merged into one
// constant.
const KindCase kKinds[] = {
    {JobKind::Results, true, QStringLiteral("Kelvara_RS.xlsx"),
     QStringLiteral("... a Critical File is MISSING ..."), kDialogTitle,
     QStringLiteral("... The Report could NOT be Made ...\n\n"), kSaveTitle},
    {JobKind::Sheet24, true, QStringLiteral("Kelvara_Sheet.xlsx"),
     QStringLiteral("... A critical file is MISSING ..."), kDialogTitle,
     QStringLiteral("... The Sheet could NOT be Made ...\n\n"), kSaveTitle},
    {JobKind::Statistics, false, kStatsTemplateName,
     QStringLiteral("... A Critical Files is missing ..."),
     QStringLiteral("... PRINTING IS NOT POSSIBLE !..."),
     QStringLiteral("... The Report could not be made ...\r"), kFormsTitle},
    {JobKind::GroupSums, false, kSumsTemplateName,
     QStringLiteral("... A critical File is MISSING ..."), kDialogTitle,
     QStringLiteral("... The Report could not be made ...\r"), kFormsTitle},
};

// A form with its wait label up and its progress bar.
struct Form
{
    // Both widgets are shown first, so a later isHidden() is true only if the run hid them.
    Form()
    {
        wait->show();
        bar->show();
        form.show();
    }
    // Must stay the first member: wait and bar take its address as their parent while they are
    // initialised, and it deletes them when it goes.
    QWidget form;
    QLabel *wait = new QLabel(QStringLiteral("... Please, Wait ..."), &form);
    BLKpbar *bar = new BLKpbar(&form);
    ReportView view() { return {&form, wait, bar}; }
};

TEST_F(ReportRunner, AFailedFillIsToldInTheReportsOwnWords)
{
    folder.seed({kStatsTemplateName, kSumsTemplateName});
    for (const KindCase &c : kKinds) {
        SCOPED_TRACE(c.templateName.toStdString());
        // Written again for each row, since a row that uses the file expects the run before it to
        // have removed it.
        folder.writeFile(kPrintFileName, "chosen chambers");
        Form f;
        PrintJob job;
        job.kind = c.kind;
        job.usesPrintFile = c.usesPrintFile;
        job.mode = PrintMode::Save;
        job.outputPath = folder.file(QStringLiteral("never.xlsx"));
        // Starts at a value the fill never sets, so finding 7 at the end proves that the fill ran.
        int steps = -1;
        const ReportFill fill = [&](xl::ReportWorkbook &book, const ReportProgressBar &bar) {
            // The length is set through the runner's bar and read back from the form's widget,
            // which shows that the two are connected.
            bar.begin(7);
            steps = f.bar->Max();
            // Asking for a sheet that is not there makes the fill return false and leaves the
            // reason in the workbook. For Sheet24 the prompt becomes "... The Sheet could NOT be
            // Made ...", a blank line, then that reason.
            return book.activate(QStringLiteral("no such sheet"));
        };
        test::ScriptedMsgBox boxes;
        boxes.expect(c.notMade + QStringLiteral("the workbook has no sheet \"no such sheet\""));
        EXPECT_EQ(RunReport(job, fill, f.view()), ReportOutcome::Failed);
        boxes.verifyDone();
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_TRUE(boxes.first().prompt.startsWith(c.notMade));
        EXPECT_EQ(boxes.first().title, c.title);
        EXPECT_EQ(steps, 7);
        EXPECT_TRUE(f.wait->isHidden());
        EXPECT_TRUE(f.bar->isHidden());
        // Results and Sheet24 expect the file gone, Statistics and GroupSums expect it kept.
        EXPECT_EQ(QFile::exists(PrintFilePath()), !c.usesPrintFile);
        EXPECT_FALSE(QFile::exists(job.outputPath));
    }
}

TEST_F(ReportRunner, AMissingTemplateIsToldAndTouchesNothing)
{
    for (const KindCase &c : kKinds) {
        SCOPED_TRACE(c.templateName.toStdString());
        // The result is not checked: a template that was never in the folder serves the case just
        // as well.
        QFile::remove(folder.file(c.templateName));
        folder.writeFile(kPrintFileName, "chosen chambers");
        Form f;
        PrintJob job;
        job.kind = c.kind;
        job.usesPrintFile = c.usesPrintFile;
        bool filled = false;
        const ReportFill fill = [&](xl::ReportWorkbook &, const ReportProgressBar &) {
            filled = true;
            return true;
        };
        test::ScriptedMsgBox boxes;
        boxes.expect(c.missing);
        // NotMade, unlike Failed, means the run stopped before the fill was called, which the flag
        // confirms below.
        EXPECT_EQ(RunReport(job, fill, f.view()), ReportOutcome::NotMade);
        boxes.verifyDone();
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.first().prompt, c.missing);
        EXPECT_EQ(boxes.first().title, c.missingTitle);
        EXPECT_FALSE(filled);
        EXPECT_TRUE(f.wait->isHidden());
        // The chambers chosen stay for another try.
        EXPECT_TRUE(QFile::exists(PrintFilePath()));
    }
}

TEST_F(ReportRunner, ASaveWithoutAFileSavesNothingAndSaysNothing)
{
    folder.seed({kStatsTemplateName});
    Form f;
    PrintJob job;
    job.kind = JobKind::Statistics;
    job.mode = PrintMode::Save;
    bool prepared = false;
    job.prepareSave = [&](xl::ReportWorkbook &book) {
        prepared = true;
        return book.ok();
    };
    // An empty name stands for a user who chose no file. The run then ends as Cancelled, not
    // Failed, and shows no box.
    job.chooseOutput = [] { return QString(); };
    const ReportFill fill = [](xl::ReportWorkbook &book, const ReportProgressBar &) {
        return book.ok();
    };
    test::ScriptedMsgBox boxes;
    EXPECT_EQ(RunReport(job, fill, f.view()), ReportOutcome::Cancelled);
    EXPECT_TRUE(boxes.shown().empty());
    // The preparation runs even when no file is chosen in the end, so it must not count on a save
    // following.
    EXPECT_TRUE(prepared);
    EXPECT_TRUE(f.wait->isHidden());

    // With a file, the same job saves it.
    const QString out = folder.file(QStringLiteral("XLFiles/stats.xlsx"));
    job.chooseOutput = [out] { return out; };
    EXPECT_EQ(RunReport(job, fill, f.view()), ReportOutcome::Done);
    // The job started with no output path: the runner stores the chosen one in it, so a job is
    // changed by its run.
    EXPECT_EQ(job.outputPath, out);
    EXPECT_TRUE(QFile::exists(out));
    EXPECT_TRUE(boxes.shown().empty());
}

// A journal in the report's folder that the save cannot carry out stays as
// it is, and the save that goes on beside it says so.
TEST_F(ReportRunner, ASaveBesideAJournalThatStaysSaysSo)
{
    folder.seed({kStatsTemplateName});
    const QString out = folder.file(QStringLiteral("XLFiles/stats.xlsx"));
    const QString journal = folder.file(QStringLiteral("XLFiles/X.kvset~"));
    ASSERT_TRUE(QDir().mkpath(folder.file(QStringLiteral("XLFiles"))));
    folder.writeFile(QStringLiteral("XLFiles/X.kvset~"), "damaged\n");
    Form f;
    PrintJob job;
    job.kind = JobKind::Statistics;
    job.mode = PrintMode::Save;
    job.outputPath = out;
    const ReportFill fill = [](xl::ReportWorkbook &book, const ReportProgressBar &) {
        return book.ok();
    };
    test::ScriptedMsgBox boxes;
    // Only part of the prompt is scripted here; the words after the journal's path are checked
    // separately below.
    boxes.expect(QStringLiteral("!!  Files left by a stopped Program could NOT be cleared  !!\r") +
                 journal);
    // The warning does not change the outcome: the report is still saved and counts as Done.
    EXPECT_EQ(RunReport(job, fill, f.view()), ReportOutcome::Done);
    boxes.verifyDone();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown().back().prompt.contains(QStringLiteral("kept where it is")));
    EXPECT_TRUE(QFile::exists(out));
    EXPECT_EQ(folder.readFile(QStringLiteral("XLFiles/X.kvset~")), QByteArray("damaged\n"));
}

} // namespace
} // namespace kv::printtest
