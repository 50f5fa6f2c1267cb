/*
 * Drives the study browser, the classic file dialog and the open commands against study files
 * written to a scratch folder, and checks the list, the studies index, the shared State and the
 * working files that result. A test sets the folder and files up first, because FrmOpenSave reads
 * the folder and writes the index while it is being constructed. Modal dialogs are answered by a
 * function given to SetModalHandler and message boxes by a ScriptedMsgBox, so both must be in
 * place before the command runs. The commands report through State, Common and the AppHooks
 * callbacks, which the tests read afterwards.
 */
#include "common/file_times.h"
#include "common/record_bytes.h"
#include "main/project/frm_file_os.h"
#include "main/project/frm_open_save.h"
#include "main/project/project_services.h"
#include "main/study/recent_files.h"
#include "main/study/studies_folder.h"
#include "main/study/study_list.h"

#include "tests/project/study_fixture.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <functional>
#include <string>

namespace kv::test {
namespace {

// Starts its tests with the studies folder setting pointing at the scratch folder, so a
// FrmOpenSave built in a test body lists the files written there.
class BrowserTest : public StudyTest
{
protected:
    void SetUp() override
    {
        StudyTest::SetUp();
        // A fatal failure in SetUp makes Google Test skip the test body, so no test goes on to
        // browse whatever folder the setting named before.
        ASSERT_TRUE(WriteStudiesFolderSetting(studies));
    }
    // Sets a file's modification time, the source of the date and time the browser shows. The name
    // is joined straight onto studies, which therefore has to end in a separator.
    void stamp(const QString &name, const QDateTime &when)
    {
        QFile f(studies + name);
        // ReadWrite keeps the study's bytes, where WriteOnly alone would empty the file. The time
        // can be set only while the file is open.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    }
};

// Pins the index record's byte layout, since an index already on disk is read by position: number
// at 0, title at 2, folder at 122, file name at 386, time at 498 and a zero tail from 508 to the
// end at 526.
TEST_F(BrowserTest, IndexRecordFieldsSitAtTheirOffsets)
{
    StudyListRecord r;
    r.Number = 3;
    r.Title = QStringLiteral("TITLE");
    r.Folder = QStringLiteral("/s/");
    r.FileName = QStringLiteral("A.KVT");
    // The Greek month is not compared byte by byte; the decode at the end, which must give back an
    // equal record, is what covers it.
    r.FileDate = QStringLiteral("05-Μαρ-2024");
    r.FileTime = QStringLiteral("14:05:07");
    const QByteArray b = EncodeStudyListRecord(r);
    ASSERT_EQ(b.size(), 526);
    // The number is two bytes with the low byte first, so 3 is stored as 03 00.
    EXPECT_EQ(b.mid(0, 2), QByteArray("\x03\x00", 2));
    // The title is padded with spaces, not zeros: 5 letters and 115 spaces fill the 120 bytes up
    // to the folder at 122.
    EXPECT_EQ(b.mid(2, 120), QByteArray("TITLE") + QByteArray(115, ' '));
    EXPECT_EQ(b.mid(122, 3), QByteArray("/s/"));
    EXPECT_EQ(b.mid(386, 5), QByteArray("A.KVT"));
    EXPECT_EQ(b.mid(498, 8), QByteArray("14:05:07"));
    EXPECT_EQ(b.mid(508, 18), QByteArray(18, '\0'));
    EXPECT_EQ(DecodeStudyListRecord(b), r);
}

// Rows follow the file names A, B, C2, d and not the titles, so the two ALPHA PLANT studies stay
// apart at rows 0 and 2. The lower-case extension of d.kvt counts as a study, while NOTES.TXT is
// left out.
TEST_F(BrowserTest, ListsTitlesWithTheirFileDates)
{
    writeStudy(QStringLiteral("B"), chambers(2, 0, QStringLiteral("BETA PLANT")));
    writeStudy(QStringLiteral("A"), chambers(1, 0, QStringLiteral("ALPHA PLANT")));
    writeStudy(QStringLiteral("C2"), chambers(1, 0, QStringLiteral("ALPHA PLANT")));
    writeBytes(studies + QStringLiteral("d.kvt"), chambers(1, 0, QString()));
    writeBytes(studies + QStringLiteral("NOTES.TXT"), "x");
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 5, 7));
    // The stamp has to be set before the dialog is built, because the listing happens in its
    // constructor.
    stamp(QStringLiteral("B.KVT"), when);

