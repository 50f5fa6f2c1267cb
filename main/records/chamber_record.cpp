/*
 * Turns a ChamberRecord into its fixed-length byte form and back, and lifts records of an older,
 * shorter layout to the current one. Texts pass through RecordWriter and RecordReader with their
 * widths, while numbers are copied byte for byte through ForEachNumber, which both directions
 * share so that they cannot disagree on an offset. The constants of chamber_offset are therefore
 * the file format, and moving one makes stored records unreadable. The other functions clear a
 * record for a new chamber, supply heat values per person where none is stored, and recognise
 * chambers without a product.
 */
#include "chamber_record.h"

#include "common/record_bytes.h"

#include <cstring>

namespace kv {

namespace {
namespace o = chamber_offset;
// Ties the last field, 4 bytes wide, to the record length. Only the end is checked, so a wrong
// offset in the middle still compiles.
static_assert(o::Reserved5 + 4 == kChamberRecordLength);
} // namespace

namespace {

// Every number of the record at its offset, in file order: one list for
// reading and writing.
template <class Rec, class F> void ForEachNumber(Rec &r, F &&f)
{
    // The callback copies sizeof the member, so the member's C++ type fixes how many bytes it
    // takes on file. Changing a type here, say from float to double, would overwrite the next
    // field. Rec is deduced as const when encoding and as non-const when decoding.
    f(o::RecordNumber, r.RecordNumber);
    f(o::SpaceNumber, r.SpaceNumber);
    f(o::UsageCoef, r.UsageCoef);
    f(o::SpaceTemp, r.SpaceTemp);
    f(o::SpaceRH, r.SpaceRH);
    f(o::SpaceLength, r.SpaceLength);
    f(o::SpaceWidth, r.SpaceWidth);
    f(o::SpaceHeight, r.SpaceHeight);
    f(o::SpaceArea, r.SpaceArea);
    f(o::SpaceVolume, r.SpaceVolume);
    f(o::WallListIndex, r.WallListIndex);
    f(o::WallCM, r.WallCM);
    f(o::InsulationListIndex, r.InsulationListIndex);
    f(o::InsulMM, r.InsulMM);
    f(o::Kappa, r.Kappa);
    f(o::People, r.People);
    f(o::SensiblePerPerson, r.SensiblePerPerson);
    f(o::LatentPerPerson, r.LatentPerPerson);
    f(o::Light, r.Light);
    f(o::Appliances, r.Appliances);
    f(o::PeopleTime, r.PeopleTime);
    f(o::LightTime, r.LightTime);
    f(o::AppliTime, r.AppliTime);
    f(o::OutAirDBTemp, r.OutAirDBTemp);
    f(o::OutAirWBTemp, r.OutAirWBTemp);
    f(o::OutAirRH, r.OutAirRH);
    f(o::AirChanges, r.AirChanges);
    f(o::Fluctuat, r.Fluctuat);
    f(o::FluctuatListIndex, r.FluctuatListIndex);
    f(o::RedFactor, r.RedFactor);
    f(o::ProdRecNo, r.ProdRecNo);
    f(o::ProdFreezingPoint, r.ProdFreezingPoint);
    f(o::ProdSHAboveFP, r.ProdSHAboveFP);
    f(o::ProdSHBelowFP, r.ProdSHBelowFP);
    f(o::ProdLatentHeat, r.ProdLatentHeat);
    f(o::ProdSHRespiration, r.ProdSHRespiration);
    f(o::ProdFREStorageTemp, r.ProdFREStorageTemp);
    f(o::ProdFREStorageRH, r.ProdFREStorageRH);
    f(o::ProdFREStorageLife, r.ProdFREStorageLife);
    f(o::ProdFROStorageTemp, r.ProdFROStorageTemp);
    f(o::ProdFROStorageRH, r.ProdFROStorageRH);
    f(o::ProdFROStorageLife, r.ProdFROStorageLife);
    f(o::ProdInsertTemp, r.ProdInsertTemp);
    f(o::DailyKG, r.DailyKG);
    f(o::CoolingTime, r.CoolingTime);
    f(o::WallHeatGain, r.WallHeatGain);
    f(o::PLEHeatGain, r.PLEHeatGain);
    f(o::ProHeatGain, r.ProHeatGain);
    f(o::AirHeatGain, r.AirHeatGain);
    f(o::Percentage, r.Percentage);
    f(o::CompressorTime, r.CompressorTime);
    f(o::HourlyLoad, r.HourlyLoad);
    // The reserved numbers are carried too, so that reading a record and writing it back does not
    // lose them.
    f(o::Reserved1, r.Reserved1);
    f(o::Reserved2, r.Reserved2);
    f(o::Reserved3, r.Reserved3);
    f(o::Reserved4, r.Reserved4);
    f(o::Reserved5, r.Reserved5);
}

} // namespace

QByteArray EncodeChamberRecord(const ChamberRecord &r)
{
    namespace w = chamber_width;
    // The buffer has its full length from the start, which lets each field be written at its own
    // offset in any order.
    RecordWriter out(kChamberRecordLength);
    out.putText(o::Client, w::Client, r.Client);
    out.putText(o::Thema, w::Thema, r.Thema);
    out.putText(o::SpaceName, w::SpaceName, r.SpaceName);
    out.putText(o::WallKind, w::WallKind, r.WallKind);
    out.putText(o::Insulation, w::Insulation, r.Insulation);
    out.putText(o::ProdCategory, w::ProdCategory, r.ProdCategory);
    out.putText(o::ProdName, w::ProdName, r.ProdName);
    // Taken after the last putText, so that the pointer belongs to the buffer as it finally
    // stands.
    char *bytes = out.data();
    ForEachNumber(r, [bytes](int offset, const auto &v) {
        std::memcpy(bytes + offset, &v, sizeof v); // little-endian, as on file
    });
    return out.bytes();
}

// Fills the numbers only and leaves the texts of r as they are; DecodeChamberRecord reads those
// itself. Bytes beyond kChamberRecordLength are ignored.
void DecodeChamberNumbers(QByteArrayView bytes, ChamberRecord &r)
{
    // A short buffer (past the end of a file) reads as zeros; a whole one is
    // read where it is.
    char padded[kChamberRecordLength];
    const char *in = bytes.data();
    if (bytes.size() < kChamberRecordLength) {
        const auto given = static_cast<size_t>(bytes.size());
        // An empty view may hold a null pointer, which memcpy must not be given even for a length
        // of 0.
        if (given > 0)
            std::memcpy(padded, bytes.data(), given);
        // Clears just the part not copied. With 10 bytes given, bytes 0 to 9 are kept and every
        // number that starts at offset 10 or later reads as 0.
        std::memset(padded + given, 0, sizeof padded - given);
        in = padded;
    }
    // memcpy instead of a pointer cast, because the offsets need not suit the alignment of the
    // number's type.
    ForEachNumber(r, [in](int offset, auto &v) { std::memcpy(&v, in + offset, sizeof v); });
}

ChamberRecord DecodeChamberRecord(const QByteArray &bytes)
{
    namespace w = chamber_width;
    const RecordReader in(bytes, kChamberRecordLength);
    ChamberRecord r;
    r.Client = in.text(o::Client, w::Client);
    r.Thema = in.text(o::Thema, w::Thema);
    r.SpaceName = in.text(o::SpaceName, w::SpaceName);
    r.WallKind = in.text(o::WallKind, w::WallKind);
    r.Insulation = in.text(o::Insulation, w::Insulation);
    r.ProdCategory = in.text(o::ProdCategory, w::ProdCategory);
    r.ProdName = in.text(o::ProdName, w::ProdName);
    DecodeChamberNumbers(bytes, r);
    return r;
}

// Keeps what is not tied to one chamber: the client, the heat values per person and the reserved
// numbers. Thema is not kept, and neither are the record and space numbers, so a caller that needs
// them has to set them afterwards.
ChamberRecord ClearedChamberRecord(const ChamberRecord &from)
{
    ChamberRecord r; // every number 0, every text empty
    r.Client = from.Client;
    // The text "0", not an empty one, stands in both product fields of a cleared record.
    r.ProdCategory = QStringLiteral("0");
    r.ProdName = QStringLiteral("0");
    r.SensiblePerPerson = from.SensiblePerPerson;
    r.LatentPerPerson = from.LatentPerPerson;
    r.Reserved1 = from.Reserved1;
    r.Reserved2 = from.Reserved2;
    r.Reserved3 = from.Reserved3;
    r.Reserved4 = from.Reserved4;
    r.Reserved5 = from.Reserved5;
    return r;
}

// A stored 0 means no value was given, and 120 takes its place; any other value is returned
// unchanged. A record from ConvertOldChamberRecord holds 100 and so gives 100, not 120. The record
// itself is not altered.
float EffectiveSensiblePerPerson(const ChamberRecord &rec)
{
    return rec.SensiblePerPerson == 0 ? 120.0f : rec.SensiblePerPerson;
}

// The same rule with 180 for a stored 0.
float EffectiveLatentPerPerson(const ChamberRecord &rec)
{
    return rec.LatentPerPerson == 0 ? 180.0f : rec.LatentPerPerson;
}

// Looks for the words anywhere in the name, with case counting: "PRE-CHAMBER 2" matches,
// "Pre-chamber" does not.
bool IsChamberWithoutProduct(const QString &prodName)
{
    return prodName.contains(QLatin1String("PRE-CHAMBER")) ||
           prodName.contains(QLatin1String("LOW TEMPERATURE AC"));
}

// Name, offset and width in bytes of the floating-point numbers. It is kept by hand beside
// ForEachNumber, so a floating field added there needs a line here as well, with the width of its
// member: 4 for a float, 8 for a double.
const QList<FloatingField> &ChamberFloatingFields()
{
    static const QList<FloatingField> fields = {
        {"UsageCoef", o::UsageCoef, 4},
        {"SpaceTemp", o::SpaceTemp, 4},
        {"SpaceRH", o::SpaceRH, 4},
        {"SpaceLength", o::SpaceLength, 4},
        {"SpaceWidth", o::SpaceWidth, 4},
        {"SpaceHeight", o::SpaceHeight, 4},
        {"SpaceArea", o::SpaceArea, 4},
        {"SpaceVolume", o::SpaceVolume, 4},
        {"WallCM", o::WallCM, 4},
        {"InsulMM", o::InsulMM, 4},
        {"Kappa", o::Kappa, 4},
        {"SensiblePerPerson", o::SensiblePerPerson, 4},
        {"LatentPerPerson", o::LatentPerPerson, 4},
        {"Light", o::Light, 4},
        {"Appliances", o::Appliances, 4},
        {"PeopleTime", o::PeopleTime, 4},
        {"LightTime", o::LightTime, 4},
        {"AppliTime", o::AppliTime, 4},
        {"OutAirDBTemp", o::OutAirDBTemp, 4},
        {"OutAirWBTemp", o::OutAirWBTemp, 4},
        {"OutAirRH", o::OutAirRH, 4},
        {"AirChanges", o::AirChanges, 4},
        {"Fluctuat", o::Fluctuat, 4},
        {"RedFactor", o::RedFactor, 4},
        {"ProdFreezingPoint", o::ProdFreezingPoint, 4},
        {"ProdSHAboveFP", o::ProdSHAboveFP, 4},
        {"ProdSHBelowFP", o::ProdSHBelowFP, 4},
        {"ProdLatentHeat", o::ProdLatentHeat, 4},
        {"ProdSHRespiration", o::ProdSHRespiration, 4},
        {"ProdFREStorageTemp", o::ProdFREStorageTemp, 4},
        {"ProdFREStorageRH", o::ProdFREStorageRH, 4},
        {"ProdFREStorageLife", o::ProdFREStorageLife, 4},
        {"ProdFROStorageTemp", o::ProdFROStorageTemp, 4},
        {"ProdFROStorageRH", o::ProdFROStorageRH, 4},
        {"ProdFROStorageLife", o::ProdFROStorageLife, 4},
        {"ProdInsertTemp", o::ProdInsertTemp, 4},
        {"DailyKG", o::DailyKG, 4},
        {"CoolingTime", o::CoolingTime, 4},
        {"WallHeatGain", o::WallHeatGain, 8},
        {"PLEHeatGain", o::PLEHeatGain, 8},
        {"ProHeatGain", o::ProHeatGain, 8},
        {"AirHeatGain", o::AirHeatGain, 8},
        {"HourlyLoad", o::HourlyLoad, 8},
    };
    // The list is built on the first call and lives until the program ends, so callers may keep
    // the reference.
    return fields;
}

// Copies the old record in two pieces and leaves a gap between them for the two values per person
// that it lacked. The result always has the full new length.
QByteArray ConvertOldChamberRecord(const QByteArray &old560)
{
    // Longer input is cut and shorter input filled with zeros, so both copies below stay inside
    // the old buffer.
    QByteArray old = old560.left(kOldChamberRecordLength);
    if (old.size() < kOldChamberRecordLength)
        old.append(QByteArray(kOldChamberRecordLength - old.size(), '\0'));
    // Up to People the layouts agree; the old Light sits where the new
    // SensiblePerPerson does.
    constexpr int kHeadEnd = o::SensiblePerPerson;
    constexpr int kTail = kOldChamberRecordLength - kHeadEnd;
    // Proves that the moved tail stops exactly where Reserved1 begins; if an offset changed, the
    // copy could run into the reserved numbers or fall short of them.
    static_assert(o::Light + kTail == o::Reserved1, "the old tail ends at HourlyLoad");
    // Starts as zeros, which is what the reserved numbers keep, since the old layout has nothing
    // for them.
    QByteArray rec(kChamberRecordLength, '\0');
    std::memcpy(rec.data(), old.constData(), kHeadEnd);
    // Everything from the old Light onwards moves up by o::Light - o::SensiblePerPerson bytes,
    // keeping its order.
    std::memcpy(rec.data() + o::Light, old.constData() + kHeadEnd, kTail);
    const float hundred = 100.0f;
    // Written as 100 rather than left at 0, because the Effective functions would turn a 0 into
    // 120 and 180.
    std::memcpy(rec.data() + o::SensiblePerPerson, &hundred, sizeof hundred);
    std::memcpy(rec.data() + o::LatentPerPerson, &hundred, sizeof hundred);
    return rec;
}

} // namespace kv
