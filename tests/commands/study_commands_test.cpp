#include "main/commands/command_support.h"
#include "main/dialogs/similar_chambers.h"
#include "main/project/project_services.h"
#include "main/study/recent_files.h"
#include "main/study/stored_study.h"
#include "tests/commands/commands_fixture.h"
#include "tests/support/fifo_writer.h"
#include "tests/support/kill_at_step.h"
#include "tests/support/record_files.h"

#include "common/file_set.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QToolButton>

#include <sys/stat.h>

using namespace kv;
using namespace kv::commandstest;

namespace {

QList<SimilarityRecord> links(std::initializer_list<std::array<int16_t, 3>> rows)
{
    QList<SimilarityRecord> l;
    for (const auto &r : rows)
        l.append({r[0], r[1], r[2]});
    return l;
}

void writeLinks(const QList<SimilarityRecord> &l)
{
    const SimilarityFile f = SimilarityWorkFile();
    EXPECT_TRUE(f.remove());
    for (int i = 0; i < l.size(); ++i)
        ASSERT_TRUE(f.write(i + 1, l[i]));
}

using StudyCommands = MainProgram;

TEST_F(StudyCommands, DeletingAChamberCleansAndRenumbersTheLinks)
{
    const struct
    {
        QList<SimilarityRecord> before;
        int deleted;
        QList<SimilarityRecord> after; // empty: the file is gone
        bool changed;
    } cases[] = {
        // Its own link and those of its members go; chambers above it move down.
        {links({{1, 3, 1}, {2, 4, 3}, {3, 5, 3}, {4, 6, 2}}), 3, links({{1, 5, 2}}), true},
        // No link of its own: the others stay, numbered in file order.
        {links({{4, 2, 1}, {9, 5, 1}}), 3, links({{1, 2, 1}, {2, 4, 1}}), false},
        // The only member of the only link.
        {links({{1, 2, 1}}), 2, {}, true},
    };
    for (const auto &c : cases) {
        writeLinks(c.before);
        State().DataChanged = kFalse;
        RenumberSimilarities(c.deleted);
        EXPECT_EQ(SimilarityWorkFile().exists(), !c.after.isEmpty());
        EXPECT_EQ(test::RecordsOf(SimilarityWorkFile()), c.after);
        EXPECT_EQ(State().DataChanged != kFalse, c.changed);
    }
    // Links that cannot be read are left as they are, not written over.
    EXPECT_TRUE(SimilarityWorkFile().remove());
    ASSERT_TRUE(test::MakeFifo(SimilarityWorkFile().path()));
    State().DataChanged = kFalse;
    RenumberSimilarities(2);
    EXPECT_FALSE(QFileInfo(SimilarityWorkFile().path()).isFile()) << "still the pipe";
    EXPECT_EQ(State().DataChanged, kFalse);
    QFile::remove(SimilarityWorkFile().path());
}

TEST_F(StudyCommands, TheOneAndOnlyChamberCannotBeDeleted)
{
    enterChambers({fruitStore(QStringLiteral("ONE"))});
    script();
    FirstChamberData();
    script().expect(
        QStringLiteral("!!  THIS SELECTION HAS NO MEANING FOR THE ONE AND ONLY CHAMBER"));
    DeleteChamberCommand();
    m_boxes->verifyDone();
    EXPECT_EQ(CountChambers(), 1);
}

TEST_F(StudyCommands, ANewChamberBesideTheOnlyStoredOneCanBeDeleted)
{
    enterChambers({fruitStore(QStringLiteral("ONE"))});
    typeChamber(fruitStore(QStringLiteral("NEW")));
    script().expect(QStringLiteral("WILL BE DELETED"), vbYes);
    DeleteChamberCommand();
    m_boxes->verifyDone();
    EXPECT_EQ(CountChambers(), 1);
    EXPECT_EQ(State().CurrentChamber, 1);
    EXPECT_EQ(form->Txt11->text(), QStringLiteral("ONE"));
}

TEST_F(StudyCommands, DeletingAStoredChamber)
{
    enterChambers({fruitStore(QStringLiteral("ONE")), fruitStore(QStringLiteral("TWO")),
                   fruitStore(QStringLiteral("THREE"))});
    writeLinks(links({{1, 3, 1}, {2, 2, 1}}));
    script();
    FirstChamberData();
    NextChamberData();
    ASSERT_EQ(State().CurrentChamber, 2);

    script().expect(QStringLiteral("WILL BE DELETED"), vbNo);
    DeleteChamberCommand();
    EXPECT_EQ(CountChambers(), 3);
    EXPECT_EQ(SimilarityWorkFile().count(), 2);

    State().DataChanged = kFalse;
    script().expect(QStringLiteral("WILL BE DELETED"), vbYes);
    DeleteChamberCommand();
    m_boxes->verifyDone();
    EXPECT_EQ(CountChambers(), 2);
    EXPECT_EQ(State().CurrentChamber, 2);
    EXPECT_EQ(form->Txt11->text(), QStringLiteral("THREE"));
    EXPECT_EQ(State().DataChanged, kTrue);
    // The former chamber 3 still follows chamber 1, under its new number.
    EXPECT_EQ(test::RecordsOf(SimilarityWorkFile()), links({{1, 2, 1}}));
}

TEST_F(StudyCommands, NewStudyWithoutChangesThrowsTheWorkingFilesAway)
{
    type(form->Txt22, QStringLiteral("60"));
    enterChambers({fruitStore(QStringLiteral("ONE"))});
    writeLinks(links({{1, 2, 1}}));
    // The chamber shown last has a forced U-value.
    AirTempsRecord air = AirTempsWorkFile().read(1);
    air.ForcedKappa = 0.25f;
    ASSERT_TRUE(AirTempsWorkFile().write(1, air));
    script();
    FirstChamberData();
    ASSERT_FALSE(form->CmdForced_k->text().isEmpty());
    ASSERT_EQ(form->Lbl_TOTD->text(), QStringLiteral("1"));
    State().DataChanged = kFalse;
    script();
    NewProject();
    for (const char *name : {"DATARES.TMP", "SAMES.TMP", "PROSYSK.TMP", "AIRTEMPS.TMP"})
        EXPECT_FALSE(QFile::exists(folder.file(QLatin1String(name)))) << name;
    EXPECT_EQ(State().CurrentChamber, 1);
    EXPECT_EQ(State().ChamberCount, 0);
    EXPECT_EQ(State().DataChanged, kFalse);
    EXPECT_EQ(form->Txt100->text(), QStringLiteral("SUBJECT - TITLE OF CURRENT PROJECT"));
    EXPECT_TRUE(form->Txt11->text().isEmpty());
    EXPECT_FALSE(form->ChkUpd->isVisibleTo(form));
    EXPECT_TRUE(State().StudyPath.isEmpty());
    // Nothing of the old study stays on the form: no chamber is stored, the
    // first chamber has no forced U-value and takes the defaults' humidity.
    EXPECT_TRUE(form->Lbl_TOTD->text().isEmpty());
    EXPECT_TRUE(form->CmdForced_k->text().isEmpty());
    EXPECT_EQ(form->Txt22->text(), QStringLiteral("50"));
}

// New Study beside the journal of an open or a calculation cut short, which
// a later start may still carry out over the files it names: those files
// stay as they are, the journal that waits is told, and no new study begins
// over them; once the journal is gone, New Study goes on as ever.
TEST_F(StudyCommands, NewStudyBesideAJournalThatWaitsLeavesWhatItNames)
{
    const struct
    {
        const char *journal;
        const char *step;
        QStringList members;
    } cases[] = {
        {"OPENSET.TMP",
         "renamed",
         {QStringLiteral("DATARES.TMP"), QStringLiteral("PROSYSK.TMP"),
          QStringLiteral("AIRTEMPS.TMP")}},
        {"CALCSET.TMP",
         "committed",
         {QStringLiteral("DATARES.TMP"), QStringLiteral("PROSYSK.TMP"),
          QStringLiteral("RESULTS.@@@")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.journal);
        const QString journal = QString::fromLatin1(c.journal);
        enterChambers({fruitStore(QStringLiteral("ONE")), freezer(QStringLiteral("TWO"))});
        ASSERT_TRUE(test::KillAtStepNamed(c.step, [&] {
                        FileSet set(folder.file(journal));
                        for (const QString &n : c.members)
                            set.replace(folder.file(n), "another study's " + n.toLatin1());
                        return set.commit().ok();
                    }).killed);
        const QStringList kept = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
        QMap<QString, QByteArray> before;
        for (const QString &n : kept)
            before.insert(n, folder.readFile(n));
        ASSERT_TRUE(before.contains(QStringLiteral("DATARES.TMP")));
        const int count = State().ChamberCount;
        State().DataChanged = kFalse;
        script().expect(folder.file(journal) + QStringLiteral(" beside it names it, and waits"));
        NewProject();
        m_boxes->verifyDone();
        for (const QString &n : c.members) {
            if (before.contains(n)) {
                EXPECT_EQ(folder.readFile(n), before[n]) << n.toStdString();
            }
        }
        EXPECT_EQ(folder.readFile(journal), before[journal]);
        EXPECT_EQ(State().ChamberCount, count) << "no new study begins over them";

        // Given up as the box says, the journal goes; then a new study.
        for (const QString &n :
             QDir(folder.path())
                 .entryList({journal, QStringLiteral("*.kvnew~"), QStringLiteral("*.kvold~")},
                            QDir::Files | QDir::Hidden))
            ASSERT_TRUE(QFile::remove(folder.file(n)));
        script();
        NewProject();
        EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("DATARES.TMP"))));
        EXPECT_EQ(State().ChamberCount, 0);
    }
}

