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
// Compares the form with the snapshot (DataChanged on a difference), then
// reads record CurrentChamber into ChamberRec and takes its snapshot.
void IsChamberChanged(FrmData &form);

} // namespace kv
