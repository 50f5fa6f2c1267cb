// The calculation done as the command-line driver does it leaves a study as
// Calculate followed by the opening of the results form leaves it.

#include "common/common_state.h"
#include "editors/defaults/files/defaults_files.h"
#include "main/calc/calculate_all.h"
#include "main/calc/results_file.h"
#include "main/records/working_files.h"
#include "main/results/frm_reslt.h"
#include "main/results/results_totals.h"
#include "main/state/hooks.h"
#include "main/state/program_state.h"
#include "tests/calc/calc_fixture.h"
#include "tests/support/test_folder.h"

#include <QDir>
#include <QStringList>

#include <csignal>
#include <functional>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace kv;

namespace {

struct Outputs
{
    QByteArray chambers, packs, results;
};

// A study of four chambers: a fruit store with packaging, a freezer with hours
// of its own, a pre-chamber and a fruit store without packaging; `change`
// gives the case its own chamber values.
void writeStudy(const test::TestProgramFolder &dir, const QString &item18,
                const std::function<void(QList<ChamberRecord> &)> &change)
{
    calctest::WriteCatalogues(dir);
    QList<ChamberRecord> c;
    for (int i = 1; i <= 4; ++i)
        c.append(calctest::PlainChamber(i));
    c[1].SpaceTemp = -25;
    c[1].ProdRecNo = 2;
    c[1].ProdName = QStringLiteral("BEEF");
    c[1].ProdInsertTemp = 5;
    c[1].CompressorTime = 16;
    c[1].Percentage = 5;
    c[2].ProdRecNo = 3;
    c[2].ProdName = QStringLiteral("PRE-CHAMBER");
    c[2].CoolingTime = 0;
    change(c);
    calctest::WriteChambers(c);
    calctest::WritePackaging({PackagingRecord{1, QStringLiteral("Wood"), 0.3, 50, 0},
                              PackagingRecord{2, QStringLiteral("Steel"), 0.5, 80, 0},
                              PackagingRecord{3, QString(), 0, 0, 0}});
    QStringList defaults;
    for (int i = 0; i < kDefaultsItemCount; ++i)
        defaults << QStringLiteral("0");
    defaults[17] = item18;
    defaults[18] = QStringLiteral("4");
    ASSERT_TRUE(WriteDefaults(dir.file(QStringLiteral("DEFAULT_NIMBO.DEF")), defaults));
}

Outputs outputsOf(const test::TestProgramFolder &dir)
{
    return {dir.readFile(kChamberFileName), dir.readFile(kPackagingFileName),
            dir.readFile(kResultsFileName)};
}

void resetAll(char16_t decimal)
{
    ResetState();
    ResetCommon();
    AppHooks() = Hooks{};
    State().SoundsOn = kFalse;
    Common().DecimalSign = static_cast<int16_t>(decimal);
    Common().ThousandsSign = static_cast<int16_t>(decimal == u',' ? u'.' : u',');
}

// The first differing field of two chamber files, by its record and offset.
void expectSameRecords(const QByteArray &got, const QByteArray &want, int length, const char *file)
{
    ASSERT_EQ(got.size(), want.size()) << file;
    for (qsizetype i = 0; i < want.size(); ++i)
        if (got[i] != want[i]) {
            ADD_FAILURE() << file << ": record " << i / length + 1 << ", byte " << i % length
                          << " differs";
            return;
        }
}

TEST(AfterCalculation, DriverLeavesTheStudyAsTheResultsFormDoes)
{
    const struct
    {
        const char *what;
        QString item18;
        char16_t decimal;
        std::function<void(QList<ChamberRecord> &)> change;
    } cases[] = {
        {"chamber 1 takes the defaults", QStringLiteral("10"), u'.', [](QList<ChamberRecord> &) {}},
        {"chamber 1 with a percentage and hours of its own", QStringLiteral("10"), u'.',
         [](QList<ChamberRecord> &c) {
             c[0].Percentage = 15;
             c[0].CompressorTime = 18;
         }},
        {"chamber 1 a pre-chamber: the others keep their own hours", QStringLiteral("10"), u'.',
         [](QList<ChamberRecord> &c) {
             std::swap(c[0], c[2]);
             for (int i = 0; i < c.size(); ++i)
                 c[i].RecordNumber = c[i].SpaceNumber = static_cast<int16_t>(i + 1);
         }},
        {"a default percentage with a decimal comma", QStringLiteral("12.5"), u',',
         [](QList<ChamberRecord> &) {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Outputs driver, form;
        {
            test::TestProgramFolder dir;
            resetAll(c.decimal);
            writeStudy(dir, c.item18, c.change);
            const CalculationResult r =
                CalculateAllChambersCore(AfterCalculation::AsResultsFormOpens);
            ASSERT_TRUE(r.ok) << r.message.toStdString();
            EXPECT_EQ(State().LoadsCalculated, kFalse);
            driver = outputsOf(dir);
        }
        {
            test::TestProgramFolder dir;
            resetAll(c.decimal);
            writeStudy(dir, c.item18, c.change);
            ASSERT_TRUE(CalculateAllChambersCore().ok);
            EXPECT_EQ(State().LoadsCalculated, kTrue);
            FrmReslt results;
            results.Form_Load();
            EXPECT_EQ(State().LoadsCalculated, kFalse);
            form = outputsOf(dir);
        }
        expectSameRecords(driver.chambers, form.chambers, kChamberRecordLength, "DATARES.TMP");
        expectSameRecords(driver.packs, form.packs, kPackagingRecordLength, "PROSYSK.TMP");
        expectSameRecords(driver.results, form.results, kResultsRecordLength, "RESULTS.@@@");
        // Every chamber has its capacity.
        for (int i = 0; i < 4; ++i) {
            ChamberRecord rec;
            DecodeChamberNumbers(QByteArrayView(driver.chambers)
                                     .sliced(i * kChamberRecordLength, kChamberRecordLength),
                                 rec);
            EXPECT_NE(rec.Percentage, 0) << "chamber " << i + 1;
            EXPECT_NE(rec.CompressorTime, 0) << "chamber " << i + 1;
            EXPECT_GT(rec.HourlyLoad, 0.0) << "chamber " << i + 1;
        }
    }
    resetAll(u'.');
}

// Runs `write` in a child process that may write no file beyond `limit`
// bytes: the write that reaches the limit is where the child is killed
// (SIGKILL from its own signal handler, so no clean-up of any kind runs), the
// same place in every run whatever the load of the machine. True when the
// child was killed there; false when it finished without reaching it.
bool killedAtByte(rlim_t limit, const std::function<void()> &write)
{
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        std::signal(SIGXFSZ, [](int) { ::raise(SIGKILL); });
        rlimit l{};
        ::getrlimit(RLIMIT_FSIZE, &l);
        l.rlim_cur = limit;
        if (::setrlimit(RLIMIT_FSIZE, &l) != 0)
            ::_exit(2);
        write();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// What an interrupted set may leave beside the files: its journal, staging
// files, backups.
QStringList leftovers(const test::TestProgramFolder &dir)
{
    QStringList left;
    for (const QString &name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
        if (name.endsWith(QLatin1Char('~')) || name == kCalculationSetFileName)
            left << name;
    return left;
}

// The results form's pass over a calculated study, killed while it writes
// the chambers: once recovered (as the next calculation, the results form
// or the start-up does first), every chamber holds its old percentage, hours
// and hourly load, or every one the shown ones.
TEST(AfterCalculation, FormsPassKilledWhileWritingLeavesEveryChamberOldOrNew)
{
    test::TestProgramFolder dir;
    resetAll(u'.');
    writeStudy(dir, QStringLiteral("10"), [](QList<ChamberRecord> &c) {
        c.append(calctest::PlainChamber(5));
        c[3].CompressorTime = 20;
        c[4].Percentage = 25;
    });
    ASSERT_TRUE(CalculateAllChambersCore().ok);
    const QByteArray old = dir.readFile(kChamberFileName);
    ASSERT_EQ(old.size(), 5 * kChamberRecordLength);
    // Chamber 1 shown with 15 % and 20 hours (entry 4).
    const auto pass = [] {
        return ApplyShownSettingsToAllChambers(QStringLiteral("15"), 4, false);
    };
    QByteArray fresh;
    {
        test::TestProgramFolder copy;
        for (const QString &n : QDir(dir.path()).entryList(QDir::Files))
            copy.writeFile(n, dir.readFile(n));
        ASSERT_TRUE(pass());
        fresh = copy.readFile(kChamberFileName);
    }
    ASSERT_NE(fresh, old);
    for (int i = 0; i < 5; ++i) {
        ChamberRecord rec;
        DecodeChamberNumbers(
            QByteArrayView(fresh).sliced(i * kChamberRecordLength, kChamberRecordLength), rec);
        EXPECT_EQ(rec.Percentage, 15) << "chamber " << i + 1;
    }

    // Killed as the write reaches chamber 2, 3, 4 and 5 of the file.
    for (int k = 1; k < 5; ++k) {
        SCOPED_TRACE(k);
        dir.writeFile(kChamberFileName, old);
        ASSERT_TRUE(
            killedAtByte(rlim_t(k) * kChamberRecordLength, [&] { static_cast<void>(pass()); }))
            << "the write did not reach byte " << k * kChamberRecordLength;
        ASSERT_TRUE(RecoverCalculationOutputs());
        const QByteArray now = dir.readFile(kChamberFileName);
        EXPECT_TRUE(now == old || now == fresh) << "chambers 1 to " << k << " rewritten alone";
        EXPECT_EQ(leftovers(dir), QStringList());
    }
    resetAll(u'.');
}

// The calculation as Calculate runs it (with the results form's pass), killed
// at several places of its write: the chamber, packaging and results files
// are all as they were once recovered, nothing of the set is left, and the
// next calculation writes what an uninterrupted one does.
TEST(AfterCalculation, CalculationKilledWhileWritingLeavesTheOldOutputs)
{
    test::TestProgramFolder dir;
    resetAll(u'.');
    // Enough chambers for the files to be written a piece of each in turn.
    writeStudy(dir, QStringLiteral("10"), [](QList<ChamberRecord> &c) {
        for (int i = c.size() + 1; i <= 600; ++i) {
            ChamberRecord r = calctest::PlainChamber(i);
            r.CompressorTime = static_cast<int16_t>(12 + i % 12);
            c.append(r);
        }
    });
    const QStringList outputs{kChamberFileName, kPackagingFileName, kResultsFileName};
    QList<QByteArray> old;
    for (const QString &n : outputs)
        old << dir.readFile(n);
    const auto calculate = [] {
        State().DataChanged = kFalse;
        return CalculateAllChambersCore(AfterCalculation::AsResultsFormOpens);
    };
    QList<QByteArray> fresh;
    {
        test::TestProgramFolder copy;
        for (const QString &n : QDir(dir.path()).entryList(QDir::Files))
            copy.writeFile(n, dir.readFile(n));
        ASSERT_TRUE(calculate().ok);
        for (const QString &n : outputs)
            fresh << copy.readFile(n);
    }

    // The files are written some hundred records at a time: killed in the
    // first piece of the chamber file, in a middle one (the packaging and
    // results pieces before it written) and in its last.
    const rlim_t piece = rlim_t(256) * kChamberRecordLength;
    const rlim_t whole = rlim_t(old[0].size());
    for (const rlim_t limit : {piece / 2, piece + piece / 2, whole - 100}) {
        SCOPED_TRACE(limit);
        ASSERT_TRUE(killedAtByte(limit, [&] { calculate(); }));
        ASSERT_TRUE(RecoverCalculationOutputs());
        for (int i = 0; i < outputs.size(); ++i)
            EXPECT_EQ(dir.readFile(outputs[i]), old[i]) << outputs[i].toStdString();
        EXPECT_EQ(leftovers(dir), QStringList());
    }
    ASSERT_TRUE(calculate().ok);
    for (int i = 0; i < outputs.size(); ++i)
        EXPECT_EQ(dir.readFile(outputs[i]), fresh[i]) << outputs[i].toStdString();
    resetAll(u'.');
}

} // namespace
