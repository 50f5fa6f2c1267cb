#include "tests/editors_defaults/frm_def_fixture.h"
#include "tests/support/fifo_writer.h"
#include "tests/support/leftovers.h"
#include "tests/support/lock_holder.h"
#include "tests/support/lock_wait_watch.h"

#include "common/file_io.h"
#include "common/file_lock.h"
#include "common/quoted_text.h"
#include "common/start_sweep.h"
#include "editors/walls/catalogue/editor_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace kv::deftest {
namespace {

// Counts the times a flash label shows.
class ShowCounter : public QObject
{
public:
    explicit ShowCounter(QWidget *w) { w->installEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Show)
            ++shown;
        return false;
    }
};

QByteArray Lines(const QStringList &values)
{
    QByteArray b;
    for (const QString &v : values)
        b += '"' + v.toUtf8() + "\"\r\n";
    return b;
}

class Files : public FormTest
{
protected:
    // Leaves the thickness list by the mouse, as a press on Remove does.
    void removeShown()
    {
        QTest::mouseDClick(form->Cmb51->lineEdit(), Qt::LeftButton);
        settle();
        ASSERT_TRUE(form->CmdRemove->isVisible());
        click(form->CmdRemove);
    }
    void visitThickness(int position)
    {
        pick(form->Cmb51, position);
        focus(form->Cmb51);
    }
};

TEST_F(Files, MakeDefaultsWritesTheTwentyItemsAndTheUnit)
{
    open();
    ShowCounter updated(form->LblUpd1), made(form->LblDef1);
    form->Txt11->clear();
    form->Txt82->clear();
    form->Txt83->setText("15");
    pick(form->Cmb11, 0);
    pick(form->Cmb31, kPanel10);
    pick(form->Cmb84, 4);
    pick(form->CboUnits, 3);
    const auto before = files();
    test::ScriptedMsgBox none;
    click(form->CmdMakeDef);
    none.verifyDone();

    EXPECT_EQ(folder.readFile("DEFAULT_NIMBO.DEF"),
              Lines({"0", "50", "0", "2", "500", "0",  "4", "4",  "0", "2",
                     "2", "2",  "0", "0", "10",  "24", "0", "15", "4", "12"}));
    EXPECT_EQ(folder.readFile("EXTRAS.DEF"), QByteArray("\"Btu/h\"\r\n"));
    EXPECT_EQ(form->Txt11->text(), "0");
    EXPECT_EQ(form->Txt82->text(), "0");
    EXPECT_EQ(updated.shown, 1);
    EXPECT_EQ(made.shown, 1);
    EXPECT_FALSE(form->LblDef1->isVisible());
    EXPECT_FALSE(form->BusyWriting);
    // The main program's dialog closes; the lists' own files stay as they were.
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Accepted);
    for (const char *f : {"WALLS.CMB", "INSUL.CMB", "FLUCT.CMB", "INSMM.CMB", "COMPH.CMB"})
        EXPECT_EQ(folder.readFile(f), before.at(f)) << f;
}

TEST_F(Files, ListsWithoutAChoiceAreStoredAsMinusOne)
{
    open(DefaultsBuild::Standalone);
    test::ScriptedMsgBox none;
    click(form->CmdMakeDef);
    const QStringList stored = storedDefaults();
    for (int n : {10, 11, 12, 13, 14})
        EXPECT_EQ(stored.at(n - 1), "-1") << n;
    EXPECT_TRUE(form->isVisible()) << "the program's own window stays open";
    open(DefaultsBuild::Standalone);
    EXPECT_EQ(form->Cmb31->currentText(), "");
    EXPECT_EQ(form->Cmb31->currentIndex(), -1);
}