TEST_F(StudyCommands, CancellingTheSaveQuestionKeepsTheStudy)
{
    enterChambers({fruitStore(QStringLiteral("ONE"))});
    State().DataChanged = kTrue;
    script().expect(QStringLiteral("Data has NOT BEEN SAVED"), vbCancel);
    NewProject();
    m_boxes->verifyDone();
    EXPECT_EQ(CountChambers(), 1);
    EXPECT_TRUE(State().DialogAnswer.isEmpty());
    script().expect(QStringLiteral("Data has NOT BEEN SAVED"), vbCancel);
    ExitApplication();
    EXPECT_FALSE(ProgramEnding());
    EXPECT_EQ(CountChambers(), 1);
}

TEST_F(StudyCommands, ExitWithoutChangesDeletesTheWorkingFilesAndEnds)
{
    enterChambers({fruitStore(QStringLiteral("ONE"))});
    State().DataChanged = kFalse;
    script();
    ExitApplication();
    EXPECT_TRUE(ProgramEnding());
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("DATARES.TMP"))));
}

// A new chamber that anything was typed into (after the stored ones, or the
// first of a study) is not thrown away by Exit or New without the question,
// whichever box it was; one that nothing was typed into is.
TEST_F(StudyCommands, ExitAndNewAskAboutANewChamberWithAnyValueTyped)
{
    const struct
    {
        const char *box; // nullptr: nothing typed
        const char *text;
    } cases[] = {
        {"Txt11", "NEW ROOM"}, // the name
        {"Txt21", "38"},       // the ambient temperature
        {"Txt31", "6"},        // the length
        {"Txt51", "3"},        // the people
        {"Txt61", "800"},      // the daily loading
        {nullptr, nullptr},
    };
    const struct
    {
        const char *what;
        Qt::Key key; // with Ctrl
        // The command went on: the program ending, a new study on the form
        // (what was typed into `box` gone).
        std::function<bool(const QLineEdit *box, const QString &typed)> wentOn;
    } commands[] = {
        {"Exit", Qt::Key_X, [](const QLineEdit *, const QString &) { return ProgramEnding(); }},
        {"New", Qt::Key_N,
         [](const QLineEdit *box, const QString &typed) {
             return CountChambers() == 0 && State().CurrentChamber == 1 &&
                    (!box || box->text().remove(QLatin1Char(',')) != typed);
         }},
    };
    // The new chamber after one stored, and the first of a study with none.
    for (const auto &command : commands)
        for (const int stored : {1, 0})
            for (const auto &c : cases) {
                SCOPED_TRACE(QStringLiteral("%1, %2 stored, %3")
                                 .arg(QLatin1String(command.what))
                                 .arg(stored)
                                 .arg(QLatin1String(c.box ? c.box : "nothing typed"))
                                 .toStdString());
                ResetProgramEnding();
                newStudy();
                if (stored == 1)
                    enterChambers({fruitStore(QStringLiteral("ONE"))});
                ASSERT_EQ(State().CurrentChamber, stored + 1);
                State().DataChanged = kFalse; // as just after a save
                QLineEdit *box =
                    c.box ? form->findChild<QLineEdit *>(QLatin1String(c.box)) : nullptr;
                if (c.box) {
                    ASSERT_TRUE(box);
                    type(box, QLatin1String(c.text));
                    script().expect(QStringLiteral("Data has NOT BEEN SAVED"), vbCancel);
                } else {
                    script();
                }
                // The key in the box that has the focus, as the user presses it.
                QWidget *focused = main->focusWidget();
                ASSERT_TRUE(focused);
                QTest::keyClick(focused, command.key, Qt::ControlModifier);
                m_boxes->verifyDone();
                EXPECT_EQ(command.wentOn(box, QLatin1String(c.text)), !c.box);
                if (c.box) {
                    EXPECT_FALSE(ProgramEnding());
                    EXPECT_EQ(CountChambers(), stored);
                    EXPECT_EQ(State().CurrentChamber, stored + 1);
                    EXPECT_EQ(box->text().remove(QLatin1Char(',')), QLatin1String(c.text));
                }
            }
}

