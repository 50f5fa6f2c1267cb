/*
 * Exercises the list of recently used studies: how RecentFiles.txt is read and written, how
 * entries are added, deleted and recalled, and how the dialog shows them. A test seeds the list
 * with WriteRecentFiles or with raw bytes, calls the function to be checked, then reads the list
 * or the file's bytes back. The functions take the study in use from State().StudyPath and report
 * through State(), Common() and AppHooks(), so those must be set before the call. Expected message
 * boxes are queued in a ScriptedMsgBox before the call that raises them.
 */
#include "common/code_page.h"
#include "common/quoted_text.h"
#include "main/project/frm_rec_files_s.h"
#include "main/project/project_services.h"
#include "main/study/recent_files.h"
#include "tests/project/study_fixture.h"
#include "tests/support/fifo_writer.h"

#include <QDir>
#include <QFileInfo>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace kv::test {
namespace {

// Both ends are included: paths(1, 3) gives S1, S2 and S3. The files themselves are not made,
// which is enough for tests that handle only the text of the list.
QStringList paths(int from, int to)
{
    QStringList l;
    for (int i = from; i <= to; ++i)
        l << QStringLiteral("/studies/S%1.KVT").arg(i);
    return l;
}

class RecentTest : public StudyTest
{
};

// The added path goes first and an earlier copy of it goes away, compared letter by letter. The
// limit of 26 is applied only when the path is new: with 30 entries, adding S30 merely reorders
// them, while adding /n.KVT leaves it and S1 to S25.
TEST_F(RecentTest, AddingKeepsNewestFirstAndAtMostTwentySix)
{
    struct Case
    {
        const char *what;
        QStringList before; // empty: no list file
        QString added;
        QStringList after;
    };
    const QStringList ten = paths(1, 10);
    // Index 6 is S7, so the expected order is S7, S1 to S6, S8, S9, S10.
    QStringList moved7 = ten;
    moved7.move(6, 0);
    const QList<Case> cases = {
        {"no list", {}, QStringLiteral("/a.KVT"), {QStringLiteral("/a.KVT")}},
        {"already first", ten, ten[0], ten},
        {"entry 7 of 10 moves up", ten, ten[6], moved7},
        {"26 entries and a new one", paths(1, 26), QStringLiteral("/n.KVT"),
         QStringList{QStringLiteral("/n.KVT")} + paths(1, 25)},
        {"30 entries, a listed one keeps 30", paths(1, 30), QStringLiteral("/studies/S30.KVT"),
         QStringList{QStringLiteral("/studies/S30.KVT")} + paths(1, 29)},
        {"30 entries, a new one leaves 26", paths(1, 30), QStringLiteral("/n.KVT"),
         QStringList{QStringLiteral("/n.KVT")} + paths(1, 25)},
        {"a duplicate goes",
         {QStringLiteral("/x.KVT"), QStringLiteral("/y.KVT"), QStringLiteral("/x.KVT")},
         QStringLiteral("/x.KVT"),
         {QStringLiteral("/x.KVT"), QStringLiteral("/y.KVT")}},
        {"another letter case is another entry",
         {QStringLiteral("/x.KVT")},
         QStringLiteral("/X.KVT"),
         {QStringLiteral("/X.KVT"), QStringLiteral("/x.KVT")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts without a list file. An empty `before` leaves it that way, because the
        // write below is skipped.
        QFile::remove(RecentFilesPath());
        if (!c.before.isEmpty()) {
            ASSERT_TRUE(WriteRecentFiles(c.before));
        }
        // AddToRecentFiles has no argument; it adds the path held here.
        State().StudyPath = c.added;
        AddToRecentFiles();
        EXPECT_EQ(ReadRecentFiles(), c.after);
    }
}

// An entry is stored as a path in double quotes ended by CR and LF. A blank inside the quotes
// belongs to the stored path, but it does not make the path a different entry when a study is
// added.
TEST_F(RecentTest, TheFileHoldsOneQuotedPathALineAndKeepsALeadingBlank)
{
    EXPECT_TRUE(WriteRecentFiles({QStringLiteral("/b.KVT")}));
    State().StudyPath = QStringLiteral(" /a.KVT");
    AddToRecentFiles();
    // The raw bytes are compared because the list as read back would not show the quotes and line
    // ends.
    EXPECT_EQ(home.readFile(QStringLiteral("RecentFiles.txt")),
              QByteArray("\" /a.KVT\"\r\n\"/b.KVT\"\r\n"));
    // The trimmed path still matches it.
    State().StudyPath = QStringLiteral("/a.KVT");
    // The new spelling takes the place of " /a.KVT", so the list stays at two entries instead of
    // growing to three.
    AddToRecentFiles();
    EXPECT_EQ(ReadRecentFiles(), (QStringList{QStringLiteral("/a.KVT"), QStringLiteral("/b.KVT")}));
}

// The list is written in UTF-8, so that a path of any letters survives and
// can be recalled; a list in the code page, as the older program wrote it,
// is read too and written in UTF-8 at its next change.
TEST_F(RecentTest, PathsOfAnyLettersSurvive)
{
    // Together with the file name below, the path mixes Latin, Greek and Japanese letters, so it
    // cannot pass through a single-byte code page unharmed.
    const QString folder = studies + QStringLiteral("Müller 冷蔵庫/");
    ASSERT_TRUE(QDir().mkpath(folder));
    // A real study is needed here: the dialog reads its title and the recall below opens its two
    // chambers.
    writeBytes(folder + QStringLiteral("ΘΑΛΑΜΟΙ 東京.KVT"),
               chambers(2, 0, QStringLiteral("TOKYO")));
    const QString study = folder + QStringLiteral("ΘΑΛΑΜΟΙ 東京.KVT");
    State().StudyPath = study;
    AddToRecentFiles();
    EXPECT_EQ(home.readFile(QStringLiteral("RecentFiles.txt")), "\"" + study.toUtf8() + "\"\r\n");
    ASSERT_EQ(ReadRecentFiles(), QStringList{study});
    {
        // The dialog splits the path into the file name in column 0 and the folder, with its final
        // slash, in column 1.
        FrmRecFiles_S dlg;
        ASSERT_EQ(dlg.entryCount(), 1);
        EXPECT_EQ(dlg.fpSpread1->item(0, 0)->text(), QStringLiteral("ΘΑΛΑΜΟΙ 東京.KVT"));
        EXPECT_EQ(dlg.fpSpread1->item(0, 1)->text(), folder);
        EXPECT_EQ(dlg.LblThema->text(), QStringLiteral("TOKYO"));
    }
    EXPECT_TRUE(QFileInfo::exists(RecentFilesPath())) << "the dialog found the study";
    // Entries are counted from 1 here, while the rows of the dialog's grid count from 0.
    EXPECT_TRUE(RecallRecentStudy(1));
    EXPECT_EQ(State().StudyPath, study);
    EXPECT_EQ(State().ChamberCount, 2);

    const QString greek = QStringLiteral("/ΜΕΛΕΤΕΣ/ΨΥΓΕΙΟ.KVT");
    home.writeFile(QStringLiteral("RecentFiles.txt"), "\"" + ToCodePage(greek) + "\"\r\n");
    EXPECT_EQ(ReadRecentFiles(), QStringList{greek});
    // StudyPath still names the recalled study, so it lands above the Greek entry. The whole file
    // is rewritten, which turns the old line into UTF-8 as well.
    AddToRecentFiles();
    EXPECT_EQ(ReadRecentFiles(), (QStringList{study, greek}));
    EXPECT_EQ(home.readFile(QStringLiteral("RecentFiles.txt")),
              "\"" + study.toUtf8() + "\"\r\n\"" + greek.toUtf8() + "\"\r\n");
}

// A missing list is told to the user. A list file of zero bytes brings neither a message nor the
// dialog, and the file is removed.
TEST_F(RecentTest, ShowingTheListWithoutOrWithAnEmptyFile)
{
    {
        ScriptedMsgBox boxes;
        boxes.expect(QStringLiteral("... No Recent Files found ..."));
        ShowRecentFiles();
        boxes.verifyDone();
        EXPECT_EQ(boxes.shown().at(0).style, vbInformation);
    }
    home.writeFile(QStringLiteral("RecentFiles.txt"), QByteArray());
    bool shown = false;
    // The handler is called when a modal dialog would open, so the flag shows whether the list
    // dialog was reached.
    SetModalHandler([&](QDialog &) { shown = true; });
    ScriptedMsgBox boxes;
    ShowRecentFiles();
    EXPECT_FALSE(shown);
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_FALSE(QFileInfo::exists(RecentFilesPath()));
}

// The title label follows the selected row and is taken from the study itself. It must be blank
// when the study cannot be read or the row holds no entry, and looking at such rows must not
// create files or drop entries.
TEST_F(RecentTest, DialogListsNewestFirstAndCreatesNothing)
{
    writeStudy(QStringLiteral("ONE"), chambers(1, 0, QStringLiteral("FIRST TITLE")));
    writeStudy(QStringLiteral("TWO"), chambers(1, 0, QStringLiteral("SECOND TITLE")));
    // One entry lacks only its file, the other lacks its folder too.
    const QString gone = studies + QStringLiteral("GONE.KVT");
    const QString noDrive = QStringLiteral("/media/nosuchstick/X.KVT");
    EXPECT_TRUE(WriteRecentFiles(
        {studies + QStringLiteral("ONE.KVT"), gone, noDrive, studies + QStringLiteral("TWO.KVT")}));
    FrmRecFiles_S dlg;
    ASSERT_EQ(dlg.entryCount(), 4);
    // The grid keeps at least 26 rows even for 4 entries, so a user can select a row past the
    // list. entryCount(), not rowCount(), gives the number of studies.
    EXPECT_GE(dlg.fpSpread1->rowCount(), 26);
    EXPECT_EQ(dlg.fpSpread1->item(0, 0)->text(), QStringLiteral("ONE.KVT"));
    EXPECT_EQ(dlg.fpSpread1->item(0, 1)->text(), studies);
    EXPECT_EQ(dlg.LblThema->text(), QStringLiteral("FIRST TITLE"));
    dlg.fpSpread1->setCurrentCell(3, 0);
    EXPECT_EQ(dlg.LblThema->text(), QStringLiteral("SECOND TITLE"));
    // Row 1 is the missing study. The label has to be cleared, or it would still show the title of
    // row 3.
    dlg.fpSpread1->setCurrentCell(1, 0);
    EXPECT_EQ(dlg.LblThema->text(), QString());
    dlg.fpSpread1->setCurrentCell(10, 0);
    EXPECT_EQ(dlg.LblThema->text(), QString());
    // Unreachable entries stay listed and are not made.
    EXPECT_FALSE(QFileInfo::exists(gone));
    EXPECT_EQ(ReadRecentFiles().size(), 4);

    ScriptedMsgBox boxes;
    boxes.expect(QStringLiteral("File's Name : < ONE.KVT >\r\rFiles' Folder < : ") + studies +
                 QStringLiteral(" >"));
    dlg.fpSpread1->setCurrentCell(0, 0);
    dlg.ShowDetails();
    boxes.verifyDone();
}

// A list that cannot be changed is told, with why, and stays as it was.
TEST_F(RecentTest, DeletingAnEntryFromAListThatCannotBeWrittenIsTold)
{
    EXPECT_TRUE(WriteRecentFiles(paths(1, 3)));
    // A folder in the staging file's place stops the replace.
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("RecentFiles.txt.kvnew~")));
    FrmRecFiles_S dlg;
    dlg.fpSpread1->setCurrentCell(1, 0);
    ScriptedMsgBox boxes;
    boxes.expect(QStringLiteral("Proceed with Deletion ??"), vbYes);
    boxes.expect(QStringLiteral("!! The List of Recent Files has NOT been CHANGED !!\r"));
    dlg.DeleteCurrentFile();
    boxes.verifyDone();
    // Exactly two boxes: the question, then the report of the failure.
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_TRUE(boxes.shown()[1].prompt.contains(QStringLiteral("RecentFiles.txt")))
        << boxes.shown()[1].prompt.toStdString();
    EXPECT_EQ(ReadRecentFiles(), paths(1, 3));
    // A row past the list is no entry of it.
    EXPECT_EQ(DeleteRecentEntry(9).error, IoError::Short);
}

// The entry of the current row is the one deleted, and only after a Yes. The open dialog then has
// to agree with the shortened list.
TEST_F(RecentTest, DeletingAnEntryAsksFirst)
{
    EXPECT_TRUE(WriteRecentFiles(paths(1, 5)));
    FrmRecFiles_S dlg;
    dlg.fpSpread1->setCurrentCell(1, 0);
    {
        ScriptedMsgBox boxes;
        boxes.expect(QStringLiteral("S2.KVT\rWILL BE DELETED FORM RECENT FILE LIST !!..."), vbNo);
        dlg.DeleteCurrentFile();
        boxes.verifyDone();
        // The second button, No, is the default, so pressing Enter alone deletes nothing.
        EXPECT_EQ(boxes.shown().at(0).style, vbYesNo | vbCritical | vbDefaultButton2);
    }
    EXPECT_EQ(ReadRecentFiles(), paths(1, 5));
    {
        ScriptedMsgBox boxes;
        boxes.expect(QStringLiteral("Proceed with Deletion ??"), vbYes);
        dlg.DeleteCurrentFile();
        boxes.verifyDone();
    }
    // Row 1 was S2, which leaves S1, S3, S4 and S5 in their old order.
    EXPECT_EQ(ReadRecentFiles(), (QStringList{paths(1, 1)[0]} + paths(3, 5)));
    EXPECT_EQ(dlg.entryCount(), 4);
    EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("RecentFiles.@@@"))));
    // An empty row: the dialog closes, the list stays.
    dlg.fpSpread1->setCurrentCell(20, 0);
    // Nothing is queued; the object is there to record a box if one came up.
    ScriptedMsgBox none;
    dlg.DeleteCurrentFile();
    EXPECT_TRUE(none.shown().empty());
    EXPECT_EQ(ReadRecentFiles().size(), 4);
}

