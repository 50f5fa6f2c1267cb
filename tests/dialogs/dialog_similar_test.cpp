#include "common/common_state.h"
#include "common/program_folder.h"
#include "main/dialogs/frm_same.h"
#include "main/dialogs/frm_ws.h"
#include "main/dialogs/similar_chambers.h"
#include "main/records/working_files.h"
#include "main/state/program_state.h"
#include "platform/modal.h"
#include "tests/support/fifo_writer.h"
#include "tests/support/record_files.h"
#include "tests/support/test_folder.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace kv;

namespace {

using Link = SimilarityRecord;

ChamberRecord chamber(int n)
{
    ChamberRecord r;
    r.RecordNumber = r.SpaceNumber = static_cast<int16_t>(n);
    r.SpaceName = QStringLiteral("Room %1").arg(n);
    r.UsageCoef = 1.3f;
    r.SpaceTemp = 0;
    r.SpaceLength = 10;
    r.SpaceWidth = 5.0f + static_cast<float>(n);
    r.SpaceHeight = 4;
    r.SpaceArea = r.SpaceLength * r.SpaceWidth;
    r.SpaceVolume = r.SpaceArea * r.SpaceHeight;
    r.WallKind = QStringLiteral("BRICK");
    r.WallCM = 10;
    r.Insulation = QStringLiteral("CORK");
    r.InsulMM = 80.0f + static_cast<float>(n);
    r.People = static_cast<int16_t>(n);
    r.ProdName = QStringLiteral("APPLES");
    r.ProdRecNo = 3;
    return r;
}

class SimilarChambers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetState();
        ResetCommon();
    }
    void TearDown() override { SetModalHandler({}); }

    void seedChambers(int n)
    {
        for (int i = 1; i <= n; ++i) {
            EXPECT_TRUE(WriteChamber(i, chamber(i)));
            AirTempsRecord a;
            a.ChamberNo = a.ChamberNo2 = static_cast<int16_t>(i);
            a.EnteringAirTemp = 20;
            a.MeanTemp = 30.0f + static_cast<float>(i);
            EXPECT_TRUE(AirTempsWorkFile().write(i, a));
            PackagingRecord p;
            p.ChamberNo = static_cast<int16_t>(i);
            EXPECT_TRUE(PackagingWorkFile().write(i, p));
        }
        State().ChamberCount = n;
    }
    void seedLinks(const QList<Link> &links) { ASSERT_TRUE(WriteSimilarityLinks(links)); }

    // Opens the dialog on the current chamber, picks `row` + 1 and selects.
    static int pick(FrmSame &dlg, int row)
    {
        dlg.LstSame->setCurrentRow(row);
        dlg.CmdSelect_Click();
        return dlg.result();
    }

    test::TestProgramFolder folder;
};