    FrmOpenSave dlg;
    ASSERT_EQ(dlg.LstStudies->count(), 4);
    EXPECT_EQ(dlg.LstStudies->item(0)->text(), QStringLiteral("ALPHA PLANT"));
    EXPECT_EQ(dlg.LstStudies->item(1)->text(), QStringLiteral("BETA PLANT"));
    EXPECT_EQ(dlg.LstStudies->item(2)->text(), QStringLiteral("ALPHA PLANT"));
    EXPECT_EQ(dlg.LstStudies->item(3)->text(), QString()); // an empty title is still listed
    EXPECT_EQ(dlg.LblNumber->text(), QStringLiteral("4"));

    dlg.LstStudies->setCurrentRow(1);
    // The expected texts come from DateTimeTexts instead of literals, so this test pins the
    // surrounding brackets but not the date format itself.
    QString date, time;
    DateTimeTexts(when, date, time);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("BETA PLANT"));
    EXPECT_EQ(dlg.LblFileName->text(), QStringLiteral("B.KVT"));
    EXPECT_EQ(dlg.LblFilePath->text(), studies);
    EXPECT_EQ(dlg.LblFileDate->text(), QStringLiteral(" < ") + date + QStringLiteral(" > "));
    EXPECT_EQ(dlg.LblFileTime->text(), QStringLiteral(" < ") + time + QStringLiteral(" > "));

    // Building the dialog also wrote the index. Its numbers count from 1, so row 1 holds number 2,
    // and the file is bare records with no header: 4 * 526 = 2104 bytes.
    const Result<QList<StudyListRecord>> index = ReadStudiesFile();
    ASSERT_TRUE(index) << index.message().toStdString();
    const QList<StudyListRecord> &recs = *index;
    ASSERT_EQ(recs.size(), 4);
    EXPECT_EQ(recs[1].Number, 2);
    EXPECT_EQ(recs[1].FileDate, date);
    EXPECT_EQ(QFileInfo(StudiesIndexPath()).size(), 4 * 526);
}

// An index of the studies that cannot be written is told, with why; the
// study files are still listed.
TEST_F(BrowserTest, AnIndexThatCannotBeWrittenIsTold)
{
    writeStudy(QStringLiteral("A"), chambers(1, 0, QStringLiteral("ALPHA PLANT")));
    // A folder in the staging file's place stops the replace.
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("Studies.std.kvnew~")));
    // Scripted before the dialog exists, because the message comes up inside the constructor.
    ScriptedMsgBox boxes;
    boxes.expect(QStringLiteral("!! The List of Studies CANNOT be WRITTEN !!\r"));
    FrmOpenSave dlg;
    boxes.verifyDone();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.first().prompt.contains(QStringLiteral("Studies.std")))
        << boxes.first().prompt.toStdString();
}

// Shown and given the focus, the browser highlights nothing: the details stay
// empty and Open opens nothing until a study is picked.
TEST_F(BrowserTest, NothingIsHighlightedBeforeAPick)
{
    writeStudy(QStringLiteral("A"), chambers(1, 0, QStringLiteral("ALPHA PLANT")));
    writeStudy(QStringLiteral("B"), chambers(1, 0, QStringLiteral("BETA PLANT")));
    FrmOpenSave dlg;
    dlg.show();
    dlg.activateWindow();
    // Qt's item views make the first item current when they gain the focus other than by the mouse
    // and have no current item. Tab focus is therefore the case that would highlight row 0 if the
    // browser did not prevent it.
    dlg.LstStudies->setFocus(Qt::TabFocusReason);
    // Lets the pending show, activation and focus events run; without them the checks below could
    // pass before the focus had any effect.
    QCoreApplication::processEvents();
    EXPECT_EQ(dlg.LstStudies->currentRow(), -1);
    EXPECT_TRUE(dlg.LblFileName->text().isEmpty());
    EXPECT_TRUE(dlg.LblFileDate->text().isEmpty());
    dlg.CmdOpenSave->click();
    EXPECT_TRUE(dlg.isVisible()) << "Open with no pick opens nothing";
    EXPECT_TRUE(dlg.chosenPath().isEmpty());

    QTest::keyClick(dlg.LstStudies, Qt::Key_Down);
    EXPECT_EQ(dlg.LstStudies->currentRow(), 0) << "the keys still reach the first study";
    EXPECT_EQ(dlg.LblFileName->text(), QStringLiteral("A.KVT"));
}