TEST_F(Files, FilesUpdateAddsAThicknessInOrderAndKeepsTheStoredValue)
{
    QStringList d = FixtureDefaults();
    d[14] = "6"; // 60 mm
    writeFixture(d);
    open(DefaultsBuild::Standalone);
    const auto before = files();
    form->Txt21->setText("9"); // not made a default: the update shows the stored one again
    type(form->Cmb51, "55");
    test::ScriptedMsgBox none;
    click(form->CmdUpdate);

    QStringList mm = DefaultInsMMList();
    mm.insert(6, "55");
    EXPECT_EQ(folder.readFile("INSMM.CMB"), Lines(mm));
    d[14] = "7";
    EXPECT_EQ(storedDefaults(), d) << "position 7 is still 60 mm";
    EXPECT_EQ(form->Cmb51->count(), 22);
    EXPECT_EQ(form->Cmb51->currentText(), "60");
    EXPECT_EQ(form->Txt21->text(), "2");
    for (const char *f : {"WALLS.CMB", "INSUL.CMB", "FLUCT.CMB", "COMPH.CMB", "EXTRAS.DEF"})
        EXPECT_EQ(folder.readFile(f), before.at(f)) << f;

    // A panel of 6 cm still takes 60 mm.
    pick(form->Cmb31, kPanel6);
    EXPECT_EQ(form->Cmb51->currentText(), "60");

    // Texts that name an entry add nothing.
    for (const char *same : {" 60 ", "060", "55"}) {
        const QByteArray list = folder.readFile("INSMM.CMB");
        form->Cmb51->setEditText(QLatin1String(same));
        click(form->CmdUpdate);
        EXPECT_EQ(folder.readFile("INSMM.CMB"), list) << same;
        EXPECT_EQ(form->Cmb51->count(), 22) << same;
    }
    none.verifyDone();
}

TEST_F(Files, MakeDefaultsStoresATypedThicknessWhereItLands)
{
    EXPECT_TRUE(WriteShortList(folder.file("INSMM.CMB"), DefaultInsMMList().mid(1))); // 10 to 200
    open(DefaultsBuild::Standalone);
    type(form->Cmb51, "5");
    test::ScriptedMsgBox none;
    click(form->CmdMakeDef);
    QStringList mm = ReadShortList(folder.file("INSMM.CMB")).value_or(QStringList());
    ASSERT_EQ(mm.size(), 21);
    EXPECT_EQ(mm.first(), "5");
    EXPECT_EQ(mm.at(1), "10");
    EXPECT_EQ(mm.last(), "200");
    EXPECT_EQ(mm.removeDuplicates(), 0);
    EXPECT_EQ(storedDefaults().at(14), "0");
    EXPECT_EQ(form->Cmb51->currentText(), "5");
    EXPECT_EQ(FrmDef::ChosenPosition(form->Cmb51), 0);
}

TEST_F(Files, TypedValuesThatNoFileTakesAreRefused)
{
    open(DefaultsBuild::Standalone);
    QTest::mouseDClick(form->Image1, Qt::RightButton); // the catalogue lists take keys
    const auto before = files();
    const struct
    {
        QComboBox *list;
        QString text;
        QString message;
    } cases[] = {
        {form->Cmb11, "7", "< 7 > is NOT in the List"},
        {form->Cmb32, "13", "< 13 > is NOT in the List"},
        {form->Cmb33, "0.5", "< 0.5 > is NOT in the List"},
        {form->Cmb41, "FOAM", "< FOAM > is NOT in the List"},
        {form->Cmb42, "0.03", "< 0.03 > is NOT in the List"},
        {form->Cmb51, "5a", "< 5a > is NOT an Insulation Thickness"},
    };
    for (const auto &c : cases) {
        for (QPushButton *command : {form->CmdUpdate, form->CmdMakeDef}) {
            SCOPED_TRACE(c.list->objectName().toStdString() + " " +
                         command->objectName().toStdString());
            c.list->setEditText(c.text);
            test::ScriptedMsgBox boxes;
            boxes.expect(c.message);
            click(command);
            boxes.verifyDone();
            EXPECT_EQ(QApplication::focusWidget(), c.list);
            EXPECT_EQ(c.list->currentText(), c.text) << "the typed value is kept";
            EXPECT_FALSE(form->BusyWriting);
        }
        c.list->setEditText(QString());
    }
    EXPECT_EQ(files(), before);
}