TEST_F(SimilarChambers, StateTakesTheFirstLinkNamingTheChamber)
{
    const QList<Link> links = {{1, 3, 2}, {2, 4, 2}};
    const struct
    {
        int chamber;
        int16_t state;
    } cases[] = {{1, 0}, {2, -1}, {3, -11}, {4, -11}, {5, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(SimilarityStateOf(links, c.chamber), c.state) << "chamber " << c.chamber;

    seedLinks(links);
    State().CurrentChamber = 2;
    GetSimilarityState();
    EXPECT_EQ(State().SimilarityState, -1);
}

// Links that are there but cannot be read are named, and neither taken as
// no links nor written over.
TEST_F(SimilarChambers, UnreadableLinksAreToldAndLeftAsTheyAre)
{
    seedChambers(3);
    const QString links = SimilarityWorkFile().path();
    ASSERT_TRUE(test::MakeFifo(links));
    State().CurrentChamber = 3;
    State().DataChanged = kFalse;
    FrmSame dlg;
    test::ScriptedMsgBox boxes;
    boxes.expect(QStringLiteral("!! The Similarities have NOT been Changed !!"));
    EXPECT_EQ(pick(dlg, 0), QDialog::Rejected);
    boxes.verifyDone();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.first().prompt.contains(links)) << boxes.first().prompt.toStdString();
    EXPECT_EQ(State().SimilarChoice, -1);
    EXPECT_EQ(State().DataChanged, kFalse);
    EXPECT_FALSE(QFileInfo(links).isFile()) << "still the pipe";
}

TEST_F(SimilarChambers, NoLinkFileMeansFree)
{
    State().CurrentChamber = 1;
    State().SimilarityState = -1;
    GetSimilarityState();
    EXPECT_EQ(State().SimilarityState, 0);
}

TEST_F(SimilarChambers, MakingChamberThreeSimilarToOneAppendsTheLink)
{
    seedChambers(5);
    State().CurrentChamber = 3;
    FrmSame dlg;
    ASSERT_EQ(dlg.LstSame->count(), 5);
    EXPECT_EQ(dlg.LstSame->item(0)->text(), QStringLiteral("Chamber Νο < 1 > : Room 1"));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Similar Chambers - Current Chamber is Νο < 3 >"));

    dlg.LstSame->setCurrentRow(0);
    dlg.LstSame_Click();
    EXPECT_EQ(dlg.LblCurrent->text(),
              QStringLiteral("Chamber Νο < 3 >, will become Similar to Νο < 1 >"));
    EXPECT_EQ(pick(dlg, 0), QDialog::Accepted);
    EXPECT_EQ(State().SimilarChoice, 1);
    EXPECT_EQ(SimilarityLinksOrNone(), (QList<Link>{{1, 3, 1}}));
    EXPECT_EQ(State().DataChanged, kTrue);
}

TEST_F(SimilarChambers, ChosenMemberIsRedirectedToItsTemplate)
{
    seedChambers(5);
    seedLinks({{1, 3, 2}, {2, 4, 2}});
    State().CurrentChamber = 5;
    test::ScriptedMsgBox boxes;
    boxes.expect(QStringLiteral("Ο Χώρος 5 έγινε όμοιος με τον Χώρο 2"));
    FrmSame dlg;
    EXPECT_EQ(pick(dlg, 2), QDialog::Accepted);
    boxes.verifyDone();
    EXPECT_EQ(State().SimilarChoice, 2);
    EXPECT_EQ(SimilarityLinksOrNone(), (QList<Link>{{1, 3, 2}, {2, 4, 2}, {3, 5, 2}}));
}

TEST_F(SimilarChambers, ChangingTheTemplateFollowsTheAnswer)
{
    const struct
    {
        int button;
        int result;
        int choice;
        QList<Link> links;
    } cases[] = {
        {vbYes, QDialog::Accepted, 6, {{1, 3, 6}, {2, 4, 2}}},
        {vbNo, QDialog::Rejected, -1, {{1, 3, 2}, {2, 4, 2}}},
        // Cancel keeps the dialog open for another choice.
        {vbCancel, -1, 6, {{1, 3, 2}, {2, 4, 2}}},
    };
    for (const auto &c : cases) {
        seedChambers(6);
        seedLinks({{1, 3, 2}, {2, 4, 2}});
        State().CurrentChamber = 3;
        test::ScriptedMsgBox boxes;
        boxes.expect(QStringLiteral("!! Current Chamber Νο < 3 >, is - already - similar to "
                                    "Chamber Νο < 2 > !!"),
                     c.button);
        FrmSame dlg;
        dlg.show();
        dlg.LstSame->setCurrentRow(5);
        dlg.CmdSelect_Click();
        boxes.verifyDone();
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.first().style, 531);
        EXPECT_EQ(boxes.first().title,
                  QStringLiteral("  ! !   ATTENTION : Similarity with Chamber Νο < 6 >   ! ! "));
        if (c.result < 0) {
            EXPECT_TRUE(dlg.isVisible()) << "button " << c.button;
        } else {
            EXPECT_EQ(dlg.result(), c.result) << "button " << c.button;
        }
        EXPECT_EQ(State().SimilarChoice, c.choice) << "button " << c.button;
        EXPECT_EQ(SimilarityLinksOrNone(), c.links) << "button " << c.button;
        EXPECT_TRUE(State().DialogAnswer.isEmpty());
    }
}

TEST_F(SimilarChambers, PickingItselfEndsTheSimilarity)
{
    seedChambers(4);
    seedLinks({{1, 3, 2}, {2, 4, 2}});
    State().CurrentChamber = 3;
    {
        FrmSame dlg;
        EXPECT_EQ(pick(dlg, 2), QDialog::Accepted);
    }
    EXPECT_EQ(SimilarityLinksOrNone(), (QList<Link>{{1, 4, 2}}));
    EXPECT_EQ(State().DataChanged, kTrue);

    State().CurrentChamber = 4;
    FrmSame dlg;
    pick(dlg, 3);
    EXPECT_FALSE(SimilarityWorkFile().exists());
}

