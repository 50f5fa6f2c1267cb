// Cost of the load calculation over generated studies of 10, 100, 1,000,
// 5,000 and 20,000 chambers, against the least any calculation has to do:
// read the bytes of every file it reads and write the bytes of every file it
// writes, one open per file. Each reports the time per chamber ("per_chamber"),
// which stays flat when the cost grows linearly; the ratio of the two is how
// far the calculation is from that limit.
//
// The synced baseline writes each output new, syncs it and renames it over
// the old one: what replacing a file whole costs at the least, so the gap
// between it and the plain baseline is the price of never losing a file.

#include "common/file_io.h"
#include "common/number_text.h"
#include "common/program_folder.h"
#include "editors/defaults/files/defaults_files.h"
#include "editors/products/catalogue/products_catalogue.h"
#include "editors/walls/catalogue/wall_catalogue.h"
#include "main/calc/air_tables.h"
#include "main/calc/calculate_all.h"
#include "main/calc/results_file.h"
#include "main/records/working_files.h"
#include "main/state/program_state.h"
#include "tests/calc/generated_study.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

// A program folder holding a generated study of `n` chambers, calculated
// once so that every output file is there with its final bytes.
class Study
{
public:
    explicit Study(int n)
    {
        qputenv("KELVARA_HOME", m_dir.path().toLocal8Bit());
        kv::ResetProgramFolder();
        kv::calctest::WriteGeneratedStudy(m_dir.path(), n);
        kv::ResetState();
        if (!kv::CalculateAllChambersCore().ok)
            std::abort();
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

// Every file the calculation reads, and the three it writes.
QStringList inputFiles()
{
    return {kv::ChamberWorkFile().path(),
            kv::AirTempsWorkFile().path(),
            kv::PackagingWorkFile().path(),
            kv::WallsFilePath(),
            kv::InsulationFilePath(),
            kv::ProductsCatalogue::Current().path(),
            kv::ProgramFile(kv::kAirChangesAboveZeroFileName),
            kv::ProgramFile(kv::kAirChangesBelowZeroFileName),
            kv::ProgramFile(kv::kAirHeatTableFileName),
            kv::DefaultsFilePath()};
}

QStringList outputFiles()
{
    return {kv::PackagingWorkFile().path(), kv::ChamberWorkFile().path(), kv::ResultsFilePath()};
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        std::abort();
    return f.readAll();
}

template <typename Write> void readWriteBaseline(benchmark::State &state, Write write)
{
    const int n = static_cast<int>(state.range(0));
    studyOf(n);
    const QStringList inputs = inputFiles();
    const QStringList outputs = outputFiles();
    for (auto _ : state) {
        QList<QByteArray> read;
        for (const QString &p : inputs)
            read.append(readAll(p));
        benchmark::DoNotOptimize(read);
        // The outputs hold their calculated bytes already: write those again.
        write(outputs, {read[2], read[0], readAll(outputs[2])});
    }
    perChamber(state, n);
}

void BM_RawReadWrite(benchmark::State &state)
{
    readWriteBaseline(state, [](const QStringList &paths, const QList<QByteArray> &bytes) {
        for (qsizetype i = 0; i < paths.size(); ++i) {
            QFile f(paths[i]);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
                f.write(bytes[i]) != bytes[i].size())
                std::abort();
        }
    });
}

void BM_RawReadWriteSynced(benchmark::State &state)
{
    readWriteBaseline(state, [](const QStringList &paths, const QList<QByteArray> &bytes) {
        for (qsizetype i = 0; i < paths.size(); ++i)
            if (!kv::ReplaceFile(paths[i], bytes[i]))
                std::abort();
    });
}

// Real time: the syncs of the files are part of the cost.
void sizes(benchmark::internal::Benchmark *b)
{
    b->Arg(10)
        ->Arg(100)
        ->Arg(1000)
        ->Arg(5000)
        ->Arg(20000)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}
BENCHMARK(BM_Calculate)->Apply(sizes);
BENCHMARK(BM_RawReadWrite)->Apply(sizes);
BENCHMARK(BM_RawReadWriteSynced)->Apply(sizes);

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
