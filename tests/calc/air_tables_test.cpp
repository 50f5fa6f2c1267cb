/*
 * Checks the two ways air heat load figures are found, from tables and from psychrometric
 * formulas, and that the shipped files agree with both. The air-change half goes from text through
 * ParseAirChangeTable or ReadAirChangeTable to rows, which ScanAirChanges turns into a value for a
 * room volume. The heat half fills an AirHeatGrid with setRecords or load, and lookup then
 * interpolates between the records that recordsRead lists. The last tests need the shipped folder;
 * the others build their input in memory or in a temporary folder.
 */
#include "main/calc/air_tables.h"
#include "main/calc/psychrometrics.h"
#include "tests/calc/calc_fixture.h"
#include "tests/support/test_folder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kv {
namespace {

// Volumes rise while air changes fall, the order the scan cases below assume.
const QList<AirChangeRow> kTable{{10, 20}, {100, 10}, {1000, 5}, {3000, 2}};

TEST(AirChangeScan, RowsInterpolationAndBounds)
{
    struct Case
    {
        const char *what;
        QList<AirChangeRow> rows;
        float v;
        float expected;
    };
    // Linear between rows: 550 lies 450 of the 900 from 100 to 1000, so 10 - 5 * 0.5 = 7.5. Below
    // a first row of 2.5 the line starts at the origin: 40 * 2 / 2.5 = 32. With a first row of 2,
    // a volume of 2.2 takes that row's 40 as it stands, where interpolation would give 39.5. Past
    // 3000 the last row wins even when the volume lies between two rows: 4000 gives 1, not about
    // 4.8.
    const Case cases[] = {
        {"a table volume takes its row", kTable, 100, 10},
        {"between rows: linear", kTable, 550, 10.0f - 5.0f * 450.0f / 900.0f},
        {"below the first row: from the origin", {{2.5f, 40}, {10, 20}}, 2.0f, 40.0f * 2.0f / 2.5f},
        {"first row below V and V < 2.5", {{2, 40}, {10, 20}}, 2.2f, 40},
        {"exactly 3000 takes the 3000 row", kTable, 3000, 2},
        {"above 3000: the last row", kTable, 3500, 2},
        {"a table that stops short: its last row", {{10, 20}, {100, 10}}, 500, 10},
        {"above 3000 replaces a found value", {{10, 20}, {5000, 1}}, 4000, 1},
    };
    for (const Case &c : cases)
        EXPECT_FLOAT_EQ(ScanAirChanges(c.rows, c.v), c.expected) << c.what;
}

TEST(AirChangeScan, InterpolatesInSinglePrecision)
{
    const QList<AirChangeRow> rows{{5.7f, 44.0f}, {7.1f, 38.0f}};
    const float v = 6.3f;
    const float dy = 44.0f - 38.0f;
    const float dv = v - 5.7f;
    const float dx = 7.1f - 5.7f;
    // Compared for exact equality, so the order of operations matters: multiply by dv first, then
    // divide by dx, all in float. Working in double or dividing first can change the last bit.
    EXPECT_EQ(ScanAirChanges(rows, v), 44.0f - dy * dv / dx);
}

TEST(AirChangeTable, ReadsDecimalSignsAndQuotes)
{
    // An unquoted line with four pieces is two numbers with decimal commas: 8,5,11,5 gives 8.5 and
    // 11.5. The input also mixes line endings, pads fields with spaces, has a blank line that
    // yields no row, and ends without a line break.
    const auto rows = ParseAirChangeTable(
        "\"7,5\",\"12,25\"\r\n7.5,12.25\r\n  20 , 3 \r\n\r\n8,5,11,5\n\"30\",\"2\"");
    ASSERT_TRUE(rows) << rows.message().toStdString();
    const QList<AirChangeRow> expected{
        {7.5f, 12.25f}, {7.5f, 12.25f}, {20, 3}, {8.5f, 11.5f}, {30, 2}};
    // Exact comparison works here because each of these values has an exact binary form.
    EXPECT_EQ(*rows, expected);
}

TEST(AirChangeTable, RefusesWhatItCannotRead)
{
    struct Case
    {
        const char *what;
        QByteArray text;
    };
    // Three pieces are ambiguous: 10,5,3 could mean 10.5 and 3, or 10 and 5.3, so the line is
    // refused rather than guessed at. The last two cases are valid numbers as doubles but lie
    // beyond the float range of about 3.4e38 in magnitude.
    const Case cases[] = {
        {"empty", ""},
        {"blank lines only", "\r\n \r\n"},
        {"one field", "10\r\n"},
        {"three fields", "10,5,3\r\n"},
        {"not a number", "ten,5\r\n"},
        {"a volume past a Single", "1e39,1\r\n"},
        {"air changes past a Single", "10,-4e38\r\n"},
    };
    for (const Case &c : cases) {
        const auto rows = ParseAirChangeTable(c.text);
        EXPECT_FALSE(rows) << c.what;
        EXPECT_EQ(rows.error(), IoError::Damaged) << c.what;
        EXPECT_FALSE(rows.message().isEmpty()) << c.what;
    }
    // A file that is not there is told apart from one whose content is bad: Missing here, Damaged
    // above.
    const auto missing = ReadAirChangeTable(QStringLiteral("/nonexistent/ANACPTFH_AZ.vaf"));
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.error(), IoError::Missing);
    EXPECT_EQ(missing.message(), QStringLiteral("the table file is missing"));
    // A folder of that name is not an empty table.
    test::TestProgramFolder dir;
    ASSERT_TRUE(QDir().mkdir(dir.file(kAirChangesAboveZeroFileName)));
    const auto folder = ReadAirChangeTable(dir.file(kAirChangesAboveZeroFileName));
    EXPECT_FALSE(folder);
    EXPECT_EQ(folder.error(), IoError::Unreadable);
    EXPECT_TRUE(folder.message().contains(QStringLiteral("folder")))
        << folder.message().toStdString();
}

