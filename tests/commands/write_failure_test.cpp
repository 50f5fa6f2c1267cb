/*
 * Checks that a write refused by the program folder or the disk is told in a message box and
 * leaves the study's files byte for byte as they were. A test enters chambers through the fixture,
 * keeps the raw bytes of the files and scripts the boxes it awaits. It then runs a command while a
 * guard object, or a folder standing in a file's place, makes the write fail, and compares the
 * bytes again. Where the command is repeated after the guard is gone, it has to go through.
 */
#include "main/dialogs/frm_sysk.h"
#include "main/results/frm_reslt.h"
#include "tests/commands/commands_fixture.h"
#include "tests/results/refused_writes.h"
#include "tests/support/write_failures.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include <memory>
#include <variant>

using namespace kv;
using namespace kv::commandstest;

namespace {

// A program folder that cannot be written, or a disk without room.
using Refusal = std::variant<std::monostate, std::unique_ptr<test::ReadOnlyFolder>,
                             std::unique_ptr<test::FullDisk>>;

enum class Kind { ReadOnly, Full };

class WriteFailures : public MainProgram
{
protected:
    // The refusal lasts as long as the returned value, so callers keep it in a named variable
    // inside a block of its own; a discarded result would end it before the command runs.
    Refusal refuse(Kind kind)
    {
        if (kind == Kind::Full)
            return std::make_unique<test::FullDisk>();
        auto ro = std::make_unique<test::ReadOnlyFolder>(folder.path());
        // An EXPECT, since ASSERT cannot be used in a function that returns a value. A folder that
        // still takes writes is reported here, not just as a missing message later.
        EXPECT_TRUE(ro->refusesWrites());
        return ro;
    }

    // Two chambers stored, chamber 1 of 9 m depth on the form.
    void twoStoredFirstShown()
    {
        TypedChamber one = fruitStore(QStringLiteral("ONE"));
        // Differs from the 10 typed into Txt32 later, so a store that slips through changes
        // DATARES.TMP.
        one.width = QStringLiteral("9");
        enterChambers({one, fruitStore(QStringLiteral("TWO"))});
        ASSERT_EQ(CountChambers(), 2);
        script();
        // After two chambers are entered the form stands on number 3, so the first has to be
        // brought back.
        FirstChamberData();
        ASSERT_EQ(State().CurrentChamber, 1);
    }

