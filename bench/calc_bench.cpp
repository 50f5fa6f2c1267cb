// Cost of the load calculation over generated studies of 10, 100 and 1,000
// chambers, against a baseline that only reads and writes every record of
// the study's working files once. Both report the time per chamber
// ("per_chamber"), which stays flat when the cost grows linearly.

#include "common/number_text.h"
#include "common/program_folder.h"
#include "common/record_file.h"
#include "editors/products/catalogue/products_catalogue.h"
#include "editors/walls/catalogue/wall_catalogue.h"
#include "main/calc/air_tables.h"
#include "main/calc/calculate_all.h"
#include "main/calc/psychrometrics.h"
#include "main/calc/results_file.h"
#include "main/records/working_files.h"
#include "main/state/program_state.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

void writeText(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        std::abort();
}

// A program folder holding a study of `n` chambers of three kinds.
class Study
{
public:
    explicit Study(int n)
    {
        qputenv("KELVARA_HOME", m_dir.path().toLocal8Bit());
        kv::ResetProgramFolder();
        const auto file = [this](const char *name) {
            return m_dir.path() + QLatin1Char('/') + QLatin1String(name);
        };
        kv::WriteWallCatalogue(file("WALLS.CMB"),
                               {{"BRICK", "10", "0.5"}, {"POLYURETHANE PANEL 10cm", "10", "0.02"}});
        kv::WriteInsulationCatalogue(file("INSUL.CMB"),
                                     {{"POLYSTYRENE", "0.05"}, {"POLYURETHANE", "0.02"}});
        QList<kv::ProductRecord> products;
        for (int k = 1; k <= 3; ++k) {
            kv::ProductRecord p;
            p.RecordNumber = static_cast<int16_t>(k);
            p.ProdName =
                k == 3 ? QStringLiteral("PRE-CHAMBER") : QStringLiteral("PRODUCT %1").arg(k);
            p.FreezingPoint = -2;
            p.SHaboveFP = 0.85f;
            p.SHbelowFP = 0.43f;
            p.LatentHeat = 64;
            p.SHrespiration = 0.3f;
            products.append(p);
        }
        kv::ProductsCatalogue(file("PRODUCTS.PRD")).writeAll(products);
        writeText(file("ANACPTFH_AZ.vaf"), "5.7,44.0\r\n28.3,17.5\r\n283,4.9\r\n3000,1.36\r\n");
        writeText(file("ANACPTFH_BZ.vaf"), "5.7,33.5\r\n28.3,13.5\r\n283,3.8\r\n3000,1.07\r\n");
        QByteArray grid;
        for (int r = 1; r <= kv::kAirHeatGridRows; ++r)
            for (int c = 1; c <= kv::kAirHeatGridColumns; ++c) {
                kv::AirHeatTableRecord rec;
                rec.GridRecordNo = static_cast<int16_t>((r - 1) * 8 + c);
                rec.GridChamberTemp = kv::GridRowChamberTemp(r);
                rec.GridOutdoorTemp = kv::GridColumnOutdoorTemp(c);
                rec.AirHeatValue = static_cast<float>(kv::psychro::HeatPerEnteringVolume(
                    {rec.GridOutdoorTemp, 0.5}, {rec.GridChamberTemp, 0.9}));
                grid.append(kv::EncodeAirHeatTableRecord(rec));
            }
        writeText(file("ANACPTFH.idf"), grid);

        QByteArray chambers, air, packs;
        for (int i = 1; i <= n; ++i) {
            const int kind = i % 3;
            kv::ChamberRecord c;
            c.RecordNumber = c.SpaceNumber = static_cast<int16_t>(i);
            c.SpaceName = QStringLiteral("CHAMBER %1").arg(i);
            c.UsageCoef = 1.3f;
            c.SpaceTemp = kind == 1 ? -25.0f : 2.0f + static_cast<float>(i % 7);
            c.SpaceLength = 5.0f + static_cast<float>(i % 11);
            c.SpaceWidth = 4.0f + static_cast<float>(i % 5);
            c.SpaceHeight = 3.5f;
            c.SpaceArea = c.SpaceLength * c.SpaceWidth;
            c.WallKind =
                kind == 1 ? QStringLiteral("POLYURETHANE PANEL 10cm") : QStringLiteral("BRICK");
            c.WallCM = 10;
            c.Insulation =
                kind == 1 ? QStringLiteral("POLYURETHANE") : QStringLiteral("POLYSTYRENE");
            c.InsulMM = kind == 1 ? 150.0f : 100.0f;
            c.People = 2;
            c.PeopleTime = 4;
            c.Light = 400;
            c.LightTime = 6;
            c.OutAirDBTemp = 35;
            c.Fluctuat = 12;
            c.ProdRecNo = static_cast<int16_t>(kind + 1);
            c.ProdInsertTemp = 15;
            c.DailyKG = 2000;
            c.CoolingTime = 16;
            chambers.append(kv::EncodeChamberRecord(c));
            kv::AirTempsRecord a;
            a.ChamberNo = a.ChamberNo2 = static_cast<int16_t>(i);
            a.EnteringAirTemp = 30;
            a.MeanTemp = 28;
            air.append(kv::EncodeAirTempsRecord(a));
            kv::PackagingRecord p{static_cast<int16_t>(i), QStringLiteral("Wood"), 0.6, 100, 0};
            packs.append(kv::EncodePackagingRecord(p));
        }
        writeText(file("DATARES.TMP"), chambers);
        writeText(file("AIRTEMPS.TMP"), air);
        writeText(file("PROSYSK.TMP"), packs);
    }

private:
    QTemporaryDir m_dir;
};

