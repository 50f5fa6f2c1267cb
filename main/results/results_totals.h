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

// The captions of the results form that follow the chamber shown (its
// number, humidity and the cooling time's caption for its kind) and the
// study's count of chambers, as the form is filled for `rec`: a form made
// ahead is laid out with them as it will be shown.
void ShowChamberCaptions(FrmReslt &form, int chamber, const ChamberRecord &rec, int chambers);

// Fills the results form for ChamberRec (with the after-calculation pass
// while LoadsCalculated is set; a pass that cannot be written is told, and
// the chambers keep their own percentage and hours).
void CalcChamberTotals(FrmReslt &form);
// Shows the loads again in the unit of the flags.
void ShowResultsInUnits(FrmReslt &form);
// The hourly power shown, in Watts, into the chamber's "RESULTS.@@@" record.
// Why the file cannot be read or written: the message says it for the user,
// naming the chamber and the file (a study without results records has
// nothing to store into: ok).
IoStatus StoreResultValue(FrmReslt &form);

// Percentage and hours of the form into ChamberRec with the hourly load of
// its own packaging, written back as record CurrentChamber: WriteShownChamber.
// Ok with nothing written when the form shows no hours to divide by.
IoStatus StoreShownSettings(FrmReslt &form, float packaging);

// Writes ChamberRec as record CurrentChamber for the results form; why it
// cannot, with a message for the user naming the chamber and the file.
IoStatus WriteShownChamber();

// Tells a store of the results form that failed (the form keeps what it
// shows).
void TellResultsNotStored(const IoStatus &why);

} // namespace kv
