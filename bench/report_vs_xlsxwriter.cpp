// The reports against the least a program writing their workbooks has to
// do: `kv-report KIND` over a calculated generated study against
// xlsx_cells_writer, a minimal libxlsxwriter program that writes the same
// cells. Once for each kind and size, the report is built here as kv-report
// builds it (the same template, study input, unit and builder, every sheet
// protected as a save protects them) and the workbook's cells (values and
// styles), columns, rows, merges, page breaks, page setup and protection
// are listed in a text file; the writer reads that list and writes them, as
// kv-report reads the study's files and writes its report. Both are timed as whole processes, and
// beyond their own start: a program's start is its whole process over a command line it refuses at
// once (no argument: its usage). Each process is timed by the wall clock from its launch to its end
// and by the processor time it spent (user and system, every thread, from the rusage of it once
// waited for): what a user pays, whether or not a second core is free.
//
//   report_vs_xlsxwriter [RUNS] [CHAMBERS ...]      (5 runs; 100 1000 5000 20000)
//
// It prints for each size and kind, on one line, the medians, the ratio of
// the whole processes and the ratio beyond the starts, each by the wall
// clock with the processor time's beside it; a kind kv-report refuses for a
// size is told so, with kv-report's reason.

#include "common/number_text.h"
#include "common/program_folder.h"
#include "editors/defaults/files/defaults_files.h"
#include "main/calc/load_units.h"
#include "main/print/reports/report_build.h"
#include "platform/settings.h"
#include "platform/workbook/report_workbook.h"
#include "platform/workbook/workbook.h"

#include "bench/process_bench.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <optional>
#include <vector>

using namespace kv::bench;

