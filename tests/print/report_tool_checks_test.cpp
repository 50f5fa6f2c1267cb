// kv-report refuses what the forms refuse: a load that is no number, and a
// study whose loads were never calculated; and it leaves the program folder
// as it finds it, even one it cannot write.

#include "tests/print/print_fixture.h"

#include "common/quoted_text.h"
#include "main/calc/results_file.h"
#include "main/stats/bad_load.h"
#include "main/stats/stats_files.h"
#include "platform/workbook/xlsx_reader.h"
#include "tests/support/fifo_writer.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QUrl>

#include <cmath>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace kv::printtest {
namespace {

struct ToolRun
{
    int code = -1;
    QString out, err;
};

ToolRun Finished(QProcess &p)
{
    EXPECT_TRUE(p.waitForFinished(-1));
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

class ReportToolChecks : public PrintTest
{
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        folder.seed({QStringLiteral("Kelvara_Stats.xlsx"), QStringLiteral("KVR_SUM.xlsx")});
        WriteStudy(3);
    }

    QString workbook(const QString &kind) const { return out.filePath(kind + ".xlsx"); }

    ToolRun report(const QString &kind, const QString &programFolder = {})
    {
        QProcess p;
        p.start(QStringLiteral(KV_REPORT_TOOL),
                {programFolder.isEmpty() ? folder.path() : programFolder, kind, workbook(kind),
                 QStringLiteral("--pdf"), out.filePath(kind + ".pdf")});
        return Finished(p);
    }

    // Every file of the program folder with its bytes.
    QMap<QString, QByteArray> programFiles() const
    {
        QMap<QString, QByteArray> files;
        for (const QString &name : QDir(folder.path()).entryList(QDir::Files))
            files.insert(name, folder.readFile(name));
        return files;
    }

    // Chamber n of the study with its loads cleared, as before a calculation.
    static void ClearLoads(int n)
    {
        ChamberRecord r = ReadChamber(n);
        r.WallHeatGain = r.PLEHeatGain = r.AirHeatGain = r.ProHeatGain = 0;
        r.HourlyLoad = 0;
        ASSERT_TRUE(WriteChamber(n, r));
    }

    void expectNoReport(const QString &kind) const
    {
        EXPECT_FALSE(QFile::exists(workbook(kind))) << kind.toStdString();
        EXPECT_FALSE(QFile::exists(out.filePath(kind + ".pdf"))) << kind.toStdString();
    }

    QTemporaryDir out;
};

TEST_F(ReportToolChecks, TheStatisticsLeaveTheProgramFolderAsTheyFindIt)
{
    // A statistics form open on the folder holds its copies there, and the
    // study browser its index.
    ASSERT_TRUE(MakeStatsCopies());
    ASSERT_TRUE(ChangeToWatts());
    folder.writeFile(kStudyBrowserIndexName, "the browser's index");
    const QMap<QString, QByteArray> before = programFiles();
    ASSERT_TRUE(before.contains(kStatsResultsName));

    for (const QString &kind : {QStringLiteral("stats"), QStringLiteral("sums")}) {
        SCOPED_TRACE(kind.toStdString());
        const ToolRun r = report(kind);
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_TRUE(QFileInfo(workbook(kind)).size() > 0);
    }
    EXPECT_EQ(programFiles(), before);
}

// A program folder that cannot be written, in a mount namespace of the
// test's own: mounted read-only, or on a file system with no room left.
TEST_F(ReportToolChecks, AProgramFolderThatCannotBeWrittenStillGivesTheReports)
{
    QProcess probe;
    probe.start(QStringLiteral("unshare"), {QStringLiteral("-rm"), QStringLiteral("true")});
    if (!probe.waitForFinished(-1) || probe.exitStatus() != QProcess::NormalExit ||
        probe.exitCode() != 0)
        GTEST_SKIP() << "no mount namespace can be made here";

    struct Case
    {
        const char *what;
        // Run with the study's folder in $1, the folder to report on in $2
        // and the tool and its arguments after them.
        const char *script;
    };
    const Case cases[] = {
        {"read-only", "set -e; mount --bind \"$1\" \"$2\"; mount -o remount,bind,ro \"$2\"; "
                      "if touch \"$2/PROBE\" 2>/dev/null; then exit 97; fi; shift 2; exec \"$@\""},
        {"full", "set -e; mount -t tmpfs -o size=2m tmpfs \"$2\"; cp -r \"$1\"/. \"$2\"/; "
                 "cat /dev/zero > \"$2/FILLER\" 2>/dev/null || true; "
                 "if echo x > \"$2/PROBE\" 2>/dev/null; then exit 97; fi; shift 2; exec \"$@\""},
    };
    const QString mountPoint = out.filePath(QStringLiteral("program"));
    ASSERT_TRUE(QDir().mkpath(mountPoint));
    for (const Case &c : cases)
        for (const QString &kind : {QStringLiteral("stats"), QStringLiteral("sums")}) {
            SCOPED_TRACE(std::string(c.what) + " " + kind.toStdString());
            QFile::remove(workbook(kind));
            QProcess p;
            p.start(QStringLiteral("unshare"),
                    {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
                     QLatin1String(c.script), QStringLiteral("sh"), folder.path(), mountPoint,
                     QStringLiteral(KV_REPORT_TOOL), mountPoint, kind, workbook(kind)});
            const ToolRun r = Finished(p);
            ASSERT_NE(r.code, 97) << "the folder could still be written";
            EXPECT_EQ(r.code, 0) << r.err.toStdString();
            EXPECT_TRUE(QFileInfo(workbook(kind)).size() > 0);
        }
}

// A calculation's journal planted in the program folder that names a file
// of another user's is carried out in no part: the file stays, and so does
// the journal, which kv-report names; as kv-calc calculates nothing beside
// a calculation's journal that stays (the outputs may be half replaced),
// kv-report writes nothing from them.
TEST_F(ReportToolChecks, AJournalThatNamesAFileElsewhereIsToldAndNotCarriedOut)
{
    QTemporaryDir elsewhere;
    const QString victim = QDir(elsewhere.path()).filePath(QStringLiteral("thesis.odt"));
    {
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not ours");
    }
    const QByteArray journal = "KVSET 1\ncommit\nD - " + QUrl::toPercentEncoding(victim) + '\n';
    folder.writeFile(QStringLiteral("CALCSET.TMP"), journal);
    const ToolRun r = report(QStringLiteral("data"));
    EXPECT_EQ(r.code, 1) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(workbook(QStringLiteral("data"))));
    EXPECT_TRUE(QFile::exists(victim));
    EXPECT_EQ(folder.readFile(QStringLiteral("CALCSET.TMP")), journal);
    const QString told = QStringLiteral("%1 names %2, which is not in its own folder; "
                                        "nothing of it was carried out, and it was kept where it "
                                        "is. Ask whoever else uses this folder about it; removing "
                                        "it gives up the change it was keeping")
                             .arg(folder.file(QStringLiteral("CALCSET.TMP")), victim);
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("kv-report: ") + told + QLatin1Char('\n')))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.endsWith(QStringLiteral(": nothing written\n"))) << r.err.toStdString();
}

