/*
 * Drives the copy form, the studies-folder form and the file-name form against temporary folders,
 * and checks the files, settings and messages that result. The fixture points the studies setting
 * at the test's own folder; a copy test writes its studies there first, then makes the form,
 * queues the expected boxes and clicks. The tests of interrupted copies take a destination as a
 * map from file name to bytes. They stop a copy at a step, or play back the states it went
 * through, run a recovery, and compare the whole map with the earlier copy or the new one, so a
 * mixture or a stray file fails.
 */
#include "main/project/frm_copy.h"
#include "main/project/frm_ff.h"
#include "main/project/frm_file_os.h"
#include "main/project/project_services.h"
#include "main/study/stored_study.h"
#include "main/study/studies_folder.h"
#include "main/study/study_copy.h"
#include "tests/project/study_fixture.h"
#include "tests/support/identified_journal.h"
#include "tests/support/kill_at_step.h"

#include "common/file_io.h"
#include "common/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QTest>

#include <string>
#include <utility>
#include <vector>

namespace kv::test {
namespace {

// Adds the studies setting and helpers that read, rebuild and compare a folder as one value.
// Comparing whole maps catches missing files and extra ones as well as changed bytes.
class FolderTest : public StudyTest
{
protected:
    void SetUp() override
    {
        StudyTest::SetUp();
        ASSERT_TRUE(WriteStudiesFolderSetting(studies));
    }