// A recall loads the study, shows its first chamber and moves the entry to the top, while the
// others keep their order.
TEST_F(RecentTest, RecallOpensTheStudyAndMovesItToTheTop)
{
    QStringList list;
    // Study i gets i chambers, so the chamber count later tells which study was opened.
    for (int i = 1; i <= 5; ++i) {
        writeStudy(QStringLiteral("R%1").arg(i), chambers(i, 0, QStringLiteral("TITLE %1").arg(i)));
        list << studies + QStringLiteral("R%1.KVT").arg(i);
    }
    EXPECT_TRUE(WriteRecentFiles(list));
    int shownChamber = 0;
    // The hook notes the chamber that is current when it is called: the record must be loaded
    // before the form is asked to show it.
    AppHooks().ShowChamber = [&] { shownChamber = State().ChamberRec.SpaceNumber; };
    // Entry 3 is list[2], so the order becomes R3, R1, R2, R4, R5.
    EXPECT_TRUE(RecallRecentStudy(3));
    EXPECT_EQ(ReadRecentFiles(), (QStringList{list[2], list[0], list[1], list[3], list[4]}));
    EXPECT_EQ(State().ChamberCount, 3);
    EXPECT_EQ(shownChamber, 1);
    EXPECT_EQ(State().StudyPath, list[2]);
    EXPECT_EQ(State().BareStudyName, QStringLiteral("R3"));
    EXPECT_EQ(State().RecallingRecent, kFalse);
    // A row without entry does nothing.
    EXPECT_FALSE(RecallRecentStudy(9));
}