// A journal in the report's folder that the save cannot carry out is left
// as it is and told on stderr, once; the report is written beside it.
// Every kind, with its pages or without, first finishes or undoes what a
// killed save left in its output folder, and tells a journal that stays.
TEST_F(ReportToolChecks, AJournalThatStaysInTheOutputFolderIsTold)
{
    const QString journal = out.filePath(QStringLiteral("X.kvset~"));
    for (const QString &kind :
         {QStringLiteral("results"), QStringLiteral("stats"), QStringLiteral("sums")})
        for (const bool pdf : {false, true}) {
            SCOPED_TRACE(kind.toStdString());
            SCOPED_TRACE(pdf ? "with its PDF" : "the workbook alone");
            {
                QFile f(journal);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                f.write("damaged\n");
            }
            QStringList args = {folder.path(), kind, workbook(kind)};
            if (pdf)
                args << QStringLiteral("--pdf") << out.filePath(kind + QStringLiteral(".pdf"));
            QProcess p;
            p.start(QStringLiteral(KV_REPORT_TOOL), args);
            const ToolRun r = Finished(p);
            EXPECT_EQ(r.code, 0) << r.err.toStdString();
            EXPECT_TRUE(QFile::exists(workbook(kind)));
            EXPECT_EQ(r.err.count(journal), 1) << r.err.toStdString();
            EXPECT_TRUE(r.err.startsWith(QStringLiteral("kv-report: ") + journal))
                << r.err.toStdString();
            EXPECT_TRUE(r.err.contains(QStringLiteral("kept where it is")));
            QFile f(journal);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), QByteArray("damaged\n"));
        }
}

