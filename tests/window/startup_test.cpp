#include "tests/support/fifo_writer.h"
#include "tests/support/form_fixture.h"
#include "tests/support/identified_journal.h"
#include "tests/support/kill_at_step.h"
#include "tests/support/leftovers.h"
#include "tests/support/lock_holder.h"
#include "tests/support/lock_wait_watch.h"

#include "main/dataform/frm_data.h"
#include "main/dataform/new_chamber.h"
#include "main/dialogs/frm_forced_k.h"
#include "main/window/frm_old_study.h"
#include "main/window/mdi_form1.h"
#include "main/window/program_folder_lock.h"
#include "main/window/startup.h"

#include "common/file_set.h"
#include "common/number_text.h"
#include "common/paths.h"
#include "common/program_folder.h"
#include "common/quoted_text.h"
#include "common/start_sweep.h"
#include "common/widgets/form_helpers.h"
#include "platform/single_instance.h"

#include <QAbstractEventDispatcher>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolBar>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kv {
namespace {

using namespace formtest;

ChamberRecord EarlierChamber(int16_t no)
{
    ChamberRecord r;
    r.RecordNumber = r.SpaceNumber = no;
    r.Thema = QStringLiteral("EARLIER STUDY");
    r.SpaceName = QStringLiteral("EARLIER ROOM ") + QString::number(no);
    r.OutAirDBTemp = 33;
    r.OutAirRH = 50;
    r.SpaceLength = 12.5f;
    r.SpaceWidth = 8;
    r.SpaceHeight = 4;
    r.SpaceTemp = 0;
    r.UsageCoef = 1.3f;
    r.ProdRecNo = kApples;
    r.ProdName = QStringLiteral("APPLES");
    r.DailyKG = 1000;
    r.ProdInsertTemp = 20;
    r.CoolingTime = 24;
    return r;
}

class Startup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetAll();
        cwd = QDir::currentPath();
        WriteFixtureFiles(folder);
        SetSplashSeconds(0);
        answerOldStudyQuestions();
    }
    // Each question about the earlier study gets the next of `answers`.
    void answerOldStudyQuestions()
    {
        SetModalHandler([this](QDialog &d) {
            ++questions;
            auto *q = qobject_cast<FrmOldStudy *>(&d);
            ASSERT_NE(q, nullptr) << "unexpected dialog " << d.objectName().toStdString();
            ASSERT_LE(static_cast<size_t>(questions), answers.size()) << "no answer left";
            answers[static_cast<size_t>(questions - 1)](*q);
        });
    }
    void TearDown() override
    {
        window.reset();
        SetModalHandler({});
        SetSplashSeconds(1.5);
        AppHooks() = Hooks{};
        QDir::setCurrent(cwd); // the start-up moved into the program folder
    }
    void writeEarlierStudy()
    {
        EXPECT_TRUE(WriteChamber(1, EarlierChamber(1)));
        EXPECT_TRUE(WriteChamber(2, EarlierChamber(2)));
        AirTempsRecord a;
        a.ChamberNo = a.ChamberNo2 = 1;
        a.EnteringAirTemp = 28;
        a.MeanTemp = 27.5f;
        a.ForcedKappa = 0.45f;
        EXPECT_TRUE(AirTempsWorkFile().write(1, a));
        a.ChamberNo = a.ChamberNo2 = 2;
        EXPECT_TRUE(AirTempsWorkFile().write(2, a));
    }
    bool exists(const QString &name) const { return QFile::exists(folder.file(name)); }

    test::TestProgramFolder folder;
    std::unique_ptr<MDIForm1> window;
    std::vector<std::function<void(FrmOldStudy &)>> answers;
    int questions = 0;
    QString cwd;
};

const auto kYes = [](FrmOldStudy &q) { q.Command1->click(); };
const auto kNo = [](FrmOldStudy &q) { q.Command2->click(); };
const auto kCloseBox = [](FrmOldStudy &q) { q.reject(); };

TEST_F(Startup, NewStudyStartsFromTheDefaultsAndClearsLeftovers)
{
    for (const char *n : {"AIRTEMPS.TMP", "SAMES.TMP", "RESULTS.@@@", "PROSYSK.TMP"})
        folder.writeFile(QString::fromLatin1(n), QByteArray(42, '\1'));
    test::ScriptedMsgBox box;
    window.reset(StartKelvara(QString()));
    ASSERT_NE(window, nullptr);
    FrmData *form = DataForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(window->currentChild(), form);
    EXPECT_EQ(questions, 0);
    EXPECT_EQ(State().ContinueOldStudy, kFalse);
    EXPECT_EQ(State().CurrentChamber, 1);
    EXPECT_EQ(form->LblSpaceNo->text(), QStringLiteral("1"));
    EXPECT_EQ(form->Txt21->text(), QStringLiteral("35"));
    EXPECT_EQ(form->TxtMean->text(), QStringLiteral("35"));
    EXPECT_EQ(State().AmbientOnFocus, 35.0f);
    EXPECT_TRUE(form->TxtArea->text().isEmpty());
    EXPECT_TRUE(form->Lbl_TOTD->text().isEmpty());
    for (const char *n : {"DATARES.TMP", "AIRTEMPS.TMP", "SAMES.TMP", "RESULTS.@@@", "PROSYSK.TMP"})
        EXPECT_FALSE(exists(QString::fromLatin1(n))) << n;
    EXPECT_EQ(State().StudyFilePattern, QStringLiteral("*.KVT"));
    EXPECT_EQ(ReadFirstQuotedValue(folder.file(QStringLiteral("~veltra.fst"))),
              SlashPath(ProgramFolder()) + QStringLiteral("KVFiles/"));
    EXPECT_EQ(State().SoundsOn, kTrue);
    EXPECT_TRUE(window->isButtonShown(window->CmdSounds_On));
    EXPECT_FALSE(window->isButtonShown(window->CmdSounds_Off));
    EXPECT_FALSE(window->findChild<QToolBar *>(QStringLiteral("Toolbar1"))->isHidden());
    EXPECT_TRUE(window->findChild<QToolBar *>(QStringLiteral("Toolbar2"))->isHidden());
}