// Recalling overwrites the working files, so it must not start while changed data is unsaved. Both
// Cancel and a save that was begun but not completed have to stop it.
TEST_F(RecentTest, RecallStopsOnCancelAndOnAnIncompleteSave)
{
    // The stored study has one chamber and the working file four, so an unwanted load would show
    // in the bytes.
    writeStudy(QStringLiteral("R1"), chambers(1));
    EXPECT_TRUE(WriteRecentFiles({studies + QStringLiteral("R1.KVT")}));
    home.writeFile(QStringLiteral("DATARES.TMP"), chambers(4));
    State().DataChanged = kTrue;
    {
        ScriptedMsgBox boxes;
        boxes.expect(QStringLiteral("Data has NOT BEEN SAVED"), vbCancel);
        EXPECT_FALSE(RecallRecentStudy(1));
        boxes.verifyDone();
    }
    // The answer is emptied again, so this Cancel is not taken for the answer to a later question.
    EXPECT_EQ(State().DialogAnswer, QString());
    EXPECT_EQ(State().DataChanged, kTrue);
    EXPECT_EQ(home.readFile(QStringLiteral("DATARES.TMP")), chambers(4));
    {
        // Yes, then the name dialog cancelled: the open study must not be lost.
        SetModalHandler([](QDialog &d) { d.reject(); });
        ScriptedMsgBox boxes;
        boxes.expect(QStringLiteral("Data has NOT BEEN SAVED"), vbYes);
        // Yes alone is not enough: the recall goes on only if the save was really carried out.
        EXPECT_FALSE(RecallRecentStudy(1));
        boxes.verifyDone();
    }
    EXPECT_EQ(home.readFile(QStringLiteral("DATARES.TMP")), chambers(4));
}

