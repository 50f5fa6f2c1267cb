#pragma once

#include "main/calc/load_units.h"
#include "main/calc/printable_load.h"
#include "main/print/reports/report_kinds.h"
#include "main/records/chamber_record.h"
#include "main/records/companion_records.h"
#include "platform/workbook/report_workbook.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace kv {

// What the three chamber reports are made from: the chambers chosen for
// printing in print order (the records of "PRNFILE.TMP"), the packaging
// records of the study (those of "PROSYSK.TMP", nullopt when it does not
// exist), the project manager and the unit flags.
struct ReportInput
{
    QList<ChamberRecord> chambers;
    std::optional<QList<PackagingRecord>> packaging;
    // The surroundings records of the study (the data report prints the mean
    // and the forced k); empty without the file.
    QList<AirTempsRecord> air;
    QString managerName;
    UnitFlags units;

    // The packaging of a chamber, by its record number in the study (a
    // number past the end of the file reads as an empty record); nullopt
    // without packaging file.
    std::optional<PackagingRecord> packagingOf(int recordNumber) const;
    // The surroundings of a chamber by its record number; nullopt past the
    // end of the file.
    std::optional<AirTempsRecord> airOf(int recordNumber) const;
};

// Called with the number of chambers filled so far, once per chamber.
using ReportStep = std::function<void(int done)>;

// Fill the template opened in `book` ("Sheet1" active, "Sheet2" holding the
// empty page block) with one report. False when a call on the workbook
// failed; book.error() then says why.
bool FillResultsReport(xl::ReportWorkbook &book, const ReportInput &in,
                       const ReportStep &step = {});
bool FillSummaryReport(xl::ReportWorkbook &book, const ReportInput &in,
                       const ReportStep &step = {});
bool FillDataReport(xl::ReportWorkbook &book, const ReportInput &in, const ReportStep &step = {});
bool FillChamberReport(ReportKind kind, xl::ReportWorkbook &book, const ReportInput &in,
                       const ReportStep &step = {});

// "Project Manager : " and the trimmed name, the first line of every page.
QString ManagerLine(const QString &managerName);

// The chamber lines of the summary on a page.
inline constexpr int kSummaryLinesPerPage = 29;

// The most chambers a saved workbook of the report holds. A sheet of the
// file holds at most xl::kMostPageBreaks page breaks, one between each two
// printed pages: the results and the chamber data give each chamber a page
// of its own (1,024 chambers), the summary 29 chambers a page (29,696).
// Nullopt for the more-than-24-hours sheet, one page of one chamber.
// Previewing and printing paint the pages themselves and hold any number.
std::optional<int> MostChambersSaved(ReportKind kind);

} // namespace kv