    // Every file of a folder (not its subfolders) by name.
    static QMap<QString, QByteArray> filesOf(const QString &dir)
    {
        QMap<QString, QByteArray> out;
        // QDir leaves hidden files out unless asked, and a file left over by a copy must not
        // escape the comparison.
        for (const QString &n : QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System))
            out[n] = readBytes(SlashPath(dir) + n);
        return out;
    }
    // The same without the folder's lock file, which stays.
    static QMap<QString, QByteArray> studyFilesOf(const QString &dir)
    {
        QMap<QString, QByteArray> out = filesOf(dir);
        // Removing a name that is not in the map does nothing, so this also serves a folder that
        // was never locked.
        out.remove(QStringLiteral(".kvfolder.lock"));
        return out;
    }
    // The folder holding `files` and nothing else.
    static void putBack(const QString &dir, const QMap<QString, QByteArray> &files)
    {
        // The folder goes first with everything below it; otherwise files of the previous state
        // would mix with those put back.
        QDir(dir).removeRecursively();
        // A failed ASSERT returns from this helper only; the calling test goes on.
        ASSERT_TRUE(QDir().mkpath(dir));
        for (auto it = files.begin(); it != files.end(); ++it)
            writeBytes(SlashPath(dir) + it.key(), it.value());
    }
    static void selectStudy(FrmCopy &dlg, const QString &name)
    {
        // Sets the selection of every row, so rows chosen earlier are cleared. A name that is not
        // in the list leaves nothing selected.
        for (int i = 0; i < dlg.FileList->count(); ++i)
            dlg.FileList->item(i)->setSelected(dlg.FileList->item(i)->text() == name);
    }
};

TEST_F(FolderTest, CopyTakesEveryFileOfAStudyToTheOtherDisk)
{
    writeStudy(QStringLiteral("FULL"), chambers(2, 0, QStringLiteral("FULL SET")),
               EncodeSimilarityRecord({1, 2, 1}),
               EncodePackagingRecord({1, QStringLiteral("PVC"), 1, 1, 0}),
               EncodeAirTempsRecord(airTemps(1)) + EncodeAirTempsRecord(airTemps(2)));
    writeStudy(QStringLiteral("BARE"), chambers(1, 0, QStringLiteral("BARE SET")));
    writeBytes(studies + QStringLiteral("WIN.KVT"), chambers(1, 0, QStringLiteral("WIN SET")));
    // The companion is written in capitals, while the copy is expected to name it WIN.mdt.
    writeBytes(studies + QStringLiteral("WIN.MDT"), EncodeSimilarityRecord({1, 1, 1}));
    QTemporaryDir disk;

    FrmCopy dlg;
    ASSERT_EQ(dlg.FileList->count(), 3); // BARE, FULL, WIN
    EXPECT_EQ(dlg.TxtFrom->text(), studies);
    ASSERT_TRUE(dlg.DirList2->setPath(disk.path()));
    const QString dest = disk.path() + QStringLiteral("/VELTRA-KRYALIS/KVFiles/");
    EXPECT_EQ(dlg.TxtTo->text(), dest);

    {
        ScriptedMsgBox boxes;
        // With no row selected the form only asks for a selection; the question about starting
        // does not come.
        boxes.expect(QStringLiteral("... Pls. Select Files to Copy ..."));
        dlg.CmdGo_Click();
        boxes.verifyDone();
    }
    for (int i = 0; i < 3; ++i)
        dlg.FileList->item(i)->setSelected(true);
    // Selecting the studies fills the titles, one for each, with the first one current.
    ASSERT_EQ(dlg.CboTitles->count(), 3);
    EXPECT_EQ(dlg.CboTitles->itemText(0), QStringLiteral("BARE SET"));
    EXPECT_EQ(dlg.CboTitles->currentIndex(), 0);
    {
        ScriptedMsgBox boxes;
        // Answering no must leave the disk untouched: the destination folder is made only after a
        // yes.
        boxes.expect(QStringLiteral("Everything ready for Start Copying Files"), vbNo);
        dlg.CmdGo_Click();
        boxes.verifyDone();
        EXPECT_FALSE(QFileInfo::exists(dest));
        EXPECT_TRUE(dlg.CmdGo->isEnabled());
    }
    // An older copy is replaced without a question.
    QDir().mkpath(dest);
    writeBytes(dest + QStringLiteral("BARE.KVT"), "old");
    ScriptedMsgBox boxes;
    boxes.expect(QStringLiteral("Everything ready for Start Copying Files"), vbYes);
    // Four files of FULL, one of BARE and two of WIN make 7.
    boxes.expect(QStringLiteral("... Copied : 7 of 7 Files"));
    dlg.CmdGo_Click();
    boxes.verifyDone();
    EXPECT_EQ(boxes.shown().back().style, vbInformation);
    // In order: the two chambers of FULL, its similarity, packaging and air-temperature files,
    // then BARE, then the two files of WIN. The sum is 2499.
    const qint64 total = 2 * 588 + 6 + 51 + 84 + 588 + 588 + 6;
    // The comma goes in after the first digit, 2499 becoming "2,499", which is right only while
    // the total has four digits.
    EXPECT_TRUE(dlg.windowTitle().endsWith(QStringLiteral("  (") +
                                           QString::number(total).insert(1, QLatin1Char(',')) +
                                           QStringLiteral("  Bytes)")))
        << dlg.windowTitle().toStdString();
    // The names are those expected at the destination. The source is looked up without regard to
    // case, since WIN.mdt comes from WIN.MDT.
    for (const char *n :
         {"FULL.KVT", "FULL.mdt", "FULL.psk", "FULL.ait", "BARE.KVT", "WIN.KVT", "WIN.mdt"})
        EXPECT_EQ(readBytes(dest + QLatin1String(n)),
                  readBytes(FindFileNoCase(studies + QLatin1String(n))))
            << n;
    // QDir::Files without Hidden leaves out names that begin with a dot on Unix, so the folder's
    // lock file is not counted.
    EXPECT_EQ(QDir(dest).entryList(QDir::Files).size(), 7);
    EXPECT_TRUE(dlg.CmdGo->isEnabled());
    EXPECT_FALSE(dlg.BLKpbar1->isVisible());
}

TEST_F(FolderTest, CopyFailuresAreReportedOneByOne)
{
    writeStudy(QStringLiteral("ONE"), chambers(1), EncodeSimilarityRecord({1, 1, 1}));
    QTemporaryDir disk;
    const QString dest = CopyDestinationFolder(disk.path());
    // The folder is not empty, so no rename can put a file in its place. The same call makes the
    // destination itself.
    QDir().mkpath(dest + QStringLiteral("ONE.mdt/blocker")); // a folder in the file's place
    const QList<CopyItem> items = BuildCopyList(studies, {QStringLiteral("ONE.KVT")});
    ASSERT_EQ(items.size(), 2);
    FrmCopy dlg;
    dlg.DirList2->setPath(disk.path());
    dlg.FileList->item(0)->setSelected(true);
    ScriptedMsgBox boxes;
    boxes.expect(QStringLiteral("Proceed ??"), vbYes);
    // Both files are listed as not copied although only ONE.mdt is blocked, because the study is
    // one set.
    boxes.expect(QStringLiteral("!! NOT Copied !!\rONE.KVT, ONE.mdt : "));
    dlg.CmdGo_Click();
    boxes.verifyDone();
    EXPECT_EQ(boxes.shown().back().style, vbCritical);
    EXPECT_TRUE(boxes.shown().back().prompt.contains(QStringLiteral("Copied : 0 of 2 Files")));
    EXPECT_TRUE(boxes.shown().back().prompt.contains(QStringLiteral("ONE.mdt: it is a folder")))
        << boxes.shown().back().prompt.toStdString();
    // A study goes whole or not at all.
    EXPECT_FALSE(QFileInfo::exists(dest + QStringLiteral("ONE.KVT")));
}

// A copy of a study over an earlier copy of it, in a child killed at each
// step in turn: the next copy to that folder, or an open of the study there,
// finds the earlier copy or the new one, whole, and leaves none of our
// staging files, backups or journals there.
TEST_F(FolderTest, KilledCopyLeavesTheEarlierOrTheNewStudyWhole)
{
    writeStudy(QStringLiteral("FULL"), chambers(2, 0, QStringLiteral("NEW")),
               EncodeSimilarityRecord({1, 2, 1}),
               EncodePackagingRecord({1, QStringLiteral("PVC"), 1, 1, 0}),
               EncodeAirTempsRecord(airTemps(1)) + EncodeAirTempsRecord(airTemps(2)));
    // Built once for all the runs: the kills and recoveries touch only the destination, so the
    // sources stay the same.
    const QList<CopyItem> items = BuildCopyList(studies, {QStringLiteral("FULL.KVT")});
    ASSERT_EQ(items.size(), 4);
    QTemporaryDir disk;
    const QString dest = CopyDestinationFolder(disk.path());
    // The earlier copy: other chambers, an air-temperature file in other
    // letters and no packaging.
    const QMap<QString, QByteArray> earlier = {
        {QStringLiteral("FULL.KVT"), chambers(3, 0, QStringLiteral("EARLIER"))},
        {QStringLiteral("FULL.mdt"), EncodeSimilarityRecord({1, 3, 1})},
        {QStringLiteral("FULL.AIT"), EncodeAirTempsRecord(airTemps(1, 30))}};
    // What a finished copy must look like, under the target names. It has FULL.ait but no
    // FULL.AIT, so an old air-temperature file left in its former letters fails the comparison.
    QMap<QString, QByteArray> copied;
    for (const CopyItem &i : items)
        copied[i.targetName] = readBytes(i.source);
    // Reads the destination afresh at each call. A staging file, backup or journal left there
    // appears as an extra name and fails the comparison.
    auto found = [&] {
        QMap<QString, QByteArray> out;
        for (const QString &n : QDir(dest).entryList(QDir::Files | QDir::Hidden | QDir::System))
            if (n != QLatin1String(".kvfolder.lock")) // the folder's, it stays
                out[n] = readBytes(dest + n);
        return out;
    };
    struct Recovery
    {
        const char *what;
        std::function<void()> run;
    };
    // Either way in must be enough by itself to bring the folder back to a whole study, so each
    // gets its own full round of kills.
    const Recovery recoveries[] = {
        {"the next copy there", [&] { ASSERT_TRUE(RecoverCopyDestination(dest)); }},
        {"an open of the study there",
         [&] {
             const OpenedStudy r = LoadStudyIntoWorkFiles(dest + QStringLiteral("FULL.KVT"));
             // A failed ASSERT leaves only this lambda, so the loop still goes on to compare the
             // files.
             ASSERT_TRUE(r.ok) << r.error.toStdString();
         }},
    };
    for (const Recovery &rec : recoveries) {
        SCOPED_TRACE(rec.what);
        // Indexed by isNew: seen[0] counts the runs that ended with the earlier copy, seen[1]
        // those that ended with the new one. Both start again for each recovery.
        int seen[2] = {0, 0};
        // n is the step at which the child is killed. The loop has no end condition of its own: it
        // stops at the first n that lies beyond the copy's last step, when the child finishes
        // unkilled.
        for (int n = 1;; ++n) {
            ASSERT_LT(n, 200) << "the copy never ends";
            // Each run starts from the same earlier copy, or a recovery from the step before would
            // hide what this kill leaves.
            QDir(dest).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(dest));
            for (auto it = earlier.begin(); it != earlier.end(); ++it)
                writeBytes(dest + it.key(), it.value());
            const test::StepKill k =
                test::KillAtStep(n, [&] { return CopyStudy(items, dest).ok(); });
            SCOPED_TRACE(k.step);
            rec.run();
            const QMap<QString, QByteArray> now = found();
            // The study file alone decides which of the two copies to expect; the comparison below
            // then holds all its companions to the same choice.
            const bool isNew =
                now.value(QStringLiteral("FULL.KVT")) == copied[QStringLiteral("FULL.KVT")];
            ++seen[isNew];
            EXPECT_EQ(now, isNew ? copied : earlier);
            // The child got through every step, so nothing was interrupted and only the new copy
            // is right.
            if (!k.killed) {
                EXPECT_TRUE(isNew);
                break;
            }
        }
        // More than one kill must have led back to the earlier copy, which shows that the steps
        // before the change were reached. The finished run counts in seen[1] too.
        EXPECT_GT(seen[0], 1);
        EXPECT_GT(seen[1], 0);
    }
}