// When the study's file is missing, the user is told, the defaults are applied and chamber 1 is
// made current. The entry stays in the list, since the file may become reachable again.
TEST_F(RecentTest, FailedRecallResetsTheFormAndKeepsTheList)
{
    EXPECT_TRUE(
        WriteRecentFiles({studies + QStringLiteral("NONE.KVT"), QStringLiteral("/x/B.KVT")}));
    bool defaults = false;
    AppHooks().ApplyDefaults = [&] { defaults = true; };
    ScriptedMsgBox boxes;
    boxes.expect(QStringLiteral("... Missing Project Files ..."));
    EXPECT_FALSE(RecallRecentStudy(1));
    boxes.verifyDone();
    EXPECT_TRUE(defaults);
    // The flag is back at 0, so the failure does not look like an abort to whatever runs next.
    EXPECT_EQ(Common().AbortFlag, 0);
    EXPECT_EQ(State().CurrentChamber, 1);
    EXPECT_EQ(ReadRecentFiles().size(), 2);
    EXPECT_FALSE(QFileInfo::exists(studies + QStringLiteral("NONE.KVT")));
}

} // namespace
} // namespace kv::test

namespace kv::test {
namespace {

// A value that is empty or holds only blanks is no entry. A file with nothing else is treated like
// one of zero bytes: no dialog, and the file is removed.
TEST_F(RecentTest, AListOfEmptyValuesIsNoList)
{
    home.writeFile(QStringLiteral("RecentFiles.txt"), QByteArray("\"\"\r\n\"  \"\r\n"));
    bool shown = false;
    SetModalHandler([&](QDialog &) { shown = true; });
    ScriptedMsgBox boxes;
    ShowRecentFiles();
    EXPECT_FALSE(shown);
    EXPECT_FALSE(QFileInfo::exists(RecentFilesPath()));
    // The next study starts the list anew.
    home.writeFile(QStringLiteral("RecentFiles.txt"), QByteArray("\"\"\r\n"));
    State().StudyPath = QStringLiteral("/c.KVT");
    // The empty value is not carried over as a second entry.
    AddToRecentFiles();
    EXPECT_EQ(ReadRecentFiles(), QStringList{QStringLiteral("/c.KVT")});
}

} // namespace
} // namespace kv::test

