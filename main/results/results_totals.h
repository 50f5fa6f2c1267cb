#pragma once

#include "common/file_io.h"
#include "main/calc/load_units.h"
#include "main/calc/shown_settings.h"
#include "main/records/chamber_record.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace kv {

class FrmReslt;

// The after-calculation pass: every chamber takes the percentage and hours
// shown and its own packaging load. A chamber of a 9-hour kind runs 9 hours;
// while the shown chamber is of such a kind, the other chambers keep their own
// hours instead of its forced 9. The chambers are rewritten as one set
// (ApplyAfterCalculationPass): on a failure every one is as it was.
IoStatus ApplyShownSettingsToAllChambers(const QString &percentText, int shownEntry,
                                         bool shownIsNineHourKind);

// Fills the results form for ChamberRec (with the after-calculation pass
// while LoadsCalculated is set).
void CalcChamberTotals(FrmReslt &form);
// Shows the loads again in the unit of the flags.
void ShowResultsInUnits(FrmReslt &form);
// The hourly power shown, in Watts, into the chamber's "RESULTS.@@@" record.
void StoreResultValue(FrmReslt &form);

// Percentage and hours of the form into ChamberRec with the hourly load of
// its own packaging, written back as record CurrentChamber. False when the
// hours cannot be read (nothing written then).
bool StoreShownSettings(FrmReslt &form, float packaging);

} // namespace kv
