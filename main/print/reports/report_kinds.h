#pragma once

#include "common/file_io.h"
#include "main/calc/load_units.h"
#include "main/state/program_state.h"

#include <QString>

#include <optional>

namespace kv {

// The four reports of the print dialogs, each on its template workbook of the
// program folder.
enum class ReportKind {
    Results, // one page a chamber
    Summary, // 29 chamber lines a page
    Data,    // the input data, one page a chamber
    Sheet24, // the more-than-24-hours sheet of one chamber
};

struct ReportKindInfo
{
    QString templateBase; // "Kelvara_RS": the template is <base>.xlsx
    int blockRows;        // the page block of "Sheet2" (0: the report has none)
    int blockCols;
    double firstRowHeight; // points, the first row of every later page
    QString suffix;        // of a saved workbook: "_R.xlsx"
    QString missingPrompt; // when the template is not there
};

const ReportKindInfo &InfoOf(ReportKind kind);

// Titles of the messages of a report of the print dialogs that fails: a
// template missing, and a report that cannot be printed, shown or saved, by
// what the user asked for (the PrintMode of the program state: Print, Preview
// or Save). No spreadsheet program takes part in a report.
QString MissingTemplateTitle();
QString ReportFailureTitle(PrintMode mode);

// The template of a report in the program folder: <base>.xlsx, else
// <base>.xls, the extension in any letter case; "" when there is none.
// Whatever stands under such a name is found (a folder, a pipe, a link to
// nothing), for the read to tell what it is.
QString FindTemplate(ReportKind kind);

// The folder the reports are saved in: "ASCII" under the studies folder
// (found again in any letter case), ending in "/". Without a studies
// folder setting, the default studies folder of the program folder.
QString ReportsFolder();
// Creates the reports folder (and its parents) when missing; why it cannot
// be made ("The folder ... cannot be created.", with its cause: something
// that is no folder in its place, or a refusal of the system).
IoStatus MakeReportsFolder(const QString &folder);

// The study's file name without folder and its four-character extension;
// a path without folder is used whole, "" for a study never stored.
QString BareStudyNameOf(const QString &studyPath);

// Where a chamber report is saved: `outputFileName` + suffix when it names a
// folder, else the reports folder + (`outputFileName`, or the bare study
// name when it is empty) + suffix.
QString ReportOutputPath(ReportKind kind, const QString &outputFileName, const QString &studyPath);
// The more-than-24-hours sheet: `outputFileName` + suffix when it names a
// folder, else the reports folder + the bare study name + suffix.
QString Sheet24OutputPath(const QString &outputFileName, const QString &studyPath);

// The unit a report writes its loads in: the first flag set in the order
// kcal/h, kW, Watts, RT, Btu/h; nullopt when none is set (no load and no
// caption is written then).
std::optional<LoadUnit> ReportUnit(const UnitFlags &flags);
// kcal (per 24 h) or kcal/h in the unit, by the rounded factors.
double ReportValue(double kcal, LoadUnit unit);
QString ReportCaption24h(LoadUnit unit);    // "[ Kw.24h ]"
QString ReportCaptionHourly(LoadUnit unit); // "[ Kw ]"

} // namespace kv