// An empty folder gives an empty count label rather than a 0, and Open then chooses nothing. A
// missing folder is told in a message and the setting itself is rewritten to the default folder,
// which must exist afterwards.
TEST_F(BrowserTest, EmptyFolderAndMissingFolder)
{
    {
        // This dialog lives in its own block so that it is gone before the setting changes and the
        // second one is built.
        FrmOpenSave dlg;
        EXPECT_EQ(dlg.LstStudies->count(), 0);
        EXPECT_EQ(dlg.LblNumber->text(), QString());
        dlg.CmdOpenSave_Click();
        EXPECT_EQ(dlg.chosenPath(), QString());
    }
    // The setting names a folder that is gone: the default folder, said so.
    ASSERT_TRUE(WriteStudiesFolderSetting(studies + QStringLiteral("unplugged/")));
    ScriptedMsgBox boxes;
    boxes.expect(QStringLiteral("unplugged"));
    FrmOpenSave dlg;
    boxes.verifyDone();
    EXPECT_EQ(ReadStudiesFolderSetting(), DefaultStudiesFolder());
    EXPECT_TRUE(QFileInfo(DefaultStudiesFolder()).isDir());
}

// Follows the plain open from start to end: the command shows the browser, the handler picks and
// opens, and the study's three chambers and title arrive in State. The two hooks must run once,
// not once per chamber.
TEST_F(BrowserTest, OpenCommandOpensThePickedStudy)
{
    writeStudy(QStringLiteral("PICK"), chambers(3, 0, QStringLiteral("PICKED")));
    // The handler plays the user while the dialog is up. An ASSERT in it returns from the handler
    // alone, so the checks after the command still run.
    SetModalHandler([](QDialog &d) {
        auto *b = qobject_cast<FrmOpenSave *>(&d);
        ASSERT_NE(b, nullptr);
        b->LstStudies->setCurrentRow(0);
        b->CmdOpenSave_Click();
    });
    int focus = 0, similarity = 0;
    AppHooks().FocusChamberName = [&] { ++focus; };
    AppHooks().GetSimilarityState = [&] { ++similarity; };
    OpenStudyCommand();
    EXPECT_EQ(State().ChamberCount, 3);
    EXPECT_EQ(State().ChamberRec.Thema, QStringLiteral("PICKED"));
    EXPECT_EQ(State().DataChanged, kTrue); // no ".ait": defaults were built
    EXPECT_EQ(focus, 1);
    EXPECT_EQ(similarity, 1);
}

// The browser opens the study it listed whatever letters its path holds:
// a folder or file name the code page lacks letters for is kept in UTF-8 in
// the index, and the path that goes into the recent files is the study's.
TEST_F(BrowserTest, OpensAStudyWhosePathTheCodePageCannotHold)
{
    // The cases put the foreign letters in both folder and name, then in the name alone, then in a
    // name too long for its field. That last one has 9 + 50 + 4 = 63 characters but takes 10 + 100
    // + 4 = 114 bytes in UTF-8, against the field's 100.
    const struct
    {
        QString sub;
        QString name;
    } cases[] = {
        {QStringLiteral("Kälte/pf/"), QStringLiteral("walkÅ.KVT")},
        {QStringLiteral("Ψύξη/"), QStringLiteral("walkÅ.KVT")},
        // Longer in UTF-8 than the index's field holds.
        {QStringLiteral("Kälte/"),
         QStringLiteral("Kühlhaus ") + QString(50, QChar(u'ä')) + QStringLiteral(".KVT")},
    };
    for (const auto &c : cases) {
        const QString &sub = c.sub;
        SCOPED_TRACE(sub.toStdString());
        // Opening a study without its ".ait" leaves DataChanged set, so without this the next pass
        // could meet the save question.
        State().DataChanged = kFalse;
        const QString folder = studies + sub;
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(WriteStudiesFolderSetting(folder));
        const QString file = folder + c.name;
        writeBytes(file, chambers(2, 0, QStringLiteral("WALK-IN")));
        SetModalHandler([](QDialog &d) {
            auto *b = qobject_cast<FrmOpenSave *>(&d);
            ASSERT_NE(b, nullptr);
            ASSERT_EQ(b->LstStudies->count(), 1);
            b->LstStudies->setCurrentRow(0);
            b->CmdOpenSave_Click();
        });
        ScriptedMsgBox boxes; // no "does not exist"
        OpenStudyCommand();
        EXPECT_EQ(State().ChamberCount, 2);
        // With no ".ait" beside it, the study keeps its .KVT path here.
        EXPECT_EQ(State().StudyPath, file);
        ASSERT_FALSE(ReadRecentFiles().isEmpty());
        EXPECT_EQ(ReadRecentFiles().first(), file);
        QFile::remove(file);
    }
}

