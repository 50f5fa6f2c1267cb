#pragma once

#include "common/common_state.h"
#include "main/records/working_files.h"
#include "main/state/hooks.h"
#include "main/state/program_state.h"
#include "main/stats/forms/frm_sum.h"
#include "main/stats/group_sums.h"
#include "main/stats/stats_files.h"
#include "platform/modal.h"
#include "platform/platform_state.h"
#include "tests/support/chamber_builder.h"
#include "tests/support/test_folder.h"

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QList>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace kv::statstest {

// 1 W in kcal/h: a gain of w x this kcal is w Wh in the statistics.
inline constexpr double kW = 0.859855496600078;

struct Chamber
{
    const char *name;
    double wallWh, pleWh, airWh, productWh; // the gains, in Wh per 24 h
    int16_t percentage, hours;
    float area, height, volume, temp;
};

inline ChamberRecord MakeChamber(int n, const Chamber &c)
{
    return test::ChamberBuilder(n)
        .study(QStringLiteral("COLD STORES OF THE FRUIT COOPERATIVE"))
        .named(QString::fromUtf8(c.name))
        .room(c.temp, 0)
        .size(0, 0, c.height, c.area, c.volume)
        .product(0, QStringLiteral("APPLES"))
        .loading(20, 1500, 24)
        .gains(c.wallWh * kW, c.pleWh * kW, c.airWh * kW, c.productWh * kW)
        .compressor(c.percentage, c.hours)
        .hourlyLoad(1234.5); // what the results form stored; the statistics recompute it
}

inline void WriteChambers(const QList<ChamberRecord> &recs)
{
    EXPECT_TRUE(ChamberWorkFile().remove());
    for (int i = 0; i < recs.size(); ++i)
        ASSERT_TRUE(WriteChamber(i + 1, recs[i]));
}

// Packaging gains in kcal per 24 h, one record a chamber from the first.
inline void WritePackaging(const QList<double> &kcal)
{
    const PackagingFile f = PackagingWorkFile();
    EXPECT_TRUE(f.remove());
    for (int i = 0; i < kcal.size(); ++i) {
        PackagingRecord p;
        p.ChamberNo = static_cast<int16_t>(i + 1);
        p.Material = QStringLiteral("WOODEN CRATES");
        p.SpecificHeat = 0.6;
        p.Weight = 100;
        p.PackagingHeatGain = kcal[i];
        ASSERT_TRUE(f.write(i + 1, p));
    }
}

// The study the totals are worked out for by hand, in Wh per 24 h:
//   1: 10 000 walls, 5 000 people, 20 000 product, 1 000 packaging; 10 %, 20 h
//   2: 5 000 walls, 1 000 air, no packaging record;                 10 %, 18 h
//   3: 2 000 walls;                                                 10 %, 16 h
// Total 44 000 Wh; the last chamber's 10 % and 16 h give 1.1 x 44 000 / 16 =
// 3 025 W; floor 100 m² (30.25 W/m²) and volume 400 m³ (7.5625, 7.56 W/m³).
inline const Chamber kStudy[] = {
    {"FRUIT STORE", 10000, 5000, 0, 20000, 10, 20, 50, 4, 200, 0},
    {"FREEZER", 5000, 0, 1000, 0, 10, 18, 25, 3, 75, -25},
    {"PRE-CHAMBER", 2000, 0, 0, 0, 10, 16, 25, 5, 125, 2.5f},
};

// The loads of the study in the working files; one that cannot be read
// fails the test (and has none).
inline QList<ChamberLoads> StudyLoads()
{
    const Result<QList<ChamberLoads>> loads = ReadStudyLoads();
    EXPECT_TRUE(loads) << loads.message().toStdString();
    return loads ? *loads : QList<ChamberLoads>();
}

inline void WriteStudy()
{
    QList<ChamberRecord> recs;
    for (int i = 0; i < 3; ++i)
        recs.append(MakeChamber(i + 1, kStudy[i]));
    WriteChambers(recs);
    WritePackaging({1000 * kW});
}

// n chambers of 1 000 kcal walls, 500 people, 200 air, 2 000 product and
// 100 packaging each.
inline void WriteManyChambers(int n)
{
    QList<ChamberRecord> recs;
    QList<double> packaging;
    for (int i = 1; i <= n; ++i) {
        ChamberRecord r = MakeChamber(i, {"", 0, 0, 0, 0, 10, 18, 20, 4, 80, 0});
        r.SpaceName = QStringLiteral("COLD STORE %1").arg(i);
        r.WallHeatGain = 1000;
        r.PLEHeatGain = 500;
        r.AirHeatGain = 200;
        r.ProHeatGain = 2000;
        recs.append(r);
        packaging.append(100);
    }
    WriteChambers(recs);
    WritePackaging(packaging);
}

// Types a full path into the name box of a save dialog and accepts it, as a
// user would.
inline void TypeFileName(QFileDialog &dialog, const QString &path)
{
    auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(path);
    static_cast<QDialog &>(dialog).accept();
}

inline int PdfPageCount(const QByteArray &pdf)
{
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![s\\w])"));
    return int(QString::fromLatin1(pdf).count(page));
}

class StatsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetState();
        ResetCommon();
        ResetStats();
        ResetPlatform();
        AppHooks() = Hooks{};
        SetModalHandler({});
        State().SoundsOn = kFalse;
        folder.seed({QStringLiteral("Kelvara_Stats.xlsx"), QStringLiteral("KVR_SUM.xlsx")});
    }
    void TearDown() override
    {
        SetModalHandler({});
        AppHooks() = Hooks{};
        ResetStats();
        ResetState();
        ResetCommon();
    }
    bool exists(const QString &name) const { return QFile::exists(folder.file(name)); }

    test::TestProgramFolder folder;
};

} // namespace kv::statstest
