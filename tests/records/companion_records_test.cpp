/*
 * Fixes the byte layout of the three small records kept beside the chambers: packaging, air
 * temperatures and similarity links. Each layout test fills a record with distinct values, checks
 * the encoded bytes at their offsets, and decodes them again. The remaining tests cover the rules
 * for reading the values: when packaging counts as present, and which entering air temperature is
 * used.
 */
#include "main/records/companion_records.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kv {
namespace {

template <typename T> QByteArray Raw(T v)
{
    QByteArray b(sizeof(T), '\0');
    std::memcpy(b.data(), &v, sizeof(T));
    return b;
}

TEST(PackagingRecord, FieldsAtTheirOffsets)
{
    static_assert(kPackagingRecordLength == 51);
    PackagingRecord r;
    // The two bytes differ, so a swapped byte order would show: 0x0102 is stored as 02 01.
    r.ChamberNo = 0x0102;
    r.Material = "Wood";
    r.SpecificHeat = 0.6;
    r.Weight = 250.5;
    r.PackagingHeatGain = 1234.25;
    const QByteArray b = EncodePackagingRecord(r);
    ASSERT_EQ(b.size(), 51);
    EXPECT_EQ(b.mid(0, 2), QByteArray("\x02\x01", 2));
    // The text field is 25 wide, 4 letters and 21 blanks, which places the first double at 27, not
    // on an aligned address.
    EXPECT_EQ(b.mid(2, 25), QByteArray("Wood") + QByteArray(21, ' '));
    EXPECT_EQ(b.mid(27, 8), Raw(0.6));
    EXPECT_EQ(b.mid(35, 8), Raw(250.5));
    EXPECT_EQ(b.mid(43, 8), Raw(1234.25));
    EXPECT_EQ(DecodePackagingRecord(b), r);
}

TEST(AirTempsRecord, FieldsAtTheirOffsetsAndReservedTailIsZero)
{
    static_assert(kAirTempsRecordLength == 42);
    AirTempsRecord r;
    r.ChamberNo = 3;
    // Differs from ChamberNo here so that swapping the two fields could not pass.
    r.ChamberNo2 = 4;
    r.EnteringAirTemp = 30;
    r.MeanTemp = 27.5f;
    r.Wall1Temp = 31;
    r.Wall2Temp = 32;
    // A negative wall temperature checks that the sign survives the two-byte form.
    r.Wall3Temp = -33;
    r.Wall4Temp = 34;
    r.RoofTemp = 45;
    r.FloorTemp = kFloorOnGround;
    r.ForcedKappa = 0.35f;
    const QByteArray b = EncodeAirTempsRecord(r);
    ASSERT_EQ(b.size(), 42);
    EXPECT_EQ(b.mid(0, 2), Raw<int16_t>(3));
    EXPECT_EQ(b.mid(2, 2), Raw<int16_t>(4));
    EXPECT_EQ(b.mid(4, 2), Raw<int16_t>(30));
    EXPECT_EQ(b.mid(6, 4), Raw(27.5f));
    EXPECT_EQ(b.mid(10, 2), Raw<int16_t>(31));
    EXPECT_EQ(b.mid(12, 2), Raw<int16_t>(32));
    EXPECT_EQ(b.mid(14, 2), Raw<int16_t>(-33));
    EXPECT_EQ(b.mid(16, 2), Raw<int16_t>(34));
    EXPECT_EQ(b.mid(18, 2), Raw<int16_t>(45));
    EXPECT_EQ(b.mid(20, 2), QByteArray("\x18\xfc", 2)); // -1000: on the ground
    EXPECT_EQ(b.mid(22, 4), Raw(0.35f));
    // The named fields end at 26; the remaining 16 bytes fill the record up to 42 and are written
    // as zeros.
    EXPECT_EQ(b.mid(26), QByteArray(16, '\0'));
    EXPECT_EQ(DecodeAirTempsRecord(b), r);
}

TEST(SimilarityRecord, FieldsAtTheirOffsets)
{
    static_assert(kSimilarityRecordLength == 6);
    const SimilarityRecord r{1, 5, 2};
    const QByteArray b = EncodeSimilarityRecord(r);
    // Three two-byte numbers in order of declaration, low byte first.
    EXPECT_EQ(b, QByteArray("\x01\x00\x05\x00\x02\x00", 6));
    EXPECT_EQ(DecodeSimilarityRecord(b), r);
}

TEST(PackagingRecord, PackagingDataNeedsMaterialHeatAndWeight)
{
    struct Case
    {
        const char *material;
        double heat;
        double weight;
        bool has;
    };
    // All three parts are needed, and a material of blanks counts as none. The last case has a
    // specific heat of -0.2 and still passes, so the heat must be nonzero, not positive.
    const Case cases[] = {
        {"Wood", 0.6, 100, true}, {"Wood", 0.6, 0, false},  {"Wood", 0, 100, false},
        {"", 0.6, 100, false},    {"   ", 0.6, 100, false}, {"Other Material", -0.2, 3, true},
    };
    for (const Case &c : cases) {
        PackagingRecord r;
        r.Material = QString::fromLatin1(c.material);
        r.SpecificHeat = c.heat;
        r.Weight = c.weight;
        EXPECT_EQ(HasPackaging(r), c.has) << c.material << " " << c.heat << " " << c.weight;
    }
    const PackagingRecord blank = BlankPackagingRecord(7);
    EXPECT_EQ(blank.ChamberNo, 7);
    // A blank record carries its chamber number yet has no packaging, so the number alone says
    // nothing about the content.
    EXPECT_FALSE(HasPackaging(blank));
    EXPECT_EQ(EncodePackagingRecord(blank).mid(2, 25), QByteArray(25, ' '));
}

TEST(AirTempsRecord, EnteringAirNotAboveZeroReadsAsFive)
{
    // The switch lies between 0 and 1: 0 and -3 are replaced by 5, while 1 is already used as
    // stored.
    const std::pair<int16_t, int16_t> cases[] = {{0, 5}, {-3, 5}, {1, 1}, {40, 40}};
    for (const auto &[stored, used] : cases) {
        AirTempsRecord r;
        r.EnteringAirTemp = stored;
        EXPECT_EQ(EffectiveEnteringAirTemp(r), used) << stored;
    }
}

} // namespace
} // namespace kv
