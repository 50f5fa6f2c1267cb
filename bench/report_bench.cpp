// Cost of the reports over studies of 10, 100 and 1,000 chambers: building a
// report on its template, building and saving it as a workbook, and
// rendering its printed pages (into a PDF, as printing does). Each reports
// the time per chamber ("per_chamber"). BM_PdfRunAgainstWorkbookRun times
// what a user of kv-report pays for the PDF, for every kind: the whole run
// with --pdf against the whole run for the workbook alone, by the wall clock
// and by the processor time; `--against BIN` times another build's
// kv-report beside it in the same iterations.

#include "common/number_text.h"
#include "common/program_folder.h"
#include "common/record_file.h"
#include "main/print/reports/report_build.h"
#include "main/records/working_files.h"
#include "platform/settings.h"
#include "platform/workbook/print/sheet_printing.h"

#include "bench/process_bench.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// A program folder with the templates and a calculated study of `n` chambers.
class Study
{
public:
    explicit Study(int n)
    {
        qputenv("KELVARA_HOME", m_dir.path().toLocal8Bit());
        kv::ResetProgramFolder();
        for (const char *t :
             {"Kelvara_RS.xlsx", "Kelvara_SM.xlsx", "KVMINO_D.xlsx", "Kelvara_Sheet.xlsx"})
            if (!QFile::copy(QStringLiteral(KV_BIN_DIR "/") + QLatin1String(t),
                             m_dir.filePath(QLatin1String(t))))
                std::abort();
        QByteArray chambers, air, packs;
        for (int i = 1; i <= n; ++i) {
            kv::ChamberRecord c;
            c.RecordNumber = c.SpaceNumber = static_cast<int16_t>(i);
            c.Client = QStringLiteral("PROJECT MANAGER");
            c.Thema = QStringLiteral("COLD STORES");
            c.SpaceName = QStringLiteral("CHAMBER %1").arg(i);
            c.UsageCoef = 1.3f;
            c.SpaceTemp = i % 3 ? 2.0f : -25.0f;
            c.SpaceLength = 5.0f + static_cast<float>(i % 11);
            c.SpaceWidth = 4.0f + static_cast<float>(i % 5);
            c.SpaceHeight = 3.5f;
            c.SpaceArea = c.SpaceLength * c.SpaceWidth;
            c.SpaceVolume = c.SpaceArea * c.SpaceHeight;
            c.WallKind = QStringLiteral("POLYURETHANE PANEL 10cm");
            c.WallCM = 10;
            c.InsulMM = 100;
            c.People = 2;
            c.PeopleTime = 4;
            c.Light = 400;
            c.LightTime = 6;
            c.OutAirDBTemp = 35;
            c.OutAirRH = 40;
            c.AirChanges = 3.5f;
            c.ProdName = i % 4 ? QStringLiteral("APPLES") : QStringLiteral("PRE-CHAMBER");
            c.ProdInsertTemp = 15;
            c.DailyKG = i % 4 ? 2000.0f : 0.0f;
            c.CoolingTime = 16;
            c.WallHeatGain = 20000.0 + i;
            c.PLEHeatGain = 8000.0 + i;
            c.AirHeatGain = 5000.0 + i;
            c.ProHeatGain = 30000.0 + i;
            c.Percentage = 10;
            c.CompressorTime = 16;
            c.HourlyLoad = 4500.0 + i;
            chambers.append(kv::EncodeChamberRecord(c));
            kv::AirTempsRecord a;
            a.ChamberNo = a.ChamberNo2 = static_cast<int16_t>(i);
            a.EnteringAirTemp = 30;
            a.MeanTemp = 28;
            air.append(kv::EncodeAirTempsRecord(a));
            kv::PackagingRecord p{static_cast<int16_t>(i), QStringLiteral("Wood"), 0.6, 100, 0};
            packs.append(kv::EncodePackagingRecord(p));
        }
        if (!kv::ReplaceFileContents(kv::ChamberWorkFile().path(), chambers) ||
            !kv::ReplaceFileContents(kv::AirTempsWorkFile().path(), air) ||
            !kv::ReplaceFileContents(kv::PackagingWorkFile().path(), packs))
            std::abort();
    }