// The start keeps what the first chamber of the new study started with, so
// that a value typed into any box (the ambient temperature too, which the
// defaults fill) counts as data Exit asks about.
TEST_F(Startup, TheFirstChamberKeepsWhatItStartedWith)
{
    test::ScriptedMsgBox box;
    window.reset(StartKelvara(QString()));
    ASSERT_NE(window, nullptr);
    FrmData *form = DataForm();
    ASSERT_NE(form, nullptr);
    ASSERT_FALSE(State().NewChamberStart.isEmpty());
    EXPECT_EQ(NewChamberTexts(*form), State().NewChamberStart);
    form->Txt21->setText(QStringLiteral("40"));
    EXPECT_NE(NewChamberTexts(*form), State().NewChamberStart);
}

// What writes killed before this start left: the list's staging file and
// the scratch folder of a report save go; a scratch folder of a program
// still running stays.
TEST_F(Startup, LeftoversOfKilledWritesAreRemoved)
{
    QTemporaryDir temp;
    const QByteArray oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    folder.writeFile(QStringLiteral("CLIENTS.VLT"), QByteArray(100, 'x'));
    folder.writeFile(QStringLiteral("CLIENTS.VLT.kvnew~"), QByteArray(40, 'y'));
    const pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const QString stale = QStringLiteral("kelvara-%1-aB3dE9").arg(gone);
    const QString running = QStringLiteral("kelvara-1-Zz9Yy8");
    for (const QString &name : {stale, running}) {
        ASSERT_TRUE(QDir(temp.path()).mkpath(name + QStringLiteral("/book.xlsx")));
    }
    test::ScriptedMsgBox box;
    window.reset(StartKelvara(QString()));
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(exists(QStringLiteral("CLIENTS.VLT.kvnew~")));
    EXPECT_EQ(folder.readFile(QStringLiteral("CLIENTS.VLT")), QByteArray(100, 'x'));
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{running});
    if (oldTmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", oldTmp);
}

// The start clears what killed programs (any of them) left in the program,
// studies and reports folders and the scratch folders, before it reads a
// working file.
TEST_F(Startup, StartClearsWhatKilledProgramsLeftEverywhere)
{
    test::Leftovers left(folder.path());
    test::ScriptedMsgBox box;
    // Every journal carried out is told.
    box.expect(QStringLiteral("were cleared"));
    window.reset(StartKelvara(QString()));
    ASSERT_NE(window, nullptr);
    box.verifyDone();
    EXPECT_TRUE(box.first().prompt.contains(QStringLiteral("was carried out")));
    left.expectSwept();
}

// A form is placed 300 twips lower when the toolbars are at the bottom.
TEST_F(Startup, FormsArePlacedByWhereTheToolbarsAre)
{
    test::ScriptedMsgBox box;
    window.reset(StartKelvara(QString()));
    ASSERT_NE(window, nullptr);
    QWidget form;
    form.resize(200, 100);
    State().ToolbarAtBottom = kFalse;
    CenterForm(&form);
    const int atTop = form.y();
    State().ToolbarAtBottom = kTrue;
    CenterForm(&form);
    EXPECT_EQ(form.y() - atTop, 300 / kTwipsPerPixel);
    State().ToolbarAtBottom = kFalse;
    SetToolbarAtBottomQuery({});
}

// No to the earlier study deletes its working files; a journal of their sets
// that no recovery carries out stays beside the new study, and the user is
// told so by its name.
TEST_F(Startup, NoToTheEarlierStudyTellsTheJournalThatStays)
{
    writeEarlierStudy();
    // A committed open's journal naming a file that is no member of its kind:
    // refused by every recovery, it stays.
    folder.writeFile(QStringLiteral("OPENSET.TMP"), "KVSET 2 open\ncommit\nD - WALLS.CMB\n");
    test::ScriptedMsgBox box;
    box.expect(QStringLiteral("OPENSET.TMP names WALLS.CMB"));
    FrmOldStudy question;
    question.Command2->click();
    box.verifyDone();
    EXPECT_TRUE(exists(QStringLiteral("OPENSET.TMP")));
    EXPECT_FALSE(exists(QStringLiteral("DATARES.TMP")));
    ASSERT_EQ(box.shown().size(), 1u);
    EXPECT_TRUE(box.first().prompt.contains(QStringLiteral("OPENSET.TMP")))
        << box.first().prompt.toStdString();
    EXPECT_TRUE(box.first().prompt.contains(QStringLiteral("kept where it is")))
        << box.first().prompt.toStdString();
}

// The studies folder setting the start writes, when it cannot be written,
// is told with why.
TEST_F(Startup, ASettingThatCannotBeWrittenIsTold)
{
    const QString start = SlashPath(folder.path());
    // A folder in the staging file's place stops the replace.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("~veltra.fst.kvnew~")));
    const IoStatus set = PrepareStudiesFolderSetting(start);
    EXPECT_FALSE(set);
    EXPECT_TRUE(set.message.contains(QStringLiteral("~veltra.fst"))) << set.message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("~veltra.fst"))));
}

TEST_F(Startup, EmptyWorkingFileGoesWithoutAQuestion)
{
    folder.writeFile(QStringLiteral("DATARES.TMP"), QByteArray());
    test::ScriptedMsgBox box;
    window.reset(StartKelvara(QString()));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(questions, 0);
    EXPECT_FALSE(exists(QStringLiteral("DATARES.TMP")));
}

