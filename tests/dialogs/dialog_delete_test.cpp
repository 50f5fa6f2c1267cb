/*
 * Checks what deleting a chamber does to the chamber, air temperature and packaging working files,
 * to the program state and to the questions and messages shown. The fixture writes five chambers
 * whose values are computed from their numbers, so an expected record can be built again after the
 * deletion and compared whole. Some tests run DeleteCurrentChamber, which asks first and then
 * updates the state and shows a chamber; others call DeleteChamberFiles, which goes straight to
 * the files. Similarity links are not renumbered by either, so one test rewrites them itself.
 */
#include "common/common_state.h"
#include "main/dialogs/delete_chamber.h"
#include "main/dialogs/similar_chambers.h"
#include "main/records/working_files.h"
#include "main/state/hooks.h"
#include "main/state/program_state.h"
#include "tests/support/fifo_writer.h"
#include "tests/support/record_files.h"
#include "tests/support/test_folder.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// Every record carries its chamber in its values, so an owner change shows.
ChamberRecord chamber(int n)
{
    // For example chamber(3) is Room 3 at -3 degrees with 30 people.
    ChamberRecord r;
    r.RecordNumber = r.SpaceNumber = static_cast<int16_t>(n);
    r.SpaceName = QStringLiteral("Room %1").arg(n);
    r.SpaceTemp = static_cast<float>(-n);
    r.People = static_cast<int16_t>(10 * n);
    return r;
}

// For example air(2) has entering air 22, mean 32.5 and wall 2.
AirTempsRecord air(int n)
{
    AirTempsRecord a;
    a.ChamberNo = a.ChamberNo2 = static_cast<int16_t>(n);
    a.EnteringAirTemp = static_cast<int16_t>(20 + n);
    a.MeanTemp = 30.5f + static_cast<float>(n);
    a.Wall1Temp = static_cast<int16_t>(n);
    a.ForcedKappa = 0.1f * static_cast<float>(n);
    return a;
}

PackagingRecord packaging(int n)
{
    return PackagingRecord{static_cast<int16_t>(n), QStringLiteral("Material %1").arg(n), 0.1 * n,
                           100.0 * n, 0};
}

// Five chambers in the program folder, with links among them. shown collects the space number held
// in the state at each call of the ShowChamber hook.
class DeleteChamber : public ::testing::Test
{
protected:
    // Tests that loop over cases call this again by hand, so it must bring state and files back to
    // five chambers from whatever the last case left.
    void SetUp() override
    {
        ResetState();
        ResetCommon();
        AppHooks().ShowChamber = [this] { shown.append(State().ChamberRec.SpaceNumber); };
        AppHooks().GetSimilarityState = [] { GetSimilarityState(); };
        for (int i = 1; i <= 5; ++i) {
            EXPECT_TRUE(WriteChamber(i, chamber(i)));
            EXPECT_TRUE(AirTempsWorkFile().write(i, air(i)));
            EXPECT_TRUE(PackagingWorkFile().write(i, packaging(i)));
        }
        // Each link holds its own number, the chamber that follows, and the chamber followed: {2,
        // 4, 3} is link 2, chamber 4 following chamber 3.
        EXPECT_TRUE(WriteSimilarityLinks({{1, 2, 1}, {2, 4, 3}, {3, 5, 1}}));
        State().ChamberCount = 5;
    }
    // The ShowChamber hook captures this fixture, so it must not outlive the test.
    void TearDown() override { AppHooks() = Hooks{}; }

    test::TestProgramFolder folder;
    QList<int> shown;
};