// The copy form puts each study in place as one set. What the destination
// holds at each step of the form's copy is what a kill there would leave;
// after the next copy's recovery there each of those is the earlier copy or
// the new one, whole (a copy file by file would leave a new study file
// beside the earlier companions).
TEST_F(FolderTest, TheCopyFormPutsEachStudyInPlaceAsOneSet)
{
    writeStudy(QStringLiteral("FULL"), chambers(2, 0, QStringLiteral("NEW")),
               EncodeSimilarityRecord({1, 2, 1}),
               EncodePackagingRecord({1, QStringLiteral("PVC"), 1, 1, 0}),
               EncodeAirTempsRecord(airTemps(1)) + EncodeAirTempsRecord(airTemps(2)));
    QTemporaryDir disk;
    const QString dest = CopyDestinationFolder(disk.path());
    // Three files against the four of the new copy: the packaging file must be absent after going
    // back and present after going forward.
    const QMap<QString, QByteArray> earlier = {
        {QStringLiteral("FULL.KVT"), chambers(3, 0, QStringLiteral("EARLIER"))},
        {QStringLiteral("FULL.mdt"), EncodeSimilarityRecord({1, 3, 1})},
        {QStringLiteral("FULL.ait"), EncodeAirTempsRecord(airTemps(1, 30))}};
    putBack(dest, earlier);
    QMap<QString, QByteArray> copied;
    for (const CopyItem &i : BuildCopyList(studies, {QStringLiteral("FULL.KVT")}))
        copied[i.targetName] = readBytes(i.source);
    ASSERT_EQ(copied.size(), 4);

    FrmCopy dlg;
    ASSERT_TRUE(dlg.DirList2->setPath(disk.path()));
    selectStudy(dlg, QStringLiteral("FULL.KVT"));
    std::vector<std::pair<std::string, QMap<QString, QByteArray>>> states;
    // Takes the destination as it is at each step, with its journal and lock file, since a
    // recovery needs the journal. The hook runs in this process, so the copy itself goes on to its
    // end.
    SetFileStepHook([&](const char *step) { states.emplace_back(step, filesOf(dest)); });
    {
        ScriptedMsgBox boxes;
        boxes.expect(QStringLiteral("Proceed ??"), vbYes);
        boxes.expect(QStringLiteral("... Copied : 4 of 4 Files"));
        dlg.CmdGo_Click();
        // Cleared straight after the click: a step reached during the recoveries below would
        // otherwise add to the list of states while the loop walks through it.
        SetFileStepHook({});
        boxes.verifyDone();
    }
    EXPECT_EQ(studyFilesOf(dest), copied);
    ASSERT_FALSE(states.empty());
    int seen[2] = {0, 0};
    for (const auto &[step, files] : states) {
        SCOPED_TRACE(step);
        // Makes the folder as a kill at this step would have left it, with nothing over from the
        // state before.
        putBack(dest, files);
        // Put back by their bytes, the files are recorded anew in the journal
        // that names them, as the set recorded those of the step.
        for (auto it = files.begin(); it != files.end(); ++it)
            if (it.key().endsWith(QStringLiteral(".kvset~")))
                test::RecordJournalFilesAnew(QDir(dest).filePath(it.key()));
        ASSERT_TRUE(RecoverCopyDestination(dest));
        const QMap<QString, QByteArray> now = studyFilesOf(dest);
        const bool isNew =
            now.value(QStringLiteral("FULL.KVT")) == copied[QStringLiteral("FULL.KVT")];
        ++seen[isNew];
        EXPECT_EQ(now, isNew ? copied : earlier);
    }
    // States from both sides of the change must have been seen; with one side only, the comparison
    // above would prove little.
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
}