TEST_F(Startup, EarlierStudyIsContinuedOrGivenUpOnlyByAnAnswer)
{
    struct Case
    {
        const char *what;
        std::vector<std::function<void(FrmOldStudy &)>> answers;
        bool continued;
    };
    const Case cases[] = {
        {"yes", {kYes}, true},
        {"no", {kNo}, false},
        {"close box, then yes", {kCloseBox, kYes}, true},
        {"close box twice, then no", {kCloseBox, kCloseBox, kNo}, false},
    };
    for (const Case &c : cases) {
        ResetAll();
        SetModalHandler([this](QDialog &d) {
            ++questions;
            auto *q = qobject_cast<FrmOldStudy *>(&d);
            ASSERT_NE(q, nullptr);
            // The earlier study is still there while the question is open.
            EXPECT_EQ(CountChambers(), 2);
            answers[static_cast<size_t>(questions - 1)](*q);
        });
        writeEarlierStudy();
        questions = 0;
        answers = c.answers;
        test::ScriptedMsgBox box;
        window.reset(StartKelvara(QString()));
        ASSERT_NE(window, nullptr) << c.what;
        FrmData *form = DataForm();
        EXPECT_EQ(questions, static_cast<int>(c.answers.size())) << c.what;
        EXPECT_EQ(State().ContinueOldStudy, c.continued ? kTrue : kFalse) << c.what;
        if (c.continued) {
            EXPECT_EQ(CountChambers(), 2) << c.what;
            EXPECT_EQ(State().ChamberCount, 2) << c.what;
            EXPECT_EQ(State().CurrentChamber, 1) << c.what;
            EXPECT_EQ(form->Txt11->text(), QStringLiteral("EARLIER ROOM 1")) << c.what;
            EXPECT_EQ(form->Txt100->text(), QStringLiteral("EARLIER STUDY")) << c.what;
            EXPECT_EQ(form->TxtMean->text(), TrimStr(27.5f)) << c.what;
            // The floor area of the chamber shown, as after an edit.
            EXPECT_EQ(form->TxtArea->text(), QStringLiteral("100")) << c.what;
            EXPECT_EQ(State().AmbientOnFocus, 27.5f) << c.what;
            EXPECT_TRUE(exists(QStringLiteral("AIRTEMPS.TMP"))) << c.what;
        } else {
            EXPECT_FALSE(exists(QStringLiteral("DATARES.TMP"))) << c.what;
            EXPECT_FALSE(exists(QStringLiteral("AIRTEMPS.TMP"))) << c.what;
            EXPECT_TRUE(form->Txt11->text().isEmpty()) << c.what;
            EXPECT_EQ(form->Txt21->text(), QStringLiteral("35")) << c.what;
            // Nothing of the study given up is shown of the new chamber: not
            // its name, not its forced k.
            EXPECT_TRUE(State().ChamberRec.SpaceName.isEmpty()) << c.what;
            const FrmForced_k k({form->Cmb41->currentText(), form->Cmb42->currentText(),
                                 form->Cmb43->currentText(), form->Cmb44->currentText(),
                                 form->CboTin->currentText()});
            EXPECT_TRUE(k.TxtSpaceName->text().isEmpty()) << c.what;
            EXPECT_EQ(k.TxtNow->text(), k.TxtNormal->text()) << c.what;
        }
        window.reset();
    }
}

// A working set found cut short (the chambers without their air
// temperatures) is told before the question, whatever the answer; a whole
// one is not.
TEST_F(Startup, AnEarlierStudyCutShortIsToldBeforeItIsRevived)
{
    struct Case
    {
        const char *what;
        bool cutShort;
        std::function<void(FrmOldStudy &)> answer;
    };
    const Case cases[] = {
        {"cut short, yes", true, kYes},
        {"cut short, no", true, kNo},
        {"whole, yes", false, kYes},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ResetAll();
        answerOldStudyQuestions();
        writeEarlierStudy();
        if (c.cutShort) {
            ASSERT_TRUE(QFile::remove(folder.file(QStringLiteral("AIRTEMPS.TMP"))));
        }
        questions = 0;
        answers = {c.answer};
        test::ScriptedMsgBox box;
        if (c.cutShort)
            box.expect(QStringLiteral("... ATTENTION : The OLD STUDY found is NOT COMPLETE "
                                      "...\r... Missing : < AIRTEMPS.TMP > ...\r... If Revived, "
                                      "its Chambers show the Default Air Temperatures ..."));
        window.reset(StartKelvara(QString()));
        ASSERT_NE(window, nullptr);
        box.verifyDone();
        EXPECT_EQ(questions, 1);
        if (c.cutShort) {
            ASSERT_FALSE(box.shown().empty());
            EXPECT_EQ(box.first().style, vbExclamation);
        }
        window.reset();
    }
}

// A working file of an earlier study that cannot be read (a FIFO in its
// place, one larger than any study's) is told before the question, naming
// it, and never waited on: the start goes on, and the file stays as it is.
// The FIFO's writer meets any read that opens it, so that a read that took
// it for a plain file would not wait either, and tell nothing.
TEST_F(Startup, AnEarlierStudysFileThatCannotBeReadIsToldAndNeverWaitedOn)
{
    for (const bool pipe : {true, false}) {
        SCOPED_TRACE(pipe ? "AIRTEMPS.TMP a pipe" : "PROSYSK.TMP too large");
        ResetAll();
        answerOldStudyQuestions();
        writeEarlierStudy();
        const QString path = folder.file(pipe ? kAirTempsFileName : kPackagingFileName);
        const QByteArray native = QFile::encodeName(path);
        const qint64 most = ReadBound(WorkFileKind(kPackagingFileName));
        if (pipe) {
            ASSERT_TRUE(QFile::remove(path));
            ASSERT_TRUE(test::MakeFifo(path));
        } else {
            folder.writeFile(kPackagingFileName, QByteArray());
            ASSERT_EQ(::truncate(native.constData(), most + 1), 0);
        }
        questions = 0;
        answers = {kYes};
        test::ScriptedMsgBox box;
        box.expect(QStringLiteral("... ATTENTION : Files of the OLD STUDY found CANNOT be READ"));
        window.reset(StartKelvara(QString()));
        ASSERT_NE(window, nullptr);
        box.verifyDone();
        EXPECT_EQ(questions, 1);
        ASSERT_FALSE(box.shown().empty());
        EXPECT_TRUE(box.first().prompt.contains(path)) << box.first().prompt.toStdString();
        struct stat st;
        ASSERT_EQ(::lstat(native.constData(), &st), 0);
        if (pipe) {
            EXPECT_TRUE(S_ISFIFO(st.st_mode));
        } else {
            EXPECT_EQ(st.st_size, most + 1);
            EXPECT_LT(st.st_blocks, 64) << "nothing was written into it";
        }
        window.reset();
        QFile::remove(path);
    }
}

