/*
 * Compares the data files delivered with the program with their CSV source, with each other and
 * with the built-in lists. Each test starts from a folder seeded with those files and reads them
 * mostly through the program's own readers, while the product rows also come straight from the CSV
 * through a small parser here. The checks cover order, text, numbers, agreement of the Greek and
 * English catalogues, line ends, and defaults that point at existing list entries. Changing one
 * data file can therefore require changing another.
 */
#include "editors/defaults/files/defaults_files.h"
#include "editors/products/catalogue/products_catalogue.h"
#include "editors/walls/catalogue/wall_catalogue.h"
#include "tests/support/test_folder.h"

#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

#include <cstring>

namespace kv {
namespace {

// The product lines of data/products.csv split into their fields, read here
// on its own so the test does not share the tool's parser.
QList<QStringList> SourceRows()
{
    QFile f(test::SourceFolder() + "/data/products.csv");
    // EXPECT is used because ASSERT needs a function that returns void. If the open fails, the
    // list stays empty and the row count check in the products test stops that test.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QList<QStringList> rows;
    for (const QByteArray &raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        QStringList fields;
        QString cur;
        // A comma inside quotes belongs to the field. Quote marks only switch this state and are
        // not kept, and the state starts afresh on each line, so a field cannot span lines.
        bool quoted = false;
        for (QChar c : line) {
            if (c == '"')
                quoted = !quoted;
            else if (c == ',' && !quoted) {
                fields << cur;
                cur.clear();
            } else
                cur += c;
        }
        // The last field has no comma after it, so it is added here; a line that ends in a comma
        // gets an empty last field.
        fields << cur;
        rows << fields;
    }
    return rows;
}

float SourceNumber(const QString &text)
{
    // An empty field means not given and becomes the marker, since toFloat alone would turn it
    // into a plausible 0.
    return text.isEmpty() ? kProductNotGiven : text.toFloat();
}

void ExpectNumbersOfSource(const ProductRecord &r, const QStringList &row)
{
    // The order must follow the CSV: columns 0 to 2 hold the category, the name and the Greek
    // name, values[0] belongs to column 3 and values[10] to column 13.
    const float values[] = {r.FreezingPoint,  r.SHaboveFP,      r.SHbelowFP,     r.LatentHeat,
                            r.SHrespiration,  r.FREStorageTemp, r.FREStorageRH,  r.FREStorageLife,
                            r.FROStorageTemp, r.FROStorageRH,   r.FROStorageLife};
    for (int k = 0; k < 11; ++k)
        EXPECT_EQ(values[k], SourceNumber(row[3 + k])) << "column " << 3 + k;
    EXPECT_EQ(r.Erasure, 0);
    EXPECT_EQ(r.SpaceNumber, 0);
    EXPECT_EQ(r.CoolingTime, 0.0f);
}

class ShippedData : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder.seed({"PRODUCTS.PRD", "PRODUCTS_GR.PRD", "WALLS.CMB", "INSUL.CMB", "INSMM.CMB",
                     "FLUCT.CMB", "COMPH.CMB", "DEFAULT_NIMBO.DEF", "EXTRAS.DEF", "echo.wav"});
    }
    test::TestProgramFolder folder;
};

TEST_F(ShippedData, ProductsCatalogueHoldsTheSourceInOrder)
{
    const QList<QStringList> rows = SourceRows();
    ASSERT_GE(rows.size(), 100);
    const ProductsCatalogue cat = ProductsCatalogue::Current();
    ASSERT_EQ(cat.count(), rows.size());
    // The count alone would round a cut-off tail away; the exact size shows that the file holds
    // whole records only.
    EXPECT_EQ(QFile(folder.file("PRODUCTS.PRD")).size(), rows.size() * 176);

    const QList<ProductRecord> all = cat.readAll();
    QSet<QString> categories;
    for (int i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(rows[i][1].toStdString());
        ASSERT_EQ(rows[i].size(), 15);
        EXPECT_EQ(all[i].RecordNumber, i + 1);
        EXPECT_EQ(all[i].Category, rows[i][0]);
        EXPECT_EQ(all[i].ProdName, rows[i][1]);
        // The numbers are compared for the first five records only; record number, category and
        // name for all of them.
        if (i < 5)
            ExpectNumbersOfSource(all[i], rows[i]);
        categories << all[i].Category;
    }
    EXPECT_EQ(categories, (QSet<QString>{"FRUITS", "VEGETABLES", "MEATS", "FISH & SHELLFISH",
                                         "DAIRY PRODUCTS", "MISCELLANEOUS"}));
    for (const char *special : {"PRE-CHAMBER", "LOW TEMPERATURE AC"})
        EXPECT_GT(cat.findByName(special), 0) << special;
}

TEST_F(ShippedData, GreekCatalogueMatchesPositionForPosition)
{
    const QList<QStringList> rows = SourceRows();
    const QList<ProductRecord> current = ProductsCatalogue::Current().readAll();
    const QList<ProductRecord> greek = ProductsCatalogue::Greek().readAll();
    ASSERT_EQ(greek.size(), current.size());
    for (int i = 0; i < greek.size(); ++i) {
        SCOPED_TRACE(rows[i][1].toStdString());
        EXPECT_EQ(greek[i].ProdName, rows[i][2]);
        EXPECT_NE(greek[i].Category, current[i].Category);
        EXPECT_EQ(EnglishCategory(greek[i].Category), current[i].Category);
        // With name and category copied over from the current record, one comparison covers all
        // the remaining fields.
        ProductRecord same = greek[i];
        same.ProdName = current[i].ProdName;
        same.Category = current[i].Category;
        EXPECT_EQ(same, current[i]);
    }
    // Single-byte Greek: "ΜΗΛΑ" of the first record.
    const QByteArray bytes = folder.readFile("PRODUCTS_GR.PRD");
    EXPECT_EQ(bytes.mid(58, 4), QByteArray("\xcc\xc7\xcb\xc1"));
}

