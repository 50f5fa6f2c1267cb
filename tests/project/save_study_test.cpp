/*
 * Checks how the open study, held as working files in the home folder, is stored in the studies
 * folder, and what is asked before changed data is given up. SaveProjectAs gets a name from the
 * save-as dialog, while SaveProjectFiles stores under State().StudyPath. The tests tell the
 * outcome from Common().AbortFlag, State().DataChanged and the bytes on disk. The dialog handler
 * and the expected message boxes must be in place before a save starts, since both are used while
 * it runs.
 */
#include "main/project/frm_file_os.h"
#include "main/project/project_services.h"
#include "main/study/recent_files.h"
#include "main/study/stored_study.h"
#include "main/study/studies_folder.h"
#include "tests/project/study_fixture.h"

#include <QFileInfo>

namespace kv::test {
namespace {

// Puts a known open study into the working files and plays the user in the save-as dialog.
class SaveTest : public StudyTest
{
protected:
    // After the base set-up, the studies folder setting is pointed at the test's own folder, so a
    // bare typed name such as NEW is stored there.
    void SetUp() override
    {
        StudyTest::SetUp();
        ASSERT_TRUE(WriteStudiesFolderSetting(studies));
    }
    // Five chambers with links, packaging and air temperatures in the working files.
    void makeWorkingStudy()
    {
        QByteArray kvt, psk, ait;
        for (int n = 1; n <= 5; ++n) {
            kvt += EncodeChamberRecord(chamber(n, -20.0f + n, QStringLiteral("ΨΥΚΤΙΚΟΙ ΘΑΛΑΜΟΙ")));
            // Odd chambers get "Wood" and even ones an empty text, so both have to survive
            // storing. Chamber 3, for example, holds 0.6, 7.5 and 33.
            psk += EncodePackagingRecord({static_cast<int16_t>(n),
                                          n % 2 ? QStringLiteral("Wood") : QString(), 0.6, 2.5 * n,
                                          11.0 * n});
            ait += EncodeAirTempsRecord(airTemps(n, static_cast<int16_t>(10 + n)));
        }
        home.writeFile(QStringLiteral("DATARES.TMP"), kvt);
        // There are two link records against five of each other kind, so the files do not share
        // one record count.
        home.writeFile(QStringLiteral("SAMES.TMP"),
                       EncodeSimilarityRecord({1, 3, 2}) + EncodeSimilarityRecord({2, 5, 2}));
        home.writeFile(QStringLiteral("PROSYSK.TMP"), psk);
        home.writeFile(QStringLiteral("AIRTEMPS.TMP"), ait);
    }
    // The save-as dialog answers with `name` typed into the name box.
    void answerSaveAs(const QString &name, int *shown = nullptr)
    {
        // The handler runs later, when the dialog opens, so `name` is captured by value. `shown`
        // is kept as a pointer and has to outlive the save.
        SetModalHandler([name, shown](QDialog &d) {
            auto *f = qobject_cast<FrmFileOS *>(&d);
            // Should another dialog open, this ends only the handler and marks the test as failed.
            ASSERT_NE(f, nullptr);
            if (shown)
                ++*shown;
            EXPECT_EQ(f->mode(), FileDialogMode::SaveAs);
            // An empty name stands for a user who leaves the dialog without choosing.
            if (name.isEmpty()) {
                f->CmdExit_Click();
                return;
            }
            f->TxtFileName->setText(name);
            f->CmdOK_Click();
            if (f->isVisible())
                f->CmdExit_Click(); // the replace question kept it open
        });
    }
    // The order matters: it matches the stored extensions .KVT, .mdt, .psk and .ait, and tests use
    // the index to pair a working file with its saved bytes.
    QStringList workSet() const
    {
        return {QStringLiteral("DATARES.TMP"), QStringLiteral("SAMES.TMP"),
                QStringLiteral("PROSYSK.TMP"), QStringLiteral("AIRTEMPS.TMP")};
    }
};

// Goes the full way round: save, delete the working files, open again, save again. The bytes must
// match at each stage.
TEST_F(SaveTest, SavedStudyReopensByteForByte)
{
    makeWorkingStudy();
    QList<QByteArray> before;
    for (const QString &n : workSet())
        before << home.readFile(n);
    State().DataChanged = kTrue;
    answerSaveAs(QStringLiteral("PLANT 5"));
    SaveProjectAs();
    EXPECT_EQ(Common().AbortFlag, 0);
    EXPECT_EQ(State().DataChanged, kFalse);
    EXPECT_EQ(State().StudyPath, studies + QStringLiteral("PLANT 5.KVT"));
    EXPECT_EQ(readBytes(studies + QStringLiteral("PLANT 5.KVT")), before[0]);
    EXPECT_EQ(readBytes(studies + QStringLiteral("PLANT 5.mdt")), before[1]);
    EXPECT_EQ(readBytes(studies + QStringLiteral("PLANT 5.psk")), before[2]);
    EXPECT_EQ(readBytes(studies + QStringLiteral("PLANT 5.ait")), before[3]);
    // value(0) gives an empty path for an empty list, so the check fails without reading past the
    // end.
    EXPECT_EQ(ReadRecentFiles().value(0), studies + QStringLiteral("PLANT 5.KVT"));

    // With the working files gone, the contents compared below can come only from the stored
    // study.
    ASSERT_TRUE(KillWorkFiles());
    OpenProjectFiles(); // StudyPath still names the study
    EXPECT_EQ(State().ChamberCount, 5);
    // Opening a study does not count as changing it.
    EXPECT_EQ(State().DataChanged, kFalse);
    const QStringList names = workSet();
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(home.readFile(names[i]), before[i]) << names[i].toStdString();
    // Opened with every companion, the path ends in ".ait"; saved back under the same base.
    ASSERT_TRUE(State().StudyPath.endsWith(QLatin1String(".ait")));
    SaveProjectFiles();
    EXPECT_EQ(State().StudyPath, studies + QStringLiteral("PLANT 5.KVT"));
    EXPECT_FALSE(QFileInfo::exists(studies + QStringLiteral("PLANT 5.ait.KVT")));
    // Exactly the four files of one study remain, so the second save left neither a copy under
    // another name nor a leftover.
    EXPECT_EQ(QDir(studies).entryList(QDir::Files).size(), 4);
}

// The extension is added only when the name lacks it in any letter case: NEW becomes NEW.KVT,
// while OLD.kvt is kept as typed.
TEST_F(SaveTest, NamesGetTheStudyExtensionOnce)
{
    struct Case
    {
        const char *typed;
        const char *file;
    } cases[] = {{"NEW", "NEW.KVT"}, {"OLD.kvt", "OLD.kvt"}, {"A B-C", "A B-C.KVT"}};
    for (const Case &c : cases) {
        makeWorkingStudy();
        answerSaveAs(QString::fromUtf8(c.typed));
        SaveProjectAs();
        EXPECT_EQ(State().StudyPath, studies + QString::fromUtf8(c.file)) << c.typed;
        EXPECT_TRUE(QFileInfo::exists(studies + QString::fromUtf8(c.file))) << c.typed;
    }
}

TEST_F(SaveTest, ReplaceQuestionDefaultsToNoAndKeepsTheOldStudy)
{
    // The stored study has two chambers and the working study five, so the bytes tell which one is
    // in the folder.
    writeStudy(QStringLiteral("KEEP"), chambers(2, 0, QStringLiteral("OLD")));
    makeWorkingStudy();
    {
        ScriptedMsgBox boxes;
        boxes.expect(QStringLiteral("!! File already EXISTS !!\r Do you want to Replace it ?"),
                     vbNo);
        // After No the save-as dialog stays open, and the handler then leaves it. The save thus
        // ends as cancelled, with AbortFlag set.
        answerSaveAs(QStringLiteral("KEEP"));
        SaveProjectAs();
        boxes.verifyDone();
        // No is the default button, so pressing Enter by habit does not replace a study.
        EXPECT_EQ(boxes.shown().at(0).style, vbYesNo | vbCritical | vbDefaultButton2);
        EXPECT_EQ(boxes.shown().at(0).title, QStringLiteral("  ! !   ΠΡΟΣΟΧΗ   ! ! "));
    }
    EXPECT_NE(Common().AbortFlag, 0); // nothing saved
    EXPECT_EQ(readBytes(studies + QStringLiteral("KEEP.KVT")),
              chambers(2, 0, QStringLiteral("OLD")));
    {
        ScriptedMsgBox boxes;
        boxes.expect(QStringLiteral("File already EXISTS"), vbYes);
        answerSaveAs(QStringLiteral("KEEP"));
        SaveProjectAs();
        boxes.verifyDone();
    }
    EXPECT_EQ(Common().AbortFlag, 0);
    EXPECT_EQ(readBytes(studies + QStringLiteral("KEEP.KVT")),
              home.readFile(QStringLiteral("DATARES.TMP")));
}

// A study is its name as spelt: Save As "walk" beside "WALK" saves a new
// study without a question and leaves WALK's files as they are; only the
// extension is matched in any letters ("walk.kvt" is walk's study).
TEST_F(SaveTest, TheReplaceQuestionIsAskedOnlyForTheStudyOfThatSpelling)
{
    // Two chambers with a title of their own cannot be mistaken for the five of the working study.
    const QByteArray theirs = chambers(2, 0, QStringLiteral("THE OTHER STUDY"));
    const struct
    {
        const char *what;
        const char *stored;  // the study in the folder, its extension as written
        const char *typed;   // the name typed
        bool asked;          // the replace question
        const char *savedAs; // the study written
    } cases[] = {
        {"another spelling", "WALK.KVT", "walk", false, "walk.KVT"},
        {"the same spelling", "walk.KVT", "walk", true, "walk.KVT"},
        {"the extension in other letters", "walk.kvt", "walk", true, "walk.kvt"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Files of the case before would otherwise decide whether the question is asked, as
        // walk.KVT is written by the first case and typed again in the second.
        for (const QString &n : QDir(studies).entryList(QDir::Files))
            QFile::remove(studies + n);
        const QString stored = QString::fromUtf8(c.stored);
        // StudyBase drops the extension, so "walk.kvt" gives "walk", the name its companion files
        // share.
        const QString storedBase = StudyBase(stored);
        writeBytes(studies + stored, theirs);
        // Plain text is enough for these companions: they are compared as bytes and not opened as
        // records.
        writeBytes(studies + storedBase + QStringLiteral(".psk"), "their packaging");
        writeBytes(studies + storedBase + QStringLiteral(".ait"), "their air");
        makeWorkingStudy();
        {
            ScriptedMsgBox boxes;
            if (c.asked)
                boxes.expect(QStringLiteral("File already EXISTS"), vbYes);
            answerSaveAs(QString::fromUtf8(c.typed));
            SaveProjectAs();
            boxes.verifyDone();
            // The count also catches a question that was asked when none was expected.
            EXPECT_EQ(boxes.shown().size(), c.asked ? 1u : 0u);
        }
        EXPECT_EQ(Common().AbortFlag, 0);
        const QString saved = studies + QString::fromUtf8(c.savedAs);
        // In the third case the existing walk.kvt is replaced under its own spelling; a second
        // file walk.KVT beside it would split the study in two.
        EXPECT_EQ(State().StudyPath, saved);
        EXPECT_EQ(readBytes(saved), home.readFile(QStringLiteral("DATARES.TMP")));
        EXPECT_EQ(readBytes(StudyBase(saved) + QStringLiteral(".psk")),
                  home.readFile(QStringLiteral("PROSYSK.TMP")));
        EXPECT_EQ(readBytes(StudyBase(saved) + QStringLiteral(".ait")),
                  home.readFile(QStringLiteral("AIRTEMPS.TMP")));
        // Only a study saved under another spelling leaves the stored one in place; after a Yes
        // its files have been replaced, companions included.
        if (!c.asked) {
            EXPECT_EQ(readBytes(studies + stored), theirs);
            EXPECT_EQ(readBytes(studies + storedBase + QStringLiteral(".psk")), "their packaging");
            EXPECT_EQ(readBytes(studies + storedBase + QStringLiteral(".ait")), "their air");
        }
    }
}

// A save replaces the study as a whole. Companions that the open study does not have are removed,
// and if one file cannot be written, none of the stored ones may change.
TEST_F(SaveTest, StaleCompanionsGoAndAFailedSaveKeepsTheOldStudy)
{
    // The old study has links and packaging; the open study has neither.
    writeStudy(QStringLiteral("PREV"), chambers(3), EncodeSimilarityRecord({1, 2, 1}),
               EncodePackagingRecord({1, QStringLiteral("Steel"), 0.1, 5, 0}));
    home.writeFile(QStringLiteral("DATARES.TMP"), chambers(2));
    home.writeFile(QStringLiteral("AIRTEMPS.TMP"),
                   EncodeAirTempsRecord(airTemps(1)) + EncodeAirTempsRecord(airTemps(2)));
    // SaveProjectFiles stores under this path without opening the name dialog.
    State().StudyPath = studies + QStringLiteral("PREV.KVT");
    State().DataChanged = kTrue;
    SaveProjectFiles();
    EXPECT_EQ(Common().AbortFlag, 0);
    // Left in place, the old links and packaging would be loaded with the new chambers at the next
    // opening.
    EXPECT_FALSE(QFileInfo::exists(studies + QStringLiteral("PREV.mdt")));
    EXPECT_FALSE(QFileInfo::exists(studies + QStringLiteral("PREV.psk")));
    EXPECT_EQ(readBytes(studies + QStringLiteral("PREV.KVT")), chambers(2));

    // A folder in the place of a companion: the save fails with a message
    // that names it, and nothing of the stored study changes.
    home.writeFile(QStringLiteral("AIRTEMPS.TMP"), EncodeAirTempsRecord(airTemps(1)));
    // Links are added and the chambers go from two to four, so a save that was only partly undone
    // would show in PREV.mdt or PREV.KVT.
    home.writeFile(QStringLiteral("SAMES.TMP"), EncodeSimilarityRecord({1, 2, 1}));
    home.writeFile(QStringLiteral("DATARES.TMP"), chambers(4));
    ASSERT_TRUE(QFile::remove(studies + QStringLiteral("PREV.ait")));
    // The inner folder keeps PREV.ait from being empty, so it cannot be removed or replaced as an
    // empty folder could.
    ASSERT_TRUE(QDir().mkpath(studies + QStringLiteral("PREV.ait/blocker")));
    const QStringList before = QDir(studies).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    State().DataChanged = kTrue;
    ScriptedMsgBox boxes;
    boxes.expect(QStringLiteral("!! The Study has NOT been Saved !!"));
    SaveProjectFiles();
    boxes.verifyDone();
    EXPECT_TRUE(boxes.shown().at(0).prompt.contains(QStringLiteral("PREV.ait")));
    EXPECT_EQ(Common().AbortFlag, -1);
    // The data still counts as changed, so the user will be asked about it again.
    EXPECT_EQ(State().DataChanged, kTrue);
    EXPECT_EQ(readBytes(studies + QStringLiteral("PREV.KVT")), chambers(2));
    EXPECT_FALSE(QFileInfo::exists(studies + QStringLiteral("PREV.mdt")));
    // The same names as before means that no half-made files stayed in the folder.
    EXPECT_EQ(QDir(studies).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

// A study named in the save-as dialog goes into the recent list only once
// its save has committed: a save that fails leaves the list as it was.
TEST_F(SaveTest, TheRecentListTakesAStudyOnlyOnceItIsSaved)
{
    makeWorkingStudy();
    const QString saved = studies + QStringLiteral("NEW.KVT");
    struct Case
    {
        const char *what;
        bool blocked; // a folder in the place of the study's air temperatures
    };
    const Case cases[] = {{"the save fails", true}, {"the save commits", false}};
    // The failing case has to come first: once the save has succeeded, the name is rightly in the
    // list and an early entry would go unnoticed.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Clears away the folder that blocked the case before, so that the second save can commit.
        QDir(studies + QStringLiteral("NEW.ait")).removeRecursively();
        if (c.blocked) {
            ASSERT_TRUE(QDir().mkpath(studies + QStringLiteral("NEW.ait/blocker")));
        }
        State().DataChanged = kTrue;
        answerSaveAs(QStringLiteral("NEW"));
        ScriptedMsgBox boxes;
        if (c.blocked)
            boxes.expect(QStringLiteral("!! The Study has NOT been Saved !!"));
        SaveProjectAs();
        boxes.verifyDone();
        // The stored file and the list entry must agree: both there or both missing.
        EXPECT_EQ(QFileInfo::exists(saved), !c.blocked);
        EXPECT_EQ(ReadRecentFiles().contains(saved), !c.blocked)
            << ReadRecentFiles().join(QLatin1Char(' ')).toStdString();
    }
}

// The caller learns the result from three values together. Cancel keeps DataChanged and sets
// DialogAnswer, but leaves AbortFlag at 0; a cancelled name dialog keeps DataChanged and sets
// AbortFlag, with DialogAnswer empty. Checking only one of them would miss a refusal.
TEST_F(SaveTest, SaveQuestionAnswers)
{
    struct Case
    {
        const char *what;
        bool exiting;
        int answer;
        const char *typed; // "" cancels the name dialog
        int16_t dataChangedAfter;
        bool abortNonZero;
        const char *dialogAnswer;
    } cases[] = {
        {"yes, saved", false, vbYes, "ANSWER", kFalse, false, ""},
        {"yes, name dialog cancelled", false, vbYes, "", kTrue, true, ""},
        {"no", false, vbNo, "", kFalse, false, ""},
        {"cancel", false, vbCancel, "", kTrue, false, "CANCEL"},
        {"no while exiting", true, vbNo, "", kFalse, false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Flags and answers of the case before are cleared first, then the working files are made,
        // because the question is asked only when there is chamber data.
        ResetState();
        ResetCommon();
        makeWorkingStudy();
        State().DataChanged = kTrue;
        State().Exiting = c.exiting ? kTrue : kFalse;
        ScriptedMsgBox boxes;
        boxes.expect(QStringLiteral("!! Data has NOT BEEN SAVED !!\r Do you want to Save Data ?"),
                     c.answer);
        // Set in each case, though only a Yes leads to the name dialog.
        answerSaveAs(QString::fromLatin1(c.typed));
        AskSaveData();
        boxes.verifyDone();
        // Stops here if no box came up, since first() below needs one.
        ASSERT_FALSE(boxes.shown().empty());
        // While the program is exiting, Cancel is not offered, only Yes and No.
        EXPECT_EQ(boxes.first().style, vbCritical | (c.exiting ? vbYesNo : vbYesNoCancel));
        EXPECT_EQ(boxes.first().title, QStringLiteral("  ! !   ATTENTION   ! ! "));
        // No clears the mark although nothing was stored: the user has given the changes up.
        EXPECT_EQ(State().DataChanged, c.dataChangedAfter);
        EXPECT_EQ(Common().AbortFlag != 0, c.abortNonZero);
        EXPECT_EQ(State().DialogAnswer, QString::fromLatin1(c.dialogAnswer));
        // The working files stay whatever was answered.
        EXPECT_TRUE(QFileInfo::exists(work(QStringLiteral("DATARES.TMP"))));
    }
}

// DataChanged alone does not raise the question. Without DATARES.TMP there is nothing to save, and
// leaving is allowed at once.
TEST_F(SaveTest, NoQuestionWithoutChamberData)
{
    State().DataChanged = kTrue;
    ScriptedMsgBox boxes;
    AskSaveData();
    EXPECT_TRUE(AskSaveBeforeLeaving());
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(State().DialogAnswer, QString());
}

// Leaving the name dialog must not touch the study's path, not even its extension: a path ending
// in .ait, as opening a full study gives it, stays as it is. The non-zero AbortFlag tells that
// nothing was saved.
TEST_F(SaveTest, CancelledSaveAsKeepsTheStudyName)
{
    makeWorkingStudy();
    State().StudyPath = studies + QStringLiteral("MINE.ait");
    answerSaveAs(QString());
    SaveProjectAs();
    EXPECT_EQ(State().StudyPath, studies + QStringLiteral("MINE.ait"));
    EXPECT_NE(Common().AbortFlag, 0);
}

} // namespace
} // namespace kv::test