// An earlier study whose working files are links to files elsewhere is
// told, naming the links, and not taken up: nothing is written through the
// links, which go, and a new study starts. Were it taken up (a Yes), the
// open would write its records through them.
TEST_F(Startup, AnEarlierStudyOfLinkedWorkingFilesIsToldAndNotTakenUp)
{
    writeEarlierStudy();
    PackagingRecord p;
    p.ChamberNo = 1;
    EXPECT_TRUE(PackagingWorkFile().write(1, p));
    QTemporaryDir elsewhere;
    const QStringList linked = {QStringLiteral("DATARES.TMP"), QStringLiteral("PROSYSK.TMP"),
                                QStringLiteral("AIRTEMPS.TMP")};
    QMap<QString, QByteArray> before;
    for (const QString &name : linked) {
        const QString outside = elsewhere.filePath(name);
        ASSERT_TRUE(QFile::rename(folder.file(name), outside));
        ASSERT_TRUE(QFile::link(outside, folder.file(name)));
        before[name] = folder.readFile(name);
    }
    answers = {kYes};
    test::ScriptedMsgBox box;
    box.expect(QStringLiteral("... ATTENTION : The OLD STUDY found is NOT TAKEN UP ...\r"
                              "... Links to other files : < DATARES.TMP > < PROSYSK.TMP > "
                              "< AIRTEMPS.TMP > ...\r"));
    window.reset(StartKelvara(QString()));
    ASSERT_NE(window, nullptr);
    box.verifyDone();
    ASSERT_FALSE(box.shown().empty());
    EXPECT_EQ(box.first().style, vbExclamation);
    EXPECT_EQ(questions, 0) << "the study is not offered";
    EXPECT_EQ(State().ContinueOldStudy, kFalse);
    for (const QString &name : linked) {
        SCOPED_TRACE(name.toStdString());
        QFile outside(elsewhere.filePath(name));
        ASSERT_TRUE(outside.open(QIODevice::ReadOnly));
        EXPECT_EQ(outside.readAll(), before[name]) << "the file elsewhere is unchanged";
        EXPECT_FALSE(QFileInfo(folder.file(name)).isSymLink()) << "the link is gone";
    }
}

// A chamber file that is a link beside plain files of the study (what the
// user typed of its packaging and air temperatures): those go only by the
// user's answer. No ends the program with every file as it is; Yes deletes
// them with the links, and a new study starts.
TEST_F(Startup, PlainFilesBesideALinkedChamberFileGoOnlyByAnAnswer)
{
    for (const int answer : {vbNo, vbYes}) {
        SCOPED_TRACE(answer == vbYes ? "Yes" : "No");
        ResetAll();
        answerOldStudyQuestions();
        writeEarlierStudy();
        PackagingRecord p;
        p.ChamberNo = 1;
        EXPECT_TRUE(PackagingWorkFile().write(1, p));
        QTemporaryDir elsewhere;
        const QString outside = elsewhere.filePath(QStringLiteral("DATARES.TMP"));
        ASSERT_TRUE(QFile::rename(folder.file(QStringLiteral("DATARES.TMP")), outside));
        ASSERT_TRUE(QFile::link(outside, folder.file(QStringLiteral("DATARES.TMP"))));
        const QStringList plain = {QStringLiteral("PROSYSK.TMP"), QStringLiteral("AIRTEMPS.TMP")};
        QMap<QString, QByteArray> before;
        for (const QString &name : plain)
            before[name] = folder.readFile(name);
        const QByteArray chambers = folder.readFile(QStringLiteral("DATARES.TMP"));
        test::ScriptedMsgBox box;
        box.expect(QStringLiteral("... ATTENTION : The OLD STUDY found is NOT TAKEN UP ...\r"
                                  "... Links to other files : < DATARES.TMP > ...\r"),
                   answer);
        window.reset(StartKelvara(QString()));
        box.verifyDone();
        ASSERT_EQ(box.shown().size(), 1u);
        const ShownMessage &q = box.first();
        EXPECT_EQ(q.style & 0xF, vbYesNo);
        EXPECT_EQ(q.style & vbDefaultButton2, vbDefaultButton2) << "No keeps every file";
        EXPECT_TRUE(q.prompt.contains(QStringLiteral("< PROSYSK.TMP > < AIRTEMPS.TMP >")))
            << q.prompt.toStdString();
        EXPECT_EQ(questions, 0) << "the study is not offered";
        QFile linkedTo(outside);
        ASSERT_TRUE(linkedTo.open(QIODevice::ReadOnly));
        EXPECT_EQ(linkedTo.readAll(), chambers) << "the file the link leads to is unchanged";
        if (answer == vbNo) {
            EXPECT_EQ(window, nullptr);
            EXPECT_TRUE(ProgramEnding());
            EXPECT_TRUE(QFileInfo(folder.file(QStringLiteral("DATARES.TMP"))).isSymLink());
            for (const QString &name : plain)
                EXPECT_EQ(folder.readFile(name), before[name]) << name.toStdString();
        } else {
            ASSERT_NE(window, nullptr);
            EXPECT_FALSE(ProgramEnding());
            EXPECT_FALSE(QFileInfo(folder.file(QStringLiteral("DATARES.TMP"))).isSymLink());
            for (const QString &name : plain)
                EXPECT_FALSE(exists(name)) << name.toStdString();
        }
        window.reset();
        ResetProgramEnding();
        QFile::remove(folder.file(QStringLiteral("DATARES.TMP")));
        for (const QString &name : plain)
            QFile::remove(folder.file(name));
    }
}

