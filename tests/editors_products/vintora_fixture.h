/*
 * Builds a catalogue of five products, writes it into a test's folder, and picks fields out of a
 * file's raw bytes so that a test can check the stored layout itself. WriteCatalogue goes through
 * ProductsCatalogue, while At and TextAt cut straight into the bytes by record number and offset.
 * Record numbers count from 1.
 */
#pragma once

// A small products catalogue for the products editor's tests: an older Greek
// category to be brought up to date, a Greek name, a name with a comma and a
// full stop, and two products of the same name.

#include "common/code_page.h"
#include "editors/products/catalogue/products_catalogue.h"
#include "editors/products/product_work_files.h"
#include "tests/support/test_folder.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>

namespace kv::vintoratest {

inline ProductRecord Product(int16_t no, const QString &category, const QString &name, float fp)
{
    ProductRecord p;
    p.RecordNumber = no;
    p.Category = category;
    p.ProdName = name;
    p.FreezingPoint = fp;
    p.SHaboveFP = 0.86f;
    p.SHbelowFP = 0.45f;
    p.LatentHeat = 67.2f;
    p.SHrespiration = 0.23f;
    p.FREStorageTemp = -0.5f;
    p.FREStorageRH = 90;
    p.FREStorageLife = 17;
    p.FROStorageTemp = kProductNotGiven;
    p.FROStorageRH = kProductNotGiven;
    p.FROStorageLife = kProductNotGiven;
    return p;
}

inline const QString kGreekName = QStringLiteral("ΜΗΛΑ ΣΤΑΡΚΙΝ");

inline QList<ProductRecord> FixtureCatalogue()
{
    QList<ProductRecord> all = {
        Product(1, QStringLiteral("  Φρούτα"), QStringLiteral("APPLES"), -1.5f),
        Product(2, QStringLiteral("MEATS"), QStringLiteral("BEEF"), -2.2f),
        Product(3, QStringLiteral("FRUITS"), kGreekName, -1),
        Product(4, QStringLiteral("VEGETABLES"), QStringLiteral("BEANS, GREEN 2.5 CM"), -0.7f),
        Product(5, QStringLiteral("MEATS"), QStringLiteral("BEEF"), -1.7f),
    };
    // Index 1 is record 2, the first of the two BEEF records; record 5 gets no such tail.
    all[1].SpaceNumber = 9; // a tail left by an older program
    all[1].DailyKG = 500;
    return all;
}

inline void WriteCatalogue(const test::TestProgramFolder &f,
                           const QList<ProductRecord> &products = FixtureCatalogue())
{
    EXPECT_TRUE(ProductsCatalogue(f.file(QStringLiteral("PRODUCTS.PRD")), ProductsCodePage())
                    .writeAll(products));
}

// The blanks go on the right, and width must be no less than the encoded length: a name of 6 bytes
// at width 10 gets 4 blanks.
inline QByteArray Win1253(const QString &text, int width)
{
    QByteArray b = ToCodePage(text, QStringLiteral("WINDOWS-1253"));
    return b + QByteArray(width - b.size(), ' ');
}

// Record 1 starts at byte 0, record 2 at kProductRecordLength. Copying with memcpy lets a field
// sit at an unaligned offset; the field must lie within the file.
template <typename T> T At(const QByteArray &file, int record, int offset)
{
    T v{};
    std::memcpy(&v, file.constData() + (record - 1) * kProductRecordLength + offset, sizeof v);
    return v;
}

inline QByteArray TextAt(const QByteArray &file, int record, int offset, int width)
{
    return file.mid((record - 1) * kProductRecordLength + offset, width);
}

// A failed stat gives 0, so a test that compares two results should know that the file exists.
inline ino_t Inode(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

} // namespace kv::vintoratest
