#include "tools/kv-report/stats_kinds.h"

#include "common/file_io.h"
#include "common/file_set.h"
#include "main/print/reports/report_build.h"
#include "main/print/reports/stats_report_build.h"
#include "main/print/reports/sums_report_build.h"
#include "main/records/working_files.h"
#include "main/stats/group_sums.h"
#include "main/stats/stats_files.h"
#include "main/stats/stats_report_data.h"
#include "platform/settings.h"
#include "platform/workbook/print/sheet_printing.h"
#include "tools/kv-report/calculated.h"

#include <QDir>

#include <cstdio>

namespace kv {

namespace {

// The statistics' own unit words.
QString StatsUnitWord(LoadUnit unit)
{
    switch (unit) {
    case LoadUnit::Kw:
        return kStatsKw;
    case LoadUnit::KcalH:
        return kStatsKcalH;
    case LoadUnit::RT:
        return kStatsRT;
    case LoadUnit::BtuH:
        return kStatsBtuH;
    case LoadUnit::Watts:
        break;
    }
    return kStatsWatts;
}

} // namespace

QString MakeStatsKindReport(bool stats, LoadUnit unit, const UnitFlags &flags, const QString &out,
                            const QString &pdf)
{
    const QString templateName = stats ? kStatsTemplateName : kSumsTemplateName;
    xl::ReportWorkbook book;
    if (!book.openTemplate(ReportTemplatePath(templateName), TemplatePassword()))
        return book.error();

    int chambers = 0;
    if (stats) {
        // The statistics' copies go into a scratch folder of the tool's own
        // (a statistics form open on the program folder keeps its files
        // there), which a later start removes when a kill left it.
        const ScratchFolder scratch;
        if (!scratch.isValid())
            return QStringLiteral("no folder for the statistics files can be made in %1: %2")
                .arg(QDir::toNativeSeparators(QDir::tempPath()), scratch.errorString());
        IoStatus s = MakeStatsCopies(scratch.path());
        if (s)
            s = ChangeToWatts(scratch.path());
        if (!s)
            return s.message;
        Stats().g_StatsUnit = StatsUnitWord(unit);
        if (const std::optional<BadLoad> bad = FindBadStatsLoad(scratch.path()))
            return RefusedLoadText(*bad);
        const StatsReportData data = CollectStatsReport(scratch.path());
        chambers = int(data.rows.size());
        FillStatsWorkbook(book, data, ReportManagerName());
    } else {
        QList<int> all;
        const int n = CountChambers();
        for (int k = 1; k <= n; ++k)
            all.append(k);
        const Result<QList<ChamberLoads>> loads = ReadStudyLoads();
        if (!loads)
            return loads.message();
        if (const std::optional<BadLoad> bad =
                FindBadSumLoad(*loads, all, SumReportUnitFor(flags).factor))
            return RefusedLoadText(*bad);
        // As the group sums form gives them when it opens.
        const SumReportData data =
            CollectSumReport(*loads, all, flags, kSumStartPercent, kSumStartHours,
                             kSumStartConcurrency, ReportManagerName());
        chambers = int(data.lines.size());
        FillGroupSumsWorkbook(book, data);
    }
    if (!book.ok())
        return book.error();

    // The printed pages and the workbook are put in place together.
    QByteArray pages;
    if (!pdf.isEmpty()) {
        const Result<QByteArray> printed =
            xl::SheetPdfBytes(book.workbook(), book.activeSheetIndex(), pdf);
        if (!printed)
            return printed.message();
        pages = *printed;
    }
    if (stats)
        PrepareStatsWorkbookForSave(book);
    else
        book.protect(QString());
    // What a killed save left in the output folder is finished or undone
    // first, with or without the pages, as for every other report.
    IoStatus beside;
    const IoStatus saved = pdf.isEmpty() ? SaveReport(book, out, false, &beside)
                                         : SaveReportWithPdf(book, out, pdf, pages, false, &beside);
    for (const QString &line : NotesLines(UntoldNotes(beside.notes, saved.notes)))
        std::fprintf(stderr, "kv-report: %s\n", line.toUtf8().constData());
    if (!saved)
        return saved.message;
    if (stats)
        std::printf("stats: %d chambers, %s\n", chambers, qPrintable(UnitWord(unit)));
    else
        std::printf("sums: %d chambers, %s, %d %% increment, %d running hours, %d %% "
                    "concurrency\n",
                    chambers, qPrintable(UnitWord(unit)), kSumStartPercent, kSumStartHours,
                    kSumStartConcurrency);
    return {};
}

} // namespace kv