// A chamber file that is there but cannot be read (a pipe, one larger than
// any study) is neither counted by its size nor taken for an empty study
// whose files go: what becomes of them is asked, naming it. No ends the
// program with every file as it is; Yes deletes them, and a new study
// starts.
TEST_F(Startup, AChamberFileThatCannotBeReadIsAskedAboutNotTakenAsEmpty)
{
    for (const bool pipe : {true, false}) {
        for (const int answer : {vbNo, vbYes}) {
            SCOPED_TRACE(std::string(pipe ? "a pipe" : "too large") +
                         (answer == vbYes ? ", Yes" : ", No"));
            ResetAll();
            answerOldStudyQuestions();
            writeEarlierStudy();
            const QString path = folder.file(kChamberFileName);
            const QByteArray native = QFile::encodeName(path);
            if (pipe) {
                ASSERT_TRUE(QFile::remove(path));
                ASSERT_TRUE(test::MakeFifo(path));
            } else {
                ASSERT_EQ(::truncate(native.constData(), ChamberWorkFile().maximumSize() + 1), 0);
            }
            const QStringList others = {kPackagingFileName, kAirTempsFileName};
            QMap<QString, QByteArray> before;
            for (const QString &name : others)
                if (exists(name))
                    before[name] = folder.readFile(name);
            ASSERT_FALSE(before.isEmpty());
            questions = 0;
            test::ScriptedMsgBox box;
            box.expect(QStringLiteral("... ATTENTION : The OLD STUDY found CANNOT be READ ...\r") +
                           path,
                       answer);
            window.reset(StartKelvara(QString()));
            box.verifyDone();
            ASSERT_EQ(box.shown().size(), 1u);
            EXPECT_EQ(box.first().style & 0xF, vbYesNo);
            EXPECT_EQ(box.first().style & vbDefaultButton2, vbDefaultButton2);
            EXPECT_EQ(questions, 0) << "the study is not offered";
            if (answer == vbNo) {
                EXPECT_EQ(window, nullptr);
                EXPECT_TRUE(ProgramEnding());
                struct stat st;
                ASSERT_EQ(::lstat(native.constData(), &st), 0);
                EXPECT_EQ(S_ISFIFO(st.st_mode), pipe);
                for (auto it = before.begin(); it != before.end(); ++it)
                    EXPECT_EQ(folder.readFile(it.key()), it.value()) << it.key().toStdString();
            } else {
                ASSERT_NE(window, nullptr);
                EXPECT_FALSE(ProgramEnding());
                EXPECT_EQ(State().ChamberCount, 0);
                for (auto it = before.begin(); it != before.end(); ++it)
                    EXPECT_FALSE(exists(it.key())) << it.key().toStdString();
            }
            window.reset();
            ResetProgramEnding();
            for (const QString &name : QStringList{kChamberFileName} + others)
                QFile::remove(folder.file(name));
        }
    }
}

// Links among the working files that hold nothing of the chambers (the
// results and print files a Calculate makes anew) or among their companions
// are removed, told, and the study is offered as ever: neither its chambers
// nor the files the links lead to are lost, and what becomes of the study is
// the user's answer.
TEST_F(Startup, LinksBesideAPlainChamberFileGoAndTheStudyIsOffered)
{
    const struct
    {
        const char *what;
        QStringList linked;
        bool revive;      // the answer: Yes, else No
        const char *told; // the last line of the box
    } cases[] = {
        {"results and print file, revived",
         {QStringLiteral("RESULTS.@@@"), QStringLiteral("PRNFILE.@@@")},
         true,
         "a Calculate makes the Results anew"},
        {"a companion too, given up",
         {QStringLiteral("RESULTS.@@@"), QStringLiteral("PROSYSK.TMP")},
         false,
         "If Revived, the Study goes on without what they lead to"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ResetAll();
        answerOldStudyQuestions();
        writeEarlierStudy();
        EXPECT_TRUE(WriteChamber(3, EarlierChamber(3)));
        const QByteArray chambers = folder.readFile(QStringLiteral("DATARES.TMP"));
        QTemporaryDir elsewhere;
        QMap<QString, QByteArray> before;
        for (const QString &name : c.linked) {
            const QString outside = elsewhere.filePath(name);
            before[name] = "held elsewhere " + name.toLatin1();
            QFile f(outside);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(before[name]);
            f.close();
            ASSERT_TRUE(QFile::link(outside, folder.file(name)));
        }
        questions = 0;
        answers = {c.revive ? kYes : kNo};
        test::ScriptedMsgBox box;
        box.expect(QStringLiteral("... ATTENTION : The OLD STUDY found has Links to other files "
                                  "...\r... Links : < ") +
                   c.linked.join(QStringLiteral(" > < ")));
        window.reset(StartKelvara(QString()));
        ASSERT_NE(window, nullptr);
        box.verifyDone();
        ASSERT_EQ(box.shown().size(), 1u);
        EXPECT_TRUE(box.first().prompt.contains(QString::fromLatin1(c.told)))
            << box.first().prompt.toStdString();
        EXPECT_EQ(questions, 1) << "the study is offered";
        EXPECT_EQ(State().ContinueOldStudy == kTrue, c.revive);
        if (c.revive) {
            EXPECT_EQ(folder.readFile(QStringLiteral("DATARES.TMP")), chambers);
            EXPECT_EQ(CountChambers(), 3);
        }
        for (const QString &name : c.linked) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_FALSE(QFileInfo(folder.file(name)).isSymLink()) << "the link is gone";
            QFile outside(elsewhere.filePath(name));
            ASSERT_TRUE(outside.open(QIODevice::ReadOnly));
            EXPECT_EQ(outside.readAll(), before[name]) << "the file elsewhere is unchanged";
        }
        window.reset();
        QFile::remove(folder.file(QStringLiteral("DATARES.TMP")));
        QFile::remove(folder.file(QStringLiteral("AIRTEMPS.TMP")));
        QFile::remove(folder.file(QStringLiteral("PROSYSK.TMP")));
    }
}

