/*
 * Writes the figures of a statistics report into an opened template workbook and readies that
 * workbook for saving. FillStatsWorkbook puts the same header cells on both template sheets, then
 * pastes a template row for each chamber and one for the totals and writes the values over them.
 * PrepareStatsWorkbookForSave must run after it, because the filling still copies from the sheet
 * that the preparation deletes. The cell calls are not checked one by one: the workbook's ok() at
 * the end tells whether they worked. The path helpers find a template and refuse save targets with
 * a reserved name.
 */
#include "main/print/reports/stats_report_build.h"

#include "common/paths.h"
#include "common/program_folder.h"

#include <QFileInfo>

#include <cmath>

namespace kv {

namespace {

constexpr int kLastColumn = 15;
const QString kReportSheet = QStringLiteral("Sheet1");
const QString kTemplateSheet = QStringLiteral("Sheet2");

// Rounded as the total's text reads back into a Single.
float RoundedTotal(float v)
{
    return static_cast<float>(RoundPerSize(static_cast<double>(v)));
}

// The template shows two decimals, which in kW and RT leave a load per m² or
// per m³ at 0.00 to 0.04: the cell gets the decimals that keep three
// significant figures of its value.
void FormatPerSize(xl::ReportWorkbook &book, int row, int col, double value)
{
    // Works on the active sheet and on the style the cell has now, so it must run after the sheet
    // is activated and the template row is pasted.
    if (!book.ok())
        return;
    xl::Workbook &wb = book.workbook();
    xl::Sheet &sheet = wb.sheet(wb.activeSheet());
    xl::CellStyle style = wb.style(sheet.styleAt(row, col));
    // Only the number format changes in this copy of the cell's style; it is added as a style of
    // its own, so cells sharing the old one keep it. Three decimals give "#,##0.000".
    style.numberFormat =
        QStringLiteral("#,##0.") + QString(PerSizeDecimals(value), QLatin1Char('0'));
    sheet.setStyle(row, col, wb.addStyle(style));
}

bool SameFolder(const QString &a, const QString &b)
{
    // The canonical path is empty for a folder that does not exist, so two missing folders do not
    // count as the same one.
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    return !ca.isEmpty() && ca == cb;
}

} // namespace

QString ReportTemplatePath(const QString &name)
{
    return SlashPath(ProgramFolder()) + name;
}

bool IsRefusedReportTarget(const QString &path, const QString &templateName)
{
    const QFileInfo target(path);
    if (target.fileName().compare(templateName, Qt::CaseInsensitive) == 0)
        return true;
    return SameFolder(target.absolutePath(), ProgramFolder()) &&
           IsProgramFileName(target.fileName());
}

bool FillStatsWorkbook(xl::ReportWorkbook &book, const StatsReportData &d,
                       const QString &managerName, const ReportProgress &progress)
{
    for (const QString &sheet : {kReportSheet, kTemplateSheet}) {
        book.activate(sheet);
        book.setValue(1, 1, d.project);
        book.setValue(2, 4, int(d.hours));
        book.setValue(2, 8, managerName.trimmed());
        if (d.headers.known()) {
            book.setValue(6, 11, d.headers.load24h);
            book.setValue(6, 13, d.headers.hourly);
            book.setValue(6, 14, d.headers.perM2);
            book.setValue(6, 15, d.headers.perM3);
        }
    }
    // The header loop ends with Sheet2 active and the cell calls below name no sheet, so Sheet1
    // has to be activated again.
    book.activate(kReportSheet);
    // The row is raised before it is used: three chambers fill rows 7 to 9, the totals go to row
    // 10 and the page break to row 11.
    int row = 6;
    for (const StatsReportRow &r : d.rows) {
        if (progress)
            progress(r.number);
        ++row;
        // The paste comes before the values, which would otherwise be covered by the template's
        // cells.
        book.copy(kTemplateSheet, {1, 1, 1, kLastColumn});
        book.paste(row, 1);
        book.setValue(row, 1, QString::number(r.number));
        book.setValue(row, 2, r.name);
        book.setSingle(row, 3, r.area);
        book.setSingle(row, 4, r.height);
        book.setSingle(row, 5, r.volume);
        book.setSingle(row, 6, r.temperature);
        book.setValue(row, 7, r.product);
        book.setSingle(row, 8, r.dailyKg);
        book.setSingle(row, 9, r.enteringTemp);
        book.setSingle(row, 10, r.coolingTime);
        if (std::isfinite(r.load24h))
            book.setValue(row, 11, r.load24h);
        book.setValue(row, 12, r.safetyFactor);
        // A figure without a value leaves its cell empty.
        if (r.hourly)
            book.setValue(row, 13, *r.hourly);
        if (r.perM2) {
            book.setValue(row, 14, *r.perM2);
            FormatPerSize(book, row, 14, *r.perM2);
        }
        if (r.perM3) {
            book.setValue(row, 15, *r.perM3);
            FormatPerSize(book, row, 15, *r.perM3);
        }
    }
    ++row;
    book.copy(kTemplateSheet, {3, 1, 3, kLastColumn});
    book.paste(row, 1);
    book.addPageBreak(row + 1);

    const StatsTotals &t = d.totals;
    if (std::isfinite(t.totalArea))
        book.setValue(row, 3, t.totalArea);
    if (std::isfinite(t.totalVolume))
        book.setValue(row, 5, t.totalVolume);
    book.setValue(row, 11, GroupedText(t.total24h, 1));
    book.setValue(row, 13, t.hourlyTotal ? GroupedText(*t.hourlyTotal, 1) : QString());
    if (t.loadPerM2) {
        // The rounded figure goes both into the cell and into the choice of decimals, so that the
        // format fits the number shown.
        book.setSingle(row, 14, RoundedTotal(*t.loadPerM2));
        FormatPerSize(book, row, 14, RoundedTotal(*t.loadPerM2));
    }
    if (t.loadPerM3) {
        book.setSingle(row, 15, RoundedTotal(*t.loadPerM3));
        FormatPerSize(book, row, 15, RoundedTotal(*t.loadPerM3));
    }
    return book.ok();
}

bool PrepareStatsWorkbookForSave(xl::ReportWorkbook &book)
{
    // From here on the report sheet answers only to its new name, which is why the activation
    // below uses that one.
    book.renameSheet(kReportSheet, kStatsReportSheetName);
    book.deleteSheet(kTemplateSheet);
    book.deleteSheet(QStringLiteral("Sheet3"));
    book.activate(kStatsReportSheetName);
    return book.ok();
}

} // namespace kv
