#include "common/record_file.h"
#include "main/calc/results_file.h"
#include "main/records/working_files.h"
#include "tests/support/kill_at_step.h"
#include "tests/support/test_folder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace kv {
namespace {

double doubleAt(const QByteArray &b, int offset)
{
    double v;
    std::memcpy(&v, b.constData() + offset, 8);
    return v;
}

float floatAt(const QByteArray &b, int offset)
{
    float v;
    std::memcpy(&v, b.constData() + offset, 4);
    return v;
}

TEST(ResultsRecord, FieldsAtTheirOffsets)
{
    ResultsRecord r;
    r.ChamberIndex = 3;
    r.SpaceNumber = 3;
    r.SpaceName = QStringLiteral("FREEZER");
    r.SpaceTemp = -25;
    r.SpaceRH = 90;
    r.SpaceArea = 48;
    r.SpaceVolume = 192;
    r.PowerWatts = 5500.25;
    const QByteArray b = EncodeResultsRecord(r);
    ASSERT_EQ(b.size(), 159);
    EXPECT_EQ(b.mid(0, 2), QByteArray("\x03\x00", 2));
    EXPECT_EQ(b.mid(2, 78), QByteArray(78, '\0'));
    EXPECT_EQ(b.mid(80, 2), QByteArray("\x03\x00", 2));
    EXPECT_EQ(b.mid(82, 53), QByteArray("FREEZER").leftJustified(53, ' '));
    EXPECT_EQ(floatAt(b, 135), -25.0f);
    EXPECT_EQ(floatAt(b, 139), 90.0f);
    EXPECT_EQ(floatAt(b, 143), 48.0f);
    EXPECT_EQ(floatAt(b, 147), 192.0f);
    EXPECT_EQ(doubleAt(b, 151), 5500.25);
    EXPECT_EQ(DecodeResultsRecord(b), r);
}

TEST(ResultsRecord, FromTheChamberAndDefaultPower)
{
    ChamberRecord c;
    c.SpaceNumber = 2;
    c.SpaceName = QString(60, QLatin1Char('N'));
    c.SpaceTemp = 2;
    c.WallHeatGain = 20000;
    c.PLEHeatGain = 6000;
    c.AirHeatGain = 30000;
    c.ProHeatGain = 30000;
    const ResultsRecord r = ResultsRecordFor(2, c);
    EXPECT_EQ(r.ChamberIndex, 2);
    EXPECT_EQ(EncodeResultsRecord(r).mid(82, 53), QByteArray(53, 'N'));
    // 86 000 kcal per 24 h with 10 % and 20 hours.
    EXPECT_DOUBLE_EQ(DefaultPowerWatts(c, 1.1f, 20.0f), 86000.0 * double(1.1f) / 20 / 0.86);
    EXPECT_NEAR(DefaultPowerWatts(c, 1.1f, 20.0f), 5500, 0.01);
}

// The calculation writes the results straight from the stored chamber
// records: the same bytes as decoding the record and encoding its results.
TEST(ResultsRecord, FromTheStoredRecordAsFromTheDecodedOne)
{
    const QByteArray names[] = {
        QByteArray("FREEZER"),
        QByteArray("  COLD ROOM \t"),
        QByteArray("PRE\0CHAMBER", 11),              // the text ends at the NUL
        QByteArray("\xd8\xd5\xc3\xc5\xc9\xcf"),      // Greek in windows-1253
        QByteArray("\xd8\xd5\xc3\xc5\xc9\xcf \xa0"), // and a no-break space to trim
        QByteArray(53, 'N'),
        QByteArray(),
    };
    for (const QByteArray &name : names) {
        ChamberRecord c;
        c.SpaceNumber = 7;
        c.SpaceTemp = -18.5f;
        c.SpaceRH = 85;
        c.SpaceArea = 12.25f;
        QByteArray stored = EncodeChamberRecord(c);
        QByteArray field = name.left(chamber_width::SpaceName);
        field.append(QByteArray(chamber_width::SpaceName - field.size(), '\0'));
        stored.replace(chamber_offset::SpaceName, chamber_width::SpaceName, field);

        ResultsRecord want = ResultsRecordFor(4, DecodeChamberRecord(stored));
        want.SpaceVolume = 36.75f;
        want.PowerWatts = 1234.5;
        QByteArray got(kResultsRecordLength, 'x');
        WriteResultsRecordFor(got.data(), 4, stored.constData(), 36.75f, 1234.5);
        EXPECT_EQ(got, EncodeResultsRecord(want)) << name.toHex().constData();
    }
}

TEST(ResultsFile, StoresOnlyThePower)
{
    test::TestProgramFolder dir;
    QByteArray file;
    for (int n = 1; n <= 2; ++n) {
        ResultsRecord r;
        r.ChamberIndex = static_cast<int16_t>(n);
        r.SpaceName = QStringLiteral("C%1").arg(n);
        r.PowerWatts = 100.0 * n;
        file.append(EncodeResultsRecord(r));
    }
    file[5] = '\x7f'; // a reserved byte someone else set stays
    dir.writeFile(kResultsFileName, file);
    int count = 0;
    ASSERT_TRUE(StorePowerWatts(2, 1234.5, &count));
    EXPECT_EQ(count, 2);
    const QByteArray after = dir.readFile(kResultsFileName);
    ASSERT_EQ(after.size(), 318);
    EXPECT_EQ(after.left(159), file.left(159));
    EXPECT_EQ(after.mid(159, 151), file.mid(159, 151));
    EXPECT_EQ(doubleAt(after, 159 + 151), 1234.5);
    EXPECT_EQ(StorePowerWatts(3, 1.0, &count).error, IoError::Missing);
    EXPECT_EQ(StorePowerWatts(0, 1.0).error, IoError::Missing);
    EXPECT_EQ(dir.readFile(kResultsFileName), after);

    // No file, or a folder in its place: nothing to store into.
    QFile::remove(dir.file(kResultsFileName));
    EXPECT_EQ(StorePowerWatts(1, 1.0, &count).error, IoError::Missing);
    EXPECT_EQ(count, 0);
    ASSERT_TRUE(QDir().mkdir(dir.file(kResultsFileName)));
    count = 5;
    const IoStatus folder = StorePowerWatts(1, 1.0, &count);
    EXPECT_EQ(folder.error, IoError::Unreadable);
    EXPECT_TRUE(folder.message.contains(kResultsFileName)) << folder.message.toStdString();
    EXPECT_EQ(count, 0);
}

// A results file of `chambers` records, chamber n with a power of 100 n W.
QByteArray ResultsOf(int chambers)
{
    QByteArray file;
    for (int n = 1; n <= chambers; ++n) {
        ResultsRecord r;
        r.ChamberIndex = static_cast<int16_t>(n);
        r.SpaceName = QStringLiteral("C%1").arg(n);
        r.PowerWatts = 100.0 * n;
        file.append(EncodeResultsRecord(r));
    }
    return file;
}

// A results file that is a link to a file elsewhere is not written through:
// the store is refused in words that say so, and the file elsewhere stays.
TEST(ResultsFile, AStoreNeverWritesThroughALink)
{
    test::TestProgramFolder dir;
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(kResultsFileName);
    const QByteArray file = ResultsOf(3);
    {
        QFile f(outside);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(file), file.size());
    }
    ASSERT_TRUE(QFile::link(outside, dir.file(kResultsFileName)));
    const IoStatus s = StorePowerWatts(2, 4321.5);
    EXPECT_EQ(s.error, IoError::WriteFailed);
    EXPECT_EQ(s.message, ResultsFilePath() + QStringLiteral(" cannot be written: it is a link to "
                                                            "another file, which this program "
                                                            "does not write through"));
    QFile f(outside);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), file);
    EXPECT_FALSE(QFile::exists(PowerStoreJournalPath()));
}

