// Saved reports: their names, what the layer's reader and LibreOffice read
// back from them, their printed pages, and saves that fail.

#include "tests/print/print_fixture.h"

#include "common/file_io.h"
#include "common/folder_sweep.h"
#include "platform/workbook/print/sheet_printing.h"
#include "platform/workbook/xlsx_reader.h"
#include "platform/workbook/xlsx_writer.h"
#include "tests/support/fifo_writer.h"
#include "tests/support/kill_at_step.h"
#include "tests/support/leftovers.h"
#include "tests/support/libreoffice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <sys/stat.h>
#include <utility>

namespace kv::printtest {
namespace {

using ReportFiles = PrintTest;

struct Made
{
    ReportKind kind;
    int chambers;
    int pages; // printed
};

const Made kReports[] = {
    {ReportKind::Results, 5, 5},
    {ReportKind::Summary, 59, 3},
    {ReportKind::Data, 5, 5},
    {ReportKind::Sheet24, 2, 1},
};

const char *NameOf(ReportKind kind)
{
    switch (kind) {
    case ReportKind::Results:
        return "results";
    case ReportKind::Summary:
        return "summary";
    case ReportKind::Data:
        return "data";
    case ReportKind::Sheet24:
        return "sheet24";
    }
    return "";
}

xl::ReportWorkbook Make(const Made &m)
{
    WriteStudy(m.chambers);
    xl::ReportWorkbook book;
    EXPECT_EQ(OpenReportTemplate(m.kind, TemplatePassword(), book), TemplateProblem::None);
    Sheet24Input sheet = ReadSheet24Input(1, kManager, QStringLiteral("/s/Plant 3.KVT"));
    sheet.restEnergy = 104003.25;
    sheet.increment = 10;
    sheet.hours = 44;
    EXPECT_TRUE(
        FillReport(m.kind, book, StudyInput(kManager, UnitFlagsOf(LoadUnit::Watts)), sheet));
    return book;
}

// The fields of one CSV line (quotes as LibreOffice writes them).
QStringList CsvFields(const QString &line)
{
    QStringList out;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == u'"' && i + 1 < line.size() && line[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            out.append(field);
            field.clear();
        } else {
            field += c;
        }
    }
    out.append(field);
    return out;
}

TEST_F(ReportFiles, TheNamesOfSavedReports)
{
    const QString ascii = studies + QStringLiteral("ASCII/");
    struct Case
    {
        ReportKind kind;
        QString output, study, expected;
    };
    const Case cases[] = {
        {ReportKind::Results, QStringLiteral("/out/Cold"), QString(),
         QStringLiteral("/out/Cold_R.xlsx")},
        {ReportKind::Results, QStringLiteral("Cold"), QString(), ascii + "Cold_R.xlsx"},
        {ReportKind::Results, QString(), QStringLiteral("/d/Studies/Plant 3.KVT"),
         ascii + "Plant 3_R.xlsx"},
        {ReportKind::Results, QString(), QString(), ascii + "_R.xlsx"},
        {ReportKind::Summary, QString(), QStringLiteral("/d/Plant 3.mdt"),
         ascii + "Plant 3_RS.xlsx"},
        {ReportKind::Data, QString(), QStringLiteral("/d/Plant 3.KVT"), ascii + "Plant 3_D.xlsx"},
        {ReportKind::Data, QStringLiteral("Report.XLS"), QString(), ascii + "Report.XLS_D.xlsx"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReportOutputPath(c.kind, c.output, c.study), c.expected)
            << c.output.toStdString() << " " << c.study.toStdString();

    EXPECT_EQ(Sheet24OutputPath(QString(), QStringLiteral("/d/Plant 3.KVT")),
              ascii + "Plant 3_BSheet.xlsx");
    EXPECT_EQ(Sheet24OutputPath(QString(), QString()), ascii + "_BSheet.xlsx");
    EXPECT_EQ(Sheet24OutputPath(QStringLiteral("/out/Sheet"), QString()),
              QStringLiteral("/out/Sheet_BSheet.xlsx"));
    EXPECT_EQ(Sheet24OutputPath(QStringLiteral("Sheet"), QStringLiteral("/d/Plant 3.KVT")),
              ascii + "Plant 3_BSheet.xlsx");

    // A reports folder copied from Windows in another letter case is used.
    QDir().mkpath(studies + QStringLiteral("Ascii"));
    EXPECT_EQ(ReportsFolder(), studies + QStringLiteral("Ascii/"));
    // Without a studies folder setting: the default studies folder.
    QFile::remove(folder.file(QStringLiteral("~veltra.fst")));
    EXPECT_EQ(ReportsFolder(), folder.path() + QStringLiteral("/KVFiles/Ascii/"));
}

TEST_F(ReportFiles, TemplatesAreFoundByTheirNameInAnyLetterCase)
{
    EXPECT_EQ(FindTemplate(ReportKind::Data), folder.file(QStringLiteral("KVMINO_D.xlsx")));
    QFile::rename(folder.file(QStringLiteral("KVMINO_D.xlsx")),
                  folder.file(QStringLiteral("KVMINO_D.XLS")));
    EXPECT_EQ(FindTemplate(ReportKind::Data), folder.file(QStringLiteral("KVMINO_D.XLS")));
    QFile::remove(folder.file(QStringLiteral("KVMINO_D.XLS")));
    EXPECT_TRUE(FindTemplate(ReportKind::Data).isEmpty());
    xl::ReportWorkbook book;
    EXPECT_EQ(OpenReportTemplate(ReportKind::Data, TemplatePassword(), book),
              TemplateProblem::Missing);

    // What is no file under the name is told as what it is, never as a
    // template not in the folder.
    const QString path = folder.file(QStringLiteral("KVMINO_D.xlsx"));
    const struct
    {
        const char *what;
        const char *told;
    } standIns[] = {{"a folder", "is a folder"},
                    {"a pipe", "is not a plain file (a pipe)"},
                    {"a link to nothing", "is a link to a file that does not exist"}};
    for (const auto &c : standIns) {
        SCOPED_TRACE(c.what);
        const std::string what = c.what;
        if (what == "a folder")
            ASSERT_TRUE(QDir().mkdir(path));
        else if (what == "a pipe")
            ASSERT_TRUE(test::MakeFifo(path));
        else
            ASSERT_TRUE(QFile::link(folder.file(QStringLiteral("none.xlsx")), path));
        EXPECT_EQ(OpenReportTemplate(ReportKind::Data, TemplatePassword(), book),
                  TemplateProblem::Unreadable);
        EXPECT_TRUE(book.error().contains(path + QLatin1Char(' ') + QLatin1String(c.told)))
            << book.error().toStdString();
        if (what == "a folder")
            ASSERT_TRUE(QDir().rmdir(path));
        else
            ASSERT_TRUE(QFile::remove(path));
    }

    // A file of that name that is no workbook, or a password that does not
    // open the template.
    folder.writeFile(QStringLiteral("KVMINO_D.xlsx"), "not a workbook");
    EXPECT_EQ(OpenReportTemplate(ReportKind::Data, TemplatePassword(), book),
              TemplateProblem::Unreadable);
    EXPECT_FALSE(book.error().isEmpty());
    EXPECT_EQ(OpenReportTemplate(ReportKind::Results, QStringLiteral("(*00000000*)"), book),
              TemplateProblem::Unreadable);
}

TEST_F(ReportFiles, ASavedReportReadsBackTheSame)
{
    for (const Made &m : kReports) {
        SCOPED_TRACE(NameOf(m.kind));
        const QByteArray templateBefore =
            folder.readFile(QFileInfo(FindTemplate(m.kind)).fileName());
        xl::ReportWorkbook book = Make(m);
        const QString path = ReportOutputPath(m.kind, QString(), QStringLiteral("/d/Plant 3.KVT"));
        ASSERT_TRUE(SaveReport(book, path)) << path.toStdString();
        // The template itself is never written.
        EXPECT_EQ(folder.readFile(QFileInfo(FindTemplate(m.kind)).fileName()), templateBefore);

        const Result<xl::Workbook> back = xl::ReadXlsx(path);
        ASSERT_TRUE(back) << back.message().toStdString();
        const xl::Sheet &made = book.workbook().sheet(0);
        const xl::Sheet *read = back->sheet(QStringLiteral("Sheet1"));
        ASSERT_TRUE(read);
        int values = 0;
        for (const auto &[at, cell] : made.cells()) {
            if (xl::IsEmpty(cell.value))
                continue;
            ++values;
            const xl::CellValue got = read->value(at.first, at.second);
            const std::string where = xl::CellName(at.first, at.second).toStdString();
            // The writer keeps 16 significant digits of a double; singles,
            // written as their shortest decimal, come back exactly.
            if (const std::optional<double> n = xl::NumberOf(cell.value))
                EXPECT_NEAR(xl::NumberOf(got).value_or(NAN), *n, std::fabs(*n) * 1e-15) << where;
            else
                EXPECT_EQ(got, cell.value) << where;
        }
        EXPECT_GT(values, 20);
        EXPECT_EQ(read->rowBreaks(), made.rowBreaks());
        for (const auto &[row, info] : made.rows())
            EXPECT_DOUBLE_EQ(read->rowHeight(row), made.rowHeight(row)) << row;
        // Every sheet protected, without a password, the page block's too;
        // the printed sheet is the one that opens.
        EXPECT_EQ(back->sheetCount(), book.workbook().sheetCount());
        for (int i = 0; i < back->sheetCount(); ++i) {
            SCOPED_TRACE(back->sheet(i).name().toStdString());
            EXPECT_TRUE(back->sheet(i).protection().enabled);
            EXPECT_FALSE(back->sheet(i).protection().hasPassword());
        }
        EXPECT_EQ(back->sheet(back->activeSheet()).name(), QStringLiteral("Sheet1"));
    }
}

// The most chambers a saved results or data workbook holds, by the page
// breaks between their pages: that many are saved, one more the file
// cannot hold (which the print dialog and kv-report refuse before any
// work).
TEST_F(ReportFiles, AWorkbookHoldsTheMostChambersSavedAndNoMore)
{
    for (const ReportKind kind : {ReportKind::Results, ReportKind::Data}) {
        SCOPED_TRACE(NameOf(kind));
        const std::optional<int> most = MostChambersSaved(kind);
        ASSERT_EQ(most, 1024);
        for (const int chambers : {*most, *most + 1}) {
            xl::ReportWorkbook book = Make({kind, chambers, chambers});
            ASSERT_TRUE(book.ok()) << book.error().toStdString();
            EXPECT_EQ(int(book.workbook().sheet(0).rowBreaks().size()), chambers - 1);
            const Result<QByteArray> bytes = xl::XlsxBytes(book.workbook());
            EXPECT_EQ(bool(bytes), chambers == *most) << chambers;
            if (!bytes) {
                EXPECT_TRUE(bytes.message().contains(QLatin1String("has 1024 page breaks")))
                    << bytes.message().toStdString();
            }
        }
    }
    EXPECT_EQ(MostChambersSaved(ReportKind::Summary), 1024 * 29);
    EXPECT_EQ(MostChambersSaved(ReportKind::Sheet24), std::nullopt);
}

TEST_F(ReportFiles, LibreOfficeReadsTheSameValues)
{
    const QString soffice = test::LibreOfficeProgram();
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: scripts/test installs "
                        "libreoffice-calc-nogui for this test";
    QTemporaryDir out;
    QStringList files;
    std::vector<xl::Workbook> books;
    for (const Made &m : kReports) {
        xl::ReportWorkbook book = Make(m);
        const QString path = out.filePath(QLatin1String(NameOf(m.kind)) + QStringLiteral(".xlsx"));
        ASSERT_TRUE(SaveReport(book, path));
        files.append(path);
        books.push_back(book.workbook());
    }
    // Raw values, not as the cells show them; UTF-8; "," between fields.
    const QString failed = test::ConvertWithLibreOffice(
        soffice, files,
        QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false"),
        out.path());
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();

    for (size_t i = 0; i < books.size(); ++i) {
        const char *name = NameOf(kReports[i].kind);
        SCOPED_TRACE(name);
        QFile csv(out.filePath(QLatin1String(name) + QStringLiteral(".csv")));
        ASSERT_TRUE(csv.open(QIODevice::ReadOnly)) << "no CSV written";
        const QStringList lines =
            QString::fromUtf8(csv.readAll()).split(QStringLiteral("\n"), Qt::KeepEmptyParts);
        const xl::Sheet &sheet = books[i].sheet(0);
        int compared = 0;
        for (const auto &[at, cell] : sheet.cells()) {
            if (xl::IsEmpty(cell.value))
                continue;
            const int row = at.first;
            const int col = at.second;
            ASSERT_LT(row - 1, lines.size()) << "row " << row;
            QString line = lines[row - 1];
            line.remove(QLatin1Char('\r'));
            const QStringList fields = CsvFields(line);
            ASSERT_LT(col - 1, fields.size()) << xl::CellName(row, col).toStdString();
            const QString got = fields[col - 1];
            if (const std::optional<double> n = xl::NumberOf(cell.value)) {
                bool ok = false;
                const double v = got.toDouble(&ok);
                ASSERT_TRUE(ok) << xl::CellName(row, col).toStdString() << ": "
                                << got.toStdString();
                EXPECT_NEAR(v, *n, std::max(1e-9, std::fabs(*n) * 1e-13))
                    << xl::CellName(row, col).toStdString();
            } else {
                EXPECT_EQ(got, xl::TextOf(cell.value)) << xl::CellName(row, col).toStdString();
            }
            ++compared;
        }
        EXPECT_GT(compared, 20);
    }
}

TEST_F(ReportFiles, EveryChamberPrintsOnItsOwnPageBlock)
{
    if (Tool("pdfinfo").isEmpty())
        GTEST_SKIP() << "pdfinfo is not installed: scripts/test installs poppler-utils";
    QTemporaryDir out;
    for (const Made &m : kReports) {
        SCOPED_TRACE(NameOf(m.kind));
        xl::ReportWorkbook book = Make(m);
        const QString pdf = out.filePath(QLatin1String(NameOf(m.kind)) + QStringLiteral(".pdf"));
        ASSERT_TRUE(xl::PrintSheetToPdf(book.workbook(), book.activeSheetIndex(), pdf));
        EXPECT_EQ(PdfPages(pdf), m.pages);
    }
}

TEST_F(ReportFiles, AFailedSaveLeavesTheOlderReport)
{
    xl::ReportWorkbook book = Make(kReports[0]);
    const QString path = ReportOutputPath(ReportKind::Results, QString(), QString());
    ASSERT_TRUE(SaveReport(book, path));
    const QByteArray older = folder.readFile(QStringLiteral("KVFiles/ASCII/_R.xlsx"));
    ASSERT_FALSE(older.isEmpty());

    // A cell no .xlsx file can hold.
    xl::ReportWorkbook again = Make(kReports[0]);
    again.setValue(200, 1, QString(40000, QLatin1Char('x')));
    const IoStatus o = SaveReport(again, path);
    EXPECT_FALSE(o);
    EXPECT_FALSE(o.message.isEmpty());
    EXPECT_EQ(o.error, IoError::WriteFailed);
    EXPECT_EQ(folder.readFile(QStringLiteral("KVFiles/ASCII/_R.xlsx")), older);
    EXPECT_EQ(QDir(studies + QStringLiteral("ASCII")).entryList(QDir::Files),
              QStringList{QStringLiteral("_R.xlsx")});

    // A reports folder that cannot be made.
    QDir(studies + QStringLiteral("ASCII")).removeRecursively();
    folder.writeFile(QStringLiteral("KVFiles/ASCII"), "a file in the way");
    xl::ReportWorkbook third = Make(kReports[0]);
    const IoStatus unmade = SaveReport(third, path);
    EXPECT_FALSE(unmade);
    EXPECT_EQ(unmade.error, IoError::WriteFailed);
}

TEST_F(ReportFiles, TheReportsFolderIsMadeWhenMissing)
{
    QDir(studies).removeRecursively();
    xl::ReportWorkbook book = Make(kReports[2]);
    const QString path = ReportOutputPath(ReportKind::Data, QString(), QStringLiteral("/x/P.KVT"));
    ASSERT_TRUE(SaveReport(book, path));
    EXPECT_TRUE(QFileInfo(studies + QStringLiteral("ASCII/P_D.xlsx")).isFile());
}

// kv-report: the same reports, and the statistics and group sums, from the
// command line.
TEST_F(ReportFiles, TheReportToolMakesEachReport)
{
    WriteStudy(3);
    folder.seed({QStringLiteral("Kelvara_Stats.xlsx"), QStringLiteral("KVR_SUM.xlsx")});
    QTemporaryDir out;
    const auto run = [&](const QStringList &args, int *code) {
        QProcess p;
        p.start(QStringLiteral(KV_REPORT_TOOL), args);
        EXPECT_TRUE(p.waitForFinished(-1));
        *code = p.exitCode();
        return QString::fromUtf8(p.readAllStandardError());
    };
    int code = 0;
    for (const char *kind : {"results", "summary", "data", "sheet24", "stats", "sums"}) {
        SCOPED_TRACE(kind);
        const QString xlsx = out.filePath(QLatin1String(kind) + QStringLiteral(".xlsx"));
        const QString pdf = out.filePath(QLatin1String(kind) + QStringLiteral(".pdf"));
        const QString err = run({folder.path(), QLatin1String(kind), xlsx, QStringLiteral("--unit"),
                                 QStringLiteral("btuh"), QStringLiteral("--pdf"), pdf},
                                &code);
        EXPECT_EQ(code, 0) << err.toStdString();
        const Result<xl::Workbook> back = xl::ReadXlsx(xlsx);
        ASSERT_TRUE(back) << back.message().toStdString();
        EXPECT_TRUE(QFileInfo(pdf).size() > 0);
        if (!Tool("pdfinfo").isEmpty()) {
            const bool perChamber = QByteArray(kind) == "results" || QByteArray(kind) == "data";
            EXPECT_EQ(PdfPages(pdf), perChamber ? 3 : 1);
        }
        if (QByteArray(kind) == "results") {
            EXPECT_EQ(back->sheet(0).value(38, 2), xl::CellValue(86001 * 4.0));
            EXPECT_EQ(back->sheet(0).value(48, 3), xl::CellValue(QStringLiteral("[ Btu/h ]")));
        }
    }
    // Nothing of the study was changed or left behind.
    EXPECT_FALSE(QFile::exists(PrintFilePath()));

    const QString bad = out.filePath(QStringLiteral("x.xlsx"));
    EXPECT_FALSE(run({folder.path(), QStringLiteral("totals"), bad}, &code).isEmpty());
    EXPECT_EQ(code, 2);
    run({folder.path(), QStringLiteral("data"), bad, QStringLiteral("--unit"),
         QStringLiteral("hp")},
        &code);
    EXPECT_EQ(code, 2);
    EXPECT_TRUE(run({folder.file(QStringLiteral("none")), QStringLiteral("data"), bad}, &code)
                    .contains(QStringLiteral("not a folder")));
    EXPECT_EQ(code, 2);
    EXPECT_TRUE(ChamberWorkFile().remove());
    run({folder.path(), QStringLiteral("data"), bad}, &code);
    EXPECT_EQ(code, 3);
    WriteStudy(1);
    QFile::remove(folder.file(QStringLiteral("KVMINO_D.xlsx")));
    EXPECT_TRUE(run({folder.path(), QStringLiteral("data"), bad}, &code)
                    .contains(QStringLiteral("KVMINO_D")));
    EXPECT_EQ(code, 1);
    EXPECT_FALSE(QFile::exists(bad));
}

// kv-report puts the workbook and its printed pages in place as one pair:
// when either cannot be replaced (a folder stands in its place), neither is,
// whichever of the two it is, and the message names it; a folder of that
// name is a command line that cannot be followed, refused before any work.
TEST_F(ReportFiles, TheReportToolReplacesTheWorkbookAndItsPdfTogether)
{
    WriteStudy(2);
    const QByteArray olderBook = "older workbook";
    const QByteArray olderPages = "%PDF older pages";
    for (const char *blocked : {"R.xlsx", "R.pdf"}) {
        SCOPED_TRACE(blocked);
        QTemporaryDir out;
        const QString xlsx = out.filePath(QStringLiteral("R.xlsx"));
        const QString pdf = out.filePath(QStringLiteral("R.pdf"));
        const QString blocker = out.filePath(QLatin1String(blocked));
        ASSERT_TRUE(QDir().mkpath(blocker + QStringLiteral("/inside")));
        for (const auto &[path, bytes] : {std::pair{xlsx, olderBook}, std::pair{pdf, olderPages}})
            if (path != blocker) {
                QFile f(path);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(bytes);
            }
        QProcess p;
        p.start(QStringLiteral(KV_REPORT_TOOL),
                {folder.path(), QStringLiteral("data"), xlsx, QStringLiteral("--pdf"), pdf});
        ASSERT_TRUE(p.waitForFinished(-1));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_EQ(p.exitCode(), 2) << err.toStdString();
        EXPECT_TRUE(err.contains(blocker)) << err.toStdString();
        if (blocker != xlsx) {
            EXPECT_EQ(*test::ReadTestFile(xlsx), olderBook) << "the workbook is the older one";
        }
        if (blocker != pdf) {
            EXPECT_EQ(*test::ReadTestFile(pdf), olderPages) << "the pages are the older ones";
        }
        EXPECT_TRUE(QFileInfo(blocker).isDir());
    }
}

// kv-report's start clears what killed programs (any of them) left in the
// program, studies and reports folders and the scratch folders, a killed
// workbook save's staging files among them.
TEST_F(ReportFiles, TheReportToolClearsWhatKilledProgramsLeftEverywhere)
{
    WriteStudy(2);
    test::Leftovers left(folder.path(), QDir::cleanPath(studies));
    QTemporaryDir out;
    QProcess p;
    p.start(QStringLiteral(KV_REPORT_TOOL),
            {folder.path(), QStringLiteral("data"), out.filePath(QStringLiteral("data.xlsx"))});
    ASSERT_TRUE(p.waitForFinished(-1));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    left.expectSwept();
}

} // namespace
} // namespace kv::printtest

