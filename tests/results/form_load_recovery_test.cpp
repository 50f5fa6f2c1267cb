// The results form's load over a calculation that cannot be finished: said.
#include "main/results/frm_reslt.h"
#include "tests/results/results_fixture.h"

using namespace kv;
using namespace kv::resultstest;

namespace {

using ResultsLoad = ResultsTest;

// A journal of the power store that is not carried out stays where it is,
// and the load that finds it says so, naming it.
TEST_F(ResultsLoad, AJournalOfTheCalculationThatStaysIsTold)
{
    WriteDefaultsItems(QStringLiteral("10"), QStringLiteral("4"));
    WriteChambers({CalculatedChamber(1)});
    WritePackagingGains({0});
    WriteResults(1);
    folder.writeFile(QStringLiteral("POWERSET.TMP"), "damaged\n");
    test::ScriptedMsgBox boxes;
    boxes.expect(QStringLiteral("!! AN EARLIER CALCULATION WAS NOT FINISHED: ") +
                 folder.file(QStringLiteral("POWERSET.TMP")));
    // The power the load then stores is refused in the same words.
    boxes.expect(QStringLiteral("ITS POWER CANNOT BE WRITTEN"));
    FrmReslt form;
    form.Form_Load();
    boxes.verifyDone();
    EXPECT_TRUE(boxes.shown().front().prompt.contains(QStringLiteral("kept where it is")));
    EXPECT_EQ(folder.readFile(QStringLiteral("POWERSET.TMP")), QByteArray("damaged\n"));
}

} // namespace