// Before it copies, the copy form finishes or undoes what a killed copy of
// another study left at the destination: that study is whole again there,
// and its journal is gone.
TEST_F(FolderTest, TheCopyFormFirstRecoversWhatAKilledCopyLeftThere)
{
    writeStudy(QStringLiteral("FULL"), chambers(2, 0, QStringLiteral("FULL SET")),
               EncodeSimilarityRecord({1, 2, 1}));
    // Has no packaging, so its set is three files, not four.
    writeStudy(QStringLiteral("OTHER"), chambers(2, 0, QStringLiteral("NEW")),
               EncodeSimilarityRecord({1, 2, 1}), {},
               EncodeAirTempsRecord(airTemps(1)) + EncodeAirTempsRecord(airTemps(2)));
    QTemporaryDir disk;
    const QString dest = CopyDestinationFolder(disk.path());
    const QMap<QString, QByteArray> earlier = {
        {QStringLiteral("OTHER.KVT"), chambers(3, 0, QStringLiteral("EARLIER"))},
        {QStringLiteral("OTHER.mdt"), EncodeSimilarityRecord({1, 3, 1})},
        {QStringLiteral("OTHER.ait"), EncodeAirTempsRecord(airTemps(1, 30))}};
    const QList<CopyItem> other = BuildCopyList(studies, {QStringLiteral("OTHER.KVT")});
    ASSERT_EQ(other.size(), 3);
    QMap<QString, QByteArray> otherCopied;
    for (const CopyItem &i : other)
        otherCopied[i.targetName] = readBytes(i.source);
    putBack(dest, earlier);
    // Killed once the first of its files is in place: the set is half done.
    const test::StepKill k =
        test::KillAtStepNamed("committed", [&] { return CopyStudy(other, dest).ok(); });
    // Without the kill there would be nothing to recover, and the checks below would pass for the
    // wrong reason.
    ASSERT_TRUE(k.killed);
    // Cut down to the bare name, because the maps are keyed by file name without a folder.
    const QString journal =
        QFileInfo(StudyJournalPath(dest + QStringLiteral("OTHER.KVT"))).fileName();
    // The half-done set must have left its journal, which is what the form has to find.
    ASSERT_TRUE(filesOf(dest).contains(journal));

    FrmCopy dlg;
    ASSERT_TRUE(dlg.DirList2->setPath(disk.path()));
    // Only FULL is chosen, though OTHER is in the list as well. A change to OTHER at the
    // destination can therefore come only from the recovery, not from this copy.
    selectStudy(dlg, QStringLiteral("FULL.KVT"));
    ScriptedMsgBox boxes;
    boxes.expect(QStringLiteral("Proceed ??"), vbYes);
    // The count covers the study that was chosen; files put right by the recovery are not added to
    // it.
    boxes.expect(QStringLiteral("... Copied : 2 of 2 Files"));
    dlg.CmdGo_Click();
    boxes.verifyDone();

    QMap<QString, QByteArray> now = studyFilesOf(dest);
    EXPECT_FALSE(now.contains(journal)) << "the killed copy's journal is recovered";
    EXPECT_TRUE(now.contains(QStringLiteral("FULL.KVT")));
    // With the two files of FULL taken out, what remains must be exactly the set of OTHER.
    now.remove(QStringLiteral("FULL.KVT"));
    now.remove(QStringLiteral("FULL.mdt"));
    // Finishing the killed copy and undoing it are both accepted; a mixture of the two, or a
    // leftover file, equals neither map.
    EXPECT_TRUE(now == earlier || now == otherCopied) << "the other study is whole";
}