namespace kv::printtest {
namespace {

// The workbook and its printed pages, saved over an older pair in a child
// killed at each step in turn: after what a start does in their folder, or
// the next save of any report there (a folder no start sweeps), both are the
// older ones or both the new ones, and nothing else is left, no lock file of
// ours either.
TEST_F(ReportFiles, AKilledSaveLeavesTheOlderOrTheNewPairWhole)
{
    QTemporaryDir out;
    const QString dir = out.path() + QStringLiteral("/OUT/");
    const QString xlsx = dir + QStringLiteral("R.xlsx");
    const QString pdf = dir + QStringLiteral("R.pdf");
    const QByteArray olderPages = "%PDF older pages";
    const QByteArray newPages = "%PDF new pages";
    xl::ReportWorkbook next = Make(kReports[2]);
    int seen[2] = {0, 0};
    for (int n = 1;; ++n) {
        ASSERT_LT(n, 100) << "the save never ends";
        QFile::remove(dir + QStringLiteral("Other.xlsx"));
        xl::ReportWorkbook older = Make(kReports[0]);
        ASSERT_TRUE(SaveReportWithPdf(older, xlsx, pdf, olderPages));
        const QByteArray olderBook = *test::ReadTestFile(xlsx);
        const test::StepKill k =
            test::KillAtStep(n, [&] { return SaveReportWithPdf(next, xlsx, pdf, newPages).ok(); });
        SCOPED_TRACE(k.step);
        const bool bySave = n % 2 == 0;
        QStringList left = {QStringLiteral("R.pdf"), QStringLiteral("R.xlsx")};
        if (bySave) {
            xl::ReportWorkbook other = Make(kReports[1]);
            ASSERT_TRUE(SaveReport(other, dir + QStringLiteral("Other.xlsx")));
            left.prepend(QStringLiteral("Other.xlsx"));
        } else {
            ASSERT_TRUE(SweepFolder(dir));
        }
        const bool isNew = *test::ReadTestFile(pdf) == newPages;
        ++seen[isNew];
        if (!isNew) {
            EXPECT_EQ(*test::ReadTestFile(pdf), olderPages);
        }
        EXPECT_EQ(*test::ReadTestFile(xlsx) == olderBook, !isNew);
        EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name), left);
        if (!k.killed) {
            EXPECT_TRUE(isNew);
            break;
        }
    }
    EXPECT_GT(seen[0], 1);
    EXPECT_GT(seen[1], 1);
}

} // namespace
} // namespace kv::printtest

