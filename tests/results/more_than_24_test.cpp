#include "main/calc/load_units.h"
#include "main/results/frm_res_more_than_24.h"
#include "tests/results/results_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

using namespace kv;
using namespace kv::resultstest;

namespace {

ChamberRecord smallChamber(int n, float coolingTime)
{
    ChamberRecord r = CalculatedChamber(n);
    r.WallHeatGain = 1000;
    r.PLEHeatGain = 200;
    r.AirHeatGain = 300;
    r.ProHeatGain = 5000;
    r.CoolingTime = coolingTime;
    return r;
}

class MoreThan24 : public ResultsTest
{
protected:
    void SetUp() override
    {
        ResultsTest::SetUp();
        WriteChambers({smallChamber(1, 36), smallChamber(2, 10), smallChamber(3, 48)});
    }
    // Typing into the hours box and leaving it.
    static void leaveHours(FrmResMoreThan24 &f, const QString &text)
    {
        f.TxtHours->setText(text);
        f.TxtHours_LostFocus();
    }
    static void editCoefficient(FrmResMoreThan24 &f, int row, const QString &text)
    {
        f.fpSpread1->item(row - 1, 2)->setText(text); // reported as the user's change
    }
};

TEST_F(MoreThan24, ShowsTheFirstChambersPowerInItsOwnFactors)
{
    FrmResMoreThan24 f;
    EXPECT_EQ(f.LblSpaceNo->text(), QStringLiteral("1"));
    EXPECT_EQ(f.fpSpread1->cellText(4, 1), QStringLiteral("2000"));
    EXPECT_EQ(f.fpSpread1->cellText(4, 2), QStringLiteral("400"));
    EXPECT_EQ(f.fpSpread1->cellText(4, 3), QStringLiteral("600"));
    EXPECT_EQ(f.fpSpread1->cellText(4, 4), QStringLiteral("5000"));
    EXPECT_EQ(f.fpSpread1->cellText(4, 5), QStringLiteral("0"));
    EXPECT_EQ(f.LblTOTEnergy->text(), QStringLiteral("8,000.00"));
    EXPECT_EQ(f.LblRESTEnergy->text(), QStringLiteral("3,000.00"));
    EXPECT_EQ(f.TxtHours->text(), QStringLiteral("44"));
    EXPECT_EQ(f.LblKCALH->text(), QStringLiteral("200"));
    EXPECT_EQ(f.LblKW->text(), QStringLiteral("0.2"));
    EXPECT_EQ(f.LblWatts->text(), QStringLiteral("233"));
    EXPECT_EQ(f.LblBTUH->text(), QStringLiteral("794"));
    EXPECT_EQ(f.CmbGoTo->count(), 3);
    EXPECT_EQ(f.fpSpread1->currentColumn(), 2); // the walls coefficient
    EXPECT_EQ(f.fpSpread1->currentRow(), 0);
    EXPECT_EQ(State().UnitKcalH, kTrue);
}

TEST_F(MoreThan24, HoursOutsideTwentyFiveToTheLimitAreReplaced)
{
    const struct
    {
        const char *typed;
        bool accepted;
    } cases[] = {{"25", true}, {"72", true}, {"24.9", false}, {"72.1", false}};
    for (const auto &c : cases) {
        test::ScriptedMsgBox boxes;
        if (!c.accepted)
            boxes.expect(QStringLiteral("... The value must be between 25 Hours and 72 Hours ..."));
        FrmResMoreThan24 f;
        leaveHours(f, QString::fromUtf8(c.typed));
        boxes.verifyDone();
        EXPECT_EQ(f.TxtHours->text(),
                  c.accepted ? QString::fromUtf8(c.typed) : QStringLiteral("72"))
            << c.typed;
    }
}

TEST_F(MoreThan24, AnUnreachableLimitWarnsOnceAndLetsTheUserGo)
{
    test::ScriptedMsgBox boxes;
    boxes.expect(QStringLiteral("less than 25 Hours"));
    FrmResMoreThan24 f;
    f.Cmd_NextD_Click(); // chamber 2: 10 h x 2 = 20 h
    ASSERT_EQ(f.LblSpaceNo->text(), QStringLiteral("2"));
    leaveHours(f, QStringLiteral("30"));
    leaveHours(f, QStringLiteral("31"));
    boxes.verifyDone();
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(f.TxtHours->text(), QStringLiteral("31"));
}

// A power below the chamber's own capacity (its results' hourly load) is
// never shown without why: a cool-down within 24 hours is no case for the
// form at all, a longer one covers its loads in more hours than a day.
TEST_F(MoreThan24, APowerBelowTheChambersOwnSaysWhy)
{
    // 1.1 x 8000 / 44 = 200 kcal/h here; the results' own in kcal/h.
    const struct
    {
        float coolingTime;
        double own;
        const char *why; // "" when nothing is said
    } cases[] = {
        {12, 859.8554965 * 287,
         "!! The Cooling Down Time of this Chamber is 12 Hours, NOT MORE "
         "than 24 Hours: this Calculation is NOT for it; the Chamber "
         "needs its own 287.0 Kw of the Results, NOT LESS !!"},
        {24, 400, "NOT MORE than 24 Hours"},
        {48, 859.8554965 * 0.5,
         "The Power is LESS than the Chamber's own 0.5 Kw of the Results, as the Loads of its "
         "Cooling Down Time of 48 Hours are covered in 44 Hours, NOT in one Day."},
        {48, 150, ""}, // above the chamber's own
        {12, 0, ""},   // no capacity of its own stored
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.coolingTime) + " h, " + std::to_string(c.own));
        ChamberRecord r = smallChamber(1, c.coolingTime);
        r.HourlyLoad = c.own;
        WriteChambers({r});
        test::ScriptedMsgBox boxes;
        boxes.answerAll(vbOK);
        FrmResMoreThan24 f;
        if (const QString out = qEnvironmentVariable("KV_SHOT_DIR");
            !out.isEmpty() && c.own > 1000) {
            for (const QSize size : {QSize(780, 560), QSize(1240, 760)}) {
                f.resize(size);
                f.show();
                QCoreApplication::processEvents();
                f.grab().save(out + QStringLiteral("/more24_why_%1.png").arg(size.width()));
            }
        }
        EXPECT_EQ(f.LblKCALH->text(), QStringLiteral("200"));
        const QString why = QString::fromUtf8(c.why);
        EXPECT_EQ(f.LblBelowOwn->isHidden(), why.isEmpty());
        if (why.isEmpty())
            EXPECT_TRUE(f.LblBelowOwn->text().isEmpty());
        else
            EXPECT_TRUE(f.LblBelowOwn->text().contains(why)) << f.LblBelowOwn->text().toStdString();
        // More hours lower the power further; the line follows it.
        if (c.own == 150) {
            f.TxtHours->setText(QStringLiteral("72"));
            EXPECT_FALSE(f.LblBelowOwn->isHidden());
        }
    }
}