// A journal that stays at the destination, which the copy form sweeps
// before it copies, is told once and named by the path it has there (the
// destination's clean path, not as the destination is spelt with its
// trailing separator).
TEST_F(FolderTest, AJournalThatStaysAtTheDestinationIsNamedByItsCleanPath)
{
    writeStudy(QStringLiteral("FULL"), chambers(2, 0, QStringLiteral("FULL SET")),
               EncodeSimilarityRecord({1, 2, 1}));
    QTemporaryDir disk;
    const QString dest = CopyDestinationFolder(disk.path());
    // The test rests on this: adding "/" and a name to such a path would give a double slash.
    ASSERT_TRUE(dest.endsWith(QLatin1Char('/')));
    putBack(dest, {{QStringLiteral("OLD.kvset~"), QByteArray("damaged\n")}});

    FrmCopy dlg;
    ASSERT_TRUE(dlg.DirList2->setPath(disk.path()));
    selectStudy(dlg, QStringLiteral("FULL.KVT"));
    ScriptedMsgBox boxes;
    boxes.expect(QStringLiteral("Proceed ??"), vbYes);
    boxes.expect(QStringLiteral("... Copied : 2 of 2 Files"));
    dlg.CmdGo_Click();
    boxes.verifyDone();
    // The question and the summary, and no third box: the journal is told inside the summary.
    ASSERT_EQ(boxes.shown().size(), 2u);
    const QString told = boxes.shown().back().prompt;
    // cleanPath drops the trailing separator, so "/d/KVFiles/" gives "/d/KVFiles/OLD.kvset~".
    const QString journal = QDir::cleanPath(dest) + QStringLiteral("/OLD.kvset~");
    EXPECT_EQ(told.count(journal), 1) << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("//"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("kept where it is"))) << told.toStdString();
}

