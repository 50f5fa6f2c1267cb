/*
 * Fills one chamber record held by value, group by group, by plain assignment with no range checks
 * and no derived values. The constructor sets the two numbers, and each setter then writes its own
 * fields and returns the same builder, so calls chain on one object. The setters write separate
 * fields, so their order does not matter; calling one again replaces its whole group. The finished
 * record is read through the header's accessor or its conversion, which copies it.
 */
#include "tests/support/chamber_builder.h"

namespace kv::test {

ChamberBuilder::ChamberBuilder(int n)
{
    // Both numbers take the same n, which must fit 16 bits (at most 32767), as the cast reports
    // nothing when it does not.
    m_r.RecordNumber = static_cast<int16_t>(n);
    m_r.SpaceNumber = static_cast<int16_t>(n);
}

ChamberBuilder &ChamberBuilder::study(const QString &thema, const QString &client)
{
    m_r.Thema = thema;
    // With the client left out, the default empty string is stored, so a second call with only a
    // thema clears an earlier client.
    m_r.Client = client;
    return *this;
}

ChamberBuilder &ChamberBuilder::named(const QString &name)
{
    m_r.SpaceName = name;
    return *this;
}

ChamberBuilder &ChamberBuilder::usage(float coefficient)
{
    m_r.UsageCoef = coefficient;
    return *this;
}

ChamberBuilder &ChamberBuilder::room(float temp, float rh)
{
    m_r.SpaceTemp = temp;
    m_r.SpaceRH = rh;
    return *this;
}

ChamberBuilder &ChamberBuilder::size(float length, float width, float height, float area,
                                     float volume)
{
    m_r.SpaceLength = length;
    m_r.SpaceWidth = width;
    m_r.SpaceHeight = height;
    // A test that changes one dimension must pass a matching area and volume itself: for 10 by 8
    // by 4 these are 80 and 320.
    m_r.SpaceArea = area;
    m_r.SpaceVolume = volume;
    return *this;
}

ChamberBuilder &ChamberBuilder::walls(const QString &kind, float cm, const QString &insulation,
                                      float mm)
{
    m_r.WallKind = kind;
    m_r.WallCM = cm;
    m_r.Insulation = insulation;
    m_r.InsulMM = mm;
    return *this;
}

ChamberBuilder &ChamberBuilder::kappa(float kappa)
{
    m_r.Kappa = kappa;
    return *this;
}

ChamberBuilder &ChamberBuilder::people(int count, float sensible, float latent, float hours)
{
    m_r.People = static_cast<int16_t>(count);
    // Both heats are stored per person and are not multiplied by the count here.
    m_r.SensiblePerPerson = sensible;
    m_r.LatentPerPerson = latent;
    m_r.PeopleTime = hours;
    return *this;
}

ChamberBuilder &ChamberBuilder::lights(float watts, float hours)
{
    m_r.Light = watts;
    m_r.LightTime = hours;
    return *this;
}

ChamberBuilder &ChamberBuilder::appliances(float watts, float hours)
{
    m_r.Appliances = watts;
    m_r.AppliTime = hours;
    return *this;
}

ChamberBuilder &ChamberBuilder::outsideAir(float dbTemp, float rh)
{
    m_r.OutAirDBTemp = dbTemp;
    m_r.OutAirRH = rh;
    return *this;
}

ChamberBuilder &ChamberBuilder::fluctuation(float degrees)
{
    m_r.Fluctuat = degrees;
    return *this;
}

ChamberBuilder &ChamberBuilder::airChanges(float perDay)
{
    m_r.AirChanges = perDay;
    return *this;
}

ChamberBuilder &ChamberBuilder::product(int recordNo, const QString &name)
{
    // Only the number and name are set; no product is looked up, so its constants stay unset until
    // productConstants() gives them.
    m_r.ProdRecNo = static_cast<int16_t>(recordNo);
    m_r.ProdName = name;
    return *this;
}

ChamberBuilder &ChamberBuilder::productConstants(float freezingPoint, float aboveFP, float belowFP,
                                                 float latent, float respiration)
{
    m_r.ProdFreezingPoint = freezingPoint;
    m_r.ProdSHAboveFP = aboveFP;
    m_r.ProdSHBelowFP = belowFP;
    m_r.ProdLatentHeat = latent;
    m_r.ProdSHRespiration = respiration;
    return *this;
}

ChamberBuilder &ChamberBuilder::loading(float insertTemp, float dailyKg, float coolingHours)
{
    m_r.ProdInsertTemp = insertTemp;
    m_r.DailyKG = dailyKg;
    m_r.CoolingTime = coolingHours;
    return *this;
}

ChamberBuilder &ChamberBuilder::gains(double walls, double peopleLightsAppliances, double air,
                                      double product)
{
    // The four gains are not summed into HourlyLoad; a test that needs both calls hourlyLoad()
    // too.
    m_r.WallHeatGain = walls;
    m_r.PLEHeatGain = peopleLightsAppliances;
    m_r.AirHeatGain = air;
    m_r.ProHeatGain = product;
    return *this;
}

ChamberBuilder &ChamberBuilder::compressor(int percentage, int hours)
{
    m_r.Percentage = static_cast<int16_t>(percentage);
    m_r.CompressorTime = static_cast<int16_t>(hours);
    return *this;
}

ChamberBuilder &ChamberBuilder::hourlyLoad(double load)
{
    // Stored as given, whatever gains() and compressor() were told, so a test can pick a load that
    // does not follow from them.
    m_r.HourlyLoad = load;
    return *this;
}

} // namespace kv::test
