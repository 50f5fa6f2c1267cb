#pragma once

// A small study for the report tests: chambers of the four kinds the reports
// treat apart (a product with packaging, a pre-chamber, a low-temperature
// room, a product without daily loading), written as working files of a
// fresh program folder with the shipped templates.

#include "common/common_state.h"
#include "main/print/print_state.h"
#include "main/print/reports/report_build.h"
#include "main/records/working_files.h"
#include "main/state/hooks.h"
#include "main/state/program_state.h"
#include "platform/modal.h"
#include "platform/msgbox.h"
#include "platform/platform_state.h"
#include "platform/settings.h"
#include "platform/workbook/workbook.h"
#include "tests/support/chamber_builder.h"
#include "tests/support/test_folder.h"

#include <QDir>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kv::printtest {

inline const QStringList kTemplates = {
    QStringLiteral("Kelvara_RS.xlsx"), QStringLiteral("Kelvara_SM.xlsx"),
    QStringLiteral("KVMINO_D.xlsx"), QStringLiteral("Kelvara_Sheet.xlsx")};

inline const QString kProjectTitle = QStringLiteral("COLD STORES OF THE COOPERATIVE");
inline const QString kManager = QStringLiteral("G. PAPADOPOULOS");

// Chamber n; its kind follows n: 1 a product with packaging, 2 a
// pre-chamber, 3 a low-temperature room, 4 a product without daily loading,
// and so on round.
inline ChamberRecord PrintChamber(int n)
{
    ChamberRecord r = test::ChamberBuilder(n)
                          .study(kProjectTitle, kManager)
                          .named(QStringLiteral("CHAMBER %1").arg(n))
                          .usage(2.0f)
                          .room(0.5f, 90)
                          .size(12.3f, 8.1f, 4.5f, 99.63f, 448.335f)
                          .walls(QStringLiteral("POLYURETHANE PANEL 10 cm"), 10, QString(), 100)
                          .kappa(0.215f)
                          .people(2, 120, 180, 6)
                          .lights(400, 8)
                          .appliances(150, 5)
                          .outsideAir(35, 40)
                          .airChanges(3.7f)
                          .product(0, QStringLiteral("APPLES")) // no catalogue number
                          .productConstants(-2, 0.86f, 0.45f, 67.2f, 0.23f)
                          .loading(20.5f, 5000, 24)
                          .gains(86000 + n, 12000 + n, 6000 + n, 30000 + n)
                          .compressor(10, 16)
                          .hourlyLoad(8600 + n);
    switch ((n - 1) % 4) {
    case 1:
        r.SpaceName.clear();
        r.ProdName = QStringLiteral("PRE-CHAMBER (ANTECHAMBER)");
        r.DailyKG = 0;
        r.CoolingTime = 6;
        r.UsageCoef = 1.3f;
        break;
    case 2:
        r.SpaceName = QStringLiteral("A VERY LONG CHAMBER NAME THAT GOES ON AND ON %1 END").arg(n);
        r.ProdName = QStringLiteral("LOW TEMPERATURE AC");
        r.DailyKG = 0;
        r.CoolingTime = 8;
        r.UsageCoef = 0.6f;
        r.AirChanges = 0;
        break;
    case 3:
        r.ProdName = QStringLiteral("CARROTS");
        r.DailyKG = 0;
        r.UsageCoef = 1.0f;
        break;
    default:
        break;
    }
    return r;
}

inline QList<ChamberRecord> PrintChambers(int count)
{
    QList<ChamberRecord> all;
    for (int n = 1; n <= count; ++n)
        all.append(PrintChamber(n));
    return all;
}

// Packaging of chamber n: wood for the product chambers with loading, an
// empty record for the others.
inline PackagingRecord PrintPackaging(int n)
{
    PackagingRecord p;
    p.ChamberNo = static_cast<int16_t>(n);
    if ((n - 1) % 4 == 0) {
        p.Material = QStringLiteral("WOODEN CRATES");
        p.SpecificHeat = 0.6;
        p.Weight = 250 + n;
        p.PackagingHeatGain = 1234.5;
    }
    return p;
}

inline AirTempsRecord PrintAirTemps(int n)
{
    AirTempsRecord a;
    a.ChamberNo = a.ChamberNo2 = static_cast<int16_t>(n);
    a.EnteringAirTemp = 5;
    a.MeanTemp = 28.5f;
    return a;
}