// One file copied, or why not: the source missing or unreadable, or the
// target not to be replaced (it is then as it was).
TEST_F(FolderTest, CopyOfOneFileTellsWhyItFailed)
{
    writeStudy(QStringLiteral("ONE"), chambers(1));
    // A folder with a study's name: it exists, so the error must be Unreadable and not Missing.
    ASSERT_TRUE(QDir().mkpath(studies + QStringLiteral("DIR.KVT")));
    QTemporaryDir disk;
    const QString dest = CopyDestinationFolder(disk.path());
    // Makes the destination for all the rows too, and a folder that is not empty where a file
    // should go.
    ASSERT_TRUE(QDir().mkpath(dest + QStringLiteral("BLOCKED.KVT/inside")));
    struct Case
    {
        const char *source;
        const char *target;
        IoError error;
    };
    const Case cases[] = {
        {"ONE.KVT", "ONE.KVT", IoError::None},
        {"NONE.KVT", "NONE.KVT", IoError::Missing},
        {"DIR.KVT", "DIR.KVT", IoError::Unreadable},
    };
    for (const Case &c : cases) {
        const QString source = studies + QLatin1String(c.source);
        // The size of a missing source is 0 here, as QFileInfo gives it, and the copy must still
        // report the file as missing.
        const IoStatus s =
            CopyStudyFile({source, QLatin1String(c.target), QFileInfo(source).size()}, dest);
        EXPECT_EQ(s.error, c.error) << c.source << ": " << s.message.toStdString();
        // isFile() is false for a folder and for nothing at all, so a failed copy may not leave
        // even an empty file under the target name.
        EXPECT_EQ(QFileInfo(dest + QLatin1String(c.target)).isFile(), c.error == IoError::None)
            << c.source;
        if (!s.ok()) {
            EXPECT_TRUE(s.message.contains(QLatin1String(c.source))) << s.message.toStdString();
        }
    }
    EXPECT_EQ(*test::ReadTestFile(dest + QStringLiteral("ONE.KVT")), chambers(1));
    // The same source was copied in the first row, so this failure comes from the target alone.
    const IoStatus blocked = CopyStudyFile(
        {studies + QStringLiteral("ONE.KVT"), QStringLiteral("BLOCKED.KVT"), 0}, dest);
    EXPECT_FALSE(blocked);
    EXPECT_TRUE(blocked.message.contains(QStringLiteral("BLOCKED.KVT")))
        << blocked.message.toStdString();
    EXPECT_TRUE(QFileInfo(dest + QStringLiteral("BLOCKED.KVT/inside")).isDir());
}

TEST_F(FolderTest, StudiesFolderDialogMakesTheFoldersAndTheSetting)
{
    struct Case
    {
        const char *what;
        QString typed;
        bool ok;
        QString setting; // expected on success
    };
    QTemporaryDir root;
    // The order matters: the third row finds the folders that the second one made, and its
    // trailing slash must not change the result. In the last row "a" does not exist either, so two
    // levels would have to be made, which is refused.
    const QList<Case> cases = {
        {"a word: under the program folder", QStringLiteral("PROJ"), true,
         home.path() + QStringLiteral("/PROJ/KVFiles/")},
        {"an absolute folder", root.path() + QStringLiteral("/Work"), true,
         root.path() + QStringLiteral("/Work/KVFiles/")},
        {"the same again only rewrites", root.path() + QStringLiteral("/Work/"), true,
         root.path() + QStringLiteral("/Work/KVFiles/")},
        {"two levels below an existing folder", root.path() + QStringLiteral("/a/b"), false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Put back for each row, so the old folder shown and the setting after a refusal have a
        // known value.
        ASSERT_TRUE(WriteStudiesFolderSetting(studies));
        FrmFF dlg;
        EXPECT_EQ(dlg.Txt_OldFolder->text(), studies);
        EXPECT_TRUE(dlg.Txt_NewFolder->isReadOnly());
        // The box for the new folder is locked until this is ticked.
        dlg.Check1->click();
        EXPECT_FALSE(dlg.Txt_NewFolder->isReadOnly());
        dlg.Txt_NewFolder->setText(c.typed);
        ScriptedMsgBox boxes;
        if (!c.ok)
            boxes.expect(QStringLiteral(
                "The Folder, has NOT been created, because it contains Unacceptable Characters"));
        dlg.Cmd_Go_Click();
        boxes.verifyDone();
        if (c.ok) {
            EXPECT_EQ(ReadStudiesFolderSetting(), c.setting);
            EXPECT_TRUE(QFileInfo(c.setting + QStringLiteral("ASCII")).isDir());
            // Read as raw bytes to fix the form of the file: the path in double quotes, in UTF-8,
            // with CR and LF at the end.
            EXPECT_EQ(home.readFile(QStringLiteral("~veltra.fst")),
                      QByteArray("\"") + c.setting.toUtf8() + QByteArray("\"\r\n"));
        } else {
            EXPECT_EQ(ReadStudiesFolderSetting(), studies);
        }
    }
}

TEST_F(FolderTest, UnusableSettingFallsBackToTheDefaultFolder)
{
    struct Case
    {
        const char *what;
        // Null and empty differ here: isNull() below decides whether a setting file is written at
        // all.
        QByteArray contents; // null: no setting file
    } cases[] = {
        {"no setting", QByteArray()},
        {"a folder that is gone", QByteArray("\"/no/such/folder/KVFiles/\"\r\n")},
        {"a file, not a folder",
         QByteArray("\"") + home.file(QStringLiteral("PLAIN")).toUtf8() + "\"\r\n"},
    };
    // The table holds only the path of PLAIN; the file has to exist before the loop, or its row
    // would be one more missing folder.
    home.writeFile(QStringLiteral("PLAIN"), "x");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture has already written a good setting, which would otherwise serve the row that
        // wants none.
        QFile::remove(StudiesSettingPath());
        if (!c.contents.isNull())
            home.writeFile(QStringLiteral("~veltra.fst"), c.contents);
        const StudiesFolder f = UsableStudiesFolder();
        EXPECT_TRUE(f.fellBack);
        EXPECT_EQ(f.folder, DefaultStudiesFolder());
        // The fallback must reach the setting as well, not only the folder returned.
        EXPECT_EQ(ReadStudiesFolderSetting(), DefaultStudiesFolder());
    }
}