// The main window's close box asks what Exit asks, through the same
// question: a new chamber with a value typed is unsaved data, also the first
// of a study with none stored. Cancelled, the window stays with the chamber
// on the form; answered No, it closes and the working files go.
TEST_F(StudyCommands, TheCloseBoxAsksAboutANewChamberTypedAsExitDoes)
{
    for (const int stored : {1, 0})
        for (const int answer : {vbCancel, vbNo}) {
            SCOPED_TRACE(QStringLiteral("%1 stored, %2")
                             .arg(stored)
                             .arg(QLatin1String(answer == vbNo ? "No" : "Cancel"))
                             .toStdString());
            if (!main->isVisible()) {
                main.reset();
                startProgram();
            }
            newStudy();
            if (stored == 1)
                enterChambers({fruitStore(QStringLiteral("ONE"))});
            State().DataChanged = kFalse; // as just after a save
            // An answer an earlier question left never settles this one.
            State().DialogAnswer = QStringLiteral("CANCEL");
            type(form->Txt31, QStringLiteral("6"));
            script().expect(QStringLiteral("Data has NOT BEEN SAVED"), answer);
            main->close();
            m_boxes->verifyDone();
            EXPECT_EQ(main->isVisible(), answer == vbCancel);
            EXPECT_EQ(State().DialogAnswer, QString());
            if (answer == vbCancel) {
                EXPECT_EQ(form->Txt31->text(), QStringLiteral("6"));
                EXPECT_EQ(CountChambers(), stored);
            } else {
                EXPECT_FALSE(ChamberWorkFile().exists()) << "the working files go";
            }
        }
}

