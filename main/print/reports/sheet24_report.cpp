/*
 * Works out the more-than-24-hours sheet of one chamber and writes it into fixed cells of the
 * template. Sheet24StartValues supplies the three form values, and Sheet24FiguresOf turns a
 * complete input into energies and powers. FillSheet24Report calls Sheet24FiguresOf itself, so the
 * printed results match the inputs printed beside them. It writes to the active sheet, which
 * FillReport selects beforehand.
 */
#include "main/print/reports/sheet24_report.h"

#include "main/calc/load_units.h"
#include "main/calc/more_than_24.h"
#include "main/print/reports/chamber_reports.h"

#include <cmath>

namespace kv {

namespace {

// As the form shows an energy: two decimals, halves away from zero.
double Shown(double kcal)
{
    // std::round gives the halves away from zero: 0.125 becomes 0.13 and -0.125 becomes -0.13.
    return std::round(kcal * 100.0) / 100.0;
}

} // namespace

Sheet24Input Sheet24StartValues(const ChamberRecord &chamber)
{
    Sheet24Input in;
    in.chamber = chamber;
    const double firstDay = chamber.WallHeatGain + chamber.PLEHeatGain + chamber.AirHeatGain;
    // Both terms are rounded before the subtraction, which can differ from rounding the
    // difference: a first day of 10.004 gives 20.01 - 10.00 = 10.01, not 10.00.
    in.restEnergy = Shown(2.0 * firstDay) - Shown(firstDay);
    in.increment = 10;
    in.hours = 44;
    return in;
}

// For example, a first day of 1000 kcal and 600 beyond it make 1600; with 10 % and 44 hours that
// is 1.1 x 1600 / 44 = 40 kcal/h.
Sheet24Figures Sheet24FiguresOf(const Sheet24Input &in)
{
    const ChamberRecord &c = in.chamber;
    Sheet24Figures f;
    f.firstDayEnergy =
        c.WallHeatGain + c.PLEHeatGain + c.AirHeatGain + c.ProHeatGain + in.packagingHeatGain;
    f.totalEnergy = f.firstDayEnergy + in.restEnergy;
    // The increment factor and the hours are Singles, as on the form.
    const float hours = static_cast<float>(in.hours);
    // The factor is narrowed before it is used, so 1.1 carries single-precision error into the
    // power; keeping it a double would change the last digits.
    const float factor = static_cast<float>(1.0 + in.increment / 100.0);
    f.kcalH = hours != 0.0f ? static_cast<double>(factor) * f.totalEnergy / hours : 0.0;
    // In the more-than-24-hours form's own factors.
    f.kw = ToUnitMoreThan24(f.kcalH, LoadUnit::Kw);
    f.watts = ToUnitMoreThan24(f.kcalH, LoadUnit::Watts);
    f.btuH = ToUnitMoreThan24(f.kcalH, LoadUnit::BtuH);
    return f;
}

bool FillSheet24Report(xl::ReportWorkbook &book, const Sheet24Input &in)
{
    const ChamberRecord &c = in.chamber;
    constexpr int C = 3;
    book.setValue(1, 1, ManagerLine(in.managerName));
    book.setValue(2, 1, QStringLiteral("SUBJECT : ") + c.Thema.trimmed());
    book.setValue(3, 1, QStringLiteral("PRODUCT : ") + c.ProdName.trimmed());
    book.setValue(4, 1, QStringLiteral("CHAMBER : ") + c.SpaceName.trimmed());
    book.setSingle(5, C, c.SpaceLength);
    book.setSingle(6, C, c.SpaceWidth);
    book.setSingle(7, C, c.SpaceHeight);
    book.setSingle(10, C, c.InsulMM);
    book.setSingle(11, C, c.Kappa);
    book.setSingle(12, C, c.SpaceTemp);
    book.setSingle(13, C, c.OutAirDBTemp);
    book.setSingle(14, C, c.OutAirRH);
    // For a chamber without a surroundings record, ReadSheet24Input has already derived this and
    // the entering air from the outdoor temperature.
    book.setSingle(15, C, in.air.MeanTemp);
    book.setValue(16, C, c.WallHeatGain);
    book.setValue(17, C, int(c.People));
    book.setSingle(18, C, c.PeopleTime);
    book.setSingle(19, C, c.SensiblePerPerson + c.LatentPerPerson);
    book.setSingle(20, C, c.Light);
    book.setSingle(21, C, c.LightTime);
    book.setSingle(22, C, c.Appliances);
    book.setSingle(23, C, c.AppliTime);
    book.setValue(25, C, int(in.air.EnteringAirTemp));
    book.setSingle(26, C, c.AirChanges);
    book.setValue(27, C, c.AirHeatGain);
    book.setSingle(28, C, c.DailyKG);
    book.setSingle(29, C, c.ProdSHRespiration);
    book.setSingle(31, C, c.ProdSHAboveFP);
    book.setSingle(32, C, c.ProdSHBelowFP);
    book.setSingle(33, C, c.ProdLatentHeat);
    book.setSingle(34, C, c.ProdFreezingPoint);
    book.setSingle(35, C, c.ProdInsertTemp);
    book.setSingle(36, C, c.CoolingTime);
    // Without packaging heat the cell is written empty instead of showing 0.
    if (in.packagingHeatGain != 0)
        book.setValue(41, C, in.packagingHeatGain);
    else
        book.setValue(41, C, QString());
    book.setRowHeight(45, 36);
    book.setRowHeight(46, 36);
    book.setValue(46, C, in.restEnergy);
    book.setValue(49, C, in.increment);
    book.setValue(51, C, in.hours);
    const Sheet24Figures f = Sheet24FiguresOf(in);
    book.setValue(47, C, f.firstDayEnergy);
    book.setValue(48, C, f.totalEnergy);
    book.setValue(53, C, f.kw);
    book.setValue(54, C, f.watts);
    book.setValue(55, C, f.kcalH);
    book.setValue(56, C, f.btuH);
    // A power below the chamber's own capacity says why, under it.
    const QString why = PowerBelowOwnCapacityText(c.CoolingTime, c.HourlyLoad, f.kcalH, in.hours);
    if (!why.isEmpty())
        book.setRowHeight(57, 27);
    // Written even when empty, so row 57 never keeps a text from the template.
    book.setValue(57, 1, why);
    if (!in.studyPath.isEmpty()) {
        // Without a slash lastIndexOf gives -1, so the name starts at 0 and is taken whole.
        // "/s/Fruit.kvt" prints as "Fruit.KVT", the extension being replaced by a fixed one.
        QString file = in.studyPath.mid(in.studyPath.lastIndexOf(u'/') + 1);
        file.chop(4);
        book.setValue(58, 1, QStringLiteral("File Name : ") + file + QStringLiteral(".KVT"));
    }
    book.setValue(59, 1, QString());
    book.setValue(60, 1, QString());
    // The results of the single calls aren't tested above; the book's own state tells here whether
    // one failed.
    return book.ok();
}

} // namespace kv