TEST_F(SimilarChambers, PickingTheSameTemplateAgainChangesNothing)
{
    seedChambers(4);
    seedLinks({{1, 3, 2}});
    State().CurrentChamber = 3;
    FrmSame dlg;
    EXPECT_EQ(pick(dlg, 1), QDialog::Accepted);
    EXPECT_EQ(SimilarityLinksOrNone(), (QList<Link>{{1, 3, 2}}));
    EXPECT_EQ(State().DataChanged, kFalse);
}

TEST_F(SimilarChambers, ClosingWithoutADecisionIsACancel)
{
    seedChambers(3);
    State().CurrentChamber = 2;
    State().SimilarChoice = 0;
    FrmSame dlg;
    dlg.show();
    dlg.LstSame->setCurrentRow(0);
    dlg.close(); // the close box
    EXPECT_EQ(State().SimilarChoice, -1);
    EXPECT_FALSE(SimilarityWorkFile().exists());

    State().SimilarChoice = 0;
    FrmSame other;
    QTest::mouseClick(other.CmdCANCEL, Qt::LeftButton);
    EXPECT_EQ(State().SimilarChoice, -1);
}

TEST_F(SimilarChambers, NoSelectionShowsTheRedNoticeForAWhile)
{
    seedChambers(3);
    State().CurrentChamber = 2;
    FrmSame dlg;
    dlg.show();
    dlg.CmdSelect_Click();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.LblCurrent->text(), QStringLiteral("... NO CHAMBER SELECTION FROM LIST ..."));
    EXPECT_TRUE(dlg.isFlashing());
    EXPECT_FALSE(dlg.CmdSelect->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!dlg.isFlashing(), 3000);
    EXPECT_EQ(dlg.LblCurrent->text(), QStringLiteral("< Current > Chamber is Νο < 2 >"));
    EXPECT_TRUE(dlg.CmdSelect->isEnabled());
    EXPECT_FALSE(SimilarityWorkFile().exists());
}

TEST_F(SimilarChambers, LinkListShowsEveryLinkOrTheNotice)
{
    seedChambers(3);
    State().CurrentChamber = 1;
    {
        FrmSame dlg;
        dlg.CmdSam_Click();
        EXPECT_EQ(dlg.LblCurrent->text(), QStringLiteral("... NO SIMILAR CHAMBERS ..."));
    }
    seedLinks({{1, 2, 1}, {2, 3, 1}});
    QStringList listed;
    SetModalHandler([&](QDialog &d) {
        auto *ws = qobject_cast<FrmWS *>(&d);
        ASSERT_NE(ws, nullptr);
        for (int i = 0; i < ws->List1->count(); ++i)
            listed << ws->List1->item(i)->text();
        QTest::mouseClick(ws->SSCommand1, Qt::LeftButton);
    });
    FrmSame dlg;
    dlg.CmdSam_Click();
    EXPECT_EQ(listed, (QStringList{
                          QStringLiteral("Chamber Νο < 2 > ... is Similar to ... Chamber No < 1 >"),
                          QStringLiteral("Chamber Νο < 3 > ... is Similar to ... Chamber No < 1 >"),
                      }));
}

TEST_F(SimilarChambers, TemplateCannotBecomeSimilar)
{
    seedLinks({{1, 3, 2}});
    const struct
    {
        int chamber;
        int16_t abort;
        size_t boxes;
    } cases[] = {{2, -1, 1}, {3, 0, 0}, {1, 0, 0}};
    for (const auto &c : cases) {
        Common().AbortFlag = 0;
        State().CurrentChamber = c.chamber;
        test::ScriptedMsgBox boxes;
        if (c.boxes)
            boxes.expect(QStringLiteral("Similar with Chamber Νο < 2 > !!"));
        CheckSimilarityAllowed();
        boxes.verifyDone();
        EXPECT_EQ(Common().AbortFlag, c.abort) << "chamber " << c.chamber;
        if (c.boxes) {
            EXPECT_EQ(boxes.first().style, 48);
        }
    }
}