// An Open that something refuses before it begins (here the open's own
// journal, refused) leaves the study on the form as it was: its chambers,
// its title and its name, and nothing unsaved that Exit would ask about.
TEST_F(StudyCommands, ARefusedOpenLeavesTheStudyOnTheFormAsItWas)
{
    newStudy();
    enterChambers({fruitStore(QStringLiteral("ONE")), freezer(QStringLiteral("TWO"))});
    ASSERT_TRUE(QDir().mkpath(folder.file(QStringLiteral("KVFiles"))));
    const QString study = folder.file(QStringLiteral("KVFiles/KEPT.KVT"));
    ASSERT_TRUE(SaveWorkFilesToStudy(study));
    State().StudyPath = study;
    State().DataChanged = kFalse;
    PutStoredChamberOnForm(*form, 2);
    const QString title = form->Txt100->text();
    const QByteArray chambers = folder.readFile(QStringLiteral("DATARES.TMP"));
    folder.writeFile(QStringLiteral("OPENSET.TMP"), "KVSET 2 open\ncommit\nD - WALLS.CMB\n");
    script().expect(QStringLiteral("... The Study was NOT Opened ...\r"));
    EXPECT_FALSE(OpenStudyAt(study));
    m_boxes->verifyDone();
    EXPECT_EQ(folder.readFile(QStringLiteral("DATARES.TMP")), chambers);
    EXPECT_EQ(State().StudyPath, study);
    EXPECT_EQ(State().CurrentChamber, 2);
    EXPECT_EQ(form->Txt11->text(), QStringLiteral("TWO"));
    EXPECT_EQ(form->Txt100->text(), title);
    EXPECT_EQ(State().DataChanged, kFalse);
    // Exit asks nothing (nothing was typed), and tells that the open's
    // journal stays beside the working files it deletes.
    script().expect(QStringLiteral("OPENSET.TMP names WALLS.CMB"));
    ExitApplication();
    m_boxes->verifyDone();
    EXPECT_TRUE(ProgramEnding());
    EXPECT_TRUE(QFileInfo::exists(folder.file(QStringLiteral("OPENSET.TMP"))));
    QFile::remove(folder.file(QStringLiteral("OPENSET.TMP")));
}

