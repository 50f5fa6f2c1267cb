/*
 * Pins the product catalogue's file format and its reading rules: records of 176 bytes, text
 * padded with blanks in a single-byte code page, and little-endian numbers. The first tests encode
 * one record and compare it byte for byte, then check that the published offsets leave no gap. The
 * later ones place files in a test folder and go through a catalogue object, covering missing,
 * unreadable, oversized and cut-off files, lookup by name, and code pages. Records count from 1,
 * so 0 serves as the answer for a name not found.
 */
#include "common/code_page.h"
#include "editors/products/catalogue/products_catalogue.h"
#include "tests/support/fifo_writer.h"
#include "tests/support/test_folder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <functional>

namespace kv {
namespace {

// Copies the value's bytes in the machine's own order, so a field compared with Raw matches the
// little-endian file only on a little-endian machine. T must be trivially copyable for memcpy.
template <typename T> QByteArray Raw(T v)
{
    QByteArray b(sizeof(T), '\0');
    std::memcpy(b.data(), &v, sizeof(T));
    return b;
}

// Gives the three FRO values the not-given marker and the other values plain numbers, so one
// record holds both kinds. Fields not set here keep the defaults of ProductRecord; a test that
// needs them sets them itself. n is narrowed to 16 bits.
ProductRecord Product(int n, const QString &name, const QString &category = "FRUITS")
{
    ProductRecord r;
    r.RecordNumber = static_cast<int16_t>(n);
    r.Category = category;
    r.ProdName = name;
    r.FreezingPoint = -1.5f;
    r.SHaboveFP = 0.87f;
    r.SHbelowFP = 0.45f;
    r.LatentHeat = 67;
    r.SHrespiration = 0.6f;
    r.FREStorageTemp = 0;
    r.FREStorageRH = 90;
    r.FREStorageLife = 12;
    r.FROStorageTemp = kProductNotGiven;
    r.FROStorageRH = kProductNotGiven;
    r.FROStorageLife = kProductNotGiven;
    return r;
}

TEST(ProductRecord, FieldsAtTheirOffsets)
{
    static_assert(kProductRecordLength == 176);
    // The two bytes of each 16-bit value differ, so a swapped byte order shows: 0x0102 must be
    // stored as 02 01.
    ProductRecord r = Product(0x0102, "APPLES");
    r.Erasure = 0x0304;
    r.SpaceNumber = 0x0506;
    r.InsertTemp = 20;
    r.SpaceTemp = -1;
    r.SpaceRH = 85;
    r.DailyKG = 5000;
    r.CoolingTime = 24;
    const QByteArray b = EncodeProductRecord(r);
    ASSERT_EQ(b.size(), 176);
    struct Field
    {
        int offset;
        QByteArray bytes;
    };
    // Text is filled with blanks to its full width: 6 letters and 50 blanks make 56 bytes, from 2
    // to 58, and 6 and 44 make 50, from 58 to 108. Offset 140 spells out the marker's bytes by
    // hand, 0xC61C4000 with the lowest byte first, so that value is also checked without Raw.
    const Field fields[] = {
        {0, QByteArray("\x02\x01", 2)},
        {2, QByteArray("FRUITS") + QByteArray(50, ' ')},
        {58, QByteArray("APPLES") + QByteArray(44, ' ')},
        {108, Raw(-1.5f)},
        {112, Raw(0.87f)},
        {116, Raw(0.45f)},
        {120, Raw(67.0f)},
        {124, Raw(0.6f)},
        {128, Raw(0.0f)},
        {132, Raw(90.0f)},
        {136, Raw(12.0f)},
        {140, QByteArray("\x00\x40\x1c\xc6", 4)}, // -10000
        {144, Raw(-10000.0f)},
        {148, Raw(-10000.0f)},
        {152, QByteArray("\x04\x03", 2)},
        {154, QByteArray("\x06\x05", 2)},
        {156, Raw(20.0f)},
        {160, Raw(-1.0f)},
        {164, Raw(85.0f)},
        {168, Raw(5000.0f)},
        {172, Raw(24.0f)},
    };
    // The widths must add up to the whole record, 2 + 56 + 50 + 11 * 4 + 2 + 2 + 5 * 4 = 176, so
    // no byte goes unchecked.
    int covered = 0;
    for (const Field &f : fields) {
        EXPECT_EQ(b.mid(f.offset, f.bytes.size()).toHex(), f.bytes.toHex()) << f.offset;
        covered += static_cast<int>(f.bytes.size());
    }
    EXPECT_EQ(covered, 176);
    EXPECT_EQ(DecodeProductRecord(b), r);
}

// The published offsets and widths are those of the record: each field
// follows the one before it, and the last ends the record.
TEST(ProductRecord, PublishedOffsetsTileTheRecord)
{
    namespace o = product_offset;
    namespace w = product_width;
    struct Field
    {
        const char *name;
        int offset;
        int width;
    };
    const Field fields[] = {
        {"RecordNumber", o::RecordNumber, 2},
        {"Category", o::Category, w::Category},
        {"ProdName", o::ProdName, w::ProdName},
        {"FreezingPoint", o::FreezingPoint, 4},
        {"SHaboveFP", o::SHaboveFP, 4},
        {"SHbelowFP", o::SHbelowFP, 4},
        {"LatentHeat", o::LatentHeat, 4},
        {"SHrespiration", o::SHrespiration, 4},
        {"FREStorageTemp", o::FREStorageTemp, 4},
        {"FREStorageRH", o::FREStorageRH, 4},
        {"FREStorageLife", o::FREStorageLife, 4},
        {"FROStorageTemp", o::FROStorageTemp, 4},
        {"FROStorageRH", o::FROStorageRH, 4},
        {"FROStorageLife", o::FROStorageLife, 4},
        {"Erasure", o::Erasure, 2},
        {"SpaceNumber", o::SpaceNumber, 2},
        {"InsertTemp", o::InsertTemp, 4},
        {"SpaceTemp", o::SpaceTemp, 4},
        {"SpaceRH", o::SpaceRH, 4},
        {"DailyKG", o::DailyKG, 4},
        {"CoolingTime", o::CoolingTime, 4},
    };
    // This is where the previous field ended. It moves on from each field's own offset, so one
    // wrong offset is reported near its place instead of shifting every later check.
    int at = 0;
    for (const Field &f : fields) {
        EXPECT_EQ(f.offset, at) << f.name;
        at = f.offset + f.width;
    }
    EXPECT_EQ(at, kProductRecordLength);
    // 108 + 4 * 11 = 152: the values are one run of 4-byte floats that ends where Erasure starts.
    EXPECT_EQ(o::FreezingPoint + 4 * kProductValueCount, o::Erasure);
    EXPECT_EQ(kProductCategoryWidth, w::Category);
    EXPECT_EQ(kProductNameWidth, w::ProdName);
}

TEST(ProductsCatalogue, CountRoundsAPartialRecordHalfToEven)
{
    struct Case
    {
        qint64 length;
        int count;
    };
    // The length is divided by 176 and rounded, a tie going to the even number: 88 bytes are 0.5
    // and give 0, 264 are 1.5 and give 2, 440 are 2.5 and also give 2, 616 are 3.5 and give 4. A
    // negative length counts as 0.
    const Case cases[] = {
        {0, 0},        {87, 0},           {88, 0},           {89, 1},           {176, 1},
        {176 + 88, 2}, {2 * 176 + 88, 2}, {2 * 176 + 89, 3}, {3 * 176 + 88, 4}, {3 * 176 + 87, 3},
        {-1, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ProductCountForLength(c.length), c.count) << c.length;
}

class ProductsFile : public ::testing::Test
{
protected:
    // Declared before cat because members are built in this order: the folder must be in place
    // when Current() is called.
    test::TestProgramFolder folder;
    ProductsCatalogue cat = ProductsCatalogue::Current();
};

TEST_F(ProductsFile, MissingAndEmptyCataloguesHoldNoProducts)
{
    EXPECT_FALSE(cat.exists());
    EXPECT_EQ(cat.count(), 0);
    EXPECT_FALSE(cat.read(1).has_value());
    EXPECT_EQ(cat.findByName("APPLES"), 0);
    folder.writeFile("PRODUCTS.PRD", QByteArray());
    EXPECT_TRUE(cat.exists());
    EXPECT_EQ(cat.count(), 0);
    EXPECT_TRUE(cat.readAll().isEmpty());
}

// A missing catalogue is told from one that is there but cannot be read; the
// plain readers take both as a catalogue without products.
TEST_F(ProductsFile, TellsAMissingCatalogueFromAnUnreadableOne)
{
    const QByteArray one = EncodeProductRecord(Product(1, "APPLES"));
    struct Case
    {
        const char *what;
        std::function<void()> make;
        IoError error;
    };
    // Each make sets up one state at the catalogue's path. An ASSERT inside it leaves only the
    // lambda, not the test. The pipe also shows that reading returns at all, since a plain
    // blocking open of a pipe waits for a writer.
    const Case cases[] = {
        {"missing", [] {}, IoError::Missing},
        {"a folder", [&] { ASSERT_TRUE(QDir().mkdir(cat.path())); }, IoError::Unreadable},
        {"a pipe", [&] { ASSERT_TRUE(test::MakeFifo(cat.path())); }, IoError::Unreadable},
        // Its first record whole, but larger than any catalogue: each read
        // of it, a single record's too, takes it as damaged.
        {"too large",
         [&] {
             folder.writeFile("PRODUCTS.PRD", one);
             ASSERT_TRUE(QFile::resize(cat.path(), ReadBound(ReadKind::ProductsCatalogue) + 1));
         },
         IoError::Damaged},
    };
    for (const Case &c : cases) {
        c.make();
        const Result<QList<ProductRecord>> all = cat.load();
        EXPECT_EQ(all.error(), c.error) << c.what;
        EXPECT_TRUE(all.message().contains(cat.path())) << c.what;
        EXPECT_EQ(cat.loadBlocks().error(), c.error) << c.what;
        EXPECT_EQ(cat.readRecord(1).error(), c.error) << c.what;
        EXPECT_TRUE(cat.readAll().isEmpty()) << c.what;
        EXPECT_FALSE(cat.read(1)) << c.what;
        EXPECT_EQ(cat.findByName("APPLES"), 0) << c.what;
        // What stands at the path may be a folder, a pipe or a file. Each call removes its own
        // kind and just fails on the others, which leaves the path free for the next case.
        QDir().rmdir(cat.path());
        QFile::remove(cat.path());
    }
    folder.writeFile("PRODUCTS.PRD", one);
    const Result<QList<ProductRecord>> all = cat.load();
    ASSERT_TRUE(all) << all.message().toStdString();
    EXPECT_EQ(*all, QList<ProductRecord>{Product(1, "APPLES")});
    EXPECT_EQ(*cat.readRecord(1), Product(1, "APPLES"));
    // Record numbers outside 1 to the count give Short, which keeps them apart from the errors
    // that concern the whole file.
    for (int k : {0, 2, -1})
        EXPECT_EQ(cat.readRecord(k).error(), IoError::Short) << k;
    EXPECT_EQ(FindProductByName(*all, " APPLES "), 1);
    EXPECT_EQ(FindProductByName(*all, "PEARS"), 0);
}

TEST_F(ProductsFile, PartialLastRecordReadsWithZeros)
{
    QByteArray bytes;
    for (int k = 1; k <= 3; ++k)
        bytes += EncodeProductRecord(Product(k, QString("P%1").arg(k)));
    // 100 bytes of a fourth record: up to the name and two numbers.
    bytes += EncodeProductRecord(Product(4, "LAST")).left(116);
    // The fourth record keeps 116 bytes: 2 + 56 + 50 up to the end of the name, plus two floats.
    // The file is 3 * 176 + 116 = 644 bytes long, about 3.66 records, which rounds to 4.
    folder.writeFile("PRODUCTS.PRD", bytes);
    EXPECT_EQ(cat.count(), 4);
    const std::optional<ProductRecord> last = cat.read(4);
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(last->ProdName, QStringLiteral("LAST"));
    EXPECT_EQ(last->SHaboveFP, 0.87f);
    // Values that were cut off read as 0, not as the not-given marker -10000.
    EXPECT_EQ(last->SHbelowFP, 0.0f);
    EXPECT_EQ(last->FROStorageLife, 0.0f);
    EXPECT_FALSE(cat.read(5).has_value());
    EXPECT_EQ(cat.readAll().size(), 4);
    EXPECT_EQ(cat.findByName("LAST"), 4);
    // The blocks on file, the partial one completed with zeros.
    const Result<QList<QByteArray>> blocks = cat.loadBlocks();
    ASSERT_TRUE(blocks);
    ASSERT_EQ(blocks->size(), 4);
    EXPECT_EQ(blocks->at(0), bytes.left(176));
    EXPECT_EQ(blocks->at(3), bytes.mid(3 * 176) + QByteArray(60, '\0'));
    EXPECT_EQ(cat.load()->at(3), *last);
}

TEST_F(ProductsFile, LookupByTrimmedNameTakesTheFirst)
{
    ASSERT_TRUE(cat.writeAll({Product(1, "PEARS"), Product(2, "CHERRIES  "), Product(3, "APPLES"),
                              Product(4, "APPLES")}));
    struct Case
    {
        const char *name;
        int record;
    };
    // Blanks round either name are ignored, but letter case and the whole name must match, so PEAR
    // does not find PEARS. Of the two APPLES the lower record number wins.
    const Case cases[] = {
        {"APPLES", 3}, {"  APPLES ", 3}, {"CHERRIES", 2}, {"apples", 0}, {"", 0}, {"PEAR", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(cat.findByName(c.name), c.record) << c.name;
    // Trailing blanks are padding on file, not part of the name.
    EXPECT_EQ(cat.read(2)->ProdName, QStringLiteral("CHERRIES"));
}

TEST_F(ProductsFile, NotGivenValuesReadBackAsTheMarker)
{
    ProductRecord r = Product(1, "UNKNOWN");
    r.FreezingPoint = r.FREStorageTemp = r.FREStorageRH = r.FREStorageLife = kProductNotGiven;
    ASSERT_TRUE(cat.write(1, r));
    const ProductRecord back = *cat.read(1);
    EXPECT_FALSE(IsGiven(back.FreezingPoint));
    EXPECT_FALSE(IsGiven(back.FREStorageRH));
    EXPECT_FALSE(IsGiven(back.FROStorageLife));
    EXPECT_TRUE(IsGiven(back.SHaboveFP));
    EXPECT_EQ(back, r);
}

TEST_F(ProductsFile, GreekNamesRoundTripInTheCodePage)
{
    const ProductsCatalogue greek = ProductsCatalogue::Greek();
    ASSERT_TRUE(greek.write(1, Product(1, "ΜΗΛΑ", "Φρούτα")));
    const QByteArray bytes = folder.readFile("PRODUCTS_GR.PRD");
    EXPECT_EQ(static_cast<unsigned char>(bytes[58]), 0xCC); // Μ in windows-1253
    EXPECT_EQ(greek.findByName("ΜΗΛΑ"), 1);
    EXPECT_EQ(greek.read(1)->Category, QStringLiteral("Φρούτα"));
}

TEST_F(ProductsFile, GreekCatalogueKeepsItsCodePageWhateverTheSetting)
{
    // The code page setting outlives the catalogue objects, so the old name is kept here and put
    // back on the last line.
    const QString old = CodePageName();
    SetCodePageName("WINDOWS-1252");
    const ProductsCatalogue greek = ProductsCatalogue::Greek();
    ASSERT_TRUE(greek.write(1, Product(1, "ΜΗΛΑ", "Φρούτα")));
    EXPECT_EQ(folder.readFile("PRODUCTS_GR.PRD").mid(58, 4), QByteArray("\xcc\xc7\xcb\xc1"));
    EXPECT_EQ(greek.read(1)->ProdName, QStringLiteral("ΜΗΛΑ"));
    // The current catalogue follows the setting.
    ASSERT_TRUE(cat.write(1, Product(1, "CAFÉ")));
    // The fixture made cat before the setting changed, yet it must write É as the windows-1252
    // byte 0xC9. The blank after it is the name's padding.
    EXPECT_EQ(folder.readFile("PRODUCTS.PRD").mid(58, 5), QByteArray("CAF\xc9 "));
    EXPECT_EQ(cat.read(1)->ProdName, QStringLiteral("CAFÉ"));
    SetCodePageName(old);
}

TEST(ProductCategories, OlderGreekCategoriesMapLetterForLetter)
{
    struct Case
    {
        const char *older;
        const char *english;
    };
    // Trailing padding is ignored, and a text with no Greek entry, an English one too, comes back
    // unchanged.
    const Case cases[] = {
        {"Κρέατα", "MEATS"},
        {"Κρέατα   ", "MEATS"},
        {"Φρούτα", "FRUITS"},
        {"Ψάρια & Οστρακοειδή", "FISH & SHELLFISH"},
        {"Γαλακτοκομικά", "DAIRY PRODUCTS"},
        {"Οπωρολαχανικά", "VEGETABLES"},
        {"Διάφορα Είδη", "MISCELLANEOUS"},
        {"ΚΡΕΑΤΑ", "ΚΡΕΑΤΑ"}, // other letter case stays
        {"MEATS", "MEATS"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(EnglishCategory(QString::fromUtf8(c.older)), QString::fromUtf8(c.english))
            << c.older;
}

} // namespace
} // namespace kv