namespace kv::printtest {
namespace {

// The pages painted while the workbook's file is written: the workbook is
// the one the plain save writes, the pages are what the painter gave, and a
// painter that fails leaves the older pair and says why.
TEST_F(ReportFiles, ThePagesPaintedBesideTheWorkbookAreSavedWithItOrNotAtAll)
{
    QTemporaryDir out;
    const QString xlsx = out.filePath(QStringLiteral("R.xlsx"));
    const QString pdf = out.filePath(QStringLiteral("R.pdf"));
    const QString plain = out.filePath(QStringLiteral("Plain.xlsx"));
    xl::ReportWorkbook older = Make(kReports[0]);
    ASSERT_TRUE(SaveReportWithPdf(older, xlsx, pdf, "%PDF older pages"));
    const QByteArray olderBook = *test::ReadTestFile(xlsx);

    xl::ReportWorkbook failing = Make(kReports[2]);
    const IoStatus refused = SaveReportWithPaintedPdf(failing, xlsx, pdf, [] {
        return Result<QByteArray>::Fail(IoError::Failed, QStringLiteral("no pages today"));
    });
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.message, QStringLiteral("no pages today"));
    EXPECT_EQ(*test::ReadTestFile(xlsx), olderBook);
    EXPECT_EQ(*test::ReadTestFile(pdf), QByteArray("%PDF older pages"));

