#pragma once

#include "main/records/chamber_record.h"
#include "main/records/companion_records.h"
#include "platform/workbook/report_workbook.h"

#include <QString>

namespace kv {

// What the more-than-24-hours sheet of one chamber is made from: its three
// records, the project manager, the study path (for the file line) and the
// three values the more-than-24-hours form shows.
struct Sheet24Input
{
    ChamberRecord chamber;
    AirTempsRecord air;
    double packagingHeatGain = 0; // 0 without "PROSYSK.TMP"
    QString managerName;
    QString studyPath;
    double restEnergy = 0; // walls, people and air beyond the first day, kcal
    double increment = 0;  // %
    double hours = 0;      // to cover the whole load
};

// The values the more-than-24-hours form starts with for a chamber (days
// coefficient 2, increment 10 %, 44 hours), as the form shows them.
Sheet24Input Sheet24StartValues(const ChamberRecord &chamber);

// What the sheet works out from the values it holds, as the
// more-than-24-hours form works out its own: the five 24-hour loads (walls,
// people-lights-appliances, air, product, packaging) make the energy of the
// first day; with the energy beyond the first day they make the total energy
// load; raised by the increment and spread over the hours it is the power
// needed, in the form's units (kW = kcal/h / 859.8554965, Btu/h = kcal/h x
// 3.968). No hours give no power.
struct Sheet24Figures
{
    double firstDayEnergy = 0; // kcal
    double totalEnergy = 0;    // kcal
    double kcalH = 0;
    double kw = 0;
    double watts = 0;
    double btuH = 0;
};
Sheet24Figures Sheet24FiguresOf(const Sheet24Input &in);

// Fills "Sheet1" of the sheet's template (opened in `book`); false when a
// call failed (book.error() says why).
bool FillSheet24Report(xl::ReportWorkbook &book, const Sheet24Input &in);

} // namespace kv