namespace {

QString escaped(QString text)
{
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    text.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    return text;
}

QString hex(kv::xl::Colour c)
{
    return QString::number(c, 16);
}

QString number(double v)
{
    return QString::number(v, 'g', 17);
}

// The list xlsx_cells_writer reads (its format is in xlsx_cells_writer.c).
void writeCells(const kv::xl::Workbook &book, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        Fail(QStringLiteral("cannot write %1").arg(path));
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    const QChar t = QLatin1Char('\t');
    for (int i = 0; i < book.styles().count(); ++i) {
        const kv::xl::CellStyle &s = book.style(i);
        out << 'F' << t << escaped(s.fontName) << t << number(s.fontSize) << t << int(s.bold) << t
            << int(s.italic) << t << int(s.underline) << t << hex(s.fontColour) << t << hex(s.fill);
        for (const kv::xl::BorderEdge &e : {s.left, s.right, s.top, s.bottom})
            out << t << int(e.style) << t << hex(e.colour);
        out << t << int(s.hAlign) << t << int(s.vAlign) << t << int(s.wrap) << t << s.indent << t
            << int(s.locked) << t << escaped(s.numberFormat) << '\n';
    }
    for (int i = 0; i < book.sheetCount(); ++i) {
        const kv::xl::Sheet &sheet = book.sheet(i);
        out << 'S' << t << escaped(sheet.name()) << t << int(sheet.hidden()) << '\n';
        out << 'D' << t << number(sheet.defaultRowHeight()) << '\n';
        for (const auto &[first, range] : sheet.columnRanges())
            out << 'C' << t << range.first << t << range.last << t << number(range.info.width) << t
                << int(range.info.hidden) << t << range.info.style << '\n';
        for (const auto &[row, info] : sheet.rows())
            out << 'R' << t << row << t
                << number(info.height > 0 ? info.height : sheet.defaultRowHeight()) << t
                << int(info.hidden) << t << info.style << '\n';
        for (const kv::xl::CellRange &m : sheet.merges())
            out << 'M' << t << m.top << t << m.left << t << m.bottom << t << m.right << '\n';
        for (const int row : sheet.rowBreaks())
            out << 'B' << t << row << '\n';
        const kv::xl::PageSetup &p = sheet.pageSetup();
        const kv::xl::CellRange area = p.printArea.value_or(kv::xl::CellRange{0, 0, 0, 0});
        out << 'P' << t << int(p.orientation == kv::xl::Orientation::Landscape) << t << p.paperSize
            << t << number(p.marginLeft) << t << number(p.marginRight) << t << number(p.marginTop)
            << t << number(p.marginBottom) << t << number(p.marginHeader) << t
            << number(p.marginFooter) << t << p.scale << t << int(p.fitToPage) << t << p.fitWidth
            << t << p.fitHeight << t << int(p.centerHorizontally) << t << int(p.centerVertically)
            << t << int(p.printGridLines) << t << area.top << t << area.left << t << area.bottom
            << t << area.right << t << p.repeatFirstRow << t << p.repeatLastRow << t
            << escaped(p.header) << t << escaped(p.footer) << '\n';
        if (sheet.protection().enabled)
            out << 'X' << '\n';
        for (const auto &[at, cell] : sheet.cells()) {
            if (const auto *text = std::get_if<QString>(&cell.value))
                out << 'T' << t << at.first << t << at.second << t << cell.style << t
                    << escaped(*text) << '\n';
            else if (const auto *value = std::get_if<double>(&cell.value))
                out << 'N' << t << at.first << t << at.second << t << cell.style << t
                    << number(*value) << '\n';
            else
                out << 'E' << t << at.first << t << at.second << t << cell.style << '\n';
        }
    }
    out.flush();
    if (file.error() != QFile::NoError)
        Fail(QStringLiteral("cannot write %1").arg(path));
}

// Every sheet protected without a password, as a save protects them: the
// printed one, which stays active, and the page block its pages come from.
bool protectEverySheet(kv::xl::ReportWorkbook &book)
{
    const QString printed = book.activeSheetName();
    for (int i = 0; i < book.workbook().sheetCount(); ++i) {
        const kv::xl::Sheet &sheet = book.workbook().sheet(i);
        if (sheet.name() != printed && !sheet.protection().enabled &&
            (!book.activate(sheet.name()) || !book.protect(QString())))
            return false;
    }
    return book.activate(printed) && book.protect(QString());
}

// The report of `kind` over the study in `folder`, built as kv-report
// builds it and protected as its save protects it.
kv::xl::Workbook buildReport(const QString &folder, kv::ReportKind kind)
{
    qputenv("KELVARA_HOME", QFile::encodeName(folder));
    kv::ResetProgramFolder();
    kv::SetSignsFromLocale();
    kv::LoadUnit unit = kv::LoadUnit::Kw;
    kv::UnitFromWord(kv::ResultsUnit(kv::ReadUnitWord()), &unit);
    kv::UnitFlags flags;
    switch (unit) {
    case kv::LoadUnit::KcalH:
        flags.KcalH = -1;
        break;
    case kv::LoadUnit::Watts:
        flags.Watts = -1;
        break;
    case kv::LoadUnit::Kw:
        flags.Kw = -1;
        break;
    case kv::LoadUnit::RT:
        flags.RT = -1;
        break;
    case kv::LoadUnit::BtuH:
        flags.BtuH = -1;
        break;
    }
    kv::xl::ReportWorkbook book;
    if (kv::OpenReportTemplate(kind, kv::TemplatePassword(), book) != kv::TemplateProblem::None)
        Fail(QStringLiteral("no template: %1").arg(book.error()));
    const kv::Result<kv::ReportInput> chambers = kv::ReadStudyInput(kv::ReportManagerName(), flags);
    if (!chambers)
        Fail(QStringLiteral("the study cannot be read: %1").arg(chambers.message()));
    if (!kv::FillReport(kind, book, *chambers, kv::Sheet24Input{}) || !protectEverySheet(book))
        Fail(QStringLiteral("the report was not built: %1").arg(book.error()));
    return book.workbook();
}

// kv-report's first run of a kind: its refusal, or empty when it wrote.
QString firstReport(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(KV_REPORT_PROGRAM), args);
    if (!p.waitForFinished(600000))
        Fail(QStringLiteral("kv-report did not end"));
    if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        return QString();
    const QString why = QString::fromUtf8(p.readAllStandardError()).trimmed();
    return why.isEmpty() ? QStringLiteral("exit %1").arg(p.exitCode()) : why;
}