namespace kv::test {
namespace {

// A list that is there but cannot be read may hold every study the user
// worked on: adding a study leaves it as it is.
TEST_F(RecentTest, AListThatCannotBeReadIsNeverReplaced)
{
    struct Case
    {
        const char *what;
        std::function<bool()> make; // false: the case cannot be made here
    } cases[] = {
        {"a pipe in the list's place", [] { return test::MakeFifo(RecentFilesPath()); }},
        {"a list without read permission",
         [this] {
             home.writeFile(QStringLiteral("RecentFiles.txt"), "\"/kept/A.KVT\"\r\n");
             // The file stays writable, so a plain overwrite could succeed; the failed read has to
             // be what holds it back.
             QFile::setPermissions(RecentFilesPath(), QFileDevice::WriteOwner);
             return ::geteuid() != 0; // permissions do not stop root
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the pipe would still be there when the next case writes its file, and
        // opening a pipe for writing can wait for a reader.
        QFile::remove(RecentFilesPath());
        if (!c.make())
            continue;
        // Taken now: a QFileInfo asks the disk only when first asked.
        const QFileInfo info(RecentFilesPath());
        const struct
        {
            qint64 size;
            QFileDevice::Permissions permissions;
            bool isFile;
        } before{info.size(), info.permissions(), info.isFile()};
        // An empty result alone would look like a missing list; the flag tells that one is there
        // but could not be read.
        bool damaged = false;
        EXPECT_TRUE(ReadRecentFiles(&damaged).isEmpty());
        EXPECT_TRUE(damaged);
        State().StudyPath = QStringLiteral("/new/B.KVT");
        {
            // Told, with why, never replaced.
            ScriptedMsgBox boxes;
            boxes.expect(QStringLiteral("!! The List of Recent Files has NOT been CHANGED !!\r"));
            AddToRecentFiles();
            boxes.verifyDone();
        }
        const QFileInfo after(RecentFilesPath());
        // Size, permissions and kind show a replacement without opening the list, which cannot be
        // read at this point.
        EXPECT_EQ(after.size(), before.size);
        EXPECT_EQ(after.permissions(), before.permissions);
        EXPECT_EQ(after.isFile(), before.isFile);
        // Reading is allowed again so that the kept entry can be compared. The pipe is left out
        // below, as it holds no stored text.
        QFile::setPermissions(RecentFilesPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (before.isFile) {
            EXPECT_EQ(ReadRecentFiles(), QStringList{QStringLiteral("/kept/A.KVT")});
        }
    }
}

} // namespace
} // namespace kv::test
