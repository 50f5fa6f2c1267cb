/*
 * Pins the stored form of a chamber record, byte by byte, so that files already on disk stay
 * readable. A table gives for each field its offset, its expected bytes and a setter; one test
 * encodes a record per entry and compares, and the clearing test uses the same setters to fill a
 * whole record. The other tests cover what the table cannot show: text cutting and trimming, short
 * buffers, and how stored values are interpreted.
 */
#include "main/records/chamber_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace kv {
namespace {

// Little-endian bytes of a value, built independently of the encoder.
template <typename T> QByteArray Raw(T v)
{
    // The size comes from T, so the wrappers below fix the stored width through their parameter
    // type: F32(90) converts the integer first and yields 4 bytes, I16 yields 2 and F64 yields 8.
    QByteArray b(sizeof(T), '\0');
    std::memcpy(b.data(), &v, sizeof(T));
    return b;
}
QByteArray I16(int16_t v)
{
    return Raw(v);
}
QByteArray F32(float v)
{
    return Raw(v);
}
QByteArray F64(double v)
{
    return Raw(v);
}
QByteArray Txt(const char *s, int width)
{
    QByteArray b(s);
    // Pads with blanks up to the field width. The text must fit, because a longer one is not cut
    // here and would make the expected bytes too long.
    return b + QByteArray(width - b.size(), ' ');
}

// One row of the layout table. The width of a field is not stored apart: it is the size of
// `bytes`, so text rows must carry their padding.
struct FieldCase
{
    const char *name;
    int offset;
    QByteArray bytes;
    // Changes just this one field of a default record, which lets the test blame every changed
    // byte on it.
    std::function<void(ChamberRecord &)> set;
};

const std::vector<FieldCase> &Cases()
{
    using R = ChamberRecord;
    // Rows are in file order, and each offset is the previous offset plus the previous width:
    // Client at 2 is 51 wide, so Thema starts at 53, and 53 + 78 puts SpaceName at 131. A changed
    // width therefore shifts every later row. Values should differ from the defaults, or a field
    // that is never written could pass unnoticed.
    static const std::vector<FieldCase> cases = {
        {"RecordNumber", 0, QByteArray("\x34\x12", 2), [](R &r) { r.RecordNumber = 0x1234; }},
        {"Client", 2, Txt("CLIENT", 51), [](R &r) { r.Client = "CLIENT"; }},
        {"Thema", 53, Txt("THEMA", 78), [](R &r) { r.Thema = "THEMA"; }},
        {"SpaceName", 131, Txt("ROOM", 53), [](R &r) { r.SpaceName = "ROOM"; }},
        {"SpaceNumber", 184, I16(0x0203), [](R &r) { r.SpaceNumber = 0x0203; }},
        {"UsageCoef", 186, F32(1.3f), [](R &r) { r.UsageCoef = 1.3f; }},
        {"SpaceTemp", 190, F32(-18.5f), [](R &r) { r.SpaceTemp = -18.5f; }},
        {"SpaceRH", 194, F32(90), [](R &r) { r.SpaceRH = 90; }},
        {"SpaceLength", 198, F32(12.25f), [](R &r) { r.SpaceLength = 12.25f; }},
        {"SpaceWidth", 202, F32(8.5f), [](R &r) { r.SpaceWidth = 8.5f; }},
        {"SpaceHeight", 206, F32(4.75f), [](R &r) { r.SpaceHeight = 4.75f; }},
        {"SpaceArea", 210, F32(104.125f), [](R &r) { r.SpaceArea = 104.125f; }},
        {"SpaceVolume", 214, F32(494.59f), [](R &r) { r.SpaceVolume = 494.59f; }},
        {"WallKind", 218, Txt("BRICK", 35), [](R &r) { r.WallKind = "BRICK"; }},
        {"WallListIndex", 253, I16(7), [](R &r) { r.WallListIndex = 7; }},
        {"WallCM", 255, F32(25), [](R &r) { r.WallCM = 25; }},
        {"Insulation", 259, Txt("CORK", 35), [](R &r) { r.Insulation = "CORK"; }},
        {"InsulationListIndex", 294, I16(-1), [](R &r) { r.InsulationListIndex = -1; }},
        {"InsulMM", 296, F32(120), [](R &r) { r.InsulMM = 120; }},
        {"Kappa", 300, F32(0.21f), [](R &r) { r.Kappa = 0.21f; }},
        {"People", 304, I16(3), [](R &r) { r.People = 3; }},
        {"SensiblePerPerson", 306, F32(120), [](R &r) { r.SensiblePerPerson = 120; }},
        {"LatentPerPerson", 310, F32(180), [](R &r) { r.LatentPerPerson = 180; }},
        {"Light", 314, F32(400), [](R &r) { r.Light = 400; }},
        {"Appliances", 318, F32(1500), [](R &r) { r.Appliances = 1500; }},
        {"PeopleTime", 322, F32(4), [](R &r) { r.PeopleTime = 4; }},
        {"LightTime", 326, F32(5), [](R &r) { r.LightTime = 5; }},
        {"AppliTime", 330, F32(6), [](R &r) { r.AppliTime = 6; }},
        {"OutAirDBTemp", 334, F32(35), [](R &r) { r.OutAirDBTemp = 35; }},
        {"OutAirWBTemp", 338, F32(24), [](R &r) { r.OutAirWBTemp = 24; }},
        {"OutAirRH", 342, F32(50), [](R &r) { r.OutAirRH = 50; }},
        {"AirChanges", 346, F32(9.5f), [](R &r) { r.AirChanges = 9.5f; }},
        {"Fluctuat", 350, F32(10), [](R &r) { r.Fluctuat = 10; }},
        {"FluctuatListIndex", 354, I16(2), [](R &r) { r.FluctuatListIndex = 2; }},
        {"RedFactor", 356, F32(0.5f), [](R &r) { r.RedFactor = 0.5f; }},
        {"ProdRecNo", 360, I16(42), [](R &r) { r.ProdRecNo = 42; }},
        {"ProdCategory", 362, Txt("FRUITS", 56), [](R &r) { r.ProdCategory = "FRUITS"; }},
        {"ProdName", 418, Txt("APPLES", 50), [](R &r) { r.ProdName = "APPLES"; }},
        {"ProdFreezingPoint", 468, F32(-10000), [](R &r) { r.ProdFreezingPoint = -10000; }},
        {"ProdSHAboveFP", 472, F32(0.87f), [](R &r) { r.ProdSHAboveFP = 0.87f; }},
        {"ProdSHBelowFP", 476, F32(0.45f), [](R &r) { r.ProdSHBelowFP = 0.45f; }},
        {"ProdLatentHeat", 480, F32(67), [](R &r) { r.ProdLatentHeat = 67; }},
        {"ProdSHRespiration", 484, F32(0.6f), [](R &r) { r.ProdSHRespiration = 0.6f; }},
        {"ProdFREStorageTemp", 488, F32(-1), [](R &r) { r.ProdFREStorageTemp = -1; }},
        {"ProdFREStorageRH", 492, F32(92), [](R &r) { r.ProdFREStorageRH = 92; }},
        {"ProdFREStorageLife", 496, F32(20), [](R &r) { r.ProdFREStorageLife = 20; }},
        {"ProdFROStorageTemp", 500, F32(-23), [](R &r) { r.ProdFROStorageTemp = -23; }},
        {"ProdFROStorageRH", 504, F32(95), [](R &r) { r.ProdFROStorageRH = 95; }},
        {"ProdFROStorageLife", 508, F32(30), [](R &r) { r.ProdFROStorageLife = 30; }},
        {"ProdInsertTemp", 512, F32(20), [](R &r) { r.ProdInsertTemp = 20; }},
        {"DailyKG", 516, F32(12500), [](R &r) { r.DailyKG = 12500; }},
        {"CoolingTime", 520, F32(18), [](R &r) { r.CoolingTime = 18; }},
        {"WallHeatGain", 524, F64(123456.789), [](R &r) { r.WallHeatGain = 123456.789; }},
        {"PLEHeatGain", 532, F64(2.5e4), [](R &r) { r.PLEHeatGain = 2.5e4; }},
        {"ProHeatGain", 540, F64(-1.0 / 3), [](R &r) { r.ProHeatGain = -1.0 / 3; }},
        {"AirHeatGain", 548, F64(7.0), [](R &r) { r.AirHeatGain = 7.0; }},
        {"Percentage", 556, I16(10), [](R &r) { r.Percentage = 10; }},
        {"CompressorTime", 558, I16(18), [](R &r) { r.CompressorTime = 18; }},
        {"HourlyLoad", 560, F64(9876.5), [](R &r) { r.HourlyLoad = 9876.5; }},
        {"Reserved1", 568, F32(1), [](R &r) { r.Reserved1 = 1; }},
        {"Reserved2", 572, F32(2), [](R &r) { r.Reserved2 = 2; }},
        {"Reserved3", 576, F32(3), [](R &r) { r.Reserved3 = 3; }},
        {"Reserved4", 580, F32(4), [](R &r) { r.Reserved4 = 4; }},
        {"Reserved5", 584, F32(5), [](R &r) { r.Reserved5 = 5; }},
    };
    return cases;
}

TEST(ChamberRecord, Is588BytesWithBlankPaddedTexts)
{
    static_assert(kChamberRecordLength == 588);
    const QByteArray b = EncodeChamberRecord(ChamberRecord{});
    ASSERT_EQ(b.size(), 588);
    // Texts of a default record are filled with blanks, not zero bytes; a reader that expects
    // padding depends on this.
    EXPECT_EQ(b.mid(2, 51), QByteArray(51, ' '));
    EXPECT_EQ(b.mid(418, 50), QByteArray(50, ' '));
}

TEST(ChamberRecord, EveryFieldLandsAtItsOffsetAndReadsBack)
{
    // The encoding of an untouched record is the reference for the bytes outside the field under
    // test.
    const QByteArray base = EncodeChamberRecord(ChamberRecord{});
    int covered = 0;
    for (const FieldCase &c : Cases()) {
        SCOPED_TRACE(c.name);
        ChamberRecord r;
        c.set(r);
        const QByteArray b = EncodeChamberRecord(r);
        ASSERT_EQ(b.size(), 588);
        const int w = static_cast<int>(c.bytes.size());
        // Compared as hex so that a mismatch prints legibly for binary fields.
        EXPECT_EQ(b.mid(c.offset, w).toHex(), c.bytes.toHex());
        // Nothing else changed.
        EXPECT_EQ(b.left(c.offset), base.left(c.offset));
        // Together with the check before it, this catches a field written too wide, which would
        // spill into its neighbour.
        EXPECT_EQ(b.mid(c.offset + w), base.mid(c.offset + w));
        // Compares whole records, so it also fails if decoding one field disturbs another.
        EXPECT_EQ(DecodeChamberRecord(b), r);
        // Widths are summed to prove the table complete: leaving out the Percentage row, for
        // example, would give 586.
        covered += w;
    }
    // The fields tile the whole record.
    EXPECT_EQ(covered, 588);
}

TEST(ChamberRecord, TextsAreCutToTheirWidthAndTrimmedWhenRead)
{
    ChamberRecord r;
    // Exactly the field width, so nothing may be lost and no blank is left at the end.
    r.Thema = QString(78, QLatin1Char('T'));
    // Seven characters over the width of 53; the excess must be dropped, not run on into the next
    // field.
    r.SpaceName = QString(60, QLatin1Char('N'));
    // Blanks on both sides go when the text is read, so leading blanks do not survive a round
    // trip.
    r.ProdName = QStringLiteral("  PEARS  ");
    r.Insulation = QStringLiteral("ΦΕΛΛΟΣ"); // Greek in the code page, one byte a letter
    const QByteArray b = EncodeChamberRecord(r);
    EXPECT_EQ(b.mid(53, 78), QByteArray(78, 'T'));
    EXPECT_EQ(b.mid(131, 53), QByteArray(53, 'N'));
    // SpaceNumber starts right after SpaceName, at 131 + 53 = 184, and would hold an 'N' if the
    // name overran.
    EXPECT_EQ(static_cast<unsigned char>(b[184]), 0);    // SpaceNumber untouched
    EXPECT_EQ(static_cast<unsigned char>(b[259]), 0xD6); // Φ in windows-1253
    const ChamberRecord back = DecodeChamberRecord(b);
    EXPECT_EQ(back.Thema, r.Thema);
    EXPECT_EQ(back.SpaceName, QString(53, QLatin1Char('N')));
    EXPECT_EQ(back.ProdName, QStringLiteral("PEARS"));
    EXPECT_EQ(back.Insulation, QStringLiteral("ΦΕΛΛΟΣ"));
}

TEST(ChamberRecord, ShortBufferReadsAsZeros)
{
    ChamberRecord r;
    r.RecordNumber = 3;
    r.HourlyLoad = 55;
    // A cut at 100 bytes falls inside Thema (53 to 130). RecordNumber lies before it and survives;
    // HourlyLoad, at 560, is gone and reads as 0.
    const ChamberRecord back = DecodeChamberRecord(EncodeChamberRecord(r).left(100));
    EXPECT_EQ(back.RecordNumber, 3);
    EXPECT_EQ(back.HourlyLoad, 0);
    // The extreme case: with no bytes at all, decoding still returns a record, equal to a default
    // one, so callers cannot detect missing data from the result.
    EXPECT_EQ(DecodeChamberRecord(QByteArray()), ChamberRecord{});
}

TEST(ChamberRecord, ClearingKeepsClientPerPersonHeatsAndReserves)
{
    ChamberRecord r;
    // Fills every field first, so that anything clearing forgets to reset shows up in the
    // comparison with `want`.
    for (const FieldCase &c : Cases())
        c.set(r);
    const ChamberRecord cleared = ClearedChamberRecord(r);
    ChamberRecord want;
    want.Client = "CLIENT";
    // Clearing leaves the text "0" in the product category and name, not an empty text; code that
    // tests for "no product" on a cleared record has to reckon with that.
    want.ProdCategory = "0";
    want.ProdName = "0";
    // The same values the setters stored: clearing carries them over from the given record.
    want.SensiblePerPerson = 120;
    want.LatentPerPerson = 180;
    want.Reserved1 = 1;
    want.Reserved2 = 2;
    want.Reserved3 = 3;
    want.Reserved4 = 4;
    want.Reserved5 = 5;
    EXPECT_EQ(cleared, want);
}

TEST(ChamberRecord, ValueConventions)
{
    ChamberRecord r;
    // Nothing has been set yet, so these are the figures used for a default record; below, stored
    // values of 100 are used as they are.
    EXPECT_EQ(EffectiveSensiblePerPerson(r), 120.0f);
    EXPECT_EQ(EffectiveLatentPerPerson(r), 180.0f);
    r.SensiblePerPerson = 100;
    r.LatentPerPerson = 100;
    EXPECT_EQ(EffectiveSensiblePerPerson(r), 100.0f);
    EXPECT_EQ(EffectiveLatentPerPerson(r), 100.0f);

    struct NameCase
    {
        const char *name;
        bool withoutProduct;
    };
    // The match is case-sensitive, and text may follow PRE-CHAMBER. An ordinary product name or an
    // empty one does not count as a chamber without product.
    const NameCase names[] = {
        {"PRE-CHAMBER", true},
        {"PRE-CHAMBER (LOADING BAY)", true},
        {"LOW TEMPERATURE AC", true},
        {"pre-chamber", false},
        {"APPLES", false},
        {"", false},
    };
    for (const NameCase &n : names)
        EXPECT_EQ(IsChamberWithoutProduct(QString::fromLatin1(n.name)), n.withoutProduct) << n.name;
}

} // namespace
} // namespace kv
