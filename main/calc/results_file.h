#pragma once

#include "common/file_io.h"
#include "main/records/chamber_record.h"
#include "main/records/working_files.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace kv {

// One chamber's results in "RESULTS.@@@": 159 bytes, record n = chamber n.
inline const QString kResultsFileName = QStringLiteral("RESULTS.@@@");
inline constexpr int kResultsRecordLength = 159;
// The results file is read within the bound of its kind: a record a chamber.
static_assert(ReadBound(ReadKind::Results) ==
              RecordFileMaximum(kMaxChambers, kResultsRecordLength));
inline constexpr int kResultsReservedWidth = 78;
inline constexpr int kResultsSpaceNameWidth = 53;

struct ResultsRecord
{
    int16_t ChamberIndex = 0; // the chamber's position
    // 78 reserved bytes, never set: zeros on file.
    int16_t SpaceNumber = 0;
    QString SpaceName; // 53, blank-padded
    float SpaceTemp = 0;
    float SpaceRH = 0;
    float SpaceArea = 0;
    float SpaceVolume = 0;
    double PowerWatts = 0; // required hourly power, W

    bool operator==(const ResultsRecord &) const = default;
};

QByteArray EncodeResultsRecord(const ResultsRecord &rec);
ResultsRecord DecodeResultsRecord(const QByteArray &bytes);

// The results record of chamber `n` straight from its stored record (588
// bytes) into `out` (159), with the volume and power the calculation gives:
// the bytes EncodeResultsRecord would give, without decoding the record.
void WriteResultsRecordFor(char *out, int n, const char *chamberRecord, float spaceVolume,
                           double powerWatts);

QString ResultsFilePath();

// The calculation replaces "DATARES.TMP", "PROSYSK.TMP" and "RESULTS.@@@"
// as one set (kv::FileSet) with the journal kCalculationSetFileName
// (working_files.h) beside them.
QString CalculationSetPath();

// The journal of a power being stored into "RESULTS.@@@" (StorePowerWatts).
QString PowerStoreJournalPath();

// Finishes or undoes a calculation whose outputs were being put in place
// when the program was killed, so that all three are of one calculation,
// then finishes a power that was being stored.
// Call it before the working files are read or replaced: at the start of a
// calculation, before the results are read, at start-up before the working
// files are offered for continuing or deleted. Nothing to do (and ok) when
// no calculation was interrupted. The notes of the status list both
// journals (see RecoverJournal), its message is made of their lines.
IoStatus RecoverCalculationOutputs();

// The record of chamber `n` before its power is known.
ResultsRecord ResultsRecordFor(int n, const ChamberRecord &rec);

// Power in Watts of a chamber calculated with the defaults' percentage and
// running hours, without its packaging: (four gains) x factor / hours / 0.86.
double DefaultPowerWatts(const ChamberRecord &rec, float factor, float hours);

// Puts `watts` into PowerWatts of record `chamber`, every other byte of the
// file as it is. Only those 8 bytes are read and, when they are not the
// power already stored, written in place through the journal
// PowerStoreJournalPath() (PatchFile), so that a store costs the same in a
// study of any size and a kill leaves the old power or the new one.
// `count` (when given) receives the file's record count.
// Missing when there is no file or no such record (nothing to store into);
// Unreadable or WriteFailed, with a message that names the file, when it
// cannot be read or replaced (it is then as it was); WriteFailed when the
// file is a link, which is never written through.
IoStatus StorePowerWatts(int chamber, double watts, int *count = nullptr);

} // namespace kv