TEST_F(Files, RemoveWritesTheListAndTheDefaultsTogether)
{
    open(DefaultsBuild::Standalone);
    test::ScriptedMsgBox none;
    visitThickness(20); // 200 mm, the last entry
    removeShown();
    QStringList mm = DefaultInsMMList();
    mm.removeLast();
    EXPECT_EQ(folder.readFile("INSMM.CMB"), Lines(mm));
    EXPECT_EQ(form->Cmb51->count(), 20);
    EXPECT_EQ(form->Cmb51->currentText(), "190") << "the new last entry";
    EXPECT_EQ(storedDefaults().at(14), "19");
    EXPECT_FALSE(QFile::exists(folder.file("FOCUS.FCS")));
    EXPECT_FALSE(form->CmdRemove->isVisible());
    EXPECT_EQ(form->FocusOnCode, 0);

    // A second press without a new visit does nothing.
    const auto after = files();
    QTest::mouseDClick(form->Label14, Qt::LeftButton);
    click(form->CmdRemove);
    EXPECT_EQ(files(), after);
    EXPECT_EQ(form->Cmb51->count(), 20);

    // An entry in the middle: the one moving into its place is chosen and
    // the defaults name it.
    visitThickness(5); // 50 mm
    removeShown();
    EXPECT_EQ(form->Cmb51->currentText(), "60");
    EXPECT_EQ(storedDefaults().at(14), "5");
    EXPECT_EQ(ReadShortList(folder.file("INSMM.CMB"))->at(5), "60");
    none.verifyDone();
}

TEST_F(Files, RemoveChecksFirst)
{
    open(DefaultsBuild::Standalone);
    const auto before = files();
    form->Txt12->setText("0");
    visitThickness(3);
    {
        test::ScriptedMsgBox boxes;
        boxes.expect("Ambient Relative Humidity CANNOT be ZERO");
        removeShown();
        boxes.verifyDone();
    }
    EXPECT_EQ(files(), before);
    EXPECT_EQ(form->Cmb51->count(), 21);
    EXPECT_EQ(form->Cmb51->currentText(), "30");

    // A typed thickness is no entry to remove; nor is a list left unvisited.
    form->Txt12->setText("50");
    test::ScriptedMsgBox none;
    type(form->Cmb51, "35");
    removeShown();
    EXPECT_EQ(files(), before);
    focus(form->Txt21);
    QTest::mouseDClick(form->Label17, Qt::LeftButton);
    click(form->CmdRemove);
    EXPECT_EQ(files(), before);
    EXPECT_EQ(form->Cmb51->count(), 21);
}

TEST_F(Files, RemoveInTheMainProgramClosesTheForm)
{
    open();
    test::ScriptedMsgBox none;
    visitThickness(0);
    removeShown();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(ReadShortList(folder.file("INSMM.CMB"))->first(), "10");
    EXPECT_EQ(storedDefaults().at(14), "0");
}

TEST_F(Files, AFailedWriteLeavesEveryFileAsItWas)
{
    open();
    ShowCounter updated(form->LblUpd1), made(form->LblDef1);
    const auto before = files();
    // A folder where the new defaults would be staged: that write fails.
    ASSERT_TRUE(QDir(folder.path()).mkdir("DEFAULT_NIMBO.DEF.kvnew~"));
    form->Txt21->setText("7");
    {
        test::ScriptedMsgBox boxes;
        boxes.expect("DEFAULT_NIMBO.DEF");
        click(form->CmdMakeDef);
        boxes.verifyDone();
        EXPECT_TRUE(boxes.shown().at(0).prompt.contains("NOT Updated"));
    }
    EXPECT_EQ(files(), before);
    EXPECT_TRUE(form->isVisible()) << "the form stays open";
    EXPECT_EQ(updated.shown + made.shown, 0) << "no flash says the files were updated";
    EXPECT_FALSE(form->BusyWriting);

    // The thickness list and the re-mapped defaults go together or not at all.
    ASSERT_TRUE(QDir(folder.path()).mkdir("INSMM.CMB.kvnew~"));
    QDir(folder.path()).rmdir("DEFAULT_NIMBO.DEF.kvnew~");
    type(form->Cmb51, "45");
    {
        test::ScriptedMsgBox boxes;
        boxes.expect("INSMM.CMB");
        click(form->CmdUpdate);
        boxes.verifyDone();
    }
    EXPECT_EQ(files(), before);
    EXPECT_EQ(form->Cmb51->count(), 21);
    EXPECT_EQ(form->Cmb51->currentText(), "45");

    // Remove puts the entry back in the list.
    visitThickness(4);
    {
        test::ScriptedMsgBox boxes;
        boxes.expect("INSMM.CMB");
        removeShown();
        boxes.verifyDone();
    }
    EXPECT_EQ(files(), before);
    EXPECT_EQ(form->Cmb51->count(), 21);
    EXPECT_EQ(form->Cmb51->currentText(), "40");
    EXPECT_EQ(updated.shown + made.shown, 0);
    EXPECT_TRUE(form->isVisible());
}