TEST(AirChangeTable, ChamberTemperatureChoosesTheTable)
{
    // Zero itself belongs to the above-zero table; only a temperature below it selects the other.
    EXPECT_EQ(AirChangeTableFileFor(0.0f), kAirChangesAboveZeroFileName);
    EXPECT_EQ(AirChangeTableFileFor(12.0f), kAirChangesAboveZeroFileName);
    EXPECT_EQ(AirChangeTableFileFor(-0.5f), kAirChangesBelowZeroFileName);
}

// Pins the byte layout: a 2-byte record number at 0, floats at 2, 6 and 10, and a 20-byte text
// field at 14, which makes 34 bytes. Numbers are little-endian, so 61 is stored as 3d 00. Changing
// an offset would make existing table files unreadable.
TEST(AirHeatTableRecord, FieldsAtTheirOffsets)
{
    AirHeatTableRecord rec;
    rec.GridRecordNo = 61;
    rec.GridChamberTemp = -20;
    rec.GridOutdoorTemp = 25;
    rec.AirHeatValue = 87.5f;
    rec.GridReserved = "NOTE";
    const QByteArray b = EncodeAirHeatTableRecord(rec);
    ASSERT_EQ(b.size(), 34);
    // The explicit lengths are needed because the literals contain zero bytes, at which a plain C
    // string would end.
    EXPECT_EQ(b.mid(0, 2), QByteArray("\x3d\x00", 2));
    EXPECT_EQ(b.mid(2, 4), QByteArray("\x00\x00\xa0\xc1", 4));  // -20.0f
    EXPECT_EQ(b.mid(6, 4), QByteArray("\x00\x00\xc8\x41", 4));  // 25.0f
    EXPECT_EQ(b.mid(10, 4), QByteArray("\x00\x00\xaf\x42", 4)); // 87.5f
    EXPECT_EQ(b.mid(14, 4), QByteArray("NOTE"));
    EXPECT_EQ(b.mid(18), QByteArray(16, '\0'));
    AirHeatTableRecord back = DecodeAirHeatTableRecord(b);
    EXPECT_EQ(back.GridRecordNo, 61);
    EXPECT_EQ(back.GridChamberTemp, -20.0f);
    EXPECT_EQ(back.GridOutdoorTemp, 25.0f);
    EXPECT_EQ(back.AirHeatValue, 87.5f);
}