TEST_F(ReportToolChecks, ALoadThatIsNoNumberGivesNoWorkbook)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char *kind;
        int chamber;
        double ChamberRecord::*gain; // nullptr: the packaging gain
        double value;
        const QString &load;
    };
    const Case cases[] = {
        {"stats", 3, &ChamberRecord::WallHeatGain, nan, kWallsLoadName},
        {"stats", 1, nullptr, inf, kPackagingLoadName},
        {"sums", 3, &ChamberRecord::AirHeatGain, -inf, kInfiltrationLoadName},
        // Beyond what a Single holds, as the reports keep their figures.
        {"sums", 1, &ChamberRecord::ProHeatGain, 1e39, kProductLoadName},
        {"results", 2, &ChamberRecord::HourlyLoad, nan, kHourlyLoadName},
        {"results", 3, &ChamberRecord::ProHeatGain, 1e39, kProductLoadName},
        {"summary", 3, &ChamberRecord::PLEHeatGain, inf, kPeopleLoadName},
        {"sheet24", 1, &ChamberRecord::WallHeatGain, nan, kWallsLoadName},
        {"sheet24", 1, nullptr, -inf, kPackagingLoadName},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.load.toStdString());
        WriteStudy(3);
        if (c.gain) {
            ChamberRecord r = ReadChamber(c.chamber);
            r.*c.gain = c.value;
            ASSERT_TRUE(WriteChamber(c.chamber, r));
        } else {
            PackagingRecord p = PrintPackaging(c.chamber);
            p.PackagingHeatGain = c.value;
            ASSERT_TRUE(PackagingWorkFile().write(c.chamber, p));
        }
        const BadLoad bad{c.chamber, ReadChamber(c.chamber).SpaceName, c.load};
        const ToolRun r = report(QLatin1String(c.kind));
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.err, QStringLiteral("kv-report: ") +
                             BadLoadText(bad).replace(QLatin1Char('\r'), QLatin1Char(' ')) +
                             QStringLiteral(" (no report written)\n"));
        expectNoReport(QLatin1String(c.kind));
    }
}

// A working file the sheet is made from that cannot be read (a FIFO in its
// place, one larger than any study's) fails the report, told with its name,
// and nothing is written: never waited on, nor read as zeros. The FIFO's
// writer meets any read that opens it, so that a read that opened it as a
// plain file would not wait either, but make a sheet of zeros and fail the
// case.
TEST_F(ReportToolChecks, AWorkingFileThatCannotBeReadGivesNoSheet)
{
    for (const QString &name : {kAirTempsFileName, kChamberFileName, kPackagingFileName}) {
        for (const bool pipe : {true, false}) {
            SCOPED_TRACE(name.toStdString() + (pipe ? " a pipe" : " too large"));
            WriteStudy(3);
            const QString path = folder.file(name);
            const QByteArray native = QFile::encodeName(path);
            if (pipe) {
                ASSERT_TRUE(QFile::remove(path));
                ASSERT_TRUE(test::MakeFifo(path));
            } else {
                ASSERT_EQ(::truncate(native.constData(), ReadBound(WorkFileKind(name)) + 1), 0);
            }
            const ToolRun r = report(QStringLiteral("sheet24"));
            EXPECT_EQ(r.code, 1);
            EXPECT_TRUE(r.err.startsWith(QStringLiteral("kv-report: ") + path))
                << r.err.toStdString();
            expectNoReport(QStringLiteral("sheet24"));
            ASSERT_TRUE(QFile::remove(path));
        }
    }
}