// A fresh folder for each benchmark, with KELVARA_HOME pointing at it.
void studyOf(int n)
{
    static std::unique_ptr<Study> current;
    current.reset();
    current = std::make_unique<Study>(n);
}

void perChamber(benchmark::State &state, int n)
{
    state.counters["per_chamber"] = benchmark::Counter(
        n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Calculate(benchmark::State &state)
{
    const int n = static_cast<int>(state.range(0));
    studyOf(n);
    for (auto _ : state) {
        kv::State().DataChanged = kv::kFalse;
        const kv::CalculationResult r = kv::CalculateAllChambersCore();
        if (!r.ok)
            state.SkipWithError(r.message.toStdString().c_str());
    }
    perChamber(state, n);
}

// Every record of the working files read and written once, and the results
// file written: the least any calculation has to do.
void BM_ReadWriteBaseline(benchmark::State &state)
{
    const int n = static_cast<int>(state.range(0));
    studyOf(n);
    for (auto _ : state) {
        const kv::ChamberFile chambers = kv::ChamberWorkFile();
        const kv::PackagingFile packs = kv::PackagingWorkFile();
        const kv::AirTempsFile air = kv::AirTempsWorkFile();
        const QByteArray c = kv::ReadWholeFile(chambers.path());
        const QByteArray p = kv::ReadWholeFile(packs.path());
        const QByteArray a = kv::ReadWholeFile(air.path());
        QByteArray cOut, pOut, results;
        cOut.reserve(c.size());
        pOut.reserve(p.size());
        results.reserve(n * kv::kResultsRecordLength);
        for (int i = 0; i < n; ++i) {
            const kv::ChamberRecord rec = kv::DecodeChamberRecord(
                c.mid(i * kv::kChamberRecordLength, kv::kChamberRecordLength));
            const kv::PackagingRecord pack = kv::DecodePackagingRecord(
                p.mid(i * kv::kPackagingRecordLength, kv::kPackagingRecordLength));
            benchmark::DoNotOptimize(kv::DecodeAirTempsRecord(
                a.mid(i * kv::kAirTempsRecordLength, kv::kAirTempsRecordLength)));
            cOut.append(kv::EncodeChamberRecord(rec));
            pOut.append(kv::EncodePackagingRecord(pack));
            results.append(kv::EncodeResultsRecord(kv::ResultsRecordFor(i + 1, rec)));
        }
        kv::ReplaceFileContents(chambers.path(), cOut);
        kv::ReplaceFileContents(packs.path(), pOut);
        kv::ReplaceFileContents(kv::ResultsFilePath(), results);
    }
    perChamber(state, n);
}

BENCHMARK(BM_Calculate)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadWriteBaseline)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    kv::SetSignsFromLocale();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