TEST_F(SimilarChambers, TemplateChangesReachTheMembers)
{
    seedChambers(5);
    State().CurrentChamber = 3;
    {
        FrmSame dlg;
        ASSERT_EQ(pick(dlg, 0), QDialog::Accepted);
    }
    AirTempsRecord memberAir = AirTempsWorkFile().read(3);
    memberAir.MeanTemp = 17.5f;
    EXPECT_TRUE(AirTempsWorkFile().write(3, memberAir));
    PackagingRecord pack{1, QStringLiteral("Wood"), 0.4512, 120, 55};
    EXPECT_TRUE(PackagingWorkFile().write(1, pack));

    // Chamber 1 as shown, then edited and stored.
    ProgramState &st = State();
    st.CurrentChamber = 1;
    GetSimilarityState();
    ASSERT_EQ(st.SimilarityState, -1);
    const ChamberRecord shown = ReadChamber(1);
    EXPECT_TRUE(WriteChamberSnapshot(shown));
    ChamberRecord edited = shown;
    edited.SpaceTemp = -2;
    edited.WallCM = 12;
    edited.SpaceLength = 12;
    edited.SpaceArea = edited.SpaceLength * edited.SpaceWidth;
    edited.SpaceVolume = edited.SpaceArea * edited.SpaceHeight;
    edited.SpaceName = QStringLiteral("Template renamed");
    EXPECT_TRUE(WriteChamber(1, edited));
    st.ChamberRec = edited;

    const ChamberRecord before3 = ReadChamber(3);
    EXPECT_TRUE(PropagateTemplateChanges());

    const ChamberRecord m = ReadChamber(3);
    EXPECT_EQ(m.SpaceTemp, -2.0f);
    EXPECT_EQ(m.WallCM, 12.0f);
    EXPECT_EQ(m.SpaceLength, 12.0f);
    // Area and volume from the member's own width and height.
    EXPECT_EQ(m.SpaceWidth, before3.SpaceWidth);
    EXPECT_EQ(m.SpaceArea, 12.0f * before3.SpaceWidth);
    EXPECT_EQ(m.SpaceVolume, 12.0f * before3.SpaceWidth * before3.SpaceHeight);
    EXPECT_EQ(m.SpaceName, QStringLiteral("Room 3"));
    EXPECT_EQ(m.SpaceNumber, 3);
    EXPECT_EQ(m.People, 3);              // unchanged on the template: the member's own
    EXPECT_EQ(m.InsulMM, shown.InsulMM); // carried at every propagation

    EXPECT_EQ(PackagingWorkFile().read(3),
              (PackagingRecord{3, QStringLiteral("Wood"), 0.4512, 120, 55}));
    const AirTempsRecord air3 = AirTempsWorkFile().read(3);
    EXPECT_EQ(air3.EnteringAirTemp, 18);
    EXPECT_EQ(air3.MeanTemp, 17.5f);

    // The other chambers are not members and keep everything.
    for (int i : {2, 4, 5})
        EXPECT_EQ(ReadChamber(i), chamber(i)) << "chamber " << i;
}

TEST_F(SimilarChambers, EnteringAirOfAMemberStaysWithinTheAirTables)
{
    const struct
    {
        float mean;
        int16_t entering;
    } cases[] = {{16.5f, 16}, {17.5f, 18}, {2.0f, 5}, {-10.0f, 5}, {44.6f, 40}};
    for (const auto &c : cases) {
        seedChambers(2);
        seedLinks({{1, 2, 1}});
        AirTempsRecord a = AirTempsWorkFile().read(2);
        a.MeanTemp = c.mean;
        EXPECT_TRUE(AirTempsWorkFile().write(2, a));
        State().CurrentChamber = 1;
        State().SimilarityState = -1;
        State().ChamberRec = ReadChamber(1);
        EXPECT_TRUE(WriteChamberSnapshot(State().ChamberRec));
        EXPECT_TRUE(PropagateTemplateChanges());
        EXPECT_EQ(AirTempsWorkFile().read(2).EnteringAirTemp, c.entering) << "mean " << c.mean;
    }
}