TEST_F(DeleteChamber, MiddleChamberLeavesEveryOtherRecordWithItsOwner)
{
    State().CurrentChamber = 3;
    test::ScriptedMsgBox boxes;
    // The Νο here is in Greek letters, unlike the No of the failure banners; retyped in Latin it
    // would not match.
    boxes.expect(QStringLiteral("!! Chamber Νο : < 3 >, WILL BE DELETED !!"), vbYes);
    DeleteCurrentChamber();
    boxes.verifyDone();
    EXPECT_EQ(boxes.first().style, 276);
    EXPECT_EQ(boxes.first().title, QStringLiteral("  ! !   ΠΡΟΣΟΧΗ   ! ! "));

    // The old number of the chamber now at each place: place 3 holds the former chamber 4.
    const int formerly[] = {1, 2, 4, 5};
    const QList<ChamberRecord> chambers = test::RecordsOf(ChamberWorkFile());
    const QList<AirTempsRecord> airs = test::RecordsOf(AirTempsWorkFile());
    const QList<PackagingRecord> packs = test::RecordsOf(PackagingWorkFile());
    ASSERT_EQ(chambers.size(), 4);
    ASSERT_EQ(airs.size(), 4);
    ASSERT_EQ(packs.size(), 4);
    for (int k = 1; k <= 4; ++k) {
        const int was = formerly[k - 1];
        ChamberRecord c = chamber(was);
        // Only the numbers may change. At k = 3 the record must still be Room 4 with its -4
        // degrees and 40 people, now numbered 3.
        c.RecordNumber = c.SpaceNumber = static_cast<int16_t>(k);
        EXPECT_EQ(chambers[k - 1], c) << "chamber record " << k;
        AirTempsRecord a = air(was);
        a.ChamberNo = a.ChamberNo2 = static_cast<int16_t>(k);
        EXPECT_EQ(airs[k - 1], a) << "air record " << k;
        PackagingRecord p = packaging(was);
        p.ChamberNo = static_cast<int16_t>(k);
        EXPECT_EQ(packs[k - 1], p) << "packaging record " << k;
    }
    // The links are the delete command's to renumber; they are left as they were.
    EXPECT_EQ(SimilarityLinksOrNone(), (QList<SimilarityRecord>{{1, 2, 1}, {2, 4, 3}, {3, 5, 1}}));

    EXPECT_EQ(State().ChamberCount, 4);
    // The current number stays 3, but that place now belongs to the former chamber 4, which is
    // loaded and shown.
    EXPECT_EQ(State().CurrentChamber, 3);
    EXPECT_EQ(State().ChamberRec.SpaceName, QStringLiteral("Room 4"));
    EXPECT_EQ(State().DataChanged, kTrue);
    EXPECT_EQ(shown, QList<int>{3});
    // The new copies are made under these names and must not be left behind.
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("NEW.TMP"))));
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("NEWAIR.TMP"))));
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("PROSYSK.NEW"))));
}

TEST_F(DeleteChamber, RenumberedLinksStillNameTheirChambers)
{
    // Links (2 -> 1), (4 -> 3), (5 -> 1); chamber 3 goes, as the delete
    // command then rewrites the links.
    ASSERT_TRUE(DeleteChamberFiles(3));
    // The links are given with the old numbering. {1, 2, 1} stays, {2, 4, 3} is dropped because it
    // names chamber 3, and {3, 5, 1} becomes {2, 4, 1}: both the link and the chamber move down by
    // one.
    EXPECT_TRUE(WriteSimilarityLinks(LinksAfterChamberDeleted(SimilarityLinksOrNone(), 3)));
    EXPECT_EQ(SimilarityLinksOrNone(), (QList<SimilarityRecord>{{1, 2, 1}, {2, 4, 1}}));
    // The former chamber 5, now 4, still follows chamber 1; the former 4,
    // now 3, followed the deleted chamber and is free.
    const struct
    {
        int chamber;
        QString name;
        // A chamber that others follow gives -1, one that follows another gives -11, and one
        // without links gives 0.
        int16_t state;
    } cases[] = {{1, "Room 1", -1}, {2, "Room 2", -11}, {3, "Room 4", 0}, {4, "Room 5", -11}};
    for (const auto &c : cases) {
        EXPECT_EQ(ReadChamber(c.chamber).SpaceName, c.name);
        State().CurrentChamber = c.chamber;
        GetSimilarityState();
        EXPECT_EQ(State().SimilarityState, c.state) << "chamber " << c.chamber;
    }
}

