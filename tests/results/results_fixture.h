#pragma once

#include "common/common_state.h"
#include "editors/defaults/files/defaults_files.h"
#include "main/calc/results_file.h"
#include "main/records/working_files.h"
#include "main/state/hooks.h"
#include "main/state/program_state.h"
#include "tests/support/chamber_builder.h"
#include "tests/support/test_folder.h"

#include <QList>

#include <gtest/gtest.h>

namespace kv::resultstest {

// A calculated chamber: gains of 24 000, 12 000, 6 000 and 30 000 kcal per
// 24 h (walls, people/lights/appliances, air, product).
inline ChamberRecord CalculatedChamber(int n, const QString &product = QStringLiteral("APPLES"))
{
    return test::ChamberBuilder(n)
        .study(QStringLiteral("COLD STORES OF THE COOPERATIVE"))
        .named(QStringLiteral("CHAMBER %1").arg(n))
        .room(0, 90)
        .size(0, 0, 0, 1234.5f, 4938)
        .outsideAir(35, 40)
        .fluctuation(12)
        .product(0, product)
        .loading(0, 0, 24)
        .gains(24000, 12000, 6000, 30000);
}

inline void WriteChambers(const QList<ChamberRecord> &recs)
{
    EXPECT_TRUE(ChamberWorkFile().remove());
    for (int i = 0; i < recs.size(); ++i)
        ASSERT_TRUE(WriteChamber(i + 1, recs[i]));
}

inline void WritePackagingGains(const QList<double> &gains)
{
    const PackagingFile f = PackagingWorkFile();
    EXPECT_TRUE(f.remove());
    for (int i = 0; i < gains.size(); ++i) {
        PackagingRecord p;
        p.ChamberNo = static_cast<int16_t>(i + 1);
        if (gains[i] != 0) {
            p.Material = QStringLiteral("WOOD");
            p.SpecificHeat = 0.6;
            p.Weight = 100;
        }
        p.PackagingHeatGain = gains[i];
        ASSERT_TRUE(f.write(i + 1, p));
    }
}

// Defaults with item 18 (percentage) and item 19 (hours entry) as given.
inline void WriteDefaultsItems(const QString &item18, const QString &item19)
{
    QStringList items;
    for (int i = 0; i < kDefaultsItemCount; ++i)
        items.append(QStringLiteral("0"));
    items[17] = item18;
    items[18] = item19;
    ASSERT_TRUE(WriteDefaults(items));
}

// One results record per chamber, as the calculation leaves them.
inline void WriteResults(int count)
{
    QFile::remove(ResultsFilePath());
    QFile f(ResultsFilePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    for (int i = 1; i <= count; ++i) {
        ResultsRecord r;
        r.ChamberIndex = static_cast<int16_t>(i);
        r.SpaceNumber = static_cast<int16_t>(i);
        r.SpaceName = QStringLiteral("CHAMBER %1").arg(i);
        f.write(EncodeResultsRecord(r));
    }
}

inline double StoredPowerWatts(int chamber)
{
    QFile f(ResultsFilePath());
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    f.seek(static_cast<qint64>(chamber - 1) * kResultsRecordLength);
    return DecodeResultsRecord(f.read(kResultsRecordLength)).PowerWatts;
}

class ResultsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetState();
        ResetCommon();
        AppHooks() = Hooks{};
        State().SoundsOn = kFalse;
    }
    void TearDown() override
    {
        AppHooks() = Hooks{};
        ResetState();
        ResetCommon();
    }

    test::TestProgramFolder folder;
};

} // namespace kv::resultstest
