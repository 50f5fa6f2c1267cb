/*
 * Reads the tables behind the air heat gain and looks values up in them. The air changes come from
 * a text file, which ReadAirChangeTable loads, ParseAirChangeTable turns into rows and
 * ScanAirChanges searches by volume. The heat per volume comes from a binary file whose records
 * AirHeatGrid::load checks and keeps; until the grid is filled, lookup gives no value. lookup and
 * recordsRead both rely on PlanLookup, so they name the same records for the same temperatures.
 */
#include "main/calc/air_tables.h"

#include "common/file_io.h"
#include "common/record_bytes.h"

#include <algorithm>
#include <cmath>

namespace kv {

const QString &AirChangeTableFileFor(float spaceTemp)
{
    // Exactly 0 °C takes the table for rooms above zero.
    return spaceTemp >= 0.0f ? kAirChangesAboveZeroFileName : kAirChangesBelowZeroFileName;
}

namespace {

// Splits one line into fields at commas outside double quotes; `quoted`
// tells for each field whether it stood in quotes.
QStringList SplitFields(const QString &line, QList<bool> *quoted)
{
    // The line "7,5","12,3" with its quotes gives the fields 7,5 and 12,3, both marked as quoted.
    // `quoted` is only appended to, so it must come in empty to match the fields by index.
    QStringList fields;
    QString cur;
    bool inQuotes = false;
    bool wasQuoted = false;
    for (QChar ch : line) {
        // The quote itself is dropped; it only switches whether a comma separates or belongs to
        // the field.
        if (ch == QLatin1Char('"')) {
            inQuotes = !inQuotes;
            wasQuoted = true;
        } else if (ch == QLatin1Char(',') && !inQuotes) {
            fields.append(cur.trimmed());
            quoted->append(wasQuoted);
            cur.clear();
            wasQuoted = false;
        } else {
            cur.append(ch);
        }
    }
    // The last field has no comma after it, so it is added here. A line that ends in a comma
    // therefore gives an empty last field.
    fields.append(cur.trimmed());
    quoted->append(wasQuoted);
    return fields;
}

std::optional<float> ReadTableNumber(QString text)
{
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = text.toDouble(&ok);
    // Kept as a Single: one past its range ("1e39") is no number either.
    if (!ok || !std::isfinite(static_cast<float>(v)))
        return std::nullopt;
    return static_cast<float>(v);
}

} // namespace

Result<QList<AirChangeRow>> ParseAirChangeTable(const QByteArray &text)
{
    using R = Result<QList<AirChangeRow>>;
    QList<AirChangeRow> rows;
    // Latin-1 gives every byte a character, so decoding cannot fail; a stray byte shows up later
    // as a field that is no number.
    const QStringList lines = QString::fromLatin1(text).split(QLatin1Char('\n'));
    int lineNo = 0;
    for (QString line : lines) {
        // Blank lines are counted too, so the number in a message matches the line in a text
        // editor.
        ++lineNo;
        // Trimming also removes the carriage return of Windows line ends.
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        QList<bool> quoted;
        QStringList f = SplitFields(line, &quoted);
        // Unquoted numbers written with a decimal comma: "7,5,12,3".
        if (f.size() == 4 && !quoted.contains(true))
            f = {f[0] + QLatin1Char(',') + f[1], f[2] + QLatin1Char(',') + f[3]};
        // Three unquoted fields such as "7,5,12" could be split in two ways, so they are refused
        // rather than guessed at.
        if (f.size() != 2)
            return R::Fail(
                IoError::Damaged,
                QStringLiteral("line %1 does not hold a volume and its air changes").arg(lineNo));
        const auto volume = ReadTableNumber(f[0]);
        const auto changes = ReadTableNumber(f[1]);
        if (!volume || !changes)
            return R::Fail(IoError::Damaged, QStringLiteral("line %1 holds no number").arg(lineNo));
        // Rows keep the order of the file. ScanAirChanges needs them by rising volume.
        rows.append({*volume, *changes});
    }
    if (rows.isEmpty())
        return R::Fail(IoError::Damaged, QStringLiteral("the table holds no rows"));
    return R::Of(std::move(rows));
}

namespace {

// A missing table is named by what it is; the message of any other failure
// names the file.
IoStatus TableReadFailure(const IoStatus &read)
{
    if (read.error == IoError::Missing)
        return IoStatus::Fail(IoError::Missing, QStringLiteral("the table file is missing"));
    return read;
}

} // namespace

Result<QList<AirChangeRow>> ReadAirChangeTable(const QString &path)
{
    const Result<QByteArray> bytes = ReadFileBytesAtMost(path, ReadKind::AirChangeTable);
    if (!bytes)
        return Result<QList<AirChangeRow>>::Fail(TableReadFailure(bytes.status));
    return ParseAirChangeTable(*bytes);
}

// Walks the rows once, with (x0, y0) as the row before the current one. It starts at the origin,
// so a volume below the first row is interpolated from there: with a first row of 10 m³ and 20
// changes, 5 m³ gives 10.
float ScanAirChanges(const QList<AirChangeRow> &rows, float v)
{
    float x0 = 0.0f;
    float y0 = 0.0f;
    float ac = 0.0f;
    float lastY = 0.0f;
    bool found = false;
    bool first = true;
    for (const AirChangeRow &row : rows) {
        const float x = row.Volume;
        const float y = row.Changes;
        lastY = y;
        if (x == v) {
            ac = y;
            found = true;
            break;
        }
        // The first row past the volume closes the interval. Between 10 m³ with 20 changes and 20
        // m³ with 12, a volume of 15 gives 20 - 8 * 5 / 10 = 16. For volumes from 0 up, x0 never
        // exceeds v, so dx is above zero.
        if (x > v) {
            const float dy = y0 - y;
            const float dv = v - x0;
            const float dx = x - x0;
            ac = y0 - dy * dv / dx;
            found = true;
            break;
        }
        x0 = x;
        y0 = y;
        // Reached when the first row lies below the volume. A room under 2.5 m³ then takes that
        // row as it is, without looking at the second.
        if (first && v < 2.5f) {
            ac = y;
            found = true;
            break;
        }
        first = false;
    }
    // A table that ends below the volume gives its last row, as it does
    // above 3000 m³.
    if (v > kAirChangeTableEnd || !found)
        ac = lastY;
    return ac;
}

QByteArray EncodeAirHeatTableRecord(const AirHeatTableRecord &rec)
{
    RecordWriter w(kAirHeatTableRecordLength);
    w.putI16(0, rec.GridRecordNo);
    w.putF32(2, rec.GridChamberTemp);
    w.putF32(6, rec.GridOutdoorTemp);
    w.putF32(10, rec.AirHeatValue);
    // Longer reserved data is cut to its field, so it cannot run past the end of the record.
    QByteArray reserved = rec.GridReserved.left(kAirHeatReservedWidth);
    QByteArray bytes = w.bytes();
    // Puts in as many bytes as it takes out, which keeps the record's length. The field starts at
    // 14, after a 2-byte number and three 4-byte floats.
    bytes.replace(14, reserved.size(), reserved);
    return bytes;
}

AirHeatTableRecord DecodeAirHeatTableRecord(const QByteArray &bytes)
{
    RecordReader r(bytes, kAirHeatTableRecordLength);
    AirHeatTableRecord rec;
    rec.GridRecordNo = r.i16(0);
    rec.GridChamberTemp = r.f32(2);
    rec.GridOutdoorTemp = r.f32(6);
    rec.AirHeatValue = r.f32(10);
    // Pads or cuts to the full 34 bytes, so the reserved field comes out 20 bytes long even from a
    // short record.
    QByteArray padded = bytes.leftJustified(kAirHeatTableRecordLength, '\0', true);
    rec.GridReserved = padded.mid(14, kAirHeatReservedWidth);
    return rec;
}

float GridRowChamberTemp(int row)
{
    return 15.0f - 5.0f * static_cast<float>(row - 1);
}

float GridColumnOutdoorTemp(int column)
{
    return 5.0f * static_cast<float>(column);
}

IoStatus AirHeatGrid::load(const QString &path)
{
    const Result<QByteArray> all = ReadFileBytesAtMost(path, ReadKind::AirHeatTable);
    if (!all)
        return TableReadFailure(all.status);
    // Whole records only: a cut-off one at the end is not counted. Records after the first 96 are
    // ignored.
    const qsizetype records = all->size() / kAirHeatTableRecordLength;
    if (records < kAirHeatGridRecords)
        return IoStatus::Fail(IoError::Short,
                              QStringLiteral("the table file holds %1 of its %2 records")
                                  .arg(records)
                                  .arg(kAirHeatGridRecords));
    // The records gather in a local list and replace m_records only once all have passed, so a
    // failed load keeps the grid that was there.
    QList<AirHeatTableRecord> grid;
    grid.reserve(kAirHeatGridRecords);
    for (int k = 0; k < kAirHeatGridRecords; ++k) {
        AirHeatTableRecord rec = DecodeAirHeatTableRecord(
            all->mid(k * kAirHeatTableRecordLength, kAirHeatTableRecordLength));
        // A value that is not a number would go through every interpolation.
        const char *bad = !std::isfinite(rec.GridChamberTemp)   ? "GridChamberTemp"
                          : !std::isfinite(rec.GridOutdoorTemp) ? "GridOutdoorTemp"
                          : !std::isfinite(rec.AirHeatValue)    ? "AirHeatValue"
                                                                : nullptr;
        if (bad)
            return IoStatus::Fail(IoError::Damaged,
                                  QStringLiteral("record %1 holds no number in %2")
                                      .arg(k + 1)
                                      .arg(QLatin1String(bad)));
        grid.append(std::move(rec));
    }
    m_records = std::move(grid);
    return {};
}

namespace {

// How a lookup reads the grid: on a grid point, along one temperature, or
// between four points.
enum class GridMode { Point, AlongEntering, AlongChamber, Bilinear };

// `row` and `column` count from 1 and name the grid point on the warmer chamber side and the
// colder air side; the others needed lie one row or column further on. `ts` and `te` are the
// temperatures after holding them to the grid.
struct GridPlan
{
    GridMode mode;
    int row;
    int column;
    float ts;
    float te;
};

// Rounds to whole degrees first, so a temperature less than half a degree from a multiple of 5
// counts as on the grid: 34.7 is read as 35, while 32 is not on it.
bool OnGrid(float t)
{
    // A temperature held to the grid's edges rounds to a small whole number,
    // whose remainder is that of an int.
    const float r = std::nearbyint(t);
    return std::isfinite(r) && static_cast<int>(r) % 5 == 0;
}

// For a chamber at -18 and air at 32, the positions are 33 / 5 + 1 = 7.6 and 32 / 5 = 6.4, so row
// 7 (-15 °C) and column 6 (30 °C) are taken, and neither temperature is on the grid: Bilinear.
GridPlan PlanLookup(float spaceTemp, float enteringTemp)
{
    // Off the grid a temperature is held to its edge.
    const float ts =
        std::clamp(spaceTemp, GridRowChamberTemp(kAirHeatGridRows), GridRowChamberTemp(1));
    const float te = std::clamp(enteringTemp, GridColumnOutdoorTemp(1),
                                GridColumnOutdoorTemp(kAirHeatGridColumns));
    const bool tsOn = OnGrid(ts);
    const bool teOn = OnGrid(te);
    const float rowPos = (15.0f - ts) / 5.0f + 1.0f;
    const float colPos = te / 5.0f;
    GridPlan p{GridMode::Point, 0, 0, ts, te};
    // An on-grid temperature needs the nearest row or column: 34.7 gives position 6.94, which
    // floor would turn into column 6 instead of 7.
    p.row = static_cast<int>(tsOn ? std::nearbyint(rowPos) : std::floor(rowPos));
    p.column = static_cast<int>(teOn ? std::nearbyint(colPos) : std::floor(colPos));
    if (tsOn && teOn)
        p.mode = GridMode::Point;
    else if (tsOn)
        p.mode = GridMode::AlongEntering;
    else if (teOn)
        p.mode = GridMode::AlongChamber;
    else
        p.mode = GridMode::Bilinear;
    // Keep every record read inside the grid, whatever rounding gave.
    const int maxRow = p.mode == GridMode::AlongChamber || p.mode == GridMode::Bilinear
                           ? kAirHeatGridRows - 1
                           : kAirHeatGridRows;
    const int maxCol = p.mode == GridMode::AlongEntering || p.mode == GridMode::Bilinear
                           ? kAirHeatGridColumns - 1
                           : kAirHeatGridColumns;
    // The modes that also read the next row or column stop one short of the edge, so that neighbor
    // still exists.
    p.row = std::clamp(p.row, 1, maxRow);
    p.column = std::clamp(p.column, 1, maxCol);
    return p;
}

// The file runs row by row, eight columns each: row 7, column 6 is record 6 * 8 + 6 = 54.
int RecordNo(int row, int column)
{
    return (row - 1) * kAirHeatGridColumns + column;
}

} // namespace

// Works from the temperatures alone and needs no loaded grid. For -18 and 32 it gives 54, 55, 62
// and 63.
QList<int> AirHeatGrid::recordsRead(float spaceTemp, float enteringTemp) const
{
    if (!std::isfinite(spaceTemp) || !std::isfinite(enteringTemp))
        return {};
    const GridPlan p = PlanLookup(spaceTemp, enteringTemp);
    const int n = RecordNo(p.row, p.column);
    switch (p.mode) {
    case GridMode::Point:
        return {n};
    case GridMode::AlongEntering:
        return {n, n + 1};
    case GridMode::AlongChamber:
        return {n, n + kAirHeatGridColumns};
    case GridMode::Bilinear:
        return {n, n + 1, n + kAirHeatGridColumns, n + kAirHeatGridColumns + 1};
    }
    return {};
}

std::optional<float> AirHeatGrid::lookup(float spaceTemp, float enteringTemp) const
{
    // A temperature that is not a number has no place on the grid.
    if (m_records.size() < kAirHeatGridRecords || !std::isfinite(spaceTemp) ||
        !std::isfinite(enteringTemp))
        return std::nullopt;
    // The plan picks records by the nominal temperatures, but the distances below use the
    // temperatures stored in them, which is why equal ones are checked before each division.
    const GridPlan p = PlanLookup(spaceTemp, enteringTemp);
    const int n = RecordNo(p.row, p.column);
    const float ts = p.ts;
    const float te = p.te;
    float h0 = 0.0f;
    switch (p.mode) {
    case GridMode::Point:
        h0 = at(n).AirHeatValue;
        break;
    // With 40 kJ at 30 °C and 45 kJ at 35 °C, air at 32 °C gives 40 + 2 * 5 / 5 = 42 kJ, about
    // 10.03 kcal.
    case GridMode::AlongEntering: {
        const AirHeatTableRecord &a = at(n);
        const AirHeatTableRecord &b = at(n + 1);
        const float de = b.GridOutdoorTemp - a.GridOutdoorTemp;
        if (de == 0.0f)
            return std::nullopt;
        const float dv = b.AirHeatValue - a.AirHeatValue;
        const float t = te - a.GridOutdoorTemp;
        h0 = a.AirHeatValue + t * dv / de;
        break;
    }
    case GridMode::AlongChamber: {
        const AirHeatTableRecord &a = at(n);
        const AirHeatTableRecord &b = at(n + kAirHeatGridColumns);
        // Chamber temperatures fall as rows go up, so the differences are taken from the warmer
        // record to stay positive.
        const float ds = a.GridChamberTemp - b.GridChamberTemp;
        if (ds == 0.0f)
            return std::nullopt;
        const float dv = b.AirHeatValue - a.AirHeatValue;
        const float t = a.GridChamberTemp - ts;
        h0 = a.AirHeatValue + t * dv / ds;
        break;
    }
    // Interpolates along the chamber temperature in both columns, then between the two results. At
    // -18 and 32, with 40 and 45 kJ in the first column and 50 and 55 in the second, a = 43, b =
    // 53 and h0 = 43 + 2 * 10 / 5 = 47 kJ.
    case GridMode::Bilinear: {
        const AirHeatTableRecord &r11 = at(n);
        const AirHeatTableRecord &r12 = at(n + 1);
        const AirHeatTableRecord &r21 = at(n + kAirHeatGridColumns);
        const AirHeatTableRecord &r22 = at(n + kAirHeatGridColumns + 1);
        const float s1 = r11.GridChamberTemp;
        const float s2 = r21.GridChamberTemp;
        const float e1 = r11.GridOutdoorTemp;
        const float e2 = r12.GridOutdoorTemp;
        const float ds = s1 - s2;
        const float de = e2 - e1;
        if (ds == 0.0f || de == 0.0f)
            return std::nullopt;
        const float t = s1 - ts;
        const float a = r11.AirHeatValue + t * (r21.AirHeatValue - r11.AirHeatValue) / ds;
        const float b = r12.AirHeatValue + t * (r22.AirHeatValue - r12.AirHeatValue) / ds;
        const float u = te - e1;
        h0 = a + u * (b - a) / de;
        break;
    }
    }
    // All modes work in kJ, and the change to kcal happens once, here.
    return h0 * kKcalPerKj;
}

} // namespace kv
