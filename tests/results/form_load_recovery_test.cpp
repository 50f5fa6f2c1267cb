// The results form's load over a calculation that cannot be finished: said.
#include "main/results/frm_reslt.h"
#include "tests/results/results_fixture.h"

#include <QFile>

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
    EXPECT_TRUE(boxes.first().prompt.contains(QStringLiteral("kept where it is")));
    EXPECT_EQ(folder.readFile(QStringLiteral("POWERSET.TMP")), QByteArray("damaged\n"));
}

// A folder lock that cannot be held says nothing of an earlier
// calculation: the load heads it as Calculate does.
TEST_F(ResultsLoad, AFolderLockThatCannotBeHeldIsHeadedAsCalculateHeadsIt)
{
    WriteDefaultsItems(QStringLiteral("10"), QStringLiteral("4"));
    WriteChambers({CalculatedChamber(1)});
    WritePackagingGains({0});
    WriteResults(1);
    const QString lock = folder.file(QStringLiteral(".kvfolder.lock"));
    QFile::remove(lock);
    ASSERT_TRUE(QFile::link(folder.file(QStringLiteral("elsewhere.lock")), lock));
    test::ScriptedMsgBox boxes;
    boxes.expect(QStringLiteral("!! THE CALCULATION CANNOT BEGIN: ") + lock);
    boxes.answerAll(vbOK); // the power the load stores is refused for the same lock
    {
        FrmReslt form;
        form.Form_Load();
    }
    boxes.verifyDone();
    EXPECT_FALSE(boxes.first().prompt.contains(QStringLiteral("EARLIER CALCULATION")));
    QFile::remove(lock);
}

} // namespace