// Journals of the calculation that no recovery carries out are told by the
// start, each once, and stay where the box says they stay: the new study
// starts without its working files but with them.
TEST_F(Startup, JournalsOfTheCalculationThatStayAreToldAndKept)
{
    const struct
    {
        const char *what;
        QMap<QString, QByteArray> planted;
        QStringList named;
    } cases[] = {
        {"a damaged power store",
         {{QStringLiteral("POWERSET.TMP"), "damaged\n"}},
         {QStringLiteral("POWERSET.TMP")}},
        {"a refused calculation and a damaged power store",
         {{QStringLiteral("CALCSET.TMP"), "KVSET 2 calculation\ncommit\nD - WALLS.CMB\n"},
          {QStringLiteral("POWERSET.TMP"), "damaged\n"}},
         {QStringLiteral("CALCSET.TMP")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (auto it = c.planted.begin(); it != c.planted.end(); ++it)
            folder.writeFile(it.key(), it.value());
        folder.writeFile(QStringLiteral("RESULTS.@@@"), QByteArray(477, '\0'));
        test::ScriptedMsgBox box;
        box.expect(QStringLiteral("kept where it is"));
        window.reset(StartKelvara(QString()));
        ASSERT_NE(window, nullptr);
        box.verifyDone();
        ASSERT_EQ(box.shown().size(), 1u);
        for (const QString &name : c.named)
            EXPECT_EQ(box.first().prompt.count(name + QLatin1Char(' ')), 1)
                << box.first().prompt.toStdString();
        EXPECT_FALSE(exists(QStringLiteral("RESULTS.@@@"))) << "the new study starts without it";
        for (auto it = c.planted.begin(); it != c.planted.end(); ++it)
            EXPECT_EQ(folder.readFile(it.key()), it.value()) << it.key().toStdString();
        window.reset();
        for (auto it = c.planted.begin(); it != c.planted.end(); ++it)
            QFile::remove(folder.file(it.key()));
    }
}

// An open cut short whose journal stays (here one of an earlier release,
// which is never acted on) may have left the working files one study's in
// part and another's in part: the start names the journal that waits and
// never offers them as the old study; the journal stays.
TEST_F(Startup, AWorkingFilesJournalThatStaysIsNamedAndTheMixIsNotOffered)
{
    // The working files go only on a Yes; a No ends the program with every
    // file as it is.
    for (const int answer : {vbNo, vbYes}) {
        SCOPED_TRACE(answer == vbYes ? "Yes" : "No");
        ResetAll();
        answerOldStudyQuestions();
        writeEarlierStudy();
        const QByteArray journal = "KVSET 2 open\ncommit\nD - PROSYSK.TMP\n";
        folder.writeFile(QStringLiteral("OPENSET.TMP"), journal);
        folder.writeFile(QStringLiteral("PROSYSK.TMP"), QByteArray(10, 'p'));
        const QByteArray chambers = folder.readFile(kChamberFileName);
        questions = 0;
        answers = {};
        test::ScriptedMsgBox box;
        box.expect(QStringLiteral("kept where it is"));
        box.expect(QStringLiteral("the OLD STUDY is NOT offered"), answer);
        window.reset(StartKelvara(QString()));
        box.verifyDone();
        EXPECT_EQ(questions, 0);
        ASSERT_EQ(box.shown().size(), 2u);
        EXPECT_TRUE(box.shown()[1].prompt.contains(folder.file(QStringLiteral("OPENSET.TMP"))))
            << box.shown()[1].prompt.toStdString();
        EXPECT_EQ(box.shown()[1].style & 0xF, vbYesNo);
        EXPECT_EQ(box.shown()[1].style & vbDefaultButton2, vbDefaultButton2);
        EXPECT_EQ(folder.readFile(QStringLiteral("OPENSET.TMP")), journal);
        if (answer == vbNo) {
            EXPECT_EQ(window, nullptr);
            EXPECT_TRUE(ProgramEnding());
            EXPECT_EQ(folder.readFile(kChamberFileName), chambers);
            EXPECT_EQ(folder.readFile(QStringLiteral("PROSYSK.TMP")), QByteArray(10, 'p'));
        } else {
            ASSERT_NE(window, nullptr);
            EXPECT_FALSE(ProgramEnding());
            EXPECT_EQ(State().ChamberCount, 0);
            EXPECT_FALSE(exists(kChamberFileName));
            EXPECT_FALSE(exists(QStringLiteral("PROSYSK.TMP")));
        }
        window.reset();
        ResetProgramEnding();
    }
}

// A journal that recorded the files it was written beside, and finds other
// files there now (a study stored over them since it stayed), changed none
// of them: the working files are one study's, offered as ever, and the
// journal stays, told.
TEST_F(Startup, AJournalThatFindsOtherFilesThanItsOwnLeavesTheOldStudyOffered)
{
    writeEarlierStudy();
    folder.writeFile(QStringLiteral("PROSYSK.TMP"), QByteArray(10, 'a'));
    const QByteArray journal =
        test::IdentifiedJournal(folder.path(), "KVSET 2 open\ncommit\nD - PROSYSK.TMP\n");
    folder.writeFile(QStringLiteral("OPENSET.TMP"), journal);
    // The study's packaging stored anew since: another file under the name.
    ASSERT_TRUE(QFile::remove(folder.file(QStringLiteral("PROSYSK.TMP"))));
    folder.writeFile(QStringLiteral("PROSYSK.TMP"), QByteArray(20, 'b'));
    questions = 0;
    answers = {kYes};
    test::ScriptedMsgBox box;
    box.expect(QStringLiteral("was not carried out"));
    window.reset(StartKelvara(QString()));
    ASSERT_NE(window, nullptr);
    box.verifyDone();
    EXPECT_EQ(questions, 1) << "the old study is offered";
    for (const auto &shown : box.shown())
        EXPECT_FALSE(shown.prompt.contains(QStringLiteral("NOT offered")))
            << shown.prompt.toStdString();
    EXPECT_EQ(State().ChamberCount, 2);
    EXPECT_EQ(folder.readFile(QStringLiteral("PROSYSK.TMP")), QByteArray(20, 'b'));
    EXPECT_EQ(folder.readFile(QStringLiteral("OPENSET.TMP")), journal);
    window.reset();
}

// What the calculation's recovery at the start did is told by the start,
// also when the sweep after it finds nothing left to tell: a journal that a
// power cut left empty is removed by the recovery and said, once.
TEST_F(Startup, TellsWhatTheCalculationsRecoveryDid)
{
    const struct
    {
        const char *journal;
        QByteArray bytes;
    } cases[] = {
        {"CALCSET.TMP", QByteArray(64, '\0')},
        {"CALCSET.TMP", QByteArray()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes.size());
        const QString journal = QString::fromLatin1(c.journal);
        folder.writeFile(journal, c.bytes);
        test::ScriptedMsgBox box;
        box.expect(QStringLiteral("were cleared"));
        window.reset(StartKelvara(QString()));
        ASSERT_NE(window, nullptr);
        box.verifyDone();
        ASSERT_EQ(box.shown().size(), 1u);
        EXPECT_EQ(
            box.first().prompt.count(folder.file(journal) + QStringLiteral(" was found empty")), 1)
            << box.first().prompt.toStdString();
        EXPECT_FALSE(exists(journal));
        window.reset();
    }
}

// A start whose program folder another program holds shows that it waits:
// no window of the program is on the screen yet, and a note shows the wait,
// with the wait cursor over it (until then nothing showed for the seconds of
// the wait, and then the box came); the box then names the holder.
TEST_F(Startup, AStartThatWaitsForItsFolderShowsItAndNamesTheHolder)
{
    test::LockWaitWatch watch;
    // As the program's main takes it, which shows every wait for a folder.
    const std::unique_ptr<SingleInstance> program = TakeProgramFolder();
    ASSERT_NE(program, nullptr);
    test::LockHolder holder(QStringLiteral(".kvfolder"), folder.path());
    ASSERT_TRUE(holder.held());
    test::ScriptedMsgBox box;
    box.expect(folder.file(QStringLiteral(".kvfolder.lock")) + QStringLiteral(" is held by "));
    window.reset(StartKelvara(QString()));
    ASSERT_NE(window, nullptr);
    box.verifyDone();
    EXPECT_TRUE(watch.waitShown(true));
    EXPECT_FALSE(test::LockWaitWatch::CursorIsWait());
    EXPECT_FALSE(test::LockWaitWatch::NoteShown());
    EXPECT_TRUE(test::NamesTheFolderHolder(box.first().prompt, folder.path(), holder.pid()));
}

// An open cut short between its renames, whose journal the start cannot
// carry out while another program holds the folder: the working files it
// names stay with it, and no new study begins over them; the program ends
// with every file as it is, and the next start carries the open out.
TEST_F(Startup, ANewStudyNeverBeginsOverTheFilesOfAJournalThatWaits)
{
    writeEarlierStudy();
    const QByteArray opened = EncodeChamberRecord(EarlierChamber(1)) +
                              EncodeChamberRecord(EarlierChamber(2)) +
                              EncodeChamberRecord(EarlierChamber(3));
    ASSERT_TRUE(test::KillAtStepNamed("renamed", [&] {
                    FileSet set(folder.file(QStringLiteral("OPENSET.TMP")));
                    set.replace(folder.file(QStringLiteral("DATARES.TMP")), opened);
                    set.replace(folder.file(QStringLiteral("AIRTEMPS.TMP")), "opened air");
                    return set.commit().ok();
                }).killed);
    // The working files, the journal and its staging files and backups.
    const auto files = [&] {
        QMap<QString, QByteArray> all;
        for (const QString &n : QDir(folder.path()).entryList(QDir::Files | QDir::Hidden))
            if (WorkingFileNames().contains(n) || n == QStringLiteral("OPENSET.TMP") ||
                n.endsWith(QStringLiteral(".kvnew~")) || n.endsWith(QStringLiteral(".kvold~")))
                all.insert(n, folder.readFile(n));
        return all;
    };
    const QMap<QString, QByteArray> before = files();
    {
        const test::LockWaitWatch watch;
        const test::LockHolder holder(QStringLiteral(".kvfolder"), folder.path());
        ASSERT_TRUE(holder.held());
        test::ScriptedMsgBox box;
        box.expect(folder.file(QStringLiteral(".kvfolder.lock")) + QStringLiteral(" is held by "));
        box.expect(QStringLiteral("its journal WAITS"), vbYes);
        box.expect(QStringLiteral("No New Study begins over them"));
        window.reset(StartKelvara(QString()));
        box.verifyDone();
        EXPECT_EQ(window, nullptr);
        EXPECT_TRUE(ProgramEnding());
    }
    ResetProgramEnding();
    EXPECT_EQ(files(), before) << "every file as it is";
    // Once the folder is free, the open is carried out over them.
    const IoStatus swept = SweepProgramFolders();
    EXPECT_TRUE(swept) << swept.message.toStdString();
    EXPECT_TRUE(swept.message.contains(QStringLiteral("was carried out")))
        << swept.message.toStdString();
    EXPECT_EQ(folder.readFile(QStringLiteral("DATARES.TMP")), opened);
    EXPECT_EQ(folder.readFile(QStringLiteral("AIRTEMPS.TMP")), QByteArray("opened air"));
    EXPECT_FALSE(exists(QStringLiteral("OPENSET.TMP")));
}

TEST_F(Startup, StartupFolderComesFromTheCommandLineWhenItExists)
{
    QTemporaryDir other;
    const QString given = other.path();
    EXPECT_EQ(StartupFolder(given), SlashPath(QDir::cleanPath(given)));
    EXPECT_EQ(StartupFolder(given + QStringLiteral("/")), SlashPath(QDir::cleanPath(given)));
    EXPECT_EQ(StartupFolder(QString()), SlashPath(ProgramFolder()));
    EXPECT_EQ(StartupFolder(given + QStringLiteral("/no such folder")), SlashPath(ProgramFolder()));

    // The studies-folder setting is made there once and then kept.
    const QString start = StartupFolder(given);
    EXPECT_TRUE(PrepareStudiesFolderSetting(start));
    const QString setting = start + QStringLiteral("~veltra.fst");
    EXPECT_EQ(ReadFirstQuotedValue(setting), start + QStringLiteral("KVFiles/"));
    QuotedTextWriter w;
    w.text(QStringLiteral("/srv/studies/"));
    w.endRecord();
    ASSERT_TRUE(w.saveKept(setting));
    EXPECT_TRUE(PrepareStudiesFolderSetting(start));
    EXPECT_EQ(ReadFirstQuotedValue(setting), QStringLiteral("/srv/studies/"));
    // An empty setting file is written anew.
    QFile(setting).resize(0);
    EXPECT_TRUE(PrepareStudiesFolderSetting(start));
    EXPECT_EQ(ReadFirstQuotedValue(setting), start + QStringLiteral("KVFiles/"));
    EXPECT_FALSE(QDir(start + QStringLiteral("KVFiles")).exists()) << "the folder is not made";
    // One larger than any setting of ours is damaged: not read, and kept.
    const QByteArray damaged =
        "\"/srv/studies/\"\r\n" + QByteArray(ReadBound(ReadKind::FolderSetting), ' ');
    {
        QFile f(setting);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(damaged);
    }
    const qint64 before = FileWorkDone().bytesRead;
    EXPECT_TRUE(PrepareStudiesFolderSetting(start));
    EXPECT_EQ(FileWorkDone().bytesRead, before);
    QFile f(setting);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), damaged);
}

