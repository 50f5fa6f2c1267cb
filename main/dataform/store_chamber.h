#pragma once

#include "common/file_io.h"
#include "main/dialogs/record_writes.h"

#include <QString>

namespace kv {

class FrmData;

inline constexpr int kThemaWidth = 78;
inline constexpr int kSnapshotFields = 25;

// The project title centred in the 78 characters of Thema.
QString CenteredTitle(const QString &title);

// Form to ChamberRec, with the chamber's packaging and air-temperature
// records kept in step; the failure of a write of those records (the file
// named, its cause and path the write's).
IoStatus FormToChamberRecord(FrmData &form);
// Stores the shown chamber as record CurrentChamber of "DATARES.TMP", with
// its companion records. When a write fails the user is told (the chamber
// and the file named) and its status returned: the form keeps what was
// typed, the chamber record on file stays as it was, and the caller stays on
// the chamber.
IoStatus SaveCurrentChamber(FrmData &form);
// SaveCurrentChamber, then the template's changes into its similar chambers
// when ChkUpd is ticked. The failure when the chamber could not be stored or
// its changes could not be carried (the user has been told; the command
// stays on the chamber).
IoStatus StoreShownChamber(FrmData &form);
// Tells that something the form writes (`what`, a banner's words) was not
// written, and why (`why` names the file); the values stay on the form, to
// be stored again, once what stands in the file's place (the cause and path
// of `status`) lets them be.
void TellNotWritten(const QString &what, const QString &why, const IoStatus &status);
// OriginalFieldValues from ChamberRec (texts as the form shows them).
void SnapshotChamberFields();
// Whether a shown text differs from entry `slot` of the snapshot: numbers
// by their value (so "05" and "5", "1,500" and "1500", "" and "0" are the
// same loading), other texts exactly. False without a snapshot.
bool SnapshotDiffers(int slot, const QString &shown, bool asNumber);
// Compares the form with the snapshot (DataChanged on a difference), then
// reads record CurrentChamber into ChamberRec and takes its snapshot.
void IsChamberChanged(FrmData &form);

} // namespace kv