// A unit file that is there but cannot be taken (a FIFO, one larger than
// any, junk) stops every report that takes its unit from it, told with its
// name, and nothing is written: never taken as a folder with no unit set.
TEST_F(ReportToolChecks, AUnitFileThatCannotBeTakenGivesNoReport)
{
    const QString path = folder.file(QStringLiteral("EXTRAS.DEF"));
    const QByteArray native = QFile::encodeName(path);
    for (const char *what : {"a pipe", "too large", "junk"}) {
        for (const QString &kind : {QStringLiteral("stats"), QStringLiteral("sheet24")}) {
            SCOPED_TRACE(std::string(what) + " " + kind.toStdString());
            QFile::remove(path);
            if (what == std::string("a pipe")) {
                ASSERT_TRUE(test::MakeFifo(path));
            } else if (what == std::string("too large")) {
                folder.writeFile(QStringLiteral("EXTRAS.DEF"), "\"Kw\"\r\n");
                ASSERT_EQ(::truncate(native.constData(), ReadBound(ReadKind::QuotedText) + 1), 0);
            } else {
                folder.writeFile(QStringLiteral("EXTRAS.DEF"), QByteArray("Kw\0\x7f\x01\"x", 7));
            }
            const ToolRun r = report(kind);
            EXPECT_EQ(r.code, 1) << r.out.toStdString();
            EXPECT_TRUE(r.err.startsWith(QStringLiteral("kv-report: ") + path))
                << r.err.toStdString();
            expectNoReport(kind);
        }
    }
    QFile::remove(path);
}

// A results or data workbook of more chambers than it holds is refused
// before any work: ahead of the check of the loads and of the template,
// neither of which is looked at.
TEST_F(ReportToolChecks, AStudyOfMoreChambersThanAWorkbookHoldsIsRefusedAtOnce)
{
    WriteStudy(1500);
    ClearLoads(1);
    for (const QString &name : kTemplates)
        QFile::remove(folder.file(name));
    for (const QString &kind : {QStringLiteral("results"), QStringLiteral("data")}) {
        SCOPED_TRACE(kind.toStdString());
        const ToolRun r = report(kind);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.err, QStringLiteral("kv-report: a %1 workbook holds at most 1,024 chambers, a "
                                        "page each (a sheet holds at most 1,023 page breaks); the "
                                        "study in %2 has 1,500: nothing written\n")
                             .arg(kind, folder.path()));
        expectNoReport(kind);
    }
    // The summary prints 29 chambers a page: the same study is only told
    // what it lacks.
    const ToolRun summary = report(QStringLiteral("summary"));
    EXPECT_EQ(summary.code, 3);
    EXPECT_TRUE(summary.err.contains(QLatin1String("is not calculated")))
        << summary.err.toStdString();
}

// Every kind names the project manager stored with the study, as the forms
// do before a name is confirmed in the list.
TEST_F(ReportToolChecks, EveryKindNamesTheStudysManager)
{
    const QString line = QStringLiteral("Project Manager : ") + kManager;
    const struct
    {
        const char *kind;
        int row, col;
        QString printed;
    } cases[] = {
        {"results", 1, 1, line},   {"summary", 1, 1, QStringLiteral("Μελετητής : ") + kManager},
        {"data", 1, 1, line},      {"sheet24", 1, 1, line},
        {"stats", 2, 8, kManager}, {"sums", 1, 1, line},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        const ToolRun r = report(QLatin1String(c.kind));
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        const Result<xl::Workbook> book = xl::ReadXlsx(workbook(QLatin1String(c.kind)));
        ASSERT_TRUE(book) << book.message().toStdString();
        EXPECT_EQ(book->sheet(0).value(c.row, c.col), xl::CellValue(c.printed));
    }
}

// Every file written is named, the workbook and the PDF; the group sums are
// those the group sums form gives as it opens, and say so.
TEST_F(ReportToolChecks, EveryFileWrittenIsNamedAndTheSumsSayTheirHours)
{
    for (const QString &kind : {QStringLiteral("results"), QStringLiteral("data"),
                                QStringLiteral("stats"), QStringLiteral("sums")}) {
        SCOPED_TRACE(kind.toStdString());
        const ToolRun r = report(kind);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.endsWith(workbook(kind) + QStringLiteral(" written\n") +
                                   out.filePath(kind + ".pdf") + QStringLiteral(" written\n")))
            << r.out.toStdString();
        if (kind == QLatin1String("sums")) {
            EXPECT_TRUE(r.out.startsWith(QStringLiteral("sums: 3 chambers, ")) &&
                        r.out.contains(QStringLiteral(
                            ", 10 % increment, 20 running hours, 100 % concurrency\n")))
                << r.out.toStdString();
            const Result<xl::Workbook> book = xl::ReadXlsx(workbook(kind));
            ASSERT_TRUE(book) << book.message().toStdString();
            EXPECT_EQ(xl::NumberOf(book->sheet(0).value(52, 2)), 10.0);
            EXPECT_EQ(xl::NumberOf(book->sheet(0).value(53, 2)), 20.0);
        }
    }
}

