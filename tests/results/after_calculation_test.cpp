// The calculation done as the command-line driver does it leaves a study as
// Calculate followed by the opening of the results form leaves it.

#include "common/common_state.h"
#include "editors/defaults/files/defaults_files.h"
#include "main/calc/calculate_all.h"
#include "main/calc/results_file.h"
#include "main/records/working_files.h"
#include "main/results/frm_reslt.h"
#include "main/state/hooks.h"
#include "main/state/program_state.h"
#include "tests/calc/calc_fixture.h"
#include "tests/support/test_folder.h"

#include <QStringList>

#include <functional>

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

} // namespace