// A name the code page holds is stored in it as before, and an index of the
// older program reads as it did.
TEST_F(BrowserTest, IndexNamesTheCodePageHoldsStayInIt)
{
    StudyListRecord r;
    r.Number = 1;
    r.Folder = QStringLiteral("/home/Μελέτες/");
    r.FileName = QStringLiteral("ΨΥΓΕΙΟ.KVT");
    const QByteArray b = EncodeStudyListRecord(r);
    // Compares whole fields, padding included: the folder's 264 bytes from 122 end at 386, where
    // the name's 100 begin.
    EXPECT_EQ(b.mid(122, 264), FixedText(r.Folder, 264));
    EXPECT_EQ(b.mid(386, 100), FixedText(r.FileName, 100));
    EXPECT_EQ(DecodeStudyListRecord(b), r);

    r.Folder = QStringLiteral("/home/Kälte/");
    const QByteArray utf8 = EncodeStudyListRecord(r);
    // A first byte of 1 marks a folder field kept in UTF-8. The Greek folder above has no such
    // mark, which is how decoding can tell the two forms apart.
    EXPECT_EQ(utf8.mid(122, 1), QByteArray("\x01"));
    EXPECT_EQ(DecodeStudyListRecord(utf8), r);
}

// The browser may come up only once the unsaved data is dealt with: after a No, or after a Yes
// whose save was given a name. Cancel, or a Yes followed by leaving the save dialog, ends the
// command before it.
TEST_F(BrowserTest, OpenRoadsStopWhenTheSaveQuestionIsNotSettled)
{
    struct Case
    {
        const char *what;
        int answer;
        // Matters only for a Yes, since the other answers bring up no save dialog.
        bool nameGiven;
        bool browserShown;
    } cases[] = {
        {"cancel", vbCancel, false, false},
        {"yes, save-as cancelled", vbYes, false, false},
        {"yes, saved", vbYes, true, true},
        {"no", vbNo, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // State and Common are shared by the whole program, so the outcome of one case would
        // otherwise leak into the next.
        ResetState();
        ResetCommon();
        // The question needs chamber data as well as DataChanged; with the flag alone none is
        // asked.
        home.writeFile(QStringLiteral("DATARES.TMP"), chambers(2));
        State().DataChanged = kTrue;
        bool browser = false;
        SetModalHandler([&](QDialog &d) {
            if (auto *f = qobject_cast<FrmFileOS *>(&d)) {
                if (c.nameGiven) {
                    f->TxtFileName->setText(QStringLiteral("SAVED"));
                    f->CmdOK_Click();
                } else {
                    f->CmdExit_Click();
                }
            } else if (qobject_cast<FrmOpenSave *>(&d)) {
                browser = true;
                d.reject();
            }
        });
        ScriptedMsgBox boxes;
        boxes.expect(QStringLiteral("Data has NOT BEEN SAVED"), c.answer);
        boxes.answerAll(vbYes);
        OpenStudyCommand();
        EXPECT_EQ(browser, c.browserShown);
        EXPECT_EQ(State().DialogAnswer, QString());
        // Holds in all four cases, because even when the browser appears the handler rejects it
        // and nothing is opened.
        EXPECT_EQ(home.readFile(QStringLiteral("DATARES.TMP")), chambers(2));
    }
}

// Every road to an open stops when the save that the question's Yes
// started failed (here a folder stands where the study's companion would
// be written): neither the browser nor the file dialog comes up, and the
// working files are as they were. An answer that an earlier question left
// settles none of them: after a No each goes on.
TEST_F(BrowserTest, OpenRoadsStopAfterAFailedSave)
{
    // One chamber here against two in the working file lets the test see whether this study was
    // opened over it.
    writeStudy(QStringLiteral("OTHER"), chambers(1), {}, {}, EncodeAirTempsRecord(airTemps(1)));
    ASSERT_TRUE(QDir().mkpath(studies + QStringLiteral("BLOCKED.ait")));
    const struct
    {
        const char *what;
        std::function<void()> open;
    } roads[] = {
        {"the Open command", [] { OpenStudyCommand(); }},
        {"the classic open", [] { OpenProjectClassic(); }},
        {"a recent study", [] { RecallRecentStudy(1); }},
    };
    const struct
    {
        const char *what;
        int answer;
        bool goesOn;
    } answers[] = {{"Yes, the save failed", vbYes, false}, {"No", vbNo, true}};
    // Three roads by two answers make six passes, so each pass puts back the recent list, working
    // files and flags that the one before may have changed.
    for (const auto &road : roads)
        for (const auto &a : answers) {
            SCOPED_TRACE(std::string(road.what) + ", " + a.what);
            // Makes OTHER the study that RecallRecentStudy(1) opens.
            EXPECT_TRUE(AddToRecentList(studies + QStringLiteral("OTHER.KVT")));
            home.writeFile(QStringLiteral("DATARES.TMP"), chambers(2));
            home.writeFile(QStringLiteral("AIRTEMPS.TMP"), EncodeAirTempsRecord(airTemps(1)));
            State().DataChanged = kTrue;
            State().DialogAnswer = QStringLiteral("CANCEL"); // left by an earlier question
            Common().AbortFlag = 0;
            int saveAs = 0, openDialogs = 0;
            SetModalHandler([&](QDialog &d) {
                auto *f = qobject_cast<FrmFileOS *>(&d);
                // Tells the save dialog from the classic open dialog, which is the same class in
                // another mode. Anything else counts as the road having gone on.
                if (f && f->mode() == FileDialogMode::SaveAs) {
                    ++saveAs;
                    f->TxtFileName->setText(QStringLiteral("BLOCKED"));
                    f->CmdOK_Click();
                    return;
                }
                ++openDialogs;
                d.reject();
            });
            ScriptedMsgBox boxes;
            boxes.expect(QStringLiteral("Data has NOT BEEN SAVED"), a.answer);
            if (a.answer == vbYes)
                boxes.expect(QStringLiteral("!! The Study has NOT been Saved !!"));
            road.open();
            boxes.verifyDone();
            EXPECT_EQ(saveAs, a.answer == vbYes ? 1 : 0);
            // Two signs are needed: the first two roads show a dialog, which the handler rejects,
            // while the recent study opens without one and shows only by DATARES.TMP changing from
            // two chambers to one.
            const bool wentOn =
                openDialogs > 0 || home.readFile(QStringLiteral("DATARES.TMP")) != chambers(2);
            EXPECT_EQ(wentOn, a.goesOn);
            if (!a.goesOn) {
                EXPECT_EQ(home.readFile(QStringLiteral("DATARES.TMP")), chambers(2));
                // The flag must stay set after a failed save, or the next open would drop the
                // changes without asking.
                EXPECT_EQ(State().DataChanged, kTrue);
            }
            EXPECT_EQ(State().DialogAnswer, QString());
            EXPECT_EQ(Common().AbortFlag, 0);
        }
}

// Goes from the browser to the file dialog and back, then opens one study. ShowChamber must run
// once, although two browsers and one file dialog were shown on the way.
TEST_F(BrowserTest, SwitchingToTheFileDialogOpensNothingTwice)
{
    writeStudy(QStringLiteral("S"), chambers(2), {}, {}, EncodeAirTempsRecord(airTemps(1)));
    int browserShows = 0, dialogShows = 0, opens = 0;
    AppHooks().ShowChamber = [&] { ++opens; };
    SetModalHandler([&](QDialog &d) {
        if (auto *b = qobject_cast<FrmOpenSave *>(&d)) {
            ++browserShows;
            // Switches on the first showing only; doing so each time would pass between the two
            // dialogs without end.
            if (browserShows == 1)
                b->CmdClassic_Click(); // to the file dialog
            else {
                b->LstStudies->setCurrentRow(0);
                b->CmdOpenSave_Click();
            }
        } else if (auto *f = qobject_cast<FrmFileOS *>(&d)) {
            ++dialogShows;
            EXPECT_EQ(f->mode(), FileDialogMode::Open);
            f->CmdClassic_Click(); // and back to the browser
        }
    });
    OpenStudyCommand();
    EXPECT_EQ(browserShows, 2);
    EXPECT_EQ(dialogShows, 1);
    EXPECT_EQ(opens, 1);
    // A study with its companion file is known by the ".ait" path, unlike one that has only the
    // .KVT.
    EXPECT_TRUE(State().StudyPath.endsWith(QLatin1String("S.ait")));
}

TEST_F(BrowserTest, ClassicOpenUsesTheOpenModeAndOpensTheHighlightedFile)
{
    writeStudy(QStringLiteral("CL"), chambers(2, 0, QStringLiteral("CLASSIC")));
    // Unsaved changes without chamber data: no question, still the open mode.
    State().DataChanged = kTrue;
    SetModalHandler([&](QDialog &d) {
        auto *f = qobject_cast<FrmFileOS *>(&d);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->mode(), FileDialogMode::Open);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Open File"));
        EXPECT_EQ(f->TxtFileName->text(), QStringLiteral("*.KVT"));
        // The name box still holds the pattern *.KVT, which names no file, so OK must leave the
        // dialog open.
        f->CmdOK_Click(); // nothing chosen: stays open
        EXPECT_TRUE(f->isVisible());
        f->FilList->setCurrentRow(0);
        EXPECT_EQ(f->TxtFileName->text(), QStringLiteral("CL.KVT"));
        EXPECT_EQ(f->LblThema->text(), QStringLiteral("CLASSIC"));
        f->close(); // the close box returns the highlighted file
    });
    ScriptedMsgBox boxes;
    OpenProjectClassic();
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(State().ChamberCount, 2);
    EXPECT_EQ(State().ChamberRec.Thema, QStringLiteral("CLASSIC"));
}