    QString file(const char *name) const { return m_dir.filePath(QLatin1String(name)); }

private:
    QTemporaryDir m_dir;
};

Study &StudyOf(int n)
{
    static std::unique_ptr<Study> current;
    static int size = -1;
    if (size != n) {
        current.reset();
        current = std::make_unique<Study>(n);
        size = n;
    }
    return *current;
}

void PerChamber(benchmark::State &state, int n)
{
    state.counters["per_chamber"] = benchmark::Counter(
        n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

kv::ReportKind KindOf(const benchmark::State &state)
{
    return static_cast<kv::ReportKind>(state.range(0));
}

// The template opened and filled, as the print dialog's run does before it
// shows, prints or saves.
bool Build(kv::ReportKind kind, kv::xl::ReportWorkbook &book)
{
    kv::UnitFlags units;
    units.Kw = -1;
    if (kv::OpenReportTemplate(kind, kv::TemplatePassword(), book) != kv::TemplateProblem::None)
        return false;
    kv::Sheet24Input sheet;
    if (kind == kv::ReportKind::Sheet24)
        sheet = kv::Sheet24StartValues(kv::ReadChamber(1));
    const kv::Result<kv::ReportInput> in =
        kind == kv::ReportKind::Sheet24
            ? kv::Result<kv::ReportInput>::Of({})
            : kv::ReadStudyInput(QStringLiteral("PROJECT MANAGER"), units);
    return in && kv::FillReport(kind, book, *in, sheet);
}

void BM_BuildReport(benchmark::State &state)
{
    const int n = static_cast<int>(state.range(1));
    StudyOf(n);
    for (auto _ : state) {
        kv::xl::ReportWorkbook book;
        if (!Build(KindOf(state), book))
            state.SkipWithError(book.error().toStdString().c_str());
        benchmark::DoNotOptimize(book.workbook().sheetCount());
    }
    PerChamber(state, n);
}

// Built and saved: what "save as a workbook" costs the user.
void BM_BuildAndSaveReport(benchmark::State &state)
{
    const int n = static_cast<int>(state.range(1));
    const Study &study = StudyOf(n);
    const QString path = study.file("KVFiles/ASCII/report.xlsx");
    for (auto _ : state) {
        kv::xl::ReportWorkbook book;
        if (!Build(KindOf(state), book))
            state.SkipWithError(book.error().toStdString().c_str());
        if (const kv::IoStatus o = kv::SaveReport(book, path); !o)
            state.SkipWithError(o.message.toStdString().c_str());
    }
    PerChamber(state, n);
}

// Every printed page painted into a PDF file.
void BM_RenderPages(benchmark::State &state)
{
    const int n = static_cast<int>(state.range(1));
    const Study &study = StudyOf(n);
    kv::xl::ReportWorkbook book;
    if (!Build(KindOf(state), book)) {
        state.SkipWithError(book.error().toStdString().c_str());
        return;
    }
    const QString pdf = study.file("pages.pdf");
    for (auto _ : state) {
        const kv::IoStatus o =
            kv::xl::PrintSheetToPdf(book.workbook(), book.activeSheetIndex(), pdf);
        if (!o)
            state.SkipWithError(o.message.toStdString().c_str());
    }
    PerChamber(state, n);
}

// The PDF of a report against its workbook, timed in turn in each
// iteration so that both see the same machine: "workbook_ms" is the build and
// save of the workbook, "pdf_ms" the printing of the same report, once built,
// into a PDF (its build is not counted), "pdf_per_workbook" their ratio.
void BM_PdfAgainstWorkbook(benchmark::State &state)
{
    const int n = static_cast<int>(state.range(1));
    const Study &study = StudyOf(n);
    const QString path = study.file("KVFiles/ASCII/report.xlsx");
    const QString pdf = study.file("pages.pdf");
    double workbookSeconds = 0, pdfSeconds = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        kv::xl::ReportWorkbook saved, printed;
        const auto t0 = Clock::now();
        if (!Build(KindOf(state), saved))
            state.SkipWithError(saved.error().toStdString().c_str());
        if (const kv::IoStatus o = kv::SaveReport(saved, path); !o)
            state.SkipWithError(o.message.toStdString().c_str());
        const auto t1 = Clock::now();
        if (!Build(KindOf(state), printed)) // the same report, not timed
            state.SkipWithError(printed.error().toStdString().c_str());
        const auto t2 = Clock::now();
        if (const kv::IoStatus o =
                kv::xl::PrintSheetToPdf(printed.workbook(), printed.activeSheetIndex(), pdf);
            !o)
            state.SkipWithError(o.message.toStdString().c_str());
        const auto t3 = Clock::now();
        workbookSeconds += std::chrono::duration<double>(t1 - t0).count();
        pdfSeconds += std::chrono::duration<double>(t3 - t2).count();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["workbook_ms"] = 1000 * workbookSeconds / runs;
    state.counters["pdf_ms"] = 1000 * pdfSeconds / runs;
    state.counters["pdf_per_workbook"] = pdfSeconds / workbookSeconds;
}

// A program folder as shipped holding a generated study of `n` chambers,
// calculated by kv-calc: the study a user runs kv-report on.
QString CalculatedStudy(int n)
{
    static QTemporaryDir dir;
    static int made = -1;
    const QString folder = dir.filePath(QStringLiteral("study"));
    if (made != n) {
        QDir(folder).removeRecursively();
        kv::bench::MakeStudy(QStringLiteral(KV_BIN_DIR), folder, n);
        kv::bench::TimeSpawned(QStringLiteral(KV_CALC_PROGRAM), {folder});
        made = n;
    }
    return folder;
}

// Another build's kv-report (`--against BIN`), timed beside this build's in
// the same iterations: a change's before and after at one load.
QString &AgainstProgram()
{
    static QString program;
    return program;
}

// The medians of one program's runs: the workbook alone and with its PDF.
struct RunCosts
{
    std::vector<double> workbook, withPdf, workbookCpu, withPdfCpu;

    void add(const QString &program, const QStringList &args, const QStringList &pdfArgs)
    {
        const kv::bench::ProcessCost w = kv::bench::TimeSpawnedCost(program, args);
        const kv::bench::ProcessCost p = kv::bench::TimeSpawnedCost(program, args + pdfArgs);
        workbook.push_back(w.wallMs);
        workbookCpu.push_back(w.cpuMs);
        withPdf.push_back(p.wallMs);
        withPdfCpu.push_back(p.cpuMs);
    }
    void report(benchmark::State &state, const std::string &prefix) const
    {
        const double w = kv::bench::Median(workbook), p = kv::bench::Median(withPdf);
        const double wc = kv::bench::Median(workbookCpu), pc = kv::bench::Median(withPdfCpu);
        state.counters[prefix + "workbook_run_ms"] = w;
        state.counters[prefix + "pdf_run_ms"] = p;
        state.counters[prefix + "workbook_cpu_ms"] = wc;
        state.counters[prefix + "pdf_cpu_ms"] = pc;
        state.counters[prefix + "pdf_per_workbook_wall"] = p / w;
        state.counters[prefix + "pdf_per_workbook_cpu"] = pc / wc;
    }
};

// What the PDF costs the user of kv-report: the whole process of `kv-report
// FOLDER KIND OUT.xlsx --pdf OUT.pdf` (its start, the application that
// paints, the fonts, the pages and the workbook) against the whole process
// for the workbook alone, in turn in each iteration, for every kind that
// prints over the study. Both by the wall clock and by the processor time
// the runs spend (a second core free for the workbook's thread shortens the
// first, never the second): "workbook_run_ms" / "pdf_run_ms" and
// "workbook_cpu_ms" / "pdf_cpu_ms" are their medians, "pdf_per_workbook_wall"
// and "pdf_per_workbook_cpu" their ratios (the goal: within 3 by both);
// with `--against BIN` the same of BIN as "against_..." beside them.
void BM_PdfRunAgainstWorkbookRun(benchmark::State &state)
{
    const int n = static_cast<int>(state.range(1));
    const QString folder = CalculatedStudy(n);
    QString kind;
    switch (KindOf(state)) {
    case kv::ReportKind::Results:
        kind = QStringLiteral("results");
        break;
    case kv::ReportKind::Summary:
        kind = QStringLiteral("summary");
        break;
    case kv::ReportKind::Data:
        kind = QStringLiteral("data");
        break;
    default:
        kind = QStringLiteral("sheet24");
        break;
    }
    const QString out = folder + QStringLiteral("/report.xlsx");
    const QString pdf = folder + QStringLiteral("/report.pdf");
    const QStringList args{folder, kind, out};
    const QStringList pdfArgs{QStringLiteral("--pdf"), pdf};
    const QString program = QStringLiteral(KV_REPORT_PROGRAM);
    const QString &against = AgainstProgram();
    RunCosts ours, theirs;
    bool oursFirst = true;
    for (auto _ : state) {
        // With another build beside, the two take turns at going first.
        if (oursFirst || against.isEmpty())
            ours.add(program, args, pdfArgs);
        if (!against.isEmpty())
            theirs.add(against, args, pdfArgs);
        if (!oursFirst && !against.isEmpty())
            ours.add(program, args, pdfArgs);
        oursFirst = !oursFirst;
    }
    ours.report(state, "");
    if (!against.isEmpty())
        theirs.report(state, "against_");
    state.counters["load"] = kv::bench::Load();
}

void Sizes(benchmark::internal::Benchmark *b)
{
    for (kv::ReportKind kind :
         {kv::ReportKind::Results, kv::ReportKind::Summary, kv::ReportKind::Data})
        for (int n : {10, 100, 1000})
            b->Args({static_cast<int>(kind), n});
    // The more-than-24-hours sheet is of one chamber, whatever the study.
    b->Args({static_cast<int>(kv::ReportKind::Sheet24), 10});
    b->ArgNames({"kind", "chambers"});
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_BuildReport)->Apply(Sizes);
BENCHMARK(BM_BuildAndSaveReport)->Apply(Sizes);
BENCHMARK(BM_RenderPages)->Apply(Sizes);
BENCHMARK(BM_PdfAgainstWorkbook)
    ->ArgsProduct({{static_cast<int>(kv::ReportKind::Results),
                    static_cast<int>(kv::ReportKind::Data)},
                   {1000}})
    ->ArgNames({"kind", "chambers"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_PdfRunAgainstWorkbookRun)
    ->ArgsProduct(
        {{static_cast<int>(kv::ReportKind::Results), static_cast<int>(kv::ReportKind::Summary),
          static_cast<int>(kv::ReportKind::Data), static_cast<int>(kv::ReportKind::Sheet24)},
         {1000}})
    ->ArgNames({"kind", "chambers"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(9);

} // namespace

int main(int argc, char **argv)
{
    // Rendering needs fonts, not a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // `--against BIN`: another build's kv-report timed beside this one's.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--against") == 0) {
            AgainstProgram() = QFile::decodeName(argv[i + 1]);
            for (int j = i; j + 2 <= argc; ++j)
                argv[j] = argv[j + 2];
            argc -= 2;
            break;
        }
    QApplication app(argc, argv);
    kv::SetSignsFromLocale();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
