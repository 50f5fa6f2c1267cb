#pragma once

#include "main/stats/bad_load.h"
#include "main/stats/stats_report_data.h" // GroupedText

#include <QString>

class QWidget;

namespace kv {

// Number texts of the statistics and group sums forms, with the program's
// decimal and thousands signs.

// The general form of a Single (shortest, at most 7 digits, no grouping),
// "0.5" rather than ".5".
QString ShortText(float value);
// A Single as the shortest decimal that reads back as it (12.3, not
// 12.300000190734863).
double SingleValue(float value);

// A message box of the reports: the refusal of a name that belongs to the
// program, and a report that could not be made or saved.
void RefuseProgramFileName(const QString &path);
void ReportFailed(const QString &why);

// A chamber's load that the statistics or the group sums cannot take.
void TellBadLoad(const BadLoad &bad);

// Replacing an existing file needs a Yes: the question of the group sums
// report (beeps first). True for Yes.
bool AskReplaceFile(const QString &path);

// A save-as dialog through the modal-form helper: the path chosen, "" when
// cancelled. `presetName` fills the name box. It starts in `initialFolder`,
// made when missing; when that cannot be made the user is told, naming it,
// and it starts in the home folder.
QString SaveAsDialog(QWidget *owner, const QString &initialFolder, const QString &filter,
                     const QString &presetName = QString());

} // namespace kv