// The splash stays its time while the process sleeps: the event loop wakes
// for the events that come (a few), not in a loop that polls for them.
TEST_F(Startup, SplashWaitsOnATimerWithoutPolling)
{
    SetSplashSeconds(0.4);
    int wakeUps = 0;
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    ASSERT_NE(dispatcher, nullptr);
    const QMetaObject::Connection c =
        QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [&] { ++wakeUps; });
    test::ScriptedMsgBox box;
    QElapsedTimer t;
    t.start();
    window.reset(StartKelvara(QString()));
    const qint64 took = t.elapsed();
    QObject::disconnect(c);
    ASSERT_NE(window, nullptr);
    EXPECT_GE(took, 400) << "the splash stays its time";
    EXPECT_LT(wakeUps, 200) << "the wait polls the event loop";
}

// The results form made while the program is idle waits for the data form
// to be on the screen, and for a key typed as it appears: made at once, it
// kept the form from the screen and its first key waited for it.
TEST_F(Startup, TheFormMadeWhileIdleWaitsForTheDataFormsDrawingAndFirstKey)
{
    QStringList order;
    AppHooks().PrepareWhileIdle = [&] { order << QStringLiteral("prepare"); };
    struct Watch : QObject
    {
        QStringList &order;
        explicit Watch(QStringList &o) : order(o) {}
        bool eventFilter(QObject *receiver, QEvent *event) override
        {
            if (event->type() == QEvent::Paint && qobject_cast<FrmData *>(receiver))
                order << QStringLiteral("drawn");
            else if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit *>(receiver))
                order << QStringLiteral("key");
            return false;
        }
    } watch(order);
    qApp->installEventFilter(&watch);
    test::ScriptedMsgBox box;
    window.reset(StartKelvara(QString()));
    ASSERT_NE(window, nullptr);
    FrmData *form = DataForm();
    ASSERT_NE(form, nullptr);
    QCoreApplication::postEvent(form->Txt11,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier));
    for (QDeadlineTimer wait(20000);
         !order.contains(QStringLiteral("prepare")) && !wait.hasExpired();)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    qApp->removeEventFilter(&watch);
    const qsizetype prepared = order.indexOf(QStringLiteral("prepare"));
    ASSERT_GE(prepared, 0) << "the form was never made";
    EXPECT_EQ(order.count(QStringLiteral("prepare")), 1);
    const qsizetype drawn = order.indexOf(QStringLiteral("drawn"));
    EXPECT_TRUE(drawn >= 0 && drawn < prepared) << order.join(u' ').toStdString();
    const qsizetype key = order.indexOf(QStringLiteral("key"));
    EXPECT_TRUE(key >= 0 && key < prepared) << order.join(u' ').toStdString();
}

