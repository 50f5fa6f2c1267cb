#pragma once

#include "common/file_io.h"
#include "main/calc/load_units.h"
#include "main/stats/bad_load.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace kv {

// The group sums: the 24-hour loads of chosen chambers added up, and the
// power a shared machine room needs for them.

// The group-sum lines file and the copy Select ALL leaves beside it.
inline const QString kGroupSumFileName = QStringLiteral("KELSUM.TMP");
inline const QString kGroupSumCopyName = QStringLiteral("YKELSUM.TMP");

// The unit of the group sums form, from the unit flags when it opens.
struct SumUnit
{
    int16_t code = 1;      // 1 kcal/h, 2 Watts, 3 kW, 4 RT, 5 Btu/h
    float factor = 1;      // kcal into the unit, a Single
    QString caption24h;    // "Kcal/24h", "Watts_24h", ...
    QString captionHourly; // "Kcal/h", "Watts", ...
};
// The first flag set in the order kcal/h, Watts, kW, RT, Btu/h decides; no
// flag gives kcal/h.
SumUnit SumUnitFor(const UnitFlags &flags);
SumUnit SumUnitOfCode(int16_t code);
// The one flag of a unit code (1 to 5; another code sets kcal/h).
UnitFlags UnitFlagsOfCode(int16_t code);

// A line of "KELSUM.TMP": a chamber's record number and its five 24-hour
// loads in the unit (air before product).
struct GroupSumLine
{
    int16_t number = 0;
    double wall = 0;
    double ple = 0;
    double air = 0;
    double product = 0;
    double packaging = 0;
};

// What the group sums take of a chamber record and its packaging record:
// the list entry and the five loads, in kcal per 24 h.
struct ChamberLoads
{
    QString name;
    int16_t spaceNumber = 0;
    float spaceTemp = 0;
    double wall = 0, ple = 0, air = 0, product = 0, packaging = 0;
};
// Those of every chamber of "DATARES.TMP" and "PROSYSK.TMP", each file read
// once (a chamber without a packaging record has no packaging load, a study
// without a chamber file no chambers), or why a file that is there cannot
// be read: never taken for a study without chambers or packaging.
Result<QList<ChamberLoads>> ReadStudyLoads();

// Writes "KELSUM.TMP" afresh from "DATARES.TMP" and "PROSYSK.TMP": one line
// a chamber record, its values times the factor.
IoStatus MakeSumFile(float factor);
// The same from the loads read; `lines` (when given) receives the lines.
IoStatus MakeSumFile(const QList<ChamberLoads> &loads, float factor,
                     QList<GroupSumLine> *lines = nullptr);
QList<GroupSumLine> SumLinesOf(const QList<ChamberLoads> &loads, float factor);
QByteArray SumFileBytes(const QList<GroupSumLine> &lines);
// The lines as read back; a missing file has none.
QList<GroupSumLine> ReadSumLines();

// The five sums of a selection.
struct GroupSums
{
    double wall = 0;
    double ple = 0;
    double air = 0;
    double product = 0;
    double packaging = 0;
    int selected = 0;

    double total() const { return wall + ple + air + product + packaging; }
};
// Each chosen chamber number adds the first line of that number (a number
// without a line adds nothing, but counts as selected).
GroupSums FindLoads(const QList<GroupSumLine> &lines, const QList<int> &numbers);

// The first load of the chosen record numbers (from 1) that is not usable as
// it stands (kcal) or multiplied by `factor` (into the unit): of each chamber in turn
// its four gains and its packaging. The lines file cannot tell: it holds such
// a load as 0.
std::optional<BadLoad> FindBadSumLoad(const QList<ChamberLoads> &loads, const QList<int> &records,
                                      double factor);

// power = (1 + P / 100) x (C / 100) x total / H, the three factors held in
// single precision; empty when H is not above 0 or the result is no number.
std::optional<double> PowerNeeded(double percent, double hours, double concurrency,
                                  double total24h);

// The concurrency entries of the form: " 1%" to " 100%".
QString ConcurrencyEntry(int percent);
// The entry a text typed into the concurrency box names: a whole number of 1
// to 100, with or without blanks and its "%" ("80", " 80%", "80 %"); empty
// for any other text.
std::optional<int> ConcurrencyOfText(const QString &text);

// The entry of the group sums list for a chamber: "Chamber Νο < 5 > : NAME
// / -> 2.5 [°C]" (the temperature as Str writes it: "." and a blank before a
// value that is not negative).
QString SumListEntry(int16_t spaceNumber, const QString &spaceName, float spaceTemp);
// The chamber number of an entry: the text between "<" and the first ">"
// after it, without blanks, read as a number and rounded.
int SumListEntryNumber(const QString &entry);

// ---- the report ----

// The report's own unit (tested in the order kcal/h, Watts, kW, Btu/h, RT);
// no flag leaves the sums in kcal per 24 h without labels.
struct SumReportUnit
{
    double factor = 1;
    QString label24h;    // " [Kcal/24h]" ...
    QString labelHourly; // " [Kcal/h]" ...
};
SumReportUnit SumReportUnitFor(const UnitFlags &flags);

// One page block holds 32 chamber lines in rows 10 to 41 of its 57 rows.
inline constexpr int kSumBlockRows = 57;
inline constexpr int kSumLinesPerBlock = 32;
inline constexpr int kSumFirstLineRow = 10;
inline constexpr int kSumContinuedRow = 8;
int SumReportBlocks(int selected); // 1 for 0 to 32, 2 for 33 to 64, ...

struct SumReportLine
{
    int block = 1; // from 1
    int row = 0;   // sheet row
    QString text;  // "Chamber Νο : 5 / NAME : COLD STORE"
};

struct SumReportData
{
    QString manager; // A1
    QString project; // A4
    int blocks = 1;
    QList<SumReportLine> lines;
    GroupSums sums; // in the report's unit
    SumReportUnit unit;
    bool unitKnown = false;
    double percent = 0;          // B52
    double hours = 0;            // B53
    double concurrency = 0;      // B54
    std::optional<double> power; // B55
};

// What the group sums form starts with when it opens: a 10 % increment, 20
// running hours and 100 % concurrency.
inline constexpr int kSumStartPercent = 10;
inline constexpr int kSumStartHours = 20;
inline constexpr int kSumStartConcurrency = 100;

// The report of the chosen record numbers (from 1, in list order), from the
// loads of the study (ReadStudyLoads). `concurrency` is the chosen entry's
// percentage.
SumReportData CollectSumReport(const QList<ChamberLoads> &loads, const QList<int> &records,
                               const UnitFlags &flags, double percent, double hours,
                               double concurrency, const QString &managerName);

} // namespace kv