// A step of the results walk stores nothing when the power shown is the one
// stored, and what it stores costs the same in a study of any size: the
// 8 bytes of the power and a journal of its own, never the whole file.
TEST(ResultsFile, AStoreCostsTheSameInAStudyOfAnySize)
{
    struct Work
    {
        qint64 unchangedRead, unchangedWritten, changedRead, changedWritten;
    };
    const int sizes[] = {10, 20000};
    Work work[2];
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(sizes[i]);
        test::TestProgramFolder dir;
        const QByteArray file = ResultsOf(sizes[i]);
        dir.writeFile(kResultsFileName, file);
        const int chamber = sizes[i] / 2;

        FileWork before = FileWorkDone();
        ASSERT_TRUE(StorePowerWatts(chamber, 100.0 * chamber));
        FileWork after = FileWorkDone();
        work[i].unchangedRead = after.bytesRead - before.bytesRead;
        work[i].unchangedWritten = after.bytesWritten - before.bytesWritten;
        EXPECT_EQ(work[i].unchangedWritten, 0);
        EXPECT_EQ(dir.readFile(kResultsFileName), file);

        before = FileWorkDone();
        int count = 0;
        ASSERT_TRUE(StorePowerWatts(chamber, 4321.5, &count));
        after = FileWorkDone();
        EXPECT_EQ(count, sizes[i]);
        work[i].changedRead = after.bytesRead - before.bytesRead;
        work[i].changedWritten = after.bytesWritten - before.bytesWritten;
        const QByteArray stored = dir.readFile(kResultsFileName);
        ASSERT_EQ(stored.size(), file.size());
        const int at = (chamber - 1) * kResultsRecordLength + 151;
        EXPECT_EQ(doubleAt(stored, at), 4321.5);
        EXPECT_EQ(stored.left(at), file.left(at));
        EXPECT_EQ(stored.mid(at + 8), file.mid(at + 8));
        EXPECT_FALSE(QFile::exists(PowerStoreJournalPath()));
    }
    EXPECT_EQ(work[0].unchangedRead, work[1].unchangedRead);
    EXPECT_LE(work[1].unchangedRead, 8);
    EXPECT_EQ(work[0].changedRead, work[1].changedRead);
    EXPECT_LE(work[1].changedRead, 8);
    EXPECT_LT(work[1].changedWritten, kResultsRecordLength * 4);
    // The journal names the folder, which differs in length between runs.
    EXPECT_NEAR(double(work[0].changedWritten), double(work[1].changedWritten), 64);
}