TEST_F(MoreThan24, IncrementPutsTheDefaultHoursBack)
{
    FrmResMoreThan24 f;
    f.TxtHours->setText(QStringLiteral("60"));
    f.TxtPerCnt->setText(QStringLiteral("20"));
    EXPECT_EQ(f.TxtHours->text(), QStringLiteral("44"));
    EXPECT_EQ(f.LblKCALH->text(), QStringLiteral("218")); // 1.2 x 8000 / 44
}

TEST_F(MoreThan24, CoefficientsChangeTheirRowAndTheTotal)
{
    FrmResMoreThan24 f;
    editCoefficient(f, 1, QStringLiteral("3"));
    EXPECT_FLOAT_EQ(f.DaysFactor, 3.0f);
    EXPECT_EQ(f.TxtHours->text(), QStringLiteral("108")); // the limit 36 x 3
    EXPECT_EQ(f.fpSpread1->cellText(4, 1), QStringLiteral("3000"));
    EXPECT_EQ(f.LblTOTEnergy->text(), QStringLiteral("9,000.00"));
    EXPECT_EQ(f.LblRESTEnergy->text(), QStringLiteral("3,000.00"));

    editCoefficient(f, 2, QStringLiteral("1"));
    EXPECT_EQ(f.fpSpread1->cellText(4, 2), QStringLiteral("200"));
    EXPECT_EQ(f.LblTOTEnergy->text(), QStringLiteral("8,800.00"));
    EXPECT_EQ(f.TxtHours->text(), QStringLiteral("108"));
}

TEST_F(MoreThan24, OnlyTheCoefficientColumnCanBeEdited)
{
    FrmResMoreThan24 f;
    for (int row = 1; row <= 5; ++row)
        for (int col = 1; col <= 4; ++col) {
            const bool editable = f.fpSpread1->item(row - 1, col - 1)->flags() & Qt::ItemIsEditable;
            EXPECT_EQ(editable, col == 3) << row << "," << col;
        }
}

TEST_F(MoreThan24, NavigationStopsAtBothEnds)
{
    FrmResMoreThan24 f;
    f.Cmd_PrevD_Click();
    EXPECT_EQ(f.LblSpaceNo->text(), QStringLiteral("1"));
    f.Cmd_LastD_Click();
    EXPECT_EQ(f.LblSpaceNo->text(), QStringLiteral("3"));
    f.Cmd_NextD_Click();
    EXPECT_EQ(f.LblSpaceNo->text(), QStringLiteral("3"));
    EXPECT_EQ(f.CmbGoTo->currentIndex(), 2);
    f.CmbGoTo->setCurrentIndex(1);
    f.CmbGoTo_Click();
    EXPECT_EQ(f.LblSpaceNo->text(), QStringLiteral("2"));
    EXPECT_EQ(f.TxtHours->text(), QStringLiteral("44"));
}

TEST_F(MoreThan24, ClosingPutsBackTheResultsFormsChamberAndUnit)
{
    State().CurrentChamber = 2;
    State().ChamberRec = ReadChamber(2);
    State().ChamberCount = 3;
    SetUnitFlags(LoadUnit::BtuH);
    {
        FrmResMoreThan24 f;
        f.Cmd_LastD_Click();
        EXPECT_EQ(State().CurrentChamber, 3);
        f.CmdClose->click();
    }
    EXPECT_EQ(State().CurrentChamber, 2);
    EXPECT_EQ(State().ChamberRec, ReadChamber(2));
    EXPECT_EQ(DisplayUnit(CurrentUnitFlags()), LoadUnit::BtuH);
}

TEST_F(MoreThan24, FitsTheSmallestScreenAndScrollsWhatDoesNotFit)
{
    // 800 x 600 less the window frame.
    const QSize room = QSize(800, 600) - QSize(16, 48);
    FrmResMoreThan24 f;
    f.show();
    // The test screen is 800 wide (and taller than 600): the width is fitted
    // to it; the height can shrink as far as a 600-high screen needs.
    EXPECT_LE(f.width(), room.width());
    EXPECT_LE(f.minimumSizeHint().width(), room.width());
    EXPECT_LE(f.minimumSizeHint().height(), room.height());
    // Every control stays reachable inside the scrolled area.
    auto *scroll = f.findChild<QScrollArea *>(QStringLiteral("FormScroll"));
    ASSERT_NE(scroll, nullptr);
    EXPECT_TRUE(scroll->widget()->isAncestorOf(f.CmdClose));
    EXPECT_TRUE(scroll->widget()->isAncestorOf(f.fpSpread1));
}

} // namespace