// A working file that cannot be rewritten (a folder stands where its new
// copy is made) is told: the chamber file keeps the chamber, the companion
// files say that the chambers after it must be checked.
TEST_F(DeleteChamber, AFileNotRewrittenIsTold)
{
    const struct
    {
        const char *blocked;
        const char *banner;
        // Whether the chamber itself goes. Only a failure on the chamber file stops that; a
        // companion file that fails is reported while the result stays ok.
        bool deleted;
    } cases[] = {
        {"NEW.TMP", "!! Chamber No 3 has NOT BEEN DELETED !!", false},
        {"NEWAIR.TMP", "!! The Surrounding Temperatures of Chamber No 3 have NOT BEEN DELETED !!",
         true},
        {"PROSYSK.NEW", "!! The Packaging of Chamber No 3 has NOT BEEN DELETED !!", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.blocked);
        SetUp();
        const QString blocked = folder.file(QString::fromLatin1(c.blocked));
        // The inner folder keeps the blocking folder from being empty, so it can neither be
        // removed as an empty one nor replaced by a rename.
        ASSERT_TRUE(QDir().mkpath(blocked + QStringLiteral("/inside")));
        test::ScriptedMsgBox boxes;
        boxes.expect(QString::fromUtf8(c.banner));
        EXPECT_EQ(DeleteChamberFiles(3).ok(), c.deleted);
        boxes.verifyDone();
        EXPECT_EQ(CountChambers(), c.deleted ? 4 : 5);
        // Cleared away so that the next case is blocked only at its own file.
        ASSERT_TRUE(QDir(blocked).removeRecursively());
    }
}

