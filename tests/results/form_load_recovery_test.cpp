// The results form's load over a calculation that cannot be finished: said.
#include "main/results/frm_reslt.h"
#include "tests/results/results_fixture.h"
#include "tests/support/identified_journal.h"

#include <QFile>

#include <iostream>

#include <sys/stat.h>
#include <unistd.h>

using namespace kv;
using namespace kv::resultstest;

namespace {

using ResultsLoad = ResultsTest;

// A journal of the power store that is not carried out stays where it is,
// and the load that finds it says so, naming it, and loads nothing: the
// outputs may be half replaced.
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
    FrmReslt form;
    EXPECT_FALSE(form.Form_Load());
    boxes.verifyDone();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.first().prompt.contains(QStringLiteral("kept where it is")));
    EXPECT_EQ(folder.readFile(QStringLiteral("POWERSET.TMP")), QByteArray("damaged\n"));
    EXPECT_EQ(State().ChamberCount, 0);
    EXPECT_TRUE(form.Lbl_TOTR->text().isEmpty());
}

// A calculation's journal that cannot be carried out (damaged, or another
// user's in a folder with the sticky bit, killed between its renames) keeps
// the results form closed, as it stops kv-calc and kv-report: the user is
// told which journal waits, and the files stay as the kill left them.
TEST_F(ResultsLoad, AJournalOfTheCalculationThatStaysKeepsTheFormClosed)
{
    constexpr uid_t kStranger = 4343;
    const QString journalPath = folder.file(QStringLiteral("CALCSET.TMP"));
    const struct
    {
        const char *what;
        bool anotherUsers;
    } cases[] = {{"a damaged journal", false}, {"another user's journal", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.anotherUsers && ::geteuid() != 0) {
            std::cout << "another user's journal cannot be made here\n";
            continue;
        }
        WriteDefaultsItems(QStringLiteral("10"), QStringLiteral("4"));
        WriteChambers({CalculatedChamber(1)});
        WritePackagingGains({0});
        WriteResults(1);
        QByteArray journal = "damaged\n";
        if (c.anotherUsers) {
            // Killed between its renames: the results are the new ones, the
            // chambers still the old ones beside their staged new bytes.
            ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 01777), 0);
            folder.writeFile(QStringLiteral("DATARES.TMP.kvnew~"), "new chambers");
            folder.writeFile(QStringLiteral("RESULTS.@@@.kvold~"), "old results");
            journal = test::IdentifiedJournal(folder.path(),
                                              "KVSET 2 calculation\ncommit\n"
                                              "R B RESULTS.%40%40%40 RESULTS.%40%40%40.kvnew~\n"
                                              "R B DATARES.TMP DATARES.TMP.kvnew~\n");
        }
        folder.writeFile(QStringLiteral("CALCSET.TMP"), journal);
        if (c.anotherUsers) {
            ASSERT_EQ(::lchown(QFile::encodeName(journalPath).constData(), kStranger, gid_t(-1)),
                      0);
        }
        const QByteArray chambers = folder.readFile(QStringLiteral("DATARES.TMP"));
        const QByteArray results = folder.readFile(QStringLiteral("RESULTS.@@@"));
        test::ScriptedMsgBox boxes;
        boxes.expect(QStringLiteral("!! AN EARLIER CALCULATION WAS NOT FINISHED: ") + journalPath);
        EXPECT_EQ(LoadResultsForm(), nullptr);
        boxes.verifyDone();
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_TRUE(boxes.first().prompt.contains(QStringLiteral("kept where it is")));
        EXPECT_EQ(ResultsForm(), nullptr);
        EXPECT_EQ(folder.readFile(QStringLiteral("CALCSET.TMP")), journal);
        EXPECT_EQ(folder.readFile(QStringLiteral("DATARES.TMP")), chambers);
        EXPECT_EQ(folder.readFile(QStringLiteral("RESULTS.@@@")), results);
        UnloadResultsForm();
        QFile::remove(journalPath);
        QFile::remove(folder.file(QStringLiteral("DATARES.TMP.kvnew~")));
        QFile::remove(folder.file(QStringLiteral("RESULTS.@@@.kvold~")));
    }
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
