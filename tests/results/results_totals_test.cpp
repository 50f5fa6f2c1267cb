#include "main/calc/load_units.h"
#include "main/results/frm_reslt.h"
#include "main/results/results_totals.h"
#include "tests/results/results_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace kv;
using namespace kv::resultstest;

namespace {

struct FormatCase
{
    double value;
    int minDecimals;
    int maxDecimals;
    const char *point; // with "." and ","
    const char *comma; // with "," and "."
};

TEST(ResultsFormat, GroupedNumbersWithBothSignSets)
{
    const FormatCase cases[] = {
        {1234567.891, 2, 2, "1,234,567.89", "1.234.567,89"},
        {0, 2, 2, "0.00", "0,00"},
        {-0.004, 2, 2, "0.00", "0,00"},
        {-1234.5, 2, 2, "-1,234.50", "-1.234,50"},
        {0.005, 2, 2, "0.01", "0,01"}, // halves away from zero
        {999.996, 2, 2, "1,000.00", "1.000,00"},
        {12, 0, 2, "12", "12"}, // no decimal sign without decimals
        {12.5, 0, 2, "12.5", "12,5"},
        {1234.567, 0, 2, "1,234.57", "1.234,57"},
        {232.6, 0, 0, "233", "233"},
        {0.23, 1, 1, "0.2", "0,2"},
    };
    for (const FormatCase &c : cases) {
        ResetCommon();
        EXPECT_EQ(FormatNumberGrouped(c.value, c.minDecimals, c.maxDecimals),
                  QString::fromUtf8(c.point))
            << c.value;
        Common().DecimalSign = ',';
        Common().ThousandsSign = '.';
        EXPECT_EQ(FormatNumberGrouped(c.value, c.minDecimals, c.maxDecimals),
                  QString::fromUtf8(c.comma))
            << c.value;
    }
    ResetCommon();
}

TEST(ResultsFormat, CleanNumberTextKeepsWhatCanBeReadBack)
{
    const struct
    {
        char decimal;
        const char *in;
        const char *out;
    } cases[] = {
        {'.', "  1,234,567.89 ", "1234567.89"},
        {'.', "-12.5", "-12.5"},
        {'.', "1:2;3", "1:2;3"},
        {'.', "", ""},
        {'.', "[Kw] 4.68", "4.68"},
        {',', "1.234,50", "1234,50"},
        {',', "-0,75 ", "-0,75"},
    };
    for (const auto &c : cases) {
        ResetCommon();
        Common().DecimalSign = c.decimal;
        Common().ThousandsSign = c.decimal == '.' ? ',' : '.';
        QString t = QString::fromUtf8(c.in);
        CleanNumberText(t);
        EXPECT_EQ(t, QString::fromUtf8(c.out)) << c.in;
    }
    ResetCommon();
}

TEST(ResultsSettings, PercentageAndHoursFromTheRecordOrTheDefaults)
{
    const QStringList defaults = [] {
        QStringList d;
        for (int i = 0; i < 20; ++i)
            d.append(QStringLiteral("0"));
        d[17] = QStringLiteral("12.5");
        d[18] = QStringLiteral("6");
        return d;
    }();
    const struct
    {
        int16_t percentage;
        int16_t hours;
        const char *product;
        bool withDefaults;
        const char *percentText;
        int16_t percentStored;
        int entry;
        int unforced;
    } cases[] = {
        {0, 0, "APPLES", true, "12.5", 12, 6, 6}, // both defaults; 12.5 rounds to 12
        {12, 24, "APPLES", true, "12", 12, 0, 0}, // own values
        {5, 1, "APPLES", true, "5", 5, 23, 23},
        {10, 20, "PRE-CHAMBER", true, "10", 10, 15, 4}, // forced 9 hours
        {10, 20, " LOW TEMPERATURE AC ", true, "10", 10, 15, 4},
        {10, 20, "LOW TEMPERATURE AC ROOM", true, "10", 10, 4, 4}, // not the exact name
        {10, 30, "APPLES", true, "10", 10, 0, 0}, // hours beyond the list held to it
        {0, 0, "APPLES", false, "", 0, 0, 0},     // no defaults file
    };
    for (const auto &c : cases) {
        ChamberRecord rec;
        rec.Percentage = c.percentage;
        rec.CompressorTime = c.hours;
        rec.ProdName = QString::fromUtf8(c.product);
        const ShownSettings s =
            SettingsFor(rec, c.withDefaults ? std::optional<QStringList>(defaults) : std::nullopt);
        EXPECT_EQ(s.percentText, QString::fromUtf8(c.percentText)) << c.product << c.hours;
        EXPECT_EQ(s.percentage, c.percentStored) << c.product;
        EXPECT_EQ(s.hoursEntry, c.entry) << c.product << c.hours;
        EXPECT_EQ(s.unforcedEntry, c.unforced) << c.product << c.hours;
    }
}

class Totals : public ResultsTest
{
protected:
    void SetUp() override
    {
        ResultsTest::SetUp();
        WriteDefaultsItems(QStringLiteral("10"), QStringLiteral("4"));
    }
    void show(int chamber)
    {
        State().CurrentChamber = chamber;
        State().ChamberRec = ReadChamber(chamber);
        CalcChamberTotals(form);
    }
    FrmReslt form;
};

TEST_F(Totals, FillsTheFormInWattsWithThePackaging)
{
    ChamberRecord rec = CalculatedChamber(1);
    rec.Percentage = 10;
    rec.CompressorTime = 20;
    WriteChambers({rec});
    WritePackagingGains({1200});
    SetUnitFlags(LoadUnit::Watts);
    show(1);

    EXPECT_EQ(form.LblSpaceNo->text(), QStringLiteral("1"));
    EXPECT_EQ(form.Txt31->text(), QStringLiteral("1,234.5"));
    EXPECT_EQ(form.Txt32->text(), QStringLiteral("4,938"));
    EXPECT_EQ(form.Txt91->text(), QStringLiteral("27,911.67"));
    EXPECT_EQ(form.Txt93->text(), QStringLiteral("13,955.83"));
    EXPECT_EQ(form.Txt95->text(), QStringLiteral("6,977.92"));
    EXPECT_EQ(form.Txt97->text(), QStringLiteral("34,889.58"));
    EXPECT_EQ(form.Txt99->text(), QStringLiteral("1,395.58"));
    EXPECT_EQ(form.Txt99a->text(), QStringLiteral("[Watts.24h]"));
    EXPECT_EQ(form.Txt101->text(), QStringLiteral("10"));
    EXPECT_EQ(form.Cmb102->currentText(), QStringLiteral("20"));
    EXPECT_EQ(form.Txt103->text(), QStringLiteral("4,682.18"));
    EXPECT_EQ(form.Txt104->text(), QStringLiteral("[Watts]"));
    EXPECT_FLOAT_EQ(State().PackagingLoad, 1200.0f);
    EXPECT_EQ(form.Lbl22->text(), QStringLiteral("Product Cooling Down Time, in [h]:"));
    EXPECT_EQ(State().EventLock, kFalse);
}

TEST_F(Totals, CaptionsAndNineHoursOfTheSpecialKinds)
{
    const struct
    {
        const char *product;
        const char *caption;
        const char *hours;
    } cases[] = {
        {"PRE-CHAMBER", "Pre-Chamber Cooling Down Time, in [h]:", "9"},
        {"LOW TEMPERATURE AC", "Chamber's Cooling Down Time, in [h]:", "9"},
        {"LOW TEMPERATURE AC ROOM", "Chamber's Cooling Down Time, in [h]:", "20"},
        {"CHERRIES", "Product Cooling Down Time, in [h]:", "20"},
    };
    for (const auto &c : cases) {
        ChamberRecord rec = CalculatedChamber(1, QString::fromUtf8(c.product));
        rec.CompressorTime = 0; // the default entry 4: 20 hours
        WriteChambers({rec});
        show(1);
        EXPECT_EQ(form.Lbl22->text(), QString::fromUtf8(c.caption)) << c.product;
        EXPECT_EQ(form.Cmb102->currentText(), QString::fromUtf8(c.hours)) << c.product;
    }
}

TEST_F(Totals, DefaultsOnlyWhereTheRecordHasNone)
{
    ChamberRecord rec = CalculatedChamber(1);
    WriteChambers({rec});
    show(1);
    EXPECT_EQ(form.Txt101->text(), QStringLiteral("10"));
    EXPECT_EQ(State().ChamberRec.Percentage, 10);
    EXPECT_EQ(form.Cmb102->currentText(), QStringLiteral("20"));
    EXPECT_EQ(State().ChamberRec.CompressorTime, 0); // the list shows it; the record waits

    // A second call keeps exactly the 24 entries.
    show(1);
    EXPECT_EQ(form.Cmb102->count(), 24);
    EXPECT_EQ(form.Cmb102->itemText(0), QStringLiteral("24"));
    EXPECT_EQ(form.Cmb102->itemText(23), QStringLiteral("1"));
}

TEST_F(Totals, NoPackagingLeavesItsBoxEmptyAndNoFlagShowsKcal)
{
    WriteChambers({CalculatedChamber(1)});
    WritePackagingGains({0});
    State().UnitWatts = kFalse; // no flag at all
    form.Txt104->setText(QStringLiteral("before"));
    show(1);
    EXPECT_EQ(form.Txt99->text(), QString());
    EXPECT_EQ(form.Txt99a->text(), QStringLiteral("[Kcal/24h]"));
    EXPECT_EQ(form.Txt91->text(), QStringLiteral("24,000.00"));
    EXPECT_EQ(form.Txt104->text(), QStringLiteral("before"));
    EXPECT_FLOAT_EQ(State().PackagingLoad, 0.0f);
}

TEST_F(Totals, AfterCalculationEveryChamberTakesTheShownSettingsWithItsOwnPackaging)
{
    ChamberRecord c1 = CalculatedChamber(1);
    c1.Percentage = 15;
    c1.CompressorTime = 16;
    ChamberRecord c2 = CalculatedChamber(2);
    c2.CompressorTime = 22;
    ChamberRecord c3 = CalculatedChamber(3, QStringLiteral("PRE-CHAMBER"));
    c3.CompressorTime = 18;
    c3.ProHeatGain = 0;
    WriteChambers({c1, c2, c3});
    WritePackagingGains({0, 2400, 0});
    State().LoadsCalculated = kTrue;
    show(1);

    EXPECT_EQ(State().LoadsCalculated, kFalse);
    const float f = 1.15f;
    const struct
    {
        int n;
        int hours;
        double packaging;
        double product;
    } expected[] = {{1, 16, 0, 30000}, {2, 16, 2400, 30000}, {3, 9, 0, 0}};
    for (const auto &e : expected) {
        const ChamberRecord r = ReadChamber(e.n);
        EXPECT_EQ(r.Percentage, 15) << e.n;
        EXPECT_EQ(r.CompressorTime, e.hours) << e.n;
        const double total = 24000 + 12000 + 6000 + e.product + e.packaging;
        EXPECT_DOUBLE_EQ(r.HourlyLoad, static_cast<double>(f) * total / e.hours) << e.n;
    }

    // A second call rewrites nothing.
    WriteChambers({c1, c2, c3});
    show(1);
    EXPECT_EQ(ReadChamber(2).CompressorTime, 22);
}

TEST_F(Totals, ForcedNineHoursOfAShownSpecialChamberStayItsOwn)
{
    ChamberRecord c1 = CalculatedChamber(1, QStringLiteral("LOW TEMPERATURE AC"));
    c1.Percentage = 10;
    ChamberRecord c2 = CalculatedChamber(2);
    c2.CompressorTime = 18;
    ChamberRecord c3 = CalculatedChamber(3);
    c3.CompressorTime = 0; // the default entry 4: 20 hours
    WriteChambers({c1, c2, c3});
    State().LoadsCalculated = kTrue;
    show(1);
    EXPECT_EQ(form.Cmb102->currentText(), QStringLiteral("9"));
    EXPECT_EQ(ReadChamber(1).CompressorTime, 9);
    EXPECT_EQ(ReadChamber(2).CompressorTime, 18);
    EXPECT_EQ(ReadChamber(3).CompressorTime, 20);
    EXPECT_EQ(ReadChamber(3).Percentage, 10);
}

TEST_F(Totals, OtherUnitsUseTheExactFactorsAndTheirOwnCaptions)
{
    ChamberRecord rec = CalculatedChamber(1);
    rec.Percentage = 10;
    rec.CompressorTime = 20;
    WriteChambers({rec});
    WritePackagingGains({1200});
    SetUnitFlags(LoadUnit::Watts);
    show(1);
    const struct
    {
        LoadUnit unit;
        const char *walls;
        const char *caption24;
        const char *power;
        const char *caption;
    } cases[] = {
        {LoadUnit::KcalH, "24,000.00", "[Kcal/24h]", "4,026.00", "[Kcal/h]"},
        {LoadUnit::Watts, "27,911.67", "[Watts.24h]", "4,682.18", "[Watts]"},
        {LoadUnit::Kw, "27.91", "[Kw.24h]", "4.68", "[KW]"},
        {LoadUnit::RT, "7.94", "[RT.24h]", "1.33", "[RT]"},
        {LoadUnit::BtuH, "95,302.32", "[Btu/24h]", "15,986.96", "[Btu/h]"},
    };
    for (const auto &c : cases) {
        form.SetUnit(static_cast<int>(c.unit));
        EXPECT_EQ(form.Txt91->text(), QString::fromUtf8(c.walls)) << c.caption;
        EXPECT_EQ(form.Txt92->text(), QString::fromUtf8(c.caption24));
        EXPECT_EQ(form.Txt103->text(), QString::fromUtf8(c.power)) << c.caption;
        EXPECT_EQ(form.Txt104->text(), QString::fromUtf8(c.caption));
    }
}

// A chamber without packaging: its box is empty when the chamber is shown,
// and shows 0.00 after a unit change.
TEST_F(Totals, UnitChangeShowsZeroPackaging)
{
    WriteChambers({CalculatedChamber(1)});
    show(1);
    EXPECT_EQ(form.Txt99->text(), QString());
    form.SetUnit(static_cast<int>(LoadUnit::KcalH));
    EXPECT_EQ(form.Txt99->text(), QStringLiteral("0.00"));
    show(1);
    EXPECT_EQ(form.Txt99->text(), QString());
}

TEST_F(Totals, StoredPowerIsTheShownValueInWatts)
{
    WriteChambers({CalculatedChamber(1)});
    WriteResults(1);
    State().CurrentChamber = 1;
    const struct
    {
        LoadUnit unit;
        const char *shown;
        double watts;
    } cases[] = {
        {LoadUnit::Kw, "4.68", 4680},
        {LoadUnit::Watts, "4,682.18", 4682.18},
        {LoadUnit::KcalH, "4,026.00", 4026.0 / 0.86},
        {LoadUnit::RT, "1.33", 1.33 * 3000 / 0.86},
        {LoadUnit::BtuH, "16,000.00", 16000.0 / 4 / 0.86},
    };
    for (const auto &c : cases) {
        SetUnitFlags(c.unit);
        form.Txt103->setText(QString::fromUtf8(c.shown));
        EXPECT_TRUE(StoreResultValue(form));
        EXPECT_NEAR(StoredPowerWatts(1), c.watts, 1e-9) << c.shown;
    }
    // Only the power changed.
    QFile f(ResultsFilePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const ResultsRecord r = DecodeResultsRecord(f.read(kResultsRecordLength));
    EXPECT_EQ(r.SpaceName, QStringLiteral("CHAMBER 1"));
    EXPECT_EQ(r.ChamberIndex, 1);
    EXPECT_EQ(State().ChamberCount, 1);
}

} // namespace