// A member's working file that a link stands in for: nothing is written
// through it, and the user is told which chamber and file, and what to do.
TEST_F(SimilarChambers, ACarryingRefusedIsTold)
{
    for (const QString &name : {kChamberFileName, kPackagingFileName, kAirTempsFileName}) {
        SCOPED_TRACE(name.toStdString());
        seedChambers(2);
        seedLinks({{1, 2, 1}});
        State().CurrentChamber = 1;
        State().SimilarityState = -1;
        ChamberRecord rec = ReadChamber(1);
        EXPECT_TRUE(WriteChamberSnapshot(rec));
        rec.SpaceTemp = -30;
        State().ChamberRec = rec;
        QTemporaryDir elsewhere;
        const QString path = ProgramFile(name);
        const QString target = elsewhere.filePath(name);
        ASSERT_TRUE(QFile::rename(path, target));
        ASSERT_TRUE(QFile::link(target, path));
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray before = f.readAll();
        f.close();
        test::ScriptedMsgBox boxes;
        boxes.expect(QStringLiteral("!! The Data of Chamber No 1 have NOT BEEN CARRIED to its "
                                    "Similar Chamber No 2 !!\rRecord 2 of \"") +
                     path +
                     QStringLiteral("\" cannot be written: it is a link to another file, which "
                                    "this program does not write through\r... The Similar "
                                    "Chambers not reached keep their earlier Values ...\r... \"") +
                     path +
                     QStringLiteral("\" is a Link: Remove the Link, or Replace it by a plain "
                                    "File ..."));
        const IoStatus carried = PropagateTemplateChanges();
        EXPECT_FALSE(carried);
        EXPECT_EQ(carried.cause, IoCause::Link);
        EXPECT_EQ(carried.path, path);
        boxes.verifyDone();
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before);
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(QFile::rename(target, path));
    }
}

TEST_F(SimilarChambers, PropagationOnAMemberOrFreeChamberChangesNothing)
{
    for (int16_t state : {int16_t(-11), int16_t(0)}) {
        seedChambers(3);
        seedLinks({{1, 2, 1}});
        State().CurrentChamber = 2;
        State().SimilarityState = state;
        ChamberRecord rec = ReadChamber(2);
        rec.SpaceTemp = -30;
        State().ChamberRec = rec;
        const QList<ChamberRecord> chambers = test::RecordsOf(ChamberWorkFile());
        EXPECT_TRUE(PropagateTemplateChanges());
        EXPECT_EQ(test::RecordsOf(ChamberWorkFile()), chambers);
    }
}

TEST_F(SimilarChambers, CarriedFieldsAndTheirCompanions)
{
    const ChamberRecord s = chamber(1);
    ChamberRecord t = s;
    t.WallKind = QStringLiteral("STONE");
    t.WallListIndex = 4;
    t.Fluctuat = 10;
    t.FluctuatListIndex = 2;
    t.ProdRecNo = 9;
    t.ProdName = QStringLiteral("PEARS");
    t.ProdFreezingPoint = -2;
    t.Percentage = 10;
    t.HourlyLoad = 5000;
    t.Thema = QStringLiteral("Other study");
    const ChamberRecord m = CarryTemplateChanges(t, s, chamber(4));
    EXPECT_EQ(m.WallKind, QStringLiteral("STONE"));
    EXPECT_EQ(m.WallListIndex, 4);
    EXPECT_EQ(m.Fluctuat, 10.0f);
    EXPECT_EQ(m.FluctuatListIndex, 2);
    EXPECT_EQ(m.ProdRecNo, 9);
    EXPECT_EQ(m.ProdName, QStringLiteral("PEARS"));
    EXPECT_EQ(m.ProdFreezingPoint, -2.0f);
    // Never carried.
    EXPECT_EQ(m.Percentage, 0);
    EXPECT_EQ(m.HourlyLoad, 0.0);
    EXPECT_TRUE(m.Thema.isEmpty());
    // An unchanged dimension leaves the member's area alone.
    EXPECT_EQ(m.SpaceArea, chamber(4).SpaceArea);

    // A product name changed without its record number is not carried.
    ChamberRecord renamed = s;
    renamed.ProdName = QStringLiteral("APPLES RED");
    EXPECT_EQ(CarryTemplateChanges(renamed, s, chamber(4)).ProdName, QStringLiteral("APPLES"));
}

TEST_F(SimilarChambers, LinksFollowADeletedChamber)
{
    const struct
    {
        QList<Link> links;
        int deleted;
        QList<Link> after;
    } cases[] = {
        // The deleted chamber's own link and those of its members go; the
        // chambers above it move down one.
        {{{1, 3, 1}, {2, 4, 3}, {3, 5, 3}, {4, 6, 2}}, 3, {{1, 5, 2}}},
        {{{1, 2, 1}, {2, 5, 4}}, 3, {{1, 2, 1}, {2, 4, 3}}},
        {{{1, 2, 1}}, 2, {}},
        {{{1, 2, 1}, {2, 3, 1}}, 5, {{1, 2, 1}, {2, 3, 1}}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LinksAfterChamberDeleted(c.links, c.deleted), c.after) << "deleted " << c.deleted;
}

} // namespace