TEST_F(BrowserTest, FailedOpenResetsTheFormAsANewStudy)
{
    writeStudy(QStringLiteral("BAD"), chambers(1));
    SetModalHandler([&](QDialog &d) {
        auto *b = qobject_cast<FrmOpenSave *>(&d);
        ASSERT_NE(b, nullptr);
        b->LstStudies->setCurrentRow(0);
        // Removed only after the row is picked: the browser has to list the study first, and the
        // open then finds it missing.
        QFile::remove(studies + QStringLiteral("BAD.KVT")); // gone meanwhile
        b->CmdOpenSave_Click();
    });
    int defaults = 0;
    AppHooks().ApplyDefaults = [&] { ++defaults; };
    ScriptedMsgBox boxes;
    boxes.expect(QStringLiteral("... Missing Project Files ..."));
    OpenStudyCommand();
    boxes.verifyDone();
    // A failed open leaves an empty new study: defaults applied once, chamber 1 current, no
    // chambers and no path that a later save could write to.
    EXPECT_EQ(defaults, 1);
    EXPECT_EQ(State().CurrentChamber, 1);
    EXPECT_EQ(State().ChamberCount, 0);
    EXPECT_EQ(State().StudyPath, QString());
}

} // namespace
} // namespace kv::test

namespace kv::test {
namespace {

// The hook looks at DataChanged when called: while it is set the browser stays away, so the
// unsaved study is kept, and once it is cleared the same call shows it.
TEST_F(BrowserTest, InstalledBrowserHookKeepsAStudyWhoseSaveDidNotComplete)
{
    InstallProjectHooks();
    // A fatal check, since the hook is called below and must be set by then.
    ASSERT_TRUE(AppHooks().ShowStudyBrowser);
    int shown = 0;
    SetModalHandler([&](QDialog &d) {
        if (qobject_cast<FrmOpenSave *>(&d))
            ++shown;
        d.reject();
    });
    home.writeFile(QStringLiteral("DATARES.TMP"), chambers(1));
    State().DataChanged = kTrue; // the save started by Yes was cancelled
    AppHooks().ShowStudyBrowser();
    EXPECT_EQ(shown, 0);
    State().DataChanged = kFalse;
    AppHooks().ShowStudyBrowser();
    EXPECT_EQ(shown, 1);
}

} // namespace
} // namespace kv::test
