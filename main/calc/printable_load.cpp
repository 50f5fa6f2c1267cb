#include "main/calc/printable_load.h"

#include "common/number_text.h"
#include "main/calc/load_units.h"

#include <cmath>
#include <initializer_list>
#include <limits>

namespace kv {

namespace {

bool WithinSingle(double v)
{
    return std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max();
}

struct In
{
    const char *field;
    const char *words;
    double value;
};

// The input of the largest magnitude: the one that makes the load too large.
UnprintableLoad Blame(const QString &load, std::initializer_list<In> inputs)
{
    const In *most = inputs.begin();
    for (const In &in : inputs)
        if (!(std::fabs(in.value) <= std::fabs(most->value))) // a NaN is blamed too
            most = &in;
    return {load, QString::fromLatin1(most->field), QString::fromUtf8(most->words), most->value};
}

} // namespace

bool IsPrintableLoad(double kcal)
{
    // No unit makes a load more than 4 times larger (Btu/h by the rounded
    // factors): one this small is within a Single in every unit, and only a
    // larger one is converted to be sure. Every chamber's loads are asked.
    if (std::fabs(kcal) <= kLoadPrintableInEveryUnit)
        return true;
    if (!WithinSingle(kcal))
        return false;
    for (const LoadUnit u :
         {LoadUnit::KcalH, LoadUnit::Watts, LoadUnit::Kw, LoadUnit::RT, LoadUnit::BtuH})
        if (!WithinSingle(ToUnitExact(kcal, u)) || !WithinSingle(ToUnitRounded(kcal, u)) ||
            !WithinSingle(ToUnitMoreThan24(kcal, u)))
            return false;
    return true;
}

double PrintedPackagingLoad(const ChamberRecord &rec, const std::optional<PackagingRecord> &pack)
{
    return PrintedPackagingLoad(rec, pack ? &*pack : nullptr);
}

double PrintedPackagingLoad(const ChamberRecord &rec, const PackagingRecord *pack)
{
    if (!pack || rec.CoolingTime == 0.0f)
        return 0;
    const float rise = rec.ProdInsertTemp - rec.SpaceTemp;
    return pack->Weight * pack->SpecificHeat * double(rise) / double(rec.CoolingTime) * 24.0;
}

namespace {

// The loads a chamber's results print, in the order they are checked.
enum class Load { Walls, Infiltration, People, Product, Packaging, PrintedPackaging };

// The load `which` of a chamber cannot be printed: the input of those it is
// made of that makes it so. Worked out only for a load that fails, so that
// a chamber whose loads all print makes no text.
UnprintableLoad BlameFor(Load which, const ChamberRecord &rec,
                         const std::optional<AirTempsRecord> &air,
                         const std::optional<PackagingRecord> &pack)
{
    const bool forced = air && air->ForcedKappa != 0.0f;
    const In k = forced ? In{"ForcedKappa", "Forced < k >", air->ForcedKappa}
                        : In{"Kappa", "Coefficient < k >", rec.Kappa};
    const In around =
        air ? In{"MeanTemp", "Mean Temperature Around, [°C]", air->MeanTemp}
            : In{"OutAirDBTemp", "Maximum Ambient Temperature, [°C]", rec.OutAirDBTemp};
    const In width{"SpaceLength", "Mean Width, in [m]", rec.SpaceLength};
    const In depth{"SpaceWidth", "Mean Depth, in [m]", rec.SpaceWidth};
    const In height{"SpaceHeight", "Mean Height, in [m]", rec.SpaceHeight};
    const In chamberTemp{"SpaceTemp", "Cold Store Temperature, in [°C]", rec.SpaceTemp};
    const In entering{"ProdInsertTemp", "Product Entering Temperature, in [°C]",
                      rec.ProdInsertTemp};
    const In specificHeat{"SpecificHeat", "MATERIAL's SPECIFIC HEAT, [Kcal/Kg.°C]",
                          pack ? pack->SpecificHeat : 0.0};
    const In weight{"Weight", "PACKAGING MATERIAL WEIGHT, [Kg]", pack ? pack->Weight : 0.0};

    switch (which) {
    case Load::Walls:
        return Blame(kWallsLoadName, {k, width, depth, height, around, chamberTemp});
    case Load::Infiltration:
        return Blame(kInfiltrationLoadName,
                     {width, depth, height, {"SpaceArea", "Floor Area, in [m²]", rec.SpaceArea}});
    case Load::People:
        return Blame(
            kPeopleLoadName,
            {{"People", "Number of People", double(rec.People)},
             {"SensiblePerPerson", "SENSIBLE LOAD PER PERSON, [Kcal/h]", rec.SensiblePerPerson},
             {"LatentPerPerson", "LATENT LOAD PER PERSON, [Kcal/h]", rec.LatentPerPerson},
             {"Light", "Power of Lights , in [Watts]", rec.Light},
             {"Appliances", "Appliances Power, in [Watts]", rec.Appliances}});
    case Load::Product:
        return Blame(kProductLoadName,
                     {{"DailyKG", "Mean Daily Product Loading, in [Kg]", rec.DailyKG},
                      entering,
                      chamberTemp});
    case Load::Packaging:
    case Load::PrintedPackaging:
        break;
    }
    return Blame(kPackagingLoadName, {specificHeat, weight, entering, chamberTemp});
}

} // namespace

bool LoadsFarWithinEveryUnit(const ChamberRecord &rec, const PackagingRecord *pack,
                             double packagingGain, bool hourly)
{
    const auto far = [](double kcal) { return std::fabs(kcal) <= kLoadPrintableInEveryUnit; };
    return far(rec.WallHeatGain) && far(rec.AirHeatGain) && far(rec.PLEHeatGain) &&
           far(rec.ProHeatGain) && far(packagingGain) && far(PrintedPackagingLoad(rec, pack)) &&
           (!hourly || far(rec.HourlyLoad));
}

std::optional<UnprintableLoad> FirstUnprintableLoad(const ChamberRecord &rec,
                                                    const std::optional<AirTempsRecord> &air,
                                                    const std::optional<PackagingRecord> &pack,
                                                    double packagingGain, bool hourly)
{
    const struct
    {
        double value;
        Load load;
    } loads[] = {
        {rec.WallHeatGain, Load::Walls},  {rec.AirHeatGain, Load::Infiltration},
        {rec.PLEHeatGain, Load::People},  {rec.ProHeatGain, Load::Product},
        {packagingGain, Load::Packaging}, {PrintedPackagingLoad(rec, pack), Load::PrintedPackaging},
    };
    Load largest = loads[0].load;
    double most = -1;
    for (const auto &l : loads) {
        if (!IsPrintableLoad(l.value))
            return BlameFor(l.load, rec, air, pack);
        if (std::fabs(l.value) > most) {
            most = std::fabs(l.value);
            largest = l.load;
        }
    }
    // Every gain is printable, not their sum per hour: the largest gain's
    // input makes it so.
    if (hourly && !IsPrintableLoad(rec.HourlyLoad)) {
        UnprintableLoad h = BlameFor(largest, rec, air, pack);
        h.load = kHourlyLoadName;
        return h;
    }
    return std::nullopt;
}

QString UnprintableLoadText(const UnprintableLoad &bad)
{
    return QStringLiteral("THE %1 IS TOO LARGE TO BE PRINTED IN EVERY UNIT: CHECK THE < %2 > %3")
        .arg(bad.load, bad.words, GeneralNumberText(bad.value, 7));
}

} // namespace kv