// A companion file that cannot be read (a FIFO in its place, one larger than
// any file of its kind) is never rewritten by a deletion: rewritten from
// what could not be read it would lose every record. The chamber goes, the
// file stays as it is, and the box says what was not deleted.
TEST_F(DeleteChamber, AFileThatCannotBeReadIsNeverRewritten)
{
    const struct
    {
        const char *file;
        bool pipe; // else one byte past the file's bound
        const char *banner;
    } cases[] = {
        {"AIRTEMPS.TMP", true,
         "!! The Surrounding Temperatures of Chamber No 3 have NOT BEEN DELETED !!"},
        {"AIRTEMPS.TMP", false,
         "!! The Surrounding Temperatures of Chamber No 3 have NOT BEEN DELETED !!"},
        {"PROSYSK.TMP", true, "!! The Packaging of Chamber No 3 has NOT BEEN DELETED !!"},
        {"PROSYSK.TMP", false, "!! The Packaging of Chamber No 3 has NOT BEEN DELETED !!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.pipe ? " a pipe" : " too large"));
        SetUp();
        const QString path = folder.file(QString::fromLatin1(c.file));
        const QByteArray name = QFile::encodeName(path);
        // The bound depends on the kind of file, so it is asked of the file under test.
        const qint64 most = QString::fromLatin1(c.file) == kAirTempsFileName
                                ? AirTempsWorkFile().maximumSize()
                                : PackagingWorkFile().maximumSize();
        if (c.pipe) {
            ASSERT_TRUE(QFile::remove(path));
            ASSERT_TRUE(test::MakeFifo(path));
        } else {
            // truncate also lengthens a file, filling it with zero bytes; one byte past the bound
            // is the smallest size that is too large.
            ASSERT_EQ(::truncate(name.constData(), most + 1), 0);
        }
        test::ScriptedMsgBox boxes;
        boxes.expect(QString::fromUtf8(c.banner));
        EXPECT_TRUE(DeleteChamberFiles(3));
        boxes.verifyDone();
        EXPECT_EQ(CountChambers(), 4);
        struct stat st;
        // lstat looks at the entry without opening it, so a FIFO with no writer cannot hold up the
        // test.
        ASSERT_EQ(::lstat(name.constData(), &st), 0);
        if (c.pipe) {
            EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe stays in its place";
        } else {
            EXPECT_TRUE(S_ISREG(st.st_mode));
            EXPECT_EQ(st.st_size, most + 1) << "the file stays as it was";
        }
        // The pipe or oversized file has to go before the next SetUp writes five ordinary records
        // under this name.
        ASSERT_TRUE(QFile::remove(path));
    }
}

TEST_F(DeleteChamber, AnUnfilledAirRecordKeepsItsPlace)
{
    // A record never filled (numbers 0) still belongs to its position.
    EXPECT_TRUE(AirTempsWorkFile().write(2, AirTempsRecord{}));
    // Once chamber 1 is gone, the blank second record moves to first place and gets number 1, and
    // the record of chamber 3 with mean 33.5 comes second. Matching by stored number would not
    // find the blank one.
    ASSERT_TRUE(DeleteChamberFiles(1));
    const QList<AirTempsRecord> airs = test::RecordsOf(AirTempsWorkFile());
    ASSERT_EQ(airs.size(), 4);
    EXPECT_EQ(airs[0].MeanTemp, 0.0f);
    EXPECT_EQ(airs[0].ChamberNo2, 1);
    EXPECT_EQ(airs[1].MeanTemp, air(3).MeanTemp);
}

TEST_F(DeleteChamber, LastChamberShowsTheNewLast)
{
    // No chamber follows the fifth to take its place, so the current number steps back to 4.
    // Chamber 4 lies before the gap and keeps its record unchanged.
    State().CurrentChamber = 5;
    test::ScriptedMsgBox boxes;
    boxes.answerAll(vbYes);
    DeleteCurrentChamber();
    EXPECT_EQ(State().CurrentChamber, 4);
    EXPECT_EQ(State().ChamberRec, chamber(4));
    EXPECT_EQ(ChamberWorkFile().count(), 4);
    EXPECT_EQ(PackagingWorkFile().count(), 4);
    EXPECT_EQ(shown, QList<int>{4});
}

TEST_F(DeleteChamber, NoChangesNothing)
{
    State().CurrentChamber = 2;
    const QByteArray before = folder.readFile(QStringLiteral("DATARES.TMP"));
    const QByteArray airBefore = folder.readFile(QStringLiteral("AIRTEMPS.TMP"));
    test::ScriptedMsgBox boxes;
    boxes.expect(QStringLiteral("Proceed with Deleting ??"), vbNo);
    DeleteCurrentChamber();
    boxes.verifyDone();
    // ConfirmDeleteChamber alone leaves the flag at -1 after a No, as the next test shows; the
    // whole command ends with it back at 0.
    EXPECT_EQ(Common().AbortFlag, 0);
    EXPECT_EQ(folder.readFile(QStringLiteral("DATARES.TMP")), before);
    EXPECT_EQ(folder.readFile(QStringLiteral("AIRTEMPS.TMP")), airBefore);
    EXPECT_EQ(PackagingWorkFile().count(), 5);
    EXPECT_EQ(State().DataChanged, kFalse);
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(DeleteChamber, QuestionCentresItsSecondLine)
{
    // Only the number enters the question, so chamber 12 need not exist. The lines have 42 and 24
    // characters, which puts (42 - 24) / 2 = 9 spaces before the second.
    State().CurrentChamber = 12;
    test::ScriptedMsgBox boxes;
    boxes.answerAll(vbNo);
    ConfirmDeleteChamber();
    const QString l1 = QStringLiteral("!! Chamber Νο : < 12 >, WILL BE DELETED !!");
    const QString l2 = QStringLiteral("Proceed with Deleting ??");
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.first().prompt,
              l1 + QLatin1Char('\n') + QString((l1.size() - l2.size()) / 2, QLatin1Char(' ')) + l2);
    EXPECT_EQ(Common().AbortFlag, -1);
}

TEST_F(DeleteChamber, WithoutAChamberFileNothingIsAsked)
{
    // The missing file alone must stop the command, since the state still counts five chambers.
    EXPECT_TRUE(ChamberWorkFile().remove());
    State().CurrentChamber = 1;
    test::ScriptedMsgBox boxes; // any box fails the test
    DeleteCurrentChamber();
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(DeleteChamber, WithoutAnAirFileOnlyTheOtherFilesChange)
{
    // A missing companion file is no failure: the deletion succeeds and does not create the file.
    EXPECT_TRUE(AirTempsWorkFile().remove());
    ASSERT_TRUE(DeleteChamberFiles(2));
    EXPECT_FALSE(AirTempsWorkFile().exists());
    EXPECT_EQ(ChamberWorkFile().count(), 4);
}

} // namespace