// Defaults_NIMBO's start clears what killed programs (any of them) left in
// the program, studies and reports folders and the scratch folders, the
// focus marker's staging file of a killed editor among them.
TEST_F(Files, StandaloneStartClearsWhatKilledProgramsLeftEverywhere)
{
    test::Leftovers left(folder.path());
    // Every journal carried out is told.
    test::ScriptedMsgBox box;
    box.expect("were cleared");
    open(DefaultsBuild::Standalone);
    box.verifyDone();
    left.expectSwept();
}

// Every program's start finishes or undoes a write of the lists that a kill
// interrupted.
TEST_F(Files, EveryStartKnowsTheEditorsJournal)
{
    open();
    const QStringList before = QDir(folder.path()).entryList(QDir::Files);
    QStringList journals; // the journal that is new in the folder once the set is prepared
    SetFileStepHook([&](const char *step) {
        if (std::string(step) == "prepared")
            for (const QString &n : QDir(folder.path()).entryList(QDir::Files))
                if (!before.contains(n) && folder.readFile(n).startsWith("KVSET 3 "))
                    journals << n;
    });
    type(form->Cmb51, "55");
    click(form->CmdUpdate);
    SetFileStepHook({});
    ASSERT_EQ(journals.size(), 1) << journals.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(test::SweptByEveryStart(folder.file(journals.first())))
        << journals.first().toStdString();
}

// A file the editor reads larger than any of its kind (one byte past its
// bound, the rest a hole) refuses the editor, told as damaged, before a byte
// of it is read: never as a catalogue line gone from it, nor shown as a list
// or defaults that are not there. The file stays as it is.
TEST_F(Files, AFileLargerThanAnyOfItsKindRefusesTheEditorUnread)
{
    const struct
    {
        const char *name;
        qint64 most;
    } cases[] = {
        {"WALLS.CMB", ReadBound(ReadKind::QuotedText)},
        {"INSUL.CMB", ReadBound(ReadKind::QuotedText)},
        {"FLUCT.CMB", ReadBound(ReadKind::QuotedText)},
        {"INSMM.CMB", ReadBound(ReadKind::QuotedText)},
        {"COMPH.CMB", ReadBound(ReadKind::QuotedText)},
        {"EXTRAS.DEF", ReadBound(ReadKind::QuotedText)},
        {"DEFAULT_NIMBO.DEF", ReadBound(ReadKind::Defaults)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeFixture();
        const QString path = folder.file(c.name);
        ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), c.most + 1), 0);
        test::ScriptedMsgBox boxes;
        boxes.expect("!! The Files of DEFAULT VALUES cannot be OPENED !!");
        const qint64 before = FileWorkDone().bytesRead;
        FrmDef refused(DefaultsBuild::MainProgram);
        EXPECT_LT(FileWorkDone().bytesRead - before, 64 * 1024);
        EXPECT_FALSE(refused.loaded());
        boxes.verifyDone();
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_TRUE(boxes.first().prompt.contains(
            path + QStringLiteral(" is damaged: it holds %1 bytes").arg(c.most + 1)))
            << boxes.first().prompt.toStdString();
        EXPECT_EQ(QFileInfo(path).size(), c.most + 1) << "kept as it is";
    }
}

// Defaults_NIMBO's start, with its program folder held by another program,
// shows that it waits, with the wait cursor over a note (no window of it is
// on the screen yet), and then refuses, naming the holder, as the other
// programs do (it used to open after a silent wait, with lists that could be
// those of before a committed set it had not recovered).
TEST_F(Files, TheStandaloneStartShowsItsWaitForAFolderHeldAndNamesTheHolder)
{
    test::LockWaitWatch watch;
    test::LockHolder holder(QStringLiteral(".kvfolder"), folder.path());
    ASSERT_TRUE(holder.held());
    test::ScriptedMsgBox boxes;
    boxes.expect("!! The Files of DEFAULT VALUES cannot be OPENED !!");
    FrmDef refused(DefaultsBuild::Standalone);
    EXPECT_FALSE(refused.loaded());
    EXPECT_TRUE(watch.waitShown(true));
    EXPECT_FALSE(test::LockWaitWatch::CursorIsWait());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(
        test::NamesTheFolderHolder(boxes.shown().back().prompt, folder.path(), holder.pid()));
    boxes.verifyDone();
}

