#include "common/common_state.h"
#include "main/calc/calculate_all.h"
#include "main/calc/results_file.h"
#include "main/records/working_files.h"
#include "main/state/program_state.h"
#include "tests/calc/generated_study.h"
#include "tests/support/test_folder.h"

#include <QCryptographicHash>
#include <QFile>

#include <gtest/gtest.h>

namespace kv {
namespace {

// The outputs of a generated study of 60 chambers as the calculation wrote
// them (one that gave, to the bit, the outputs of the calculation before its
// reads were reworked on the study generated then): any change in the
// results, to the bit, shows here with the chamber and the byte that moved.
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

// A study of several hundred chambers is calculated piece by piece: the
// outputs of 600 generated chambers, with packaging records for only the
// first 300 and a partial record after the last chamber, hash to the kept
// values (from a calculation that gave, on the study generated then, what
// the calculation wrote before it worked in pieces).
TEST(GoldenOutputs, ManyChambersInPiecesGiveTheKeptBytes)
{
    test::TestProgramFolder dir;
    ResetState();
    ResetCommon();
    calctest::WriteGeneratedStudy(dir.path(), 600);
    dir.writeFile(kPackagingFileName,
                  dir.readFile(kPackagingFileName).left(300 * kPackagingRecordLength));
    QByteArray tail(100, '\0');
    for (int i = 0; i < tail.size(); ++i)
        tail[i] = static_cast<char>(i);
    dir.writeFile(kChamberFileName, dir.readFile(kChamberFileName) + tail);
    const CalculationResult r = CalculateAllChambersCore();
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.chamberCount, 600);

    const struct
    {
        QString name;
        const char *sha256;
    } outputs[] = {
        {kChamberFileName, "f72646a136508cd72dd694cffe810412b5641ae009202a09ca53482669af0b21"},
        {kPackagingFileName, "55c1672ef1267ff126f45365f123a92d0d61b2cd2849b1cdc213c139d952bcbc"},
        {kResultsFileName, "98dfb136e7a800151b4506bcd2fc8bb9e0ea5d887ae4666a5e2965a9acdbc395"},
    };
    for (const auto &o : outputs)
        EXPECT_EQ(QCryptographicHash::hash(dir.readFile(o.name), QCryptographicHash::Sha256)
                      .toHex()
                      .toStdString(),
                  o.sha256)
            << o.name.toStdString();
    ResetState();
}

} // namespace
} // namespace kv
