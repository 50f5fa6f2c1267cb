#pragma once

#include "common/file_io.h"
#include "main/records/companion_records.h"

#include <QString>
#include <QStringList>

namespace kv {

// The packaging materials the dialog offers, in list order.
const QStringList &PackagingMaterials();
// Specific heat proposed for material `index` ("0", the decimal sign and the
// digits); empty for "Other Material" and outside the list.
QString ProposedSpecificHeat(int index);

// Record `chamber` of "PROSYSK.TMP"; past the end an empty record.
PackagingRecord ReadPackagingRecord(int chamber);
// Writes record `chamber` of "PROSYSK.TMP", or says why it cannot.
IoStatus WritePackagingRecord(int chamber, const PackagingRecord &rec);

// Cuts "PROSYSK.TMP" to the first ChamberCount records; the error says why
// it could not be read or replaced (it is then as it was).
IoStatus TrimPackagingFile();
// Rewrites the first `count` records without the record of `chamber`; the
// records above it move down one and take their new numbers. The error says
// why the file could not be read or replaced (it is then as it was).
IoStatus DeletePackagingRecord(int chamber, int count);

} // namespace kv