    xl::ReportWorkbook painted = Make(kReports[2]);
    int paints = 0;
    ASSERT_TRUE(SaveReportWithPaintedPdf(painted, xlsx, pdf, [&] {
        ++paints;
        return Result<QByteArray>::Of("%PDF new pages");
    }));
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(*test::ReadTestFile(pdf), QByteArray("%PDF new pages"));
    xl::ReportWorkbook again = Make(kReports[2]);
    ASSERT_TRUE(SaveReport(again, plain));
    const Result<xl::Workbook> saved = xl::ReadXlsxBytes(*test::ReadTestFile(xlsx), xlsx);
    const Result<xl::Workbook> expected = xl::ReadXlsxBytes(*test::ReadTestFile(plain), plain);
    ASSERT_TRUE(saved && expected);
    ASSERT_EQ(saved->sheetCount(), expected->sheetCount());
    for (int i = 0; i < saved->sheetCount(); ++i) {
        EXPECT_EQ(saved->sheet(i).protection(), expected->sheet(i).protection());
        EXPECT_EQ(saved->sheet(i).cells().size(), expected->sheet(i).cells().size());
    }
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
              QStringList({QStringLiteral("Plain.xlsx"), QStringLiteral("R.pdf"),
                           QStringLiteral("R.xlsx")}));
}

