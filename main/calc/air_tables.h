#pragma once

#include "common/file_io.h"
#include "common/record_file.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace kv {

// Shipped table files of the program folder.
inline const QString kAirChangesAboveZeroFileName = QStringLiteral("ANACPTFH_AZ.vaf");
inline const QString kAirChangesBelowZeroFileName = QStringLiteral("ANACPTFH_BZ.vaf");
inline const QString kAirHeatTableFileName = QStringLiteral("ANACPTFH.idf");

// The air-change table of a chamber temperature: rooms at or above 0 °C and
// rooms below.
const QString &AirChangeTableFileFor(float spaceTemp);

// One row of an air-change table: room volume (m³) and air changes per 24 h.
struct AirChangeRow
{
    float Volume = 0;
    float Changes = 0;
    bool operator==(const AirChangeRow &) const = default;
};

// Reads an air-change table: rows of two fields, separated by commas, one row
// a line, optionally quoted, "." or "," as the decimal sign. Fails Missing
// ("the table file is missing"), Unreadable, or Damaged for a file without
// rows or with a row that cannot be read, or larger than the bound of its
// kind (ReadKind::AirChangeTable); the message says which.
Result<QList<AirChangeRow>> ReadAirChangeTable(const QString &path);
Result<QList<AirChangeRow>> ParseAirChangeTable(const QByteArray &text);

// Above this volume every room takes the table's last row.
inline constexpr float kAirChangeTableEnd = 3000.0f;

// Air changes per 24 h of a room of volume `v` (m³): the row of that volume,
// else linear between the rows around it (from the origin below the first
// row), the first row for rooms between it and 2.5 m³, the last row above
// 3000 m³ and, for a table that stops short of the volume, its last row.
// Computed in single precision. `rows` must not be empty.
float ScanAirChanges(const QList<AirChangeRow> &rows, float v);

// One record of the heat-per-volume table "ANACPTFH.idf": 34 bytes.
inline constexpr int kAirHeatTableRecordLength = 34;
inline constexpr int kAirHeatGridRows = 12;   // chamber 15 down to -40 °C
inline constexpr int kAirHeatGridColumns = 8; // entering air 5 to 40 °C
inline constexpr int kAirHeatGridRecords = kAirHeatGridRows * kAirHeatGridColumns;
inline constexpr int kAirHeatReservedWidth = 20;
// The table file is read within the bound of its kind: its records are
// numbered with a 2-byte Integer (only the grid's are read).
static_assert(ReadBound(ReadKind::AirHeatTable) ==
              RecordFileMaximum(kMaxRecords, kAirHeatTableRecordLength));

struct AirHeatTableRecord
{
    int16_t GridRecordNo = 0;
    float GridChamberTemp = 0; // °C of the record's row
    float GridOutdoorTemp = 0; // °C of the record's column
    float AirHeatValue = 0;    // kJ per m³ of entering air
    QByteArray GridReserved;   // 20 bytes, never read by the program

    bool operator==(const AirHeatTableRecord &) const = default;
};

QByteArray EncodeAirHeatTableRecord(const AirHeatTableRecord &rec);
AirHeatTableRecord DecodeAirHeatTableRecord(const QByteArray &bytes);

// Nominal temperatures of the grid (row and column 1-based).
float GridRowChamberTemp(int row);
float GridColumnOutdoorTemp(int column);

// The 96 records of "ANACPTFH.idf" in memory.
class AirHeatGrid
{
public:
    // Fails Missing ("the table file is missing") or Unreadable, Short for a
    // file with fewer than 96 records, Damaged for a record whose
    // temperatures or value are not finite numbers or for a file larger than
    // the bound of its kind (ReadKind::AirHeatTable); the records are then
    // left as they were.
    IoStatus load(const QString &path);
    void setRecords(const QList<AirHeatTableRecord> &records) { m_records = records; }
    const QList<AirHeatTableRecord> &records() const { return m_records; }

    // Heat to remove from 1 m³ of entering air, in kcal, for a chamber at
    // `spaceTemp` and entering air at `enteringTemp` (°C): read on the grid,
    // linear along one temperature or bilinear between grid points.
    // Temperatures off the grid are held to its edges. nullopt when two grid
    // points to interpolate between carry the same temperature (a damaged
    // table), or for a temperature that is not a finite number.
    std::optional<float> lookup(float spaceTemp, float enteringTemp) const;

    // The record numbers (1-based) a lookup reads, in the order it reads them
    // (none for a temperature that is not a finite number).
    QList<int> recordsRead(float spaceTemp, float enteringTemp) const;

private:
    const AirHeatTableRecord &at(int recordNo) const { return m_records.at(recordNo - 1); }
    QList<AirHeatTableRecord> m_records;
};

// kJ to kcal, as the table lookup applies it (single precision).
inline constexpr float kKcalPerKj = 0.238846f;

} // namespace kv
