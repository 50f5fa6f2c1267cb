#pragma once

#include "common/file_io.h"

namespace kv {

// Asks whether chamber CurrentChamber is to be deleted: AbortFlag 0 on Yes,
// -1 otherwise (No is the default button).
void ConfirmDeleteChamber();

// Removes chamber `d` (1..count) from "DATARES.TMP", "AIRTEMPS.TMP" and
// "PROSYSK.TMP" by position: the records above it move down one and take
// their new numbers. Sets ChamberCount, DataChanged, CurrentChamber (the
// chamber now at d, or the new last one) and ChamberRec. "SAMES.TMP" is left
// to the delete command, which renumbers the links afterwards. An error (told
// here, but for a chamber the file does not hold: Short) when nothing was
// deleted.
IoStatus DeleteChamberFiles(int d);
// Tells that the packaging of chamber `chamber` could not be deleted (`why`),
// as DeleteChamberFiles tells it.
void TellPackagingNotDeleted(int chamber, const IoStatus &why);

// The stored chamber CurrentChamber, after the question; then shows the
// chamber now current with its similarity state. Nothing without a chamber
// file; a No leaves everything as it was and AbortFlag at 0.
void DeleteCurrentChamber();

} // namespace kv
