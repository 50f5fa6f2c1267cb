#pragma once

#include "common/file_io.h"
#include "main/print/reports/chamber_reports.h"
#include "main/print/reports/report_kinds.h"
#include "main/print/reports/sheet24_report.h"
#include "platform/workbook/report_workbook.h"

#include <QList>
#include <QString>

#include <functional>

namespace kv {

// The print working file: the chambers chosen in the print dialog, as
// records of "DATARES.TMP", in print order.
inline const QString kPrintFileName = QStringLiteral("PRNFILE.TMP");
QString PrintFilePath();
// Deletes it in the file layer (see RemoveWorkingFiles; a missing file is no
// error).
IoStatus RemovePrintFile();

// The chamber reports' input from the working files: the records of
// "PRNFILE.TMP" (whole records only), "PROSYSK.TMP" and "AIRTEMPS.TMP"; why
// one that is there cannot be read (never taken for no records).
Result<ReportInput> ReadPrintInput(const QString &managerName, const UnitFlags &units);
// The same over every chamber of "DATARES.TMP", as if all were chosen.
Result<ReportInput> ReadStudyInput(const QString &managerName, const UnitFlags &units);
// The more-than-24-hours sheet's records of chamber n from the working
// files; the three form values are left at 0.
Sheet24Input ReadSheet24Input(int n, const QString &managerName, const QString &studyPath);

// The manager name stored with the study (the first chamber's), "" for a
// study without chambers.
QString StudyManagerName();
// The project manager every report prints, the forms' and the tools' alike:
// once a name is confirmed in the project-manager list, that name, whole
// (the study keeps only 51 characters of it); until then the one stored with
// the study open now (StudyManagerName).
QString ReportManagerName();

enum class TemplateProblem { None, Missing, Unreadable };

// Opens the report's template with the template password.
TemplateProblem OpenReportTemplate(ReportKind kind, const QString &password,
                                   xl::ReportWorkbook &book);

// Fills an opened template; false with book.error() when a call failed.
bool FillReport(ReportKind kind, xl::ReportWorkbook &book, const ReportInput &chambers,
                const Sheet24Input &sheet, const ReportStep &step = {});

// Saves a report: its folder is made when missing, every sheet is protected
// without a password (unless `protectSheet` is false), the printed one
// staying active, and the file is replaced whole or not at all (an older
// report survives a failed save). What a killed save left in the folder is
// finished or undone first; `swept` (when given) gets what of it could not
// be, or was removed as a power cut left it, as SweepFolder tells it (the
// save goes on beside a journal that stays): tell it with SweepText.
IoStatus SaveReport(xl::ReportWorkbook &book, const QString &path, bool protectSheet = true,
                    IoStatus *swept = nullptr);
// The same, together with the report's printed pages `pdf` (the bytes of a
// PDF file) at `pdfPath`: when the two share their folder and their name
// (less the extensions ".xlsx" and ".pdf") they are replaced as one file
// set, whose journal is FilesJournalName of that name (so that a start's
// sweep of the folder finishes or undoes a save that was killed): after a
// failure, or a kill at any moment, both are old or both new (the next save
// under the same names finishes or undoes the one that was killed, before it
// begins). Otherwise each is replaced whole, the PDF first. `swept` as for SaveReport, over both
// folders.
IoStatus SaveReportWithPdf(xl::ReportWorkbook &book, const QString &path, const QString &pdfPath,
                           const QByteArray &pdf, bool protectSheet = true,
                           IoStatus *swept = nullptr);
// The same with the pages painted by `paint` (the bytes of a PDF file, or
// why none) once the folders are swept and the sheets protected; with
// `paintBeside` the workbook's file is written on a thread of its own
// meanwhile (`paint` must then only read the book). Nothing is saved when
// either fails.
IoStatus SaveReportWithPaintedPdf(xl::ReportWorkbook &book, const QString &path,
                                  const QString &pdfPath,
                                  const std::function<Result<QByteArray>()> &paint,
                                  bool protectSheet = true, IoStatus *swept = nullptr,
                                  bool paintBeside = true);

} // namespace kv
