#include "common/common_state.h"
#include "main/calc/calculate_all.h"
#include "main/calc/results_file.h"
#include "main/records/working_files.h"
#include "main/state/program_state.h"
#include "tests/calc/generated_study.h"
#include "tests/support/test_folder.h"

#include <QFile>

#include <gtest/gtest.h>

namespace kv {
namespace {

// The outputs of a generated study of 60 chambers as the calculation wrote
// them before its reads were reworked: any change in the results, to the
// bit, shows here with the chamber and the byte that moved.
TEST(GoldenOutputs, GeneratedStudyGivesTheKeptBytes)
{
    test::TestProgramFolder dir;
    ResetState();
    ResetCommon();
    calctest::WriteGeneratedStudy(dir.path(), 60);
    State().DataChanged = kFalse;
    const CalculationResult r = CalculateAllChambersCore();
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_TRUE(r.gainsChanged);

    const QString golden =
        test::SourceFolder() + QStringLiteral("/tests/calc/golden/generated-60/");
    const struct
    {
        QString name;
        int recordLength;
    } outputs[] = {{kChamberFileName, kChamberRecordLength},
                   {kPackagingFileName, kPackagingRecordLength},
                   {kResultsFileName, kResultsRecordLength}};
    for (const auto &o : outputs) {
        QFile f(golden + o.name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
        const QByteArray want = f.readAll();
        const QByteArray got = dir.readFile(o.name);
        ASSERT_EQ(got.size(), want.size()) << o.name.toStdString();
        for (qsizetype i = 0; i < want.size(); ++i) {
            if (got[i] != want[i]) {
                ADD_FAILURE() << o.name.toStdString() << ": record " << i / o.recordLength + 1
                              << ", byte " << i % o.recordLength << " differs";
                break;
            }
        }
    }
    ResetState();
}

} // namespace
} // namespace kv
