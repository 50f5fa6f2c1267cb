// The two command-line tools together: kv-calc leaves the capacity of every
// chamber in the study, kv-report prints it, and neither prints more than its
// own lines, with folder and file names kept byte for byte.

#include "editors/defaults/files/defaults_files.h"
#include "main/calc/load_units.h"
#include "main/calc/results_file.h"
#include "main/print/reports/report_kinds.h"
#include "main/records/working_files.h"
#include "platform/workbook/xlsx_reader.h"
#include "tests/calc/calc_fixture.h"
#include "tests/support/test_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <dirent.h>
#include <sys/stat.h>

namespace kv {
namespace {

struct ToolRun
{
    int code = -1;
    QByteArray out, err;
};

// A tool run by a shell without a runtime folder, so Qt would have its
// warning to tell: the script finds the tool in $0, the arguments in $1, $2.
ToolRun run(const QString &script, const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env);
    // The test's own folder may be gone by now.
    p.setWorkingDirectory(QDir::tempPath());
    p.start(QStringLiteral("/bin/sh"), QStringList{QStringLiteral("-c"), script} + args);
    EXPECT_TRUE(p.waitForFinished(-1));
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

QString tool(const char *name)
{
    return test::ShippedFolder() + QStringLiteral("/../tools-bin/") + QLatin1String(name);
}

QByteArray rawRead(const QByteArray &path)
{
    QByteArray bytes;
    if (FILE *f = std::fopen(path.constData(), "rb")) {
        char buf[65536];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            bytes.append(buf, static_cast<qsizetype>(n));
        std::fclose(f);
    }
    return bytes;
}

bool rawWrite(const QByteArray &path, const QByteArray &bytes)
{
    FILE *f = std::fopen(path.constData(), "wb");
    if (!f)
        return false;
    const bool ok =
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), f) == size_t(bytes.size());
    return std::fclose(f) == 0 && ok;
}

class ReportTools : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QFileInfo(tool("kv-calc")).isExecutable() ||
            !QFileInfo(tool("kv-report")).isExecutable())
            GTEST_SKIP() << "the tools are not built";
        dir.seedAll();
        calctest::WriteCatalogues(dir);
        calctest::WriteChambers({calctest::PlainChamber(1), calctest::PlainChamber(2)});
        QStringList defaults;
        for (int i = 0; i < kDefaultsItemCount; ++i)
            defaults << QStringLiteral("0");
        defaults[17] = QStringLiteral("10");
        defaults[18] = QStringLiteral("4");
        ASSERT_TRUE(WriteDefaults(dir.file(QStringLiteral("DEFAULT_NIMBO.DEF")), defaults));
    }

    test::TestProgramFolder dir;
};

TEST_F(ReportTools, TheReportOfACalculatedStudyShowsItsCapacity)
{
    QTemporaryDir out;
    const QString xlsx = out.filePath(QStringLiteral("results.xlsx"));
    // Before the calculation the study has no loads to print.
    const ToolRun early = run(QStringLiteral("exec \"$0\" \"$1\" results \"$2\""),
                              {tool("kv-report"), dir.path(), xlsx});
    EXPECT_EQ(early.code, 3);
    EXPECT_EQ(early.out, QByteArray());
    EXPECT_EQ(early.err, "kv-report: the study in " + QFile::encodeName(dir.path()) +
                             " is not calculated: chamber 1 < CHAMBER 1 > has no loads yet (run "
                             "kv-calc first)\n");
    EXPECT_FALSE(QFile::exists(xlsx));

    const ToolRun calc = run(QStringLiteral("exec \"$0\" \"$1\""), {tool("kv-calc"), dir.path()});
    ASSERT_EQ(calc.code, 0) << calc.err.toStdString();
    EXPECT_EQ(calc.out, QByteArray("2 chambers calculated\n"));
    EXPECT_EQ(calc.err, QByteArray());

    const ToolRun report = run(QStringLiteral("exec \"$0\" \"$1\" results \"$2\" --unit kcalh"),
                               {tool("kv-report"), dir.path(), xlsx});
    ASSERT_EQ(report.code, 0) << report.err.toStdString();
    EXPECT_EQ(report.err, QByteArray());
    EXPECT_EQ(report.out, QFile::encodeName(QDir::toNativeSeparators(xlsx)) + " written\n");

    const Result<xl::Workbook> back = xl::ReadXlsx(xlsx);
    ASSERT_TRUE(back) << back.message().toStdString();
    const ChamberRecord first = ReadChamber(1);
    EXPECT_EQ(first.Percentage, 10);
    EXPECT_EQ(first.CompressorTime, 20);
    ASSERT_GT(first.HourlyLoad, 0.0);
    EXPECT_EQ(back->sheet(0).value(45, 2), xl::CellValue(10.0));
    EXPECT_EQ(back->sheet(0).value(46, 2), xl::CellValue(20.0));
    EXPECT_EQ(back->sheet(0).value(48, 2),
              xl::CellValue(ReportValue(first.HourlyLoad, LoadUnit::KcalH)));
}