TEST(AirHeatGrid, RecordsReadOnAndOffTheGrid)
{
    AirHeatGrid grid;
    grid.setRecords(calctest::NumberedGrid());
    struct Case
    {
        float ts;
        float te;
        QList<int> records;
    };
    // Rows run from 15 °C down to -40 °C and columns from 5 °C up to 40 °C, both in steps of 5,
    // and the record number is (row - 1) * 8 + column. So -20 / 25 is row 8, column 5: 7 * 8 + 5 =
    // 61. A temperature on a grid line needs one row or column, one between lines needs both
    // neighbours, hence one, two or four records.
    const Case cases[] = {
        {-20, 25, {61}},
        {-20, 27, {61, 62}},
        {-18, 30, {54, 62}},
        {12.6f, 23, {4, 5, 12, 13}},
        {14.6f, 20, {4}}, // 14.6 rounds to 15: row 1
        {-40, 40, {96}},
        {15, 5, {1}},
        {-37.5f, 38, {87, 88, 95, 96}},
        // Off the grid: held to its edges.
        {20, 0, {1}},
        {-45, 45, {96}},
        {-42, 22, {92, 93}},
        {17, 3, {1}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(grid.recordsRead(c.ts, c.te), c.records) << c.ts << " / " << c.te;
}

TEST(AirHeatGrid, InterpolatesTheValues)
{
    AirHeatGrid grid;
    grid.setRecords(calctest::NumberedGrid());
    // Value at row r, column c is 10 r + c; in kcal after the 0.238846 factor.
    struct Case
    {
        float ts;
        float te;
        float kj;
    };
    // Weights come from the temperature as given, not rounded to a whole degree: 12.6 is (15 -
    // 12.6) / 5 = 0.48 of the way from row 1 to row 2, and 23 is 0.6 of the way from column 4 to
    // column 5, so 14 + 4.8 + 0.6 = 19.4 kJ.
    const Case cases[] = {
        {-20, 25, 85},                       // row 8, column 5
        {-20, 27, 85.4f},                    // columns 5 and 6
        {-18, 30, 76 + 3.0f * 10 / 5},       // rows 7 and 8 at column 6
        {12.6f, 23, 14 + 0.48f * 10 + 0.6f}, // rows 1-2, columns 4-5
        {-40, 40, 128},
        {25, 50, 18},  // held at 15 °C and 40 °C
        {-60, 1, 121}, // held at -40 °C and 5 °C
    };
    for (const Case &c : cases) {
        const auto h = grid.lookup(c.ts, c.te);
        ASSERT_TRUE(h);
        EXPECT_NEAR(*h, c.kj * 0.238846f, 1e-4) << c.ts << " / " << c.te;
    }
}

TEST(AirHeatGrid, LinearStepsInSinglePrecision)
{
    QList<AirHeatTableRecord> g = calctest::NumberedGrid();
    // The list counts from 0, so record 61 is at index 60.
    g[60].AirHeatValue = 94.3f; // record 61
    g[61].AirHeatValue = 101.7f;
    AirHeatGrid grid;
    grid.setRecords(g);
    const float t = 27.0f - 25.0f;
    // Two of the five degrees past 25 °C: 94.3 + 2 * 7.4 / 5 = 97.26 before conversion. The
    // equality below is exact, so lookup must multiply before it divides and convert to kcal last.
    const float h0 = 94.3f + t * (101.7f - 94.3f) / (30.0f - 25.0f);
    EXPECT_EQ(*grid.lookup(-20, 27), h0 * 0.238846f);
}

TEST(AirHeatGrid, RefusesMissingShortOrDamagedTables)
{
    test::TestProgramFolder dir;
    AirHeatGrid grid;
    IoStatus loaded = grid.load(dir.file(kAirHeatTableFileName));
    EXPECT_FALSE(loaded);
    EXPECT_EQ(loaded.error, IoError::Missing);
    EXPECT_FALSE(loaded.message.isEmpty());

    // 95 of the 96 records, so the file ends one whole record early.
    dir.writeFile(kAirHeatTableFileName,
                  calctest::GridBytes(calctest::NumberedGrid()).left(95 * 34));
    loaded = grid.load(dir.file(kAirHeatTableFileName));
    EXPECT_FALSE(loaded);
    EXPECT_EQ(loaded.error, IoError::Short);

    QList<AirHeatTableRecord> g = calctest::NumberedGrid();
    // Records 61 and 62 now share an outdoor temperature, leaving an interval of zero width to
    // divide by. The table still loads; only a lookup that interpolates between the two gives no
    // value, while -20 / 25 needs record 61 alone.
    g[61].GridOutdoorTemp = g[60].GridOutdoorTemp;
    dir.writeFile(kAirHeatTableFileName, calctest::GridBytes(g));
    loaded = grid.load(dir.file(kAirHeatTableFileName));
    ASSERT_TRUE(loaded) << loaded.message.toStdString();
    EXPECT_FALSE(grid.lookup(-20, 27));
    EXPECT_TRUE(grid.lookup(-20, 25));

    // A value that is not a number refuses the table, naming the record.
    for (float bad :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        // Starts from a fresh grid, so that the bad value is the only thing wrong. Index 95 is
        // reported as record 96, since the message counts from 1.
        g = calctest::NumberedGrid();
        g[95].GridChamberTemp = bad;
        dir.writeFile(kAirHeatTableFileName, calctest::GridBytes(g));
        loaded = grid.load(dir.file(kAirHeatTableFileName));
        EXPECT_FALSE(loaded);
        EXPECT_EQ(loaded.error, IoError::Damaged);
        EXPECT_TRUE(loaded.message.contains(QStringLiteral("record 96")))
            << loaded.message.toStdString();
        EXPECT_TRUE(loaded.message.contains(QStringLiteral("GridChamberTemp")))
            << loaded.message.toStdString();
    }

    // The file must go first, because mkdir fails while something of that name exists.
    QFile::remove(dir.file(kAirHeatTableFileName));
    ASSERT_TRUE(QDir().mkdir(dir.file(kAirHeatTableFileName)));
    loaded = grid.load(dir.file(kAirHeatTableFileName));
    EXPECT_FALSE(loaded);
    EXPECT_EQ(loaded.error, IoError::Unreadable);
    EXPECT_TRUE(loaded.message.contains(QStringLiteral("folder"))) << loaded.message.toStdString();
}

// A temperature that is not a number is never turned into a grid position.
TEST(AirHeatGrid, TemperatureNotANumberHasNoPlace)
{
    AirHeatGrid grid;
    grid.setRecords(calctest::NumberedGrid());
    for (float bad :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
          -std::numeric_limits<float>::infinity()}) {
        // Infinities are refused as well, not held to the edge of the grid as large finite
        // temperatures are.
        EXPECT_FALSE(grid.lookup(bad, 20));
        EXPECT_FALSE(grid.lookup(0, bad));
        EXPECT_TRUE(grid.recordsRead(bad, 20).isEmpty());
        EXPECT_TRUE(grid.recordsRead(0, bad).isEmpty());
    }
    EXPECT_TRUE(grid.lookup(0, 20));
}

// Hand-computed checks of the psychrometric method (kJ/m³ of entering air,
// room at 90 % RH).
TEST(Psychrometrics, HeatPerEnteringVolume)
{
    struct Case
    {
        double tOut, rhOut, tRoom, q;
    };
    // Temperatures are in °C and humidity is a fraction. The tolerance of 0.15 leaves room for
    // expected values rounded to one decimal.
    const Case cases[] = {
        {35, 0.50, 0, 80.5},       {35, 0.50, -20, 110.8}, {30, 0.60, 5, 61.3},
        {25, 0.50, -30, 93.2},     {40, 0.50, 10, 79.8},   {5, 0.70, -20, 41.9},
        {32.2, 0.50, -17.8, 98.6},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(psychro::HeatPerEnteringVolume({c.tOut, c.rhOut}, {c.tRoom, 0.9}), c.q, 0.15)
            << c.tOut << " -> " << c.tRoom;
}

TEST(Psychrometrics, StatesAndSaturation)
{
    using namespace psychro;
    // By the usual formula at 101.325 kPa: 0.622 * 2.8145 / (101.325 - 2.8145) = 0.01777, where
    // 2.8145 is half the saturation pressure at 35 °C listed below.
    EXPECT_NEAR(HumidityRatio(35, 0.5), 0.01777, 2e-5);
    EXPECT_NEAR(HumidityRatio(0, 0.9), 0.003395, 2e-6);
    EXPECT_NEAR(Enthalpy(35, HumidityRatio(35, 0.5)), 80.81, 0.05);
    EXPECT_NEAR(SpecificVolume(35, HumidityRatio(35, 0.5)), 0.8979, 2e-4);
    struct Case
    {
        double t, kpa;
    };
    // Below 0 °C the expected pressures are those over ice, which are lower than over supercooled
    // water. The tolerance is relative, 0.2 %, because the values span more than two orders of
    // magnitude.
    const Case cases[] = {{0, 0.6112},   {20, 2.3393},   {35, 5.6290},  {40, 7.3849},
                          {-10, 0.2600}, {-20, 0.10326}, {-40, 0.01284}};
    for (const Case &c : cases)
        EXPECT_NEAR(SaturationPressureKPa(c.t), c.kpa, c.kpa * 2e-3) << c.t;
}

// The shipped tables as the build made them.
TEST(ShippedAirTables, HeatTableFollowsTheMethod)
{
    AirHeatGrid grid;
    const IoStatus loaded = grid.load(test::ShippedFolder() + QStringLiteral("/ANACPTFH.idf"));
    ASSERT_TRUE(loaded) << loaded.message.toStdString();
    for (int r = 1; r <= kAirHeatGridRows; ++r) {
        for (int c = 1; c <= kAirHeatGridColumns; ++c) {
            // Records are stored row by row, eight to a row, so row and column counted from 1 map
            // to this index; the three checks that follow prove the file keeps that order.
            const AirHeatTableRecord &rec = grid.records().at((r - 1) * 8 + c - 1);
            EXPECT_EQ(rec.GridRecordNo, (r - 1) * 8 + c);
            EXPECT_EQ(rec.GridChamberTemp, 15.0f - 5.0f * (r - 1));
            EXPECT_EQ(rec.GridOutdoorTemp, 5.0f * c);
            EXPECT_NEAR(rec.AirHeatValue,
                        psychro::HeatPerEnteringVolume({5.0 * c, 0.5}, {15.0 - 5.0 * (r - 1), 0.9}),
                        1e-4);
        }
    }
    // Check values that fall on the grid (outside air at 50 %).
    EXPECT_NEAR(grid.records().at(3 * 8 + 7 - 1).AirHeatValue, 80.5, 0.15); // 0 °C, 35 °C
    // Index 9 * 8 + 5 - 1 = 76 is row 10, 15 - 45 = -30 °C, and column 5, 25 °C.
    EXPECT_NEAR(grid.records().at(9 * 8 + 5 - 1).AirHeatValue, 93.2, 0.15); // -30 °C, 25 °C
    EXPECT_NEAR(grid.records().at(1 * 8 + 8 - 1).AirHeatValue, 79.8, 0.15); // 10 °C, 40 °C
    // The note is exactly 20 characters and so fills its field with no padding. It names the
    // humidities used in the loop above, 0.5 outside and 0.9 in the room.
    EXPECT_EQ(grid.records().at(0).GridReserved, QByteArray("AIR OUT 50% ROOM 90%"));
}

TEST(ShippedAirTables, AirChangeTablesReachTheirEnd)
{
    for (const QString &name : {kAirChangesAboveZeroFileName, kAirChangesBelowZeroFileName}) {
        const auto rows = ReadAirChangeTable(test::ShippedFolder() + QLatin1Char('/') + name);
        ASSERT_TRUE(rows) << name.toStdString() << ": " << rows.message().toStdString();
        EXPECT_EQ(rows->first().Volume, 5.7f);
        EXPECT_EQ(rows->last().Volume, 3000.0f);
        for (int i = 1; i < rows->size(); ++i) {
            // Strictly rising volumes keep the divisor of the interpolation above zero.
            EXPECT_GT(rows->at(i).Volume, rows->at(i - 1).Volume) << name.toStdString();
            EXPECT_LT(rows->at(i).Changes, rows->at(i - 1).Changes) << name.toStdString();
        }
    }
    const auto above =
        ReadAirChangeTable(test::ShippedFolder() + QLatin1Char('/') + kAirChangesAboveZeroFileName);
    const auto below =
        ReadAirChangeTable(test::ShippedFolder() + QLatin1Char('/') + kAirChangesBelowZeroFileName);
    ASSERT_TRUE(above && below);
    EXPECT_FLOAT_EQ(ScanAirChanges(*above, 28.3f), 17.5f);
    EXPECT_FLOAT_EQ(ScanAirChanges(*below, 28.3f), 13.5f);
    // Past 3000 the scan returns the last row's value, so 1.36 is also the table's final entry.
    EXPECT_FLOAT_EQ(ScanAirChanges(*above, 5000), 1.36f);
}

} // namespace
} // namespace kv
