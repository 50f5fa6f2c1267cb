// The copy-studies dialog: its progress texts and a destination typed by hand.
#include "main/project/frm_copy.h"
#include "main/study/stored_study.h"
#include "main/study/studies_folder.h"
#include "main/study/study_copy.h"
#include "tests/project/study_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

namespace kv::test {
namespace {

// The fixture's one study, FULL, has all four of its files, so the copy form lists a single row
// and a whole copy counts 4 of 4.
class CopyDialog : public StudyTest
{
protected:
    void SetUp() override
    {
        StudyTest::SetUp();
        // Written before a test makes its FrmCopy, since the form is expected to list this folder
        // as soon as it is made.
        ASSERT_TRUE(WriteStudiesFolderSetting(studies));
        writeStudy(QStringLiteral("FULL"), chambers(2, 0, QStringLiteral("FULL SET")),
                   EncodeSimilarityRecord({1, 2, 1}),
                   EncodePackagingRecord({1, QStringLiteral("PVC"), 1, 1, 0}),
                   EncodeAirTempsRecord(airTemps(1)) + EncodeAirTempsRecord(airTemps(2)));
    }
};

TEST(CopyProgress, TextsOfEachFileAndThePercentage)
{
    // The signs live in the shared Common(), which the rows change, so the test resets it before
    // the first row and again after the last.
    ResetCommon();
    const struct
    {
        // One call and its three expected texts. The first four rows follow a running total: 1176
        // bytes of the study file, then 51, 6 and 84 more give 1227, 1233 and 1317. 1176 of 3000
        // is 39.20 %. The .KVT rows expect Greek words, the companion files English ones.
        const char *name;
        double done, max;
        char decimal, thousands;
        const char *barValue, *perCent, *copyWhat;
    } cases[] = {
        {"ONE.KVT", 1176, 3000, '.', ',', "1,176 από < 3,000 >", "39.20 %",
         "Αντιγραφή του : ONE.KVT"},
        {"ONE.psk", 1227, 3000, '.', ',', "1,227 από < 3,000 >", "40.90 %", "Copy of : ONE.psk"},
        {"ONE.mdt", 1233, 3000, '.', ',', "1,233 from < 3,000 >", "41.10 %", "Copy of : ONE.mdt"},
        {"ONE.ait", 1317, 3000, '.', ',', "1,317 from < 3,000 >", "43.90 %", "Copy of : ONE.ait"},
        // Two decimals always, halves away from zero.
        {"A.KVT", 1, 200, '.', ',', "1 από < 200 >", "0.50 %", "Αντιγραφή του : A.KVT"},
        {"A.KVT", 1, 3, '.', ',', "1 από < 3 >", "33.33 %", "Αντιγραφή του : A.KVT"},
        {"A.KVT", 2, 3, '.', ',', "2 από < 3 >", "66.67 %", "Αντιγραφή του : A.KVT"},
        {"A.KVT", 5000, 5000, '.', ',', "5,000 από < 5,000 >", "100.00 %", "Αντιγραφή του : A.KVT"},
        // The locale's signs.
        {"A.KVT", 1234, 3702, ',', '.', "1.234 από < 3.702 >", "33,33 %", "Αντιγραφή του : A.KVT"},
        // Nothing to count: no percentage.
        {"E.KVT", 0, 0, '.', ',', "0 από < 0 >", "", "Αντιγραφή του : E.KVT"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.done));
        Common().DecimalSign = c.decimal;
        Common().ThousandsSign = c.thousands;
        // Only the target name is filled in; the amounts come in as arguments, so the texts must
        // not depend on the item's other members.
        CopyItem item;
        item.targetName = QLatin1String(c.name);
        const CopyStepTexts t = CopyProgressTexts(item, c.done, c.max);
        EXPECT_EQ(t.barValue.toStdString(), c.barValue);
        EXPECT_EQ(t.perCent.toStdString(), c.perCent);
        EXPECT_EQ(t.copyWhat.toStdString(), c.copyWhat);
    }
    ResetCommon();
}

TEST_F(CopyDialog, ADestinationTypedIntoItsBoxIsTheOneUsed)
{
    QTemporaryDir disk;
    FrmCopy dlg;
    dlg.show();
    // Stops the test here, because item(0) on an empty list is null and the next line goes through
    // it.
    ASSERT_EQ(dlg.FileList->count(), 1);
    dlg.FileList->item(0)->setSelected(true);
    // Neither BACKUP nor MARCH exists yet, so the copy has to make both levels.
    const QString typed = disk.path() + QStringLiteral("/BACKUP/MARCH/");
    EXPECT_FALSE(dlg.TxtTo->isReadOnly());
    dlg.TxtTo->setFocus();
    dlg.TxtTo->selectAll();
    QTest::keyClick(dlg.TxtTo, Qt::Key_Delete);
    // The two leading spaces must not become part of the path: destinationFolder() is expected to
    // give the typed text without them.
    QTest::keyClicks(dlg.TxtTo, QStringLiteral("  ") + typed);
    EXPECT_EQ(dlg.destinationFolder(), typed);

    // The expected boxes are queued, with their answers, before the click, because the click runs
    // the whole copy and opens them in this order.
    ScriptedMsgBox boxes;
    boxes.expect(QStringLiteral("Proceed ??"), vbYes);
    boxes.expect(QStringLiteral("... Copied : 4 of 4 Files, to < ") + typed);
    dlg.CmdGo_Click();
    boxes.verifyDone();
    for (const char *n : {"FULL.KVT", "FULL.psk", "FULL.mdt", "FULL.ait"})
        EXPECT_TRUE(QFileInfo::exists(typed + QLatin1String(n))) << n;
    // The labels hold the texts of the last file, in the dialog's own words.
    EXPECT_EQ(dlg.LblPerCent->text(), QStringLiteral("100.00 %"));
    EXPECT_EQ(dlg.LblCopyWhat->text(), QStringLiteral("Copy of : FULL.ait"));
    EXPECT_TRUE(dlg.LblBarValue->text().contains(QStringLiteral(" from < ")));

    // Choosing a folder in the list writes the box again.
    ASSERT_TRUE(dlg.DirList2->setPath(disk.path()));
    // The folder taken from the list is not used as it stands: the box gets the path that
    // CopyDestinationFolder derives from it, and the typed path is gone.
    EXPECT_EQ(dlg.destinationFolder(), CopyDestinationFolder(disk.path()));
    EXPECT_EQ(dlg.TxtTo->text(), dlg.destinationFolder());
}

// Journals that the copy finds and cannot carry out, in a study it copies
// or at the destination, stay as they are and are told with the copy's end,
// each once.
TEST_F(CopyDialog, JournalsThatStayBesideTheCopyAreTold)
{
    QTemporaryDir disk;
    const QString dest = disk.path() + QStringLiteral("/BACKUP/");
    ASSERT_TRUE(QDir().mkpath(dest));
    // One journal lies beside the study being copied, the other at the destination under the name
    // of a study that is not in this copy, so both places must be looked at.
    const QString source = studies + QStringLiteral("FULL.kvset~");
    const QString there = dest + QStringLiteral("X.kvset~");
    writeBytes(source, "damaged\n");
    writeBytes(there, "damaged\n");
    FrmCopy dlg;
    dlg.FileList->item(0)->setSelected(true);
    dlg.TxtTo->setText(QString());
    QTest::keyClicks(dlg.TxtTo, dest);
    ScriptedMsgBox boxes;
    boxes.expect(QStringLiteral("Proceed ??"), vbYes);
    boxes.expect(QStringLiteral("... Copied : 4 of 4 Files, to < ") + dest);
    dlg.CmdGo_Click();
    boxes.verifyDone();
    const QString summary = boxes.shown().back().prompt;
    // All four files are copied, yet the journals left behind turn the closing box from
    // information into a warning.
    EXPECT_EQ(boxes.shown().back().style, vbExclamation);
    for (const QString &journal : {source, there}) {
        // Neither file name contains the other, so a count of 1 means that the journal is told
        // once, not once for each file copied.
        EXPECT_EQ(summary.count(QFileInfo(journal).fileName()), 1) << summary.toStdString();
        EXPECT_EQ(test::ReadTestFile(journal).value.value_or(QByteArray()),
                  QByteArray("damaged\n"));
    }
    EXPECT_EQ(summary.count(QStringLiteral("kept where it is")), 2) << summary.toStdString();
    EXPECT_TRUE(QFileInfo::exists(dest + QStringLiteral("FULL.KVT")));
}

TEST_F(CopyDialog, ADestinationThatCannotBeMadeStopsTheCopy)
{
    QTemporaryDir disk;
    writeBytes(disk.path() + QStringLiteral("/plain-file"), "x");
    // A path below a plain file only fails when the folder is made, after the user has said yes. A
    // relative path and a blank one are refused before the question.
    const struct
    {
        const char *what;
        QString typed;
        bool asked; // the copy question comes before the failure
    } cases[] = {
        {"below a file", disk.path() + QStringLiteral("/plain-file/KVFiles/"), true},
        {"not from the root", QStringLiteral("KVFiles/"), false},
        {"empty", QStringLiteral("   "), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A new form for each row, so the state of its buttons and label comes from this failure
        // alone.
        FrmCopy dlg;
        dlg.FileList->item(0)->setSelected(true);
        dlg.TxtTo->setText(QString());
        QTest::keyClicks(dlg.TxtTo, c.typed);
        ScriptedMsgBox boxes;
        if (c.asked)
            boxes.expect(QStringLiteral("Proceed ??"), vbYes);
        boxes.expect(QStringLiteral("!!... Η Δημιουργία του Path, δεν κατέστη δυνατή ...!!"));
        dlg.CmdGo_Click();
        boxes.verifyDone();
        EXPECT_EQ(boxes.shown().back().style, vbOKOnly);
        EXPECT_TRUE(dlg.CmdGo->isEnabled());
        EXPECT_TRUE(dlg.CmdCANCEL->isEnabled());
        // The form is never shown here, so isVisible() would be false in any case; isVisibleTo()
        // tells whether the label would show along with the form.
        EXPECT_FALSE(dlg.LblWait->isVisibleTo(&dlg));
    }
    // A relative path would have been made under the working directory, so this looks for it
    // there.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("KVFiles")));
}

} // namespace
} // namespace kv::test