TEST_F(FolderTest, FileNamesStayInsideTheChosenFolder)
{
    // Either kind of slash is refused, and so are "..", blank names and a tab; Greek letters,
    // inner spaces and the signs of the third row pass.
    struct Case
    {
        const char *name;
        bool ok;
    } cases[] = {
        {"PLANT 2024", true},    {"Ψυκτικοί θάλαμοι", true},
        {"a-b_c~d@e!f&g", true}, {"../escape", false},
        {"..", false},           {"sub/name", false},
        {"back\\slash", false},  {"", false},
        {"   ", false},          {"tab\there", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FrmFileOS::IsAcceptableFileName(QString::fromUtf8(c.name)), c.ok) << c.name;

    // The test for a single typed character, which also refuses a full stop, a colon, an asterisk
    // and a double quote. 0x03A8 is the Greek capital psi, a letter outside ASCII.
    struct Key
    {
        QChar c;
        bool ok;
    } keys[] = {{QLatin1Char('a'), true},   {QLatin1Char(' '), true},  {QLatin1Char('-'), true},
                {QLatin1Char('.'), false},  {QLatin1Char(':'), false}, {QLatin1Char('/'), false},
                {QLatin1Char('\\'), false}, {QLatin1Char('*'), false}, {QChar(0x03A8), true},
                {QLatin1Char('"'), false}};
    for (const Key &k : keys)
        EXPECT_EQ(FrmFileOS::IsAcceptableNameChar(k.c), k.ok) << QString(k.c).toStdString();
}

TEST_F(FolderTest, PastedNameWithAFolderIsRefused)
{
    home.writeFile(QStringLiteral("DATARES.TMP"), chambers(1));
    FrmFileOS dlg(FileDialogMode::SaveAs);
    // setText() sends no key events, so the filter on typed characters never sees this name and
    // the check made on OK has to catch it.
    dlg.TxtFileName->setText(QStringLiteral("../../outside"));
    ScriptedMsgBox boxes;
    boxes.expect(QStringLiteral("!! Unacceptable File Name"));
    // Shown first, so that being visible after the refusal means the form has stayed open.
    dlg.show();
    dlg.CmdOK_Click();
    boxes.verifyDone();
    EXPECT_TRUE(dlg.isVisible());
    // A refused name leaves "Escape" here, so the typed path does not get through as the choice.
    EXPECT_EQ(dlg.chosenPath(), QStringLiteral("Escape"));
    // Typed keys: full stop, colon and slash never reach the box; a folder
    // sign is refused with a word, where it is typed.
    struct Typed
    {
        const char *keys;
        const char *box;
        QStringList told; // the signs refused with a word, in order
    };
    // In "a.b:c/d e" the full stop and colon vanish without a word and the slash opens a box,
    // leaving "abcd e". In "../../../esc1" the six full stops go silently and the three slashes
    // give three boxes.
    const Typed typed[] = {
        {"a.b:c/d e", "abcd e", {QStringLiteral("/")}},
        {"../../../esc1", "esc1", {QStringLiteral("/"), QStringLiteral("/"), QStringLiteral("/")}},
        {"sub\\name", "subname", {QStringLiteral("\\")}},
        {"plain name", "plain name", {}},
    };
    for (const Typed &t : typed) {
        SCOPED_TRACE(t.keys);
        dlg.TxtFileName->clear();
        ScriptedMsgBox signs;
        // Queued before the typing, because each box opens in the middle of it, at the key that is
        // refused.
        for (const QString &sign : t.told)
            signs.expect(FrmFileOS::FolderSignRefusedText(sign.at(0)));
        QTest::keyClicks(dlg.TxtFileName, QString::fromLatin1(t.keys));
        signs.verifyDone();
        EXPECT_EQ(signs.shown().size(), static_cast<size_t>(t.told.size()));
        for (const ShownMessage &m : signs.shown())
            EXPECT_EQ(m.style, vbExclamation);
        EXPECT_EQ(dlg.TxtFileName->text(), QString::fromLatin1(t.box));
    }
    EXPECT_EQ(FrmFileOS::FolderSignRefusedText(QLatin1Char('/')),
              QStringLiteral("!! The Sign < / > is NOT ACCEPTED in a File Name !!\r"
                             "... A File Name, without Folders ..."));
}

TEST_F(FolderTest, FolderUpStopsAtTheRoot)
{
    QTemporaryDir root;
    QDir().mkpath(root.path() + QStringLiteral("/A/B"));
    FrmFileOS dlg(FileDialogMode::Open);
    ASSERT_TRUE(dlg.DirList->setPath(root.path() + QStringLiteral("/A/B")));
    dlg.CmdPrePath_Click();
    // One level up from A/B, with a trailing slash; the label must follow the list.
    EXPECT_EQ(dlg.DirList->path(), root.path() + QStringLiteral("/A/"));
    EXPECT_EQ(dlg.LblPathName->text(), root.path() + QStringLiteral("/A/"));
    // The root has no folder above it, so the click must leave the path as it is.
    dlg.DirList->setPath(QStringLiteral("/"));
    dlg.CmdPrePath_Click();
    EXPECT_EQ(dlg.DirList->path(), QStringLiteral("/"));
}

} // namespace
} // namespace kv::test