    QStringList opened; // the modal forms shown, by name
    void answerModal(QDialog &d) override
    {
        // Noted before the base class answers, so a form is listed whatever answer it gets.
        opened.append(d.objectName());
        MainProgram::answerModal(d);
    }
};

// The number is filled in with arg(): arg(1) gives "!! Chamber No 1 has NOT BEEN STORED !!".
const char *const kNotStored = "!! Chamber No %1 has NOT BEEN STORED !!";

TEST_F(WriteFailures, AStoredChamberThatCannotBeWrittenStaysOnTheFormAsTyped)
{
    const struct
    {
        const char *what;
        Kind kind;
        // A plain function pointer, so a lambda put in this table cannot capture anything.
        void (*command)();
    } cases[] = {
        {"Next, read-only folder", Kind::ReadOnly, NextChamberData},
        {"Next, full disk", Kind::Full, NextChamberData},
        {"Go-to, read-only folder", Kind::ReadOnly, GoToChamberData},
        {"Calculate, read-only folder", Kind::ReadOnly, CalculateAllChambers},
        {"Calculate, full disk", Kind::Full, CalculateAllChambers},
        {"Print Data, full disk", Kind::Full, [] { AppHooks().PrintChamberData(); }},
    };
    twoStoredFirstShown();
    const QByteArray chambers = folder.readFile(QStringLiteral("DATARES.TMP"));
    const QByteArray air = folder.readFile(QStringLiteral("AIRTEMPS.TMP"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        type(form->Txt32, QStringLiteral("10"));
        // Lowered after the typing, in that order, so the command meets a changed box with the
        // flag down and must still try to store it.
        State().DataChanged = kFalse;
        opened.clear();
        test::ScriptedMsgBox &boxes = script();
        boxes.expect(QString::fromLatin1(kNotStored).arg(1));
        {
            // The block ends the refusal before the checks below and before the next round sets up
            // its own.
            Refusal refused = refuse(c.kind);
            c.command();
        }
        boxes.verifyDone();
        // An ASSERT, because first() is read next and needs a box to be there.
        ASSERT_EQ(boxes.shown().size(), 1u);
        // Either file may be the one named here; the next test pins the name to the file refused.
        EXPECT_TRUE(boxes.first().prompt.contains(QLatin1String(".TMP")))
            << boxes.first().prompt.toStdString();
        EXPECT_EQ(boxes.first().title, QStringLiteral("!!  ATTENTION  !!"));
        // Still on the chamber, with what was typed; nothing on file changed.
        EXPECT_EQ(State().CurrentChamber, 1);
        EXPECT_EQ(form->Txt11->text(), QStringLiteral("ONE"));
        EXPECT_EQ(form->Txt32->text(), QStringLiteral("10"));
        EXPECT_EQ(folder.readFile(QStringLiteral("DATARES.TMP")), chambers);
        EXPECT_EQ(folder.readFile(QStringLiteral("AIRTEMPS.TMP")), air);
        EXPECT_EQ(State().ChamberCount, 2);
        // Calculate and Print Data have to stop at the failed store: no modal form may open and no
        // results form may exist.
        EXPECT_TRUE(opened.isEmpty()) << opened.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(ResultsForm(), nullptr);
    }

    // Once the folder takes writes again, the same command stores the chamber.
    script();
    NextChamberData();
    m_boxes->verifyDone();
    // The 10 refused in all six rounds is now read back from the store, in place of the 9 entered
    // at first.
    EXPECT_EQ(ReadChamber(1).SpaceWidth, 10.0f);
    EXPECT_EQ(State().CurrentChamber, 2);
}

// Each record of the store refused alone, the other file writable: the
// chamber record, or its surroundings record (written first). Either stops
// the store with the file named, and both files stay as they were.
TEST_F(WriteFailures, EachRecordOfTheStoreThatCannotBeWrittenStopsIt)
{
    const QString files[] = {QStringLiteral("DATARES.TMP"), QStringLiteral("AIRTEMPS.TMP")};
    twoStoredFirstShown();
    const QByteArray chambers = folder.readFile(QStringLiteral("DATARES.TMP"));
    const QByteArray air = folder.readFile(QStringLiteral("AIRTEMPS.TMP"));
    for (const QString &refused : files) {
        SCOPED_TRACE(refused.toStdString());
        type(form->Txt32, QStringLiteral("10"));
        test::ScriptedMsgBox &boxes = script();
        boxes.expect(QString::fromLatin1(kNotStored).arg(1));
        {
            resultstest::ReadOnlyPath readOnly(folder.file(refused));
            // Asked before the command runs: where the file stays writable the store would succeed
            // and the checks would mean nothing.
            if (!readOnly.ok())
                GTEST_SKIP() << "cannot make a file read-only here";
            NextChamberData();
        }
        boxes.verifyDone();
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_TRUE(boxes.first().prompt.contains(refused)) << boxes.first().prompt.toStdString();
        EXPECT_EQ(State().CurrentChamber, 1);
        EXPECT_EQ(form->Txt32->text(), QStringLiteral("10"));
        EXPECT_EQ(folder.readFile(QStringLiteral("DATARES.TMP")), chambers);
        // In the DATARES.TMP round this file is the writable one and comes first in the store, so
        // a half-done store would show here.
        EXPECT_EQ(folder.readFile(QStringLiteral("AIRTEMPS.TMP")), air);
    }
}

// Unlike the tests above, the store has to lengthen the file: with two chambers stored, Next from
// the last one leads to an empty number 3.
TEST_F(WriteFailures, ANewChamberThatCannotBeAppendedStaysOnTheForm)
{
    twoStoredFirstShown();
    LastChamberData();
    NextChamberData();
    ASSERT_EQ(State().CurrentChamber, 3);
    typeChamber(fruitStore(QStringLiteral("THREE")));
    form->CmdMean->click();
    const QByteArray chambers = folder.readFile(QStringLiteral("DATARES.TMP"));
    // The chamber is typed once, before the loop, so the second round also relies on the first
    // having left the form intact.
    for (Kind kind : {Kind::Full, Kind::ReadOnly}) {
        test::ScriptedMsgBox &boxes = script();
        boxes.expect(QString::fromLatin1(kNotStored).arg(3));
        {
            Refusal refused = refuse(kind);
            NextChamberData();
        }
        boxes.verifyDone();
        EXPECT_EQ(State().CurrentChamber, 3);
        EXPECT_EQ(form->Txt11->text(), QStringLiteral("THREE"));
        EXPECT_EQ(CountChambers(), 2);
        // Number 3 is on the form but must not be counted, neither by CountChambers() nor in
        // State().
        EXPECT_EQ(State().ChamberCount, 2);
        EXPECT_EQ(folder.readFile(QStringLiteral("DATARES.TMP")), chambers);
    }
    script();
    NextChamberData();
    m_boxes->verifyDone();
    EXPECT_EQ(CountChambers(), 3);
    EXPECT_EQ(ReadChamber(3).SpaceName, QStringLiteral("THREE"));
}

// These values are written when their box loses the focus, without any command. No text is changed
// here: leaving the box is enough to try the write.
TEST_F(WriteFailures, StudyWideValuesThatCannotBeWrittenAreTold)
{
    twoStoredFirstShown();
    const struct
    {
        const char *what;
        QWidget *box;
        const char *message;
    } cases[] = {
        {"humidity", form->Txt22, "The Relative Humidity has NOT BEEN WRITTEN into the Chambers"},
        {"title", form->Txt100, "The Title has NOT BEEN WRITTEN into the Chambers"},
        {"fluctuation", form->Cmb21,
         "The Daily Fluctuation has NOT BEEN WRITTEN into the Chambers"},
    };
    // What the shown chamber's boxes store when they lose the focus is
    // stored before the files are taken as they stand.
    QCoreApplication::processEvents();
    const QByteArray chambers = folder.readFile(QStringLiteral("DATARES.TMP"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (Kind kind : {Kind::ReadOnly, Kind::Full}) {
            // The focus enters the box while writes still work, so that only leaving it meets the
            // refusal.
            c.box->setFocus();
            QCoreApplication::processEvents();
            test::ScriptedMsgBox &boxes = script();
            boxes.expect(QLatin1String(c.message));
            {
                Refusal refused = refuse(kind);
                form->Txt11->setFocus();
                // Events are handled inside the block; handled after it, a delayed write would
                // find the folder writable and no message would come.
                QCoreApplication::processEvents();
            }
            boxes.verifyDone();
            EXPECT_EQ(folder.readFile(QStringLiteral("DATARES.TMP")), chambers);
        }
    }
}

// The packaging of a chamber that is not kept (one left unstored, one
// deleted before it was stored) is cut from the packaging file; a cut that
// cannot be written (a folder where its new copy goes) is told, and the
// packaging file stays as it was.
TEST_F(WriteFailures, APackagingCutThatCannotBeWrittenIsTold)
{
    const struct
    {
        const char *what;
        void (*command)();
        const char *question; // answered so that the chamber is not kept
        int answer;
        const char *told;
    } cases[] = {
        {"left unstored", FirstChamberData, "and then the FIRST Chamber is shown", vbNo,
         "!! The Packaging of the Chamber NOT STORED has NOT BEEN CLEARED !!"},
        {"deleted unstored", DeleteChamberCommand, "WILL BE DELETED", vbYes,
         "!! The Packaging of Chamber No 3 has NOT BEEN DELETED !!"},
    };
    modal = [](QDialog &d) {
        if (auto *sysk = qobject_cast<FrmSysk *>(&d)) {
            sysk->Cbo_SyskMaterial->setCurrentIndex(0);
            // Called by hand, since Qt signals no index change when the list already stands at 0.
            sysk->Cbo_SyskMaterial_Click();
            sysk->Txt_cp->setText(QStringLiteral("0.6"));
            sysk->Txt_Weight->setText(QStringLiteral("800"));
            sysk->Cmd_OK->click();
        } else if (auto *mean = qobject_cast<FrmMeanT *>(&d)) {
            mean->CmdOK->click();
        } else {
            // Closes any other form, so that its modal loop cannot hold up the test.
            d.reject();
        }
    };
    const QString copy = folder.file(kPackagingCopyName);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each round starts afresh, so the packaging the first case failed to cut does not reach
        // the second.
        newStudy();
        enterChambers({fruitStore(QStringLiteral("ONE")), fruitStore(QStringLiteral("TWO"))});
        ASSERT_EQ(State().CurrentChamber, 3);
        // Incomplete (no daily loading), so that leaving it asks.
        TypedChamber half = fruitStore(QStringLiteral("HALF"));
        half.dailyKg.clear();
        typeChamber(half);
        form->CmdMean->click();
        form->Cmd_Sysk->click();
        // Three records with only two chambers stored: the unstored chamber's packaging is there
        // to be cut.
        ASSERT_EQ(PackagingWorkFile().count(), 3);
        const QByteArray packaging = folder.readFile(kPackagingFileName);
        ASSERT_TRUE(QDir().mkpath(copy));
        test::ScriptedMsgBox &boxes = script();
        // One answer serves every box that comes up, so the prompts are searched afterwards
        // instead of being expected in order.
        boxes.answerAll(c.answer);
        c.command();
        QStringList prompts;
        for (const ShownMessage &m : boxes.shown())
            prompts.append(m.prompt);
        EXPECT_EQ(prompts.filter(QLatin1String(c.question)).size(), 1)
            << prompts.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(prompts.filter(QLatin1String(c.told)).isEmpty())
            << prompts.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(CountChambers(), 2);
        EXPECT_EQ(folder.readFile(kPackagingFileName), packaging);
        // Taken away so that the next round can write its packaging again.
        ASSERT_TRUE(QDir(copy).removeRecursively());
    }
}

} // namespace