// The setting is written in UTF-8, so that a start-up folder of any letters
// survives; a setting of the older program, in the code page, is kept.
TEST_F(Startup, TheStudiesFolderSettingKeepsAFolderOfAnyLetters)
{
    QTemporaryDir other;
    const QString start = SlashPath(other.path() + QStringLiteral("/Kälte 冷蔵庫 Ψύξη"));
    ASSERT_TRUE(QDir().mkpath(start));
    EXPECT_TRUE(PrepareStudiesFolderSetting(start));
    const QString setting = start + QStringLiteral("~veltra.fst");
    QFile f(setting);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "\"" + (start + QStringLiteral("KVFiles/")).toUtf8() + "\"\r\n");
    f.close();

    const QByteArray older = "\"/\xCC\xC5\xCB\xC5\xD4\xC5\xD3/KVFiles/\"\r\n"; // ΜΕΛΕΤΕΣ
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(older);
    f.close();
    EXPECT_TRUE(PrepareStudiesFolderSetting(start));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), older);
}

TEST(ScreenCheck, RefusesScreensBelow800By600)
{
    struct Case
    {
        int w, h;
        bool small;
    };
    const Case cases[] = {{800, 600, false},  {799, 600, true}, {800, 599, true},
                          {1280, 800, false}, {640, 480, true}, {2560, 1440, false}};
    for (const Case &c : cases)
        EXPECT_EQ(ScreenTooSmall(c.w, c.h), c.small) << c.w << "x" << c.h;
}

// A list too narrow for the lines breaks them between words, every piece
// centred and no wider than the list; a list wide enough keeps them.
TEST(OldStudyQuestion, LinesTooWideForTheScreenAreBrokenBetweenWords)
{
    EXPECT_EQ(FrmOldStudy::QuestionLines(75), FrmOldStudy::QuestionLines());
    const QStringList words =
        FrmOldStudy::QuestionLines().join(QLatin1Char(' ')).simplified().split(QLatin1Char(' '));
    for (const int columns : {74, 50, 30}) {
        SCOPED_TRACE(columns);
        const QStringList lines = FrmOldStudy::QuestionLines(columns);
        // The longest line has 69 characters: below that, lines break.
        EXPECT_EQ(lines.size() > 5, columns < 69);
        for (const QString &l : lines) {
            EXPECT_LE(l.size(), columns) << l.toStdString();
            const qsizetype lead = l.size() - QString(l).remove(QRegularExpression("^ +")).size();
            EXPECT_LE(std::abs(int(lead) - int(columns - l.size())), 1) << l.toStdString();
        }
        EXPECT_EQ(lines.join(QLatin1Char(' ')).simplified().split(QLatin1Char(' ')), words);
    }
}

TEST(OldStudyQuestion, LinesStandCentredWithTheirIndents)
{
    const QStringList lines = FrmOldStudy::QuestionLines();
    ASSERT_EQ(lines.size(), 5);
    const QStringList plain = {
        QStringLiteral("At your PC's Hard Disk,"),
        QStringLiteral("an Old Project of program < Kelvara >, has been found."),
        QStringLiteral("< Kelvara > can < Revive > this Project."),
        QStringLiteral("DO YOU WANT TO DO IT ?"),
        QStringLiteral("... If you Select < NO >, this Project will be PERMANENTLY LOST ! ..."),
    };
    const int indent[] = {6, 0, 1, 12, 6};
    const int longest = static_cast<int>(plain[4].size());
    for (int i = 0; i < 5; ++i) {
        const int h = (longest - static_cast<int>(plain[i].size())) / 2;
        EXPECT_EQ(lines[i], QString(h + indent[i], QLatin1Char(' ')) + plain[i] +
                                QString(h, QLatin1Char(' ')))
            << i;
    }
}

} // namespace
} // namespace kv