namespace kv::test {
namespace {

// Folders made on Windows come back in other letters: they are used again,
// and the setting names them as they are spelt.
TEST_F(FolderTest, ExistingSubfoldersInOtherLettersAreUsedAgain)
{
    QTemporaryDir root;
    // Both levels exist already in letters other than the KVFiles and ASCII that the form would
    // make.
    ASSERT_TRUE(QDir().mkpath(root.path() + QStringLiteral("/F/kvfiles/Ascii")));
    FrmFF dlg;
    dlg.Check1->click();
    dlg.Txt_NewFolder->setText(root.path() + QStringLiteral("/F"));
    // No box is queued, as this is expected to succeed without a message.
    ScriptedMsgBox boxes;
    dlg.Cmd_Go_Click();
    boxes.verifyDone();
    // The list must hold this one name: a KVFiles made beside kvfiles would show up as a second
    // entry.
    EXPECT_EQ(QDir(root.path() + QStringLiteral("/F")).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("kvfiles")});
    EXPECT_EQ(QDir(root.path() + QStringLiteral("/F/kvfiles"))
                  .entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Ascii")});
    EXPECT_EQ(ReadStudiesFolderSetting(), root.path() + QStringLiteral("/F/kvfiles/"));
    EXPECT_TRUE(UsableStudiesFolder().folder.endsWith(QStringLiteral("/F/kvfiles/")));

    // The default folder too, when the setting has to fall back to it.
    QFile::remove(StudiesSettingPath());
    // Made before the call, so the fallback finds a folder to use and has no need to make one.
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("KvFiles")));
    const StudiesFolder f = UsableStudiesFolder();
    EXPECT_EQ(f.folder, home.path() + QStringLiteral("/KvFiles/"));
    EXPECT_EQ(ReadStudiesFolderSetting(), f.folder);
    // Where the file system tells capitals from small letters, this shows that no second folder
    // was made beside KvFiles.
    EXPECT_FALSE(QFileInfo::exists(home.path() + QStringLiteral("/KVFiles")));
}

} // namespace
} // namespace kv::test