// A report of an empty name before its extensions (".xlsx" with ".pdf") has
// no base to name a journal after: each file is replaced whole in turn, and
// the pair is saved with nothing left beside it.
TEST_F(ReportFiles, AReportOfAnEmptyNameIsSavedWithoutAJournal)
{
    QTemporaryDir out;
    const QString xlsx = out.filePath(QStringLiteral(".xlsx"));
    const QString pdf = out.filePath(QStringLiteral(".pdf"));
    xl::ReportWorkbook book = Make(kReports[0]);
    const IoStatus saved = SaveReportWithPdf(book, xlsx, pdf, "%PDF pages");
    ASSERT_TRUE(saved) << saved.message.toStdString();
    EXPECT_EQ(*test::ReadTestFile(pdf), QByteArray("%PDF pages"));
    EXPECT_TRUE(xl::ReadXlsxBytes(*test::ReadTestFile(xlsx), xlsx));
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
              QStringList({QStringLiteral(".pdf"), QStringLiteral(".xlsx")}));
}

} // namespace
// A working file that is there but cannot be read (here a folder in its
// place) gives no report input: the chamber reports are never filled as if
// the study had no chambers, no packaging or no surroundings. No packaging
// file is a study without packaging.
TEST_F(ReportFiles, AWorkingFileThatCannotBeReadGivesNoReportInput)
{
    const UnitFlags kw = UnitFlagsOf(LoadUnit::Kw);
    for (const QString &path : {ChamberWorkFile().path(), PackagingWorkFile().path(),
                                AirTempsWorkFile().path(), PrintFilePath()}) {
        SCOPED_TRACE(path.toStdString());
        WriteStudy(3);
        ASSERT_TRUE(ReplaceKeptFileContents(PrintFilePath(),
                                            EncodeChamberRecord(PrintChambers(1).first())));
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(QDir().mkdir(path));
        const Result<ReportInput> in =
            path == PrintFilePath() ? ReadPrintInput(kManager, kw) : ReadStudyInput(kManager, kw);
        EXPECT_FALSE(in);
        EXPECT_EQ(in.cause(), IoCause::NotPlainFile);
        EXPECT_EQ(in.status.path, path);
        if (path != ChamberWorkFile().path()) {
            EXPECT_FALSE(ReadPrintInput(kManager, kw));
        }
        ASSERT_TRUE(QDir().rmdir(path));
    }
    WriteStudy(3, false);
    const ReportInput none = StudyInput(kManager, kw);
    EXPECT_EQ(none.chambers.size(), 3);
    EXPECT_FALSE(none.packaging);
    EXPECT_EQ(none.air.size(), 3);
}

} // namespace kv::printtest