TEST_F(ReportTools, NamesThatAreNotTextKeepTheirBytes)
{
    // The same study in a folder whose name is not valid UTF-8.
    QTemporaryDir base;
    const QByteArray folder = QFile::encodeName(base.path()) + "/k\xff\xfe";
    ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
    // A name the temporary folder cannot remove by itself.
    struct RemovedAtEnd
    {
        QString base;
        ~RemovedAtEnd() { run(QStringLiteral("rm -r \"$1\"/k*"), {QStringLiteral("sh"), base}); }
    } removed{base.path()};
    for (const QString &name : QDir(dir.path()).entryList(QDir::Files))
        ASSERT_TRUE(rawWrite(folder + '/' + QFile::encodeName(name), dir.readFile(name)));

    const QString inFolder = QStringLiteral("d=\"$1/$(printf 'k\\377\\376')\"; ");
    const ToolRun calc =
        run(inFolder + QStringLiteral("exec \"$0\" \"$d\""), {tool("kv-calc"), base.path()});
    ASSERT_EQ(calc.code, 0) << calc.err.toStdString();
    EXPECT_EQ(calc.err, QByteArray());
    // What the same tool writes in a folder of a plain name.
    const ToolRun plain = run(QStringLiteral("exec \"$0\" \"$1\""), {tool("kv-calc"), dir.path()});
    ASSERT_EQ(plain.code, 0) << plain.err.toStdString();
    for (const QString &name : {kChamberFileName, kPackagingFileName, kResultsFileName})
        EXPECT_EQ(rawRead(folder + '/' + QFile::encodeName(name)), dir.readFile(name))
            << name.toStdString();

    // The report, under a name that is not text either, beside the study.
    const ToolRun report =
        run(inFolder + QStringLiteral("exec \"$0\" \"$d\" results \"$d/$(printf 'r\\377').xlsx\""),
            {tool("kv-report"), base.path()});
    ASSERT_EQ(report.code, 0) << report.err.toStdString();
    EXPECT_EQ(report.err, QByteArray());
    EXPECT_EQ(report.out, folder + "/r\xff.xlsx written\n");
    struct stat st;
    ASSERT_EQ(::stat((folder + "/r\xff.xlsx").constData(), &st), 0);
    EXPECT_GT(st.st_size, 0);
    // No stand-in name was left there.
    if (DIR *d = ::opendir(folder.constData())) {
        while (const dirent *e = ::readdir(d))
            EXPECT_FALSE(QByteArray(e->d_name).startsWith(".kv-")) << e->d_name;
        ::closedir(d);
    }

    const ToolRun missing = run(QStringLiteral("exec \"$0\" \"$1/$(printf 'z\\377')\""),
                                {tool("kv-calc"), base.path()});
    EXPECT_EQ(missing.code, 2);
    EXPECT_EQ(missing.err,
              "kv-calc: " + QFile::encodeName(base.path()) + "/z\xff is not a folder\n");
}

