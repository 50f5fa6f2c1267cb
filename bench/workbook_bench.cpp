// Cost of reading workbooks the .xlsx reader meets at its limits: a file
// within them with many column ranges and merges, and crafted files past
// them, which it refuses. The figures are ratios against work measured in
// the same run, as the machine's speed varies:
// - BM_ReadManyRangesAndMerges: the read against a plain pass of an XML
//   reader over the same sheet ("read_per_xml_pass");
// - BM_RefuseCraftedWorkbook: the refusal against a read of the largest
//   shipped template ("per_template_read"); each file passes one limit far,
//   which the reader checks as it reads;
// - BM_RefuseOversizedTemplate: the same for a file larger than any
//   archive the reader takes, which it refuses before it reads it.

#include "platform/workbook/xlsx_reader.h"
#include "tests/workbook/workbook_fixture.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(const std::function<void()> &work)
{
    const auto t0 = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// 16,384 column ranges over all columns and 60,000 merges: the most ranges
// and near the most merges the reader takes.
QByteArray ManyRangesSheet()
{
    QByteArray cols = "<cols>";
    for (int i = 1; i <= kv::xl::MaxColumns; ++i)
        cols += "<col min=\"1\" max=\"16384\" width=\"" + QByteArray::number(i % 200 + 1) +
                "\" customWidth=\"1\"/>";
    cols += "</cols>";
    QByteArray merges = "<mergeCells>";
    for (int i = 0; i < 60000; ++i) {
        const int band = i / 100, k = i % 100, top = 1 + 3 * band;
        merges += "<mergeCell ref=\"" +
                  kv::xl::RangeName({top, 1 + 2 * k, top + 1 + k % 2, 2 + 2 * k}).toLatin1() +
                  "\"/>";
    }
    return cols + "<sheetData/>" + merges + "</mergeCells>";
}

void BM_ReadManyRangesAndMerges(benchmark::State &state)
{
    const QByteArray sheet = ManyRangesSheet();
    const QByteArray bytes = kv::xl::test::HandMadeXlsx(sheet);
    double read = 0, pass = 0;
    for (auto _ : state) {
        read += Seconds([&] {
            if (!kv::xl::ReadXlsxBytes(bytes, QStringLiteral("ranges")))
                state.SkipWithError("the workbook did not read");
        });
        pass += Seconds([&] {
            QXmlStreamReader x("<worksheet>" + sheet + "</worksheet>");
            while (!x.atEnd())
                x.readNext();
            benchmark::DoNotOptimize(x.characterOffset());
        });
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["read_ms"] = 1000 * read / runs;
    state.counters["read_per_xml_pass"] = read / pass;
}

struct Crafted
{
    const char *what;
    QByteArray bytes;
};

const std::vector<Crafted> &CraftedFiles()
{
    static const std::vector<Crafted> files = [] {
        using kv::xl::test::HandMadeXlsx;
        using kv::xl::test::Repeated;
        const QByteArray cells = "<row>" + Repeated("<c><v>1</v></c>", 10000) + "</row>";
        const QByteArray nested =
            QByteArray("<a>").repeated(1'000'000) + QByteArray("</a>").repeated(1'000'000);
        const QByteArray deeper =
            QByteArray("<a>").repeated(8'000'000) + QByteArray("</a>").repeated(8'000'000);
        const QByteArray fiveSheets =
            "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
            "<sheets>" +
            Repeated("<sheet name=\"S%1\" sheetId=\"%1\" r:id=\"rId1\"/>", 5) +
            "</sheets></workbook>";
        return std::vector<Crafted>{
            {"two million cells",
             HandMadeXlsx("<sheetData>" + cells.repeated(200) + "</sheetData>")},
            {"a million rows",
             HandMadeXlsx("<sheetData>" + Repeated("<row r=\"%1\"/>", 1000000) + "</sheetData>")},
            {"a 40,000,000-digit number",
             HandMadeXlsx("<sheetData><row r=\"1\"><c r=\"A1\"><v>" + QByteArray(40'000'000, '7') +
                          "</v></c></row></sheetData>")},
            {"a hash of ten million rounds",
             HandMadeXlsx("<sheetData/><sheetProtection sheet=\"1\" algorithmName=\"SHA-512\" "
                          "hashValue=\"AAAA\" saltValue=\"AAAA\" spinCount=\"10000000\"/>")},
            {"a 60 MiB part for five sheets",
             HandMadeXlsx(QByteArray(60 * 1024 * 1024, ' ') + "<sheetData/>", {}, {}, fiveSheets)},
            {"a 50 MB shared text",
             HandMadeXlsx("<sheetData/>",
                          "<sst><si><t>" + QByteArray(50'000'000, 'x') + "</t></si></sst>")},
            {"a 50 MB inline text",
             HandMadeXlsx("<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" +
                          QByteArray(50'000'000, 'x') + "</t></is></c></row></sheetData>")},
            {"a million shared texts",
             HandMadeXlsx("<sheetData/>",
                          "<sst>" + Repeated("<si><t>%1</t></si>", 1000000) + "</sst>")},
            {"a million nested elements", HandMadeXlsx("<sheetData/>" + nested)},
            {"eight million nested elements", HandMadeXlsx("<sheetData/>" + deeper)},
        };
    }();
    return files;
}

QByteArray LargestTemplate()
{
    QFile f(QStringLiteral(KV_BIN_DIR "/KVMINO_D.xlsx"));
    if (!f.open(QIODevice::ReadOnly))
        std::abort();
    return f.readAll();
}

// Times `refuse` (true when the file was refused, as it must be) against a
// read of the largest shipped template, each run.
void TimeRefusal(benchmark::State &state, const std::function<bool()> &refuse)
{
    const QByteArray shipped = LargestTemplate();
    double refusing = 0, read = 0;
    for (auto _ : state) {
        refusing += Seconds([&] {
            if (!refuse())
                state.SkipWithError("the file was read");
        });
        read += Seconds([&] {
            if (!kv::xl::ReadXlsxBytes(shipped, QStringLiteral("KVMINO_D.xlsx")))
                state.SkipWithError("the template did not read");
        });
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["refuse_ms"] = 1000 * refusing / runs;
    state.counters["per_template_read"] = refusing / read;
}

void BM_RefuseCraftedWorkbook(benchmark::State &state)
{
    const Crafted &c = CraftedFiles()[static_cast<size_t>(state.range(0))];
    state.SetLabel(c.what);
    TimeRefusal(state, [&] { return !kv::xl::ReadXlsxBytes(c.bytes, QStringLiteral("crafted")); });
}

// A template of 3 GiB (sparse: it takes no room on the disk) is refused
// for its size, against a read of the largest shipped template.
void BM_RefuseOversizedTemplate(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Kelvara_RS.xlsx"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || !f.resize(3LL * 1024 * 1024 * 1024))
        std::abort();
    f.close();
    TimeRefusal(state, [&] { return !kv::xl::ReadXlsx(path); });
}

BENCHMARK(BM_ReadManyRangesAndMerges)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefuseCraftedWorkbook)
    ->DenseRange(0, 9)
    ->ArgName("file")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefuseOversizedTemplate)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