// Killed at any step of a store, the results file holds the old power or,
// once the next start or store has recovered, the new one; every other byte
// stays, and no journal is left.
TEST(ResultsFile, AStoreKilledAtAnyStepLeavesTheOldPowerOrTheNew)
{
    test::TestProgramFolder dir;
    const QByteArray file = ResultsOf(600);
    const int chamber = 541; // its power lies across two pages of the file
    const int at = (chamber - 1) * kResultsRecordLength + 151;
    ASSERT_LT(at / 4096, (at + 7) / 4096);
    std::set<std::string> steps;
    bool sawNew = false, sawOld = false;
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        QFile::remove(PowerStoreJournalPath());
        dir.writeFile(kResultsFileName, file);
        const test::StepKill k =
            test::KillAtStep(n, [&] { return StorePowerWatts(chamber, 98765.25).ok(); });
        if (!k.killed)
            break;
        steps.insert(k.step);
        ASSERT_TRUE(RecoverCalculationOutputs());
        EXPECT_FALSE(QFile::exists(PowerStoreJournalPath())) << k.step;
        const QByteArray left = dir.readFile(kResultsFileName);
        ASSERT_EQ(left.size(), file.size()) << k.step;
        EXPECT_EQ(left.left(at), file.left(at)) << k.step;
        EXPECT_EQ(left.mid(at + 8), file.mid(at + 8)) << k.step;
        const double power = doubleAt(left, at);
        EXPECT_TRUE(power == 100.0 * chamber || power == 98765.25) << k.step << " " << power;
        (power == 98765.25 ? sawNew : sawOld) = true;
        // The step of the power written in place, before its sync.
        if (k.step == "patched") {
            EXPECT_EQ(power, 98765.25);
        }
    }
    EXPECT_TRUE(steps.count("patched")) << "the store never wrote in place";
    EXPECT_TRUE(sawOld);
    EXPECT_TRUE(sawNew);
    EXPECT_EQ(doubleAt(dir.readFile(kResultsFileName), at), 98765.25);

    // A journal left for a results file that has been replaced since (of
    // another size) is dropped, the new file untouched.
    dir.writeFile(kResultsFileName, file);
    ASSERT_TRUE(test::KillAtStepNamed("patched", [&] {
                    return StorePowerWatts(chamber, 5.0).ok();
                }).killed);
    ASSERT_TRUE(QFile::exists(PowerStoreJournalPath()));
    const QByteArray other = ResultsOf(601);
    dir.writeFile(kResultsFileName, other);
    ASSERT_TRUE(RecoverCalculationOutputs());
    EXPECT_FALSE(QFile::exists(PowerStoreJournalPath()));
    EXPECT_EQ(dir.readFile(kResultsFileName), other);
}

// A power journal planted in a shared program folder that names a file
// other than the folder's results file (outside the folder, or inside it)
// writes nothing anywhere: the store is refused naming the journal, which
// stays where it is.
TEST(ResultsFile, APowerJournalThatNamesAnotherFileIsCarriedOutInNoPart)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QByteArray victim(64, 'v');
    {
        QFile f(elsewhere.filePath(QStringLiteral("victim.bin")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(victim) == victim.size());
    }
    test::TestProgramFolder dir;
    dir.writeFile(QStringLiteral("OTHER.TMP"), victim);
    const QByteArray file = ResultsOf(3);
    dir.writeFile(kResultsFileName, file);
    const QString targets[] = {elsewhere.filePath(QStringLiteral("victim.bin")),
                               dir.file(QStringLiteral("OTHER.TMP"))};
    for (const QString &target : targets) {
        SCOPED_TRACE(target.toStdString());
        // What a store of ours would write, naming the other file.
        const QByteArray journal = "kv-patch 1\n" + QUrl::toPercentEncoding(target) + "\n64\n8\n" +
                                   QByteArray(8, 'x').toHex() + "\nend\n";
        dir.writeFile(kPowerStoreJournalName, journal);
        const IoStatus s = StorePowerWatts(2, 4321.5);
        EXPECT_FALSE(s);
        EXPECT_TRUE(s.message.startsWith(PowerStoreJournalPath())) << s.message.toStdString();
        EXPECT_EQ(dir.readFile(kPowerStoreJournalName), journal);
        EXPECT_FALSE(RecoverCalculationOutputs());
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), victim);
        EXPECT_EQ(dir.readFile(kResultsFileName), file);
    }
}

} // namespace
} // namespace kv