TEST_F(Files, OneEditorAtATimeOnTheProgramFolder)
{
    open(DefaultsBuild::Standalone);
    // A set of the first editor's, as a kill in the middle would leave it:
    // only the editor that holds the folder may finish it.
    folder.writeFile("DEFAULTS.KVSET", "KVSET 1\nprepare\n");
    const auto before = files();
    {
        test::ScriptedMsgBox boxes;
        boxes.expect("!! DEFAULT VALUES are being EDITED by another Program !!");
        boxes.expect("!! DEFAULT VALUES are being EDITED by another Program !!");
        for (DefaultsBuild build : {DefaultsBuild::MainProgram, DefaultsBuild::Standalone}) {
            bool raised = false;
            FrmDef second(build, nullptr, [&](bool on) { raised = on; });
            EXPECT_FALSE(second.loaded());
            EXPECT_FALSE(raised);
        }
        boxes.verifyDone();
    }
    EXPECT_EQ(files(), before);
    EXPECT_TRUE(QFileInfo::exists(folder.file("DEFAULTS.KVSET")));

    // The first editor's thickness stays, and so does the value the stored
    // default names.
    type(form->Cmb51, "55");
    click(form->CmdUpdate);
    EXPECT_EQ(ReadShortList(folder.file("INSMM.CMB"))->size(), 22);
    EXPECT_EQ(storedDefaults().at(14), "5") << "still 50 mm";

    // Closed, it leaves the folder to the next editor, which sees the 55.
    click(form->CmdQuit);
    test::ScriptedMsgBox none;
    FrmDef next(DefaultsBuild::MainProgram);
    none.verifyDone();
    ASSERT_TRUE(next.loaded());
    EXPECT_EQ(next.Cmb51->itemText(6), "55");
    EXPECT_EQ(next.Cmb51->currentText(), "50");
}

// The wall and insulation editor may save while the defaults editor is open
// (it moves the stored positions with the lines it moved): the defaults
// editor then writes none of the positions its old lists give, and says so;
// the defaults stay as that save left them. Nor does it write while another
// program is writing them.
TEST_F(Files, AWallsSaveWhileOpenIsNotUndoneByTheDefaults)
{
    QStringList d = FixtureDefaults();
    d[9] = d[10] = d[11] = "2"; // the 10 cm panel
    d[12] = d[13] = "0";        // POLYURETHANE
    writeFixture(d);
    open(DefaultsBuild::Standalone);

    // While another program writes the defaults, nothing is written.
    {
        const QByteArray before = folder.readFile("DEFAULT_NIMBO.DEF");
        test::LockHolder writing(DefaultsWriteLockName(), folder.path());
        ASSERT_TRUE(writing.held());
        test::ScriptedMsgBox boxes;
        boxes.expect("!! DEFAULT VALUES are being SAVED by another Program !!");
        click(form->CmdMakeDef);
        boxes.verifyDone();
        EXPECT_EQ(folder.readFile("DEFAULT_NIMBO.DEF"), before);
    }

    // A line put in at the top: the panel is line 3 now.
    QList<WallEntry> walls = FixtureWalls();
    walls.prepend({QStringLiteral("AAA TEST WALL"), QStringLiteral("30"), QStringLiteral("0.5")});
    ASSERT_EQ(SaveCatalogues(walls, FixtureInsulation()).outcome, CatalogueSave::Saved);
    const QByteArray saved = folder.readFile("DEFAULT_NIMBO.DEF");
    ASSERT_EQ(storedDefaults().mid(9, 3), (QStringList{"3", "3", "3"}));

    form->Txt83->setText("15");
    test::ScriptedMsgBox boxes;
    boxes.expect("!! WALLS & INSULATION Data were CHANGED by another Program !!");
    click(form->CmdMakeDef);
    boxes.verifyDone();
    EXPECT_EQ(folder.readFile("DEFAULT_NIMBO.DEF"), saved);
    EXPECT_FALSE(form->BusyWriting);
    EXPECT_TRUE(form->isVisible());
}