// An output goes into a folder that is there: none is made, and a missing
// one (or a file in its place) is a command line that cannot be followed.
TEST_F(ReportToolChecks, AnOutputWhoseFolderIsMissingIsRefusedBeforeAnyWork)
{
    ASSERT_TRUE(ReplaceFileContents(out.filePath(QStringLiteral("plain")), "x"));
    const struct
    {
        const char *folder;
        bool pdfOnly; // the workbook's folder is there, the PDF's is not
    } cases[] = {{"missing", false}, {"plain", false}, {"missing", true}};
    for (const QString &kind : {QStringLiteral("results"), QStringLiteral("sums")}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(kind.toStdString() + " " + c.folder + (c.pdfOnly ? " pdf" : ""));
            const QString place = out.filePath(QLatin1String(c.folder));
            const QString book = c.pdfOnly ? workbook(kind) : place + QStringLiteral("/R.xlsx");
            const QString pdf = place + QStringLiteral("/R.pdf");
            const QMap<QString, QByteArray> before = programFiles();
            QProcess p;
            p.start(QStringLiteral(KV_REPORT_TOOL),
                    {folder.path(), kind, book, QStringLiteral("--pdf"), pdf});
            const ToolRun r = Finished(p);
            EXPECT_EQ(r.code, 2);
            EXPECT_EQ(r.err, QStringLiteral("kv-report: the folder of %1 cannot be opened: %2 is "
                                            "no folder\n")
                                 .arg(c.pdfOnly ? pdf : book, place));
            EXPECT_TRUE(r.out.isEmpty());
            EXPECT_FALSE(QFileInfo(out.filePath(QStringLiteral("missing"))).exists());
            EXPECT_FALSE(QFile::exists(workbook(kind)));
            EXPECT_EQ(programFiles(), before);
        }
    }
}

TEST_F(ReportToolChecks, AStudyNotCalculatedIsToldAndNotPrinted)
{
    const QString notCalculated = QStringLiteral("kv-report: the study in ") + folder.path() +
                                  QStringLiteral(" is not calculated: chamber %1 < %2 > has no "
                                                 "loads yet (run kv-calc first)\n");
    const QStringList loadReports = {QStringLiteral("results"), QStringLiteral("summary"),
                                     QStringLiteral("sheet24"), QStringLiteral("stats"),
                                     QStringLiteral("sums")};
    for (int n = 1; n <= 3; ++n)
        ClearLoads(n);
    for (const QString &kind : loadReports) {
        SCOPED_TRACE(kind.toStdString());
        const ToolRun r = report(kind);
        EXPECT_EQ(r.code, 3);
        EXPECT_EQ(r.err, notCalculated.arg(1).arg(QStringLiteral("CHAMBER 1")));
        expectNoReport(kind);
    }
    // The chamber data need no calculation.
    EXPECT_EQ(report(QStringLiteral("data")).code, 0);

    // A chamber added after the calculation; the sheet prints chamber 1 only.
    WriteStudy(3);
    ClearLoads(3);
    const QString third = ReadChamber(3).SpaceName.trimmed();
    for (const QString &kind : loadReports) {
        SCOPED_TRACE(kind.toStdString());
        const ToolRun r = report(kind);
        if (kind == QLatin1String("sheet24")) {
            EXPECT_EQ(r.code, 0) << r.err.toStdString();
            continue;
        }
        EXPECT_EQ(r.code, 3);
        EXPECT_EQ(r.err, notCalculated.arg(3).arg(third));
        expectNoReport(kind);
    }

    // A results record for every chamber: the calculation found no load in
    // chamber 3, and the reports print its zeros.
    QByteArray results;
    for (int n = 1; n <= 3; ++n)
        results += EncodeResultsRecord(ResultsRecordFor(n, ReadChamber(n)));
    ASSERT_TRUE(ReplaceKeptFileContents(ResultsFilePath(), results));
    for (const QString &kind : loadReports) {
        SCOPED_TRACE(kind.toStdString());
        const ToolRun r = report(kind);
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
    }
}

} // namespace
} // namespace kv::printtest