// Each tool's start tells every journal its sweep refused, a line of its own
// each, whatever folder it is in.
TEST_F(ReportTools, EveryToolTellsEveryRefusedJournal)
{
    const QString studies = dir.file(QStringLiteral("KVFiles"));
    const QString reports = QDir(studies).filePath(QStringLiteral("ASCII"));
    ASSERT_TRUE(QDir().mkpath(reports));
    const QStringList journals = {QDir(studies).filePath(QStringLiteral("Cold.kvset~")),
                                  QDir(reports).filePath(QStringLiteral("Cold_R.kvset~"))};
    for (const QString &j : journals)
        ASSERT_TRUE(rawWrite(QFile::encodeName(j), "damaged"));
    QTemporaryDir out;
    const struct
    {
        const char *tool;
        QString script;
        QStringList args;
    } runs[] = {
        {"kv-calc", QStringLiteral("exec \"$0\" \"$1\""), {dir.path()}},
        {"kv-report",
         QStringLiteral("exec \"$0\" \"$1\" data \"$2\""),
         {dir.path(), out.filePath(QStringLiteral("data.xlsx"))}},
    };
    for (const auto &r : runs) {
        SCOPED_TRACE(r.tool);
        const ToolRun ran = run(r.script, QStringList{tool(r.tool)} + r.args);
        EXPECT_EQ(ran.code, 0) << ran.err.toStdString();
        QList<QByteArray> lines = ran.err.split('\n');
        ASSERT_EQ(lines.takeLast(), QByteArray());
        ASSERT_EQ(lines.size(), journals.size()) << ran.err.toStdString();
        for (qsizetype i = 0; i < lines.size(); ++i) {
            EXPECT_TRUE(lines[i].startsWith(r.tool + (": " + QFile::encodeName(journals[i])) +
                                            " is damaged"))
                << lines[i].toStdString();
            EXPECT_TRUE(lines[i].contains("kept where it is")) << lines[i].toStdString();
        }
    }
}