// Opening a study, from the toolbar, the menu or the recent files, asks
// about the first chamber of a fresh study with one value typed, as Exit
// and New do; cancelled, the chamber stays on the form.
TEST_F(StudyCommands, OpenAndTheRecentFilesAskAboutANewChamberTyped)
{
    InstallProjectHooks();
    EXPECT_TRUE(AddToRecentList(folder.file(QStringLiteral("KVFiles/OLD STUDY.KVA"))));
    const struct
    {
        const char *what;
        std::function<void()> open;
    } ways[] = {
        {"Open button", [this] { main->Cmd_Open->click(); }},
        {"Ctrl+O",
         [this] { QTest::keyClick(main->focusWidget(), Qt::Key_O, Qt::ControlModifier); }},
        {"a recent study", [] { EXPECT_FALSE(RecallRecentStudy(1)); }},
    };
    for (const auto &w : ways) {
        SCOPED_TRACE(w.what);
        newStudy();
        type(form->Txt21, QStringLiteral("38"));
        ASSERT_EQ(State().DataChanged, kFalse);
        script().expect(QStringLiteral("Data has NOT BEEN SAVED"), vbCancel);
        w.open();
        m_boxes->verifyDone();
        EXPECT_EQ(form->Txt21->text(), QStringLiteral("38"));
        EXPECT_EQ(State().CurrentChamber, 1);
        EXPECT_EQ(CountChambers(), 0);
    }
}

TEST_F(StudyCommands, TheMachineryMessageChangesNothing)
{
    enterChambers({fruitStore(QStringLiteral("ONE"))});
    const QByteArray before = folder.readFile(QStringLiteral("DATARES.TMP"));
    for (int answer : {vbOK, vbCancel}) {
        script().expect(QStringLiteral("not available in this program"), answer);
        SelectMachinery();
        m_boxes->verifyDone();
        EXPECT_EQ(m_boxes->first().title,
                  QStringLiteral("... SELECT MACHMERY AND PSYCHTROTECHNICAL ACCESSORIES ..."));
    }
    EXPECT_EQ(folder.readFile(QStringLiteral("DATARES.TMP")), before);
}

TEST_F(StudyCommands, PrintingIsInstalledAtStartUp)
{
    EXPECT_TRUE(static_cast<bool>(AppHooks().PrintChamberData));
    EXPECT_TRUE(static_cast<bool>(AppHooks().PrintChamberResults));
    EXPECT_TRUE(main->Cmd_PrintD->isEnabled());
    EXPECT_TRUE(main->Cmd_Calc->isEnabled());
}

} // namespace