// The working files of a study of `count` chambers (no "PROSYSK.TMP" when
// `packaging` is false).
inline void WriteStudy(int count, bool packaging = true)
{
    const QList<ChamberRecord> recs = PrintChambers(count);
    QByteArray chambers, packs, airs;
    for (int n = 1; n <= count; ++n) {
        chambers += EncodeChamberRecord(recs[n - 1]);
        packs += EncodePackagingRecord(PrintPackaging(n));
        airs += EncodeAirTempsRecord(PrintAirTemps(n));
    }
    ASSERT_TRUE(ReplaceKeptFileContents(ChamberWorkFile().path(), chambers));
    ASSERT_TRUE(ReplaceKeptFileContents(AirTempsWorkFile().path(), airs));
    if (packaging) {
        ASSERT_TRUE(ReplaceKeptFileContents(PackagingWorkFile().path(), packs));
    } else {
        ASSERT_TRUE(PackagingWorkFile().remove());
    }
}

// The chamber reports' input from the working files; one that cannot be
// read fails the test (and gives an empty input).
inline ReportInput StudyInput(const QString &manager, const UnitFlags &units)
{
    const Result<ReportInput> in = ReadStudyInput(manager, units);
    EXPECT_TRUE(in) << in.message().toStdString();
    return in ? *in : ReportInput{};
}

inline UnitFlags UnitFlagsOf(LoadUnit unit)
{
    UnitFlags f;
    switch (unit) {
    case LoadUnit::KcalH:
        f.KcalH = -1;
        break;
    case LoadUnit::Watts:
        f.Watts = -1;
        break;
    case LoadUnit::Kw:
        f.Kw = -1;
        break;
    case LoadUnit::RT:
        f.RT = -1;
        break;
    case LoadUnit::BtuH:
        f.BtuH = -1;
        break;
    }
    return f;
}

inline const QList<LoadUnit> kAllUnits = {LoadUnit::KcalH, LoadUnit::Watts, LoadUnit::Kw,
                                          LoadUnit::RT, LoadUnit::BtuH};

inline QString UnitName(LoadUnit u)
{
    return UnitWord(u);
}

// The value of a cell as the tests compare it.
inline double Num(const xl::CellValue &v)
{
    return xl::NumberOf(v).value_or(-99999.0);
}
inline QString Text(const xl::CellValue &v)
{
    return xl::TextOf(v);
}

// A fresh program folder with the templates and clean program-wide state.
class PrintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetState();
        ResetCommon();
        ResetPlatform();
        ResetPrintState();
        AppHooks() = Hooks{};
        SetModalHandler({});
        SetSettingsFile(folder.file(QStringLiteral("settings.ini")));
        folder.seed(kTemplates);
        // The studies folder of the program folder, as start-up makes it.
        studies = folder.path() + QStringLiteral("/KVFiles/");
        QDir().mkpath(studies);
        folder.writeFile(QStringLiteral("~veltra.fst"), "\"" + studies.toUtf8() + "\"\r\n");
        Common().DecimalSign = u'.';
        Common().ThousandsSign = u',';
    }
    void TearDown() override
    {
        SetModalHandler({});
        AppHooks() = Hooks{};
        SetSettingsFile(QString());
        ResetPrintState();
        ResetPlatform();
        ResetCommon();
        ResetState();
    }

    // A template opened and filled from the working files' chambers.
    xl::ReportWorkbook Filled(ReportKind kind, const UnitFlags &units = UnitFlagsOf(LoadUnit::Kw),
                              const QString &manager = kManager)
    {
        xl::ReportWorkbook book;
        EXPECT_EQ(OpenReportTemplate(kind, TemplatePassword(), book), TemplateProblem::None);
        EXPECT_TRUE(FillReport(kind, book, StudyInput(manager, units), {}))
            << book.error().toStdString();
        return book;
    }

    test::TestProgramFolder folder;
    QString studies;
};

// A program found on PATH, "" when there is none.
inline QString Tool(const char *name)
{
    return QStandardPaths::findExecutable(QLatin1String(name));
}

// The page count pdfinfo gives for a PDF (-1 when it cannot say).
inline int PdfPages(const QString &pdf)
{
    QProcess p;
    p.start(Tool("pdfinfo"), {pdf});
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        return -1;
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    for (const QString &line : out.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

} // namespace kv::printtest
