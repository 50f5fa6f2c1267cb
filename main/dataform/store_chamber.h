#pragma once

#include <QString>

namespace kv {

class FrmData;

inline constexpr int kThemaWidth = 78;
inline constexpr int kSnapshotFields = 25;

// The project title centred in the 78 characters of Thema.
QString CenteredTitle(const QString &title);

// Form to ChamberRec, with the chamber's packaging and air-temperature
// records kept in step.
void FormToChamberRecord(FrmData &form);
// Stores the shown chamber as record CurrentChamber of "DATARES.TMP".
void SaveCurrentChamber(FrmData &form);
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