TEST_F(ShippedData, TextFilesAreCrLfLinesWithoutBlanks)
{
    for (const char *name : {"WALLS.CMB", "INSUL.CMB", "INSMM.CMB", "FLUCT.CMB", "COMPH.CMB",
                             "DEFAULT_NIMBO.DEF", "EXTRAS.DEF"}) {
        SCOPED_TRACE(name);
        const QByteArray bytes = folder.readFile(name);
        ASSERT_TRUE(bytes.endsWith("\r\n"));
        // Equal counts mean that no line feed stands without its carriage return.
        EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
        EXPECT_FALSE(bytes.contains("\r\n\r\n"));
        EXPECT_TRUE(bytes.startsWith('"'));
    }
}

TEST_F(ShippedData, WallCatalogueHasTheElevenPanelsInOrder)
{
    const QList<WallEntry> walls = ReadWallCatalogue();
    const int first = FirstPanelIndex(walls);
    // FirstPanelIndex gives -1 when there is no panel, so the test must stop before using it as an
    // index.
    ASSERT_GE(first, 0);
    const QStringList thicknesses = {"20", "18", "15", "12", "10", "9", "8", "7", "6", "5", "4"};
    ASSERT_GE(walls.size(), first + 11);
    for (int i = 0; i < 11; ++i) {
        EXPECT_TRUE(walls[first + i].Name.contains("POLYURETHANE PANEL"));
        EXPECT_EQ(walls[first + i].Thickness, thicknesses[i]);
    }
    // Counts over the whole list, so a twelfth panel outside the block of eleven is found too.
    int panels = 0;
    for (const WallEntry &w : walls) {
        SCOPED_TRACE(w.Name.toStdString());
        EXPECT_LE(w.Name.size(), 35);
        EXPECT_GT(LambdaValue(w.Lambda), 0.0);
        EXPECT_GT(w.Thickness.toDouble(), 0.0);
        panels += w.Name.contains("POLYURETHANE PANEL");
    }
    EXPECT_EQ(panels, 11);
    for (const InsulationEntry &e : ReadInsulationCatalogue()) {
        EXPECT_LE(e.Name.size(), 35);
        EXPECT_GT(InsulationLambdaValue(e.Lambda), 0.0) << e.Name.toStdString();
    }
    EXPECT_FALSE(ReadInsulationCatalogue().isEmpty());
}

TEST_F(ShippedData, DefaultsChooseEntriesOfTheShippedLists)
{
    const std::optional<QStringList> d = ReadDefaults();
    ASSERT_TRUE(d.has_value());
    const QStringList &items = *d;
    EXPECT_EQ(items[0], "35");
    EXPECT_EQ(items[1], "50");
    // Items count from 0, so items[2] is the third line, and it holds a position in the list, not
    // the value itself. value() returns an empty string for a position out of range, so a bad one
    // fails the comparison.
    EXPECT_EQ(FluctList().value(*DefaultsListPosition(items[2])), "10");
    EXPECT_EQ(items[16], "0");
    EXPECT_EQ(items[17], "10");
    EXPECT_EQ(CompHList().value(*DefaultsListPosition(items[18])), "18");
    EXPECT_NE(items[15].toDouble(), 0.0);
    EXPECT_NE(items[19].toDouble(), 0.0);

    const QList<WallEntry> walls = ReadWallCatalogue();
    for (int item : {9, 10, 11}) {
        const int pos = *DefaultsListPosition(items[item]);
        EXPECT_GE(pos, 0);
        EXPECT_LT(pos, walls.size()) << item + 1;
    }
    const int insulations = static_cast<int>(ReadInsulationCatalogue().size());
    for (int item : {12, 13})
        EXPECT_LT(*DefaultsListPosition(items[item]), insulations) << item + 1;
    EXPECT_LT(*DefaultsListPosition(items[14]), InsMMList().size());

    // The shipped lists equal the built-in ones, so the positions stored in the defaults keep
    // their meaning when a list file is missing.
    EXPECT_EQ(InsMMList(), DefaultInsMMList());
    EXPECT_EQ(FluctList(), DefaultFluctList());
    EXPECT_EQ(CompHList(), DefaultCompHList());
    EXPECT_EQ(ReadUnitWord(), QStringLiteral("Kw"));
}

TEST_F(ShippedData, ClickIsAShortPcmWave)
{
    const QByteArray wav = folder.readFile("echo.wav");
    ASSERT_GT(wav.size(), 44);
    EXPECT_TRUE(wav.startsWith("RIFF"));
    EXPECT_EQ(wav.mid(8, 8), QByteArray("WAVEfmt "));
    // The RIFF size field leaves out the first 8 bytes, so its value plus 8 must be the file
    // length. memcpy takes the 4 bytes in machine order, which fits this little-endian field on a
    // little-endian machine.
    uint32_t riff = 0;
    std::memcpy(&riff, wav.constData() + 4, 4);
    EXPECT_EQ(riff + 8, static_cast<uint32_t>(wav.size()));
    EXPECT_LT(wav.size(), 100000);
}

} // namespace
} // namespace kv