// The catalogues read again before the defaults are written are refused as
// at the start: one that has become larger than any catalogue, a pipe or a
// folder is not the one the lists were made of, and is not read (a larger
// one not a byte of it). Nothing is saved.
TEST_F(Files, ACatalogueThatCannotBeReadAgainStopsTheSaveUnread)
{
    const QString walls = folder.file("WALLS.CMB");
    const struct
    {
        const char *what;
        std::function<void()> make;
    } cases[] = {
        {"too large",
         [&] {
             ASSERT_EQ(::truncate(QFile::encodeName(walls).constData(),
                                  ReadBound(ReadKind::QuotedText) + 1),
                       0);
         }},
        {"a pipe",
         [&] {
             ASSERT_TRUE(QFile::remove(walls));
             ASSERT_TRUE(test::MakeFifo(walls));
         }},
        {"a folder",
         [&] {
             ASSERT_TRUE(QFile::remove(walls));
             ASSERT_TRUE(QDir().mkdir(walls));
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        writeFixture();
        open(DefaultsBuild::Standalone);
        const QByteArray defaults = folder.readFile("DEFAULT_NIMBO.DEF");
        c.make();
        form->Txt83->setText("15");
        test::ScriptedMsgBox boxes;
        boxes.expect("!! WALLS & INSULATION Data were CHANGED by another Program !!");
        const qint64 before = FileWorkDone().bytesRead;
        click(form->CmdMakeDef);
        EXPECT_LT(FileWorkDone().bytesRead - before, 64 * 1024);
        boxes.verifyDone();
        EXPECT_EQ(folder.readFile("DEFAULT_NIMBO.DEF"), defaults);
        EXPECT_TRUE(form->isVisible());
        form.reset();
        QDir().rmdir(walls);
        QFile::remove(walls);
    }
}

// The folder of an editor that was killed is taken over, whoever ran it;
// while it runs, the refusal names it. A folder that cannot be written is
// said as such, not as being edited by another program.
TEST_F(Files, AKilledEditorsFolderIsTakenOverAndAnUnwritableOneIsSaidSo)
{
    {
        test::LockHolder other(DefaultsEditorLockName(), folder.path());
        ASSERT_TRUE(other.held());
        test::ScriptedMsgBox boxes;
        boxes.expect("!! DEFAULT VALUES are being EDITED by another Program !!");
        FrmDef refused(DefaultsBuild::Standalone);
        EXPECT_FALSE(refused.loaded());
        boxes.verifyDone();
        if (QFileInfo::exists("/proc/locks")) {
            EXPECT_TRUE(
                boxes.shown().at(0).prompt.contains(QStringLiteral("process %1").arg(other.pid())))
                << boxes.shown().at(0).prompt.toStdString();
        }
        other.kill();
        test::ScriptedMsgBox none;
        FrmDef next(DefaultsBuild::Standalone);
        EXPECT_TRUE(next.loaded());
        none.verifyDone();
    }
    for (const int error : {EROFS, EACCES, ENOSPC}) {
        SCOPED_TRACE(error);
        SetLockFolderWriteError(error);
        test::ScriptedMsgBox boxes;
        boxes.expect(
            "!! DEFAULT VALUES cannot be EDITED : the Program Folder cannot be WRITTEN !!");
        bool raised = false;
        FrmDef refused(DefaultsBuild::MainProgram, nullptr, [&](bool on) { raised = on; });
        SetLockFolderWriteError(0);
        EXPECT_FALSE(refused.loaded());
        EXPECT_FALSE(raised);
        boxes.verifyDone();
        const QString prompt = boxes.shown().at(0).prompt;
        EXPECT_TRUE(prompt.contains(folder.path())) << prompt.toStdString();
        EXPECT_TRUE(prompt.contains(QString::fromLocal8Bit(std::strerror(error))))
            << prompt.toStdString();
        EXPECT_FALSE(prompt.contains("another Program"));
    }
}

} // namespace
} // namespace kv::deftest