// No report is saved over a file the programs ship or keep where they keep
// it (a template, the manual, a working file of the open study, in the
// program folder, however the folder is reached): it is refused before
// anything is written, and the file stays. In a folder where the programs
// keep nothing the same name is saved as any other (a study named Kelvara
// has its summary as Kelvara_RS.xlsx).
TEST_F(ReportTools, NoReportTakesTheNameOfAFileTheProgramsShipOrKeep)
{
    const ToolRun calc = run(QStringLiteral("exec \"$0\" \"$1\""), {tool("kv-calc"), dir.path()});
    ASSERT_EQ(calc.code, 0) << calc.err.toStdString();
    QTemporaryDir out;
    const auto programFiles = [&] {
        QMap<QString, QByteArray> files;
        for (const QString &name : QDir(dir.path()).entryList(QDir::Files))
            files.insert(name, rawRead(QFile::encodeName(dir.file(name))));
        return files;
    };
    const struct
    {
        const char *kind;
        const char *xlsx;
        const char *pdf; // none when null
        const char *refused;
    } cases[] = {
        {"results", "Kelvara_RS.xlsx", nullptr, "Kelvara_RS.xlsx"},
        {"data", "kvmino_d.XLSX", nullptr, "kvmino_d.XLSX"},
        {"results", "Kelvara.xlsx", "Kelvara.pdf", "Kelvara.pdf"},
        {"summary", "Kelvara_SM.xlsx", "Kelvara_SM.pdf", "Kelvara_SM.xlsx"},
        {"sums", "KVR_SUM.xlsx", nullptr, "KVR_SUM.xlsx"},
        {"results", "DATARES.TMP", nullptr, "DATARES.TMP"},
        {"data", "AIRTEMPS.TMP", nullptr, "AIRTEMPS.TMP"},
        {"summary", "SAMES.TMP", nullptr, "SAMES.TMP"},
        {"results", "RESULTS.@@@", nullptr, "RESULTS.@@@"},
        {"data", "DATAONE.ARX", nullptr, "DATAONE.ARX"},
        {"sums", "KELSUM.TMP", nullptr, "KELSUM.TMP"},
        {"stats", "ST_RESULTS.TMP", nullptr, "ST_RESULTS.TMP"},
        {"results", "Cold_RS.xlsx", "PROSYSK.TMP", "PROSYSK.TMP"},
        {"summary", "Cold_SM.xlsx", "prnfile.tmp", "prnfile.tmp"},
    };
    // Every working file named is there, so that its staying is seen.
    for (const char *name : {"SAMES.TMP", "DATAONE.ARX", "KELSUM.TMP", "ST_RESULTS.TMP"})
        if (!QFileInfo::exists(dir.file(QString::fromLatin1(name))))
            dir.writeFile(QString::fromLatin1(name), QByteArray("the program's own ") + name);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.xlsx);
        for (const QString &folder : {dir.path(), dir.path() + QStringLiteral("/."), out.path()}) {
            SCOPED_TRACE(folder.toStdString());
            const bool kept = folder != out.path();
            const QString xlsx = folder + QLatin1Char('/') + QString::fromLatin1(c.xlsx);
            const QString pdf =
                c.pdf ? folder + QLatin1Char('/') + QString::fromLatin1(c.pdf) : QString();
            QStringList args = {tool("kv-report"), dir.path(), QString::fromLatin1(c.kind), xlsx};
            QString script = QStringLiteral("exec \"$0\" \"$1\" \"$2\" \"$3\"");
            if (c.pdf) {
                args << pdf;
                script += QStringLiteral(" --pdf \"$4\"");
            }
            const QMap<QString, QByteArray> before = programFiles();
            const ToolRun r = run(script, args);
            if (kept) {
                EXPECT_EQ(r.code, 1) << r.err.toStdString();
                EXPECT_TRUE(r.err.contains(QFile::encodeName(c.refused))) << r.err.toStdString();
                EXPECT_TRUE(r.err.contains("ship or keep")) << r.err.toStdString();
                EXPECT_EQ(programFiles(), before);
            } else {
                EXPECT_EQ(r.code, 0) << r.err.toStdString();
                EXPECT_TRUE(QFileInfo(xlsx).isFile());
                EXPECT_TRUE(pdf.isEmpty() || QFileInfo(pdf).isFile());
                QFile::remove(xlsx);
                QFile::remove(pdf);
            }
        }
    }
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// An output named by its folder alone is a command line that cannot be
// followed: told (never as a name the programs keep), and nothing written.
TEST_F(ReportTools, AnOutputThatNamesNoFileIsACommandLineError)
{
    QTemporaryDir out;
    const QByteArray folder = QFile::encodeName(out.path());
    const struct
    {
        QByteArray xlsx, pdf; // no --pdf when empty
    } cases[] = {
        {folder + "/", {}},
        {folder + "/.", {}},
        {folder, {}},
        {folder + "/S.xlsx", folder + "/"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.xlsx.toStdString() + " " + c.pdf.toStdString());
        QStringList args = {tool("kv-report"), dir.path(), QStringLiteral("summary"),
                            QFile::decodeName(c.xlsx)};
        QString script = QStringLiteral("exec \"$0\" \"$1\" \"$2\" \"$3\"");
        if (!c.pdf.isEmpty()) {
            args << QFile::decodeName(c.pdf);
            script += QStringLiteral(" --pdf \"$4\"");
        }
        const ToolRun r = run(script, args);
        EXPECT_EQ(r.code, 2) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("names a folder, not a file")) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains("ship or keep")) << r.err.toStdString();
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
}

} // namespace
} // namespace kv