double kib(const QString &path)
{
    return static_cast<double>(QFileInfo(path).size()) / 1024.0;
}

} // namespace

int main(int argc, char **argv)
{
    kv::bench::BenchName() = "report_vs_xlsxwriter";
    QCoreApplication app(argc, argv);
    int runs = 5;
    std::vector<int> sizes = RunsAndSizes(app.arguments(), runs);
    if (app.arguments().size() < 3)
        sizes = {100, 1000, 5000, 20000};
    const QString report = QStringLiteral(KV_REPORT_PROGRAM);
    const QString writer = QStringLiteral(KV_XLSX_WRITER);

    for (const int n : sizes) {
        QTemporaryDir work;
        const QString study = work.filePath(QStringLiteral("study"));
        MakeStudy(QStringLiteral(KV_BIN_DIR), study, n);
        TimeProcess(QStringLiteral(KV_CALC_PROGRAM), {study});
        const std::pair<QString, kv::ReportKind> kinds[] = {
            {QStringLiteral("results"), kv::ReportKind::Results},
            {QStringLiteral("summary"), kv::ReportKind::Summary},
            {QStringLiteral("data"), kv::ReportKind::Data}};
        for (const auto &[kind, reportKind] : kinds) {
            const QString first = work.filePath(kind + QStringLiteral(".xlsx"));
            const QString refused = firstReport({study, kind, first});
            if (!refused.isEmpty()) {
                std::printf("%d chambers, %s: kv-report refuses it (%s)\n", n, qPrintable(kind),
                            qPrintable(refused));
                std::fflush(stdout);
                continue;
            }
            const QString cells = work.filePath(kind + QStringLiteral(".cells"));
            writeCells(buildReport(study, reportKind), cells);
            const QString ours = work.filePath(kind + QStringLiteral("-kv.xlsx"));
            const QString theirs = work.filePath(kind + QStringLiteral("-lxw.xlsx"));
            CostRuns kv, lxw, kvStart, lxwStart;
            const double loadBefore = Load();
            for (int r = 0; r < runs; ++r) {
                QFile::remove(ours);
                QFile::remove(theirs);
                kv.add(TimeProcessCost(report, {study, kind, ours}));
                lxw.add(TimeProcessCost(writer, {cells, theirs}));
                kvStart.add(TimeProcessRefusedCost(report));
                lxwStart.add(TimeProcessRefusedCost(writer));
            }
            const ProcessCost km = kv.median(), lm = lxw.median(), ksm = kvStart.median(),
                              lsm = lxwStart.median();
            const double k = km.wallMs, l = lm.wallMs, ks = ksm.wallMs, ls = lsm.wallMs;
            const double kc = km.cpuMs, lc = lm.cpuMs, ksc = ksm.cpuMs, lsc = lsm.cpuMs;
            std::printf("%d chambers, %s, %d runs (load %.1f to %.1f; medians): kv-report %.1f ms "
                        "(processor %.1f), its start %.1f ms (processor %.1f); "
                        "libxlsxwriter %.1f ms (processor %.1f), its start %.1f ms (processor "
                        "%.1f); whole processes ratio %.2f (processor %.2f), "
                        "beyond the starts %.1f against %.1f ms (processor %.1f against %.1f), "
                        "ratio %.2f (processor %.2f); workbooks %.0f and %.0f KiB\n",
                        n, qPrintable(kind), runs, loadBefore, Load(), k, kc, ks, ksc, l, lc, ls,
                        lsc, k / l, kc / lc, k - ks, l - ls, kc - ksc, lc - lsc,
                        (k - ks) / (l - ls), (kc - ksc) / (lc - lsc), kib(ours), kib(theirs));
            std::fflush(stdout);
        }
    }
    return 0;
}
