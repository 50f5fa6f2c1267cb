#include "common/record_file.h"
#include "main/calc/results_file.h"
#include "tests/support/test_folder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstring>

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

} // namespace
} // namespace kv
