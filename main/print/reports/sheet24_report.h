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

// Fills "Sheet1" of the sheet's template (opened in `book`); false when a
// call failed (book.error() says why).
bool FillSheet24Report(xl::ReportWorkbook &book, const Sheet24Input &in);

} // namespace kv
