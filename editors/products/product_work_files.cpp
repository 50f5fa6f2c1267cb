/*
 * Carries the products between the catalogue, the working copy and the copy an insert sets aside,
 * as lists of raw record blocks. A change reads the whole file, alters the list in memory and
 * replaces the file whole, so the files themselves are the only state between calls.
 * MakeWorkingCopy comes first; stores, deletes and inserts then act on the working copy, and
 * CommitWorkingCopy carries it back before RemoveWorkingCopy drops it. An insert is
 * BeginInsertFiles, ended by either CancelInsertFiles or SaveNewProductFiles.
 */
#include "editors/products/product_work_files.h"

#include "common/paths.h"
#include "common/program_folder.h"
#include "common/quoted_text.h"
#include "common/record_bytes.h"
#include "common/record_file.h"
#include "editors/products/catalogue/products_catalogue.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace kv {

namespace {

namespace o = product_offset;
namespace w = product_width;

void PutI16(QByteArray &block, int offset, int16_t v)
{
    // memcpy because the offset need not be aligned for an int16_t. data() detaches a shared
    // array, so other copies of the block keep their bytes. The caller must make sure both bytes
    // lie inside the block.
    std::memcpy(block.data() + offset, &v, sizeof v);
}

IoStatus WorkFileMissing()
{
    return IoStatus::Fail(IoError::Missing,
                          QStringLiteral("%1 does not exist").arg(ProductsWorkFilePath()));
}

} // namespace

QString ProductsCodePage()
{
    return QStringLiteral("WINDOWS-1253");
}

QString ProductsCataloguePath()
{
    return ProgramFile(QStringLiteral("PRODUCTS.PRD"));
}

QString ProductsWorkFilePath()
{
    return ProgramFile(QStringLiteral("TEMPOR.PRD"));
}

QString ProductsInsertBackupPath()
{
    return ProgramFile(QStringLiteral("TMP.PRD"));
}

QString ProductsRenumberedName()
{
    return QStringLiteral("NEW.PRD");
}

QString FolderNotePath()
{
    return ProgramFile(QStringLiteral("~veltra.kvf"));
}

Result<QList<QByteArray>> ReadProductBlocks(const QString &path)
{
    return ProductsCatalogue(path, ProductsCodePage()).loadBlocks();
}

QByteArray JoinProductBlocks(const QList<QByteArray> &blocks)
{
    QByteArray all;
    // Blocks are joined in list order with nothing between them, so the third of full-length
    // blocks starts at byte 2 * 176 = 352.
    all.reserve(blocks.size() * kProductRecordLength);
    for (const QByteArray &b : blocks)
        all.append(b);
    return all;
}

ProductRecord DecodeProduct(const QByteArray &block)
{
    return DecodeProductRecord(block, ProductsCodePage());
}

QByteArray EncodeProduct(const ProductRecord &rec)
{
    return EncodeProductRecord(rec, ProductsCodePage());
}

QList<ProductRecord> ReadProducts(const QString &path)
{
    return ProductsCatalogue(path, ProductsCodePage()).readAll();
}

QList<ProductRecord> ReadWorkingProducts()
{
    return ReadProducts(ProductsWorkFilePath());
}

QStringList DistinctCategories(const QList<ProductRecord> &products)
{
    QStringList out;
    for (const ProductRecord &p : products) {
        // Trimmed before the comparison, so padding does not split a category in two. Case still
        // counts, and a blank category enters the list as an empty string.
        const QString c = p.Category.trimmed();
        if (!out.contains(c))
            out.append(c);
    }
    return out;
}

QStringList NewProductCategories(const QList<ProductRecord> &products)
{
    QStringList out = DistinctCategories(products);
    // A catalogue with only DAIRY PRODUCTS and MEATS gives these two first, then FRUITS, FISH &
    // SHELLFISH, VEGETABLES and MISCELLANEOUS.
    for (const char *c :
         {"MEATS", "FRUITS", "FISH & SHELLFISH", "DAIRY PRODUCTS", "VEGETABLES", "MISCELLANEOUS"})
        if (!out.contains(QLatin1String(c)))
            out.append(QLatin1String(c));
    return out;
}

WorkingCopyStart MakeWorkingCopy()
{
    WorkingCopyStart out;
    // What a commit or a store killed before this start left behind, a
    // delete's copy included, and the working copy of an insert the kill cut
    // short: its edits are given up as those of a working copy are.
    for (const QString &path : {ProductsCataloguePath(), ProductsWorkFilePath()})
        RemoveStaleStagingFile(path);
    // A delete stages under its own name, which the loop above does not cover.
    RemoveStaleStagingFile(ProductsWorkFilePath(), ProductsRenumberedName());
    QFile::remove(ProductsInsertBackupPath());
    const Result<QList<QByteArray>> read = ReadProductBlocks(ProductsCataloguePath());
    QList<QByteArray> blocks;
    if (read) {
        blocks = *read;
    } else if (read.error() == IoError::Missing) {
        // Not an error: blocks stays empty and the code below writes an empty working copy from
        // it.
        out.catalogueMissing = true;
    } else {
        out.catalogue = read.status;
        return out;
    }
    for (int k = 0; k < blocks.size(); ++k) {
        QByteArray &b = blocks[k];
        const ProductRecord r = DecodeProduct(b);
        const QString category = EnglishCategory(r.Category);
        // Only the category and the number change: the name stays byte for
        // byte as it was.
        b.replace(o::Category, w::Category, FixedText(category, w::Category, ProductsCodePage()));
        // The first record gets 1. RecordChanged compares this number and the category, so a
        // record altered here makes the catalogue differ at exit even when the user edited
        // nothing.
        PutI16(b, o::RecordNumber, static_cast<int16_t>(k + 1));
        if (!out.categories.contains(category))
            out.categories.append(category);
    }
    out.count = static_cast<int>(blocks.size());
    // A private catalogue has a private working copy.
    out.work = ReplaceKeptFileAsCopyOf(ProductsWorkFilePath(), JoinProductBlocks(blocks),
                                       ProductsCataloguePath());
    return out;
}

IoStatus StoreWorkingProduct(int k, const ProductRecord &rec)
{
    const Result<QList<QByteArray>> read = ReadProductBlocks(ProductsWorkFilePath());
    if (!read)
        return read.status;
    QList<QByteArray> blocks = *read;
    // With 5 records, k = 6 appends and k = 7 is refused, so no gap can arise. The number in rec
    // is not compared with k: the caller has to keep them in step.
    if (k < 1 || k > blocks.size() + 1 || k > kMaxProducts)
        return IoStatus::Fail(
            IoError::Short,
            QStringLiteral("%1 has no record %2").arg(ProductsWorkFilePath()).arg(k));
    if (k == blocks.size() + 1)
        blocks.append(EncodeProduct(rec));
    else
        blocks[k - 1] = EncodeProduct(rec);
    return ReplaceKeptFile(ProductsWorkFilePath(), JoinProductBlocks(blocks));
}

DeleteOutcome DeleteWorkingProduct(int d)
{
    DeleteOutcome out;
    const Result<QList<QByteArray>> read = ReadProductBlocks(ProductsWorkFilePath());
    if (!read) {
        out.status = read.status;
        return out;
    }
    QList<QByteArray> kept;
    // Taken by value, since PutI16 changes the block while the list as read must stay whole for
    // the count below.
    for (QByteArray b : *read) {
        // Matched by the stored number, not by position. When no record carries d, all are kept
        // and the file is still rewritten.
        if (RecordReader(b, kProductRecordLength).i16(o::RecordNumber) == d)
            continue;
        // The size before the append gives the new position: deleting 2 from 1, 2, 3, 4 leaves the
        // old 3 and 4 as 2 and 3.
        PutI16(b, o::RecordNumber, static_cast<int16_t>(kept.size() + 1));
        PutI16(b, o::SpaceNumber, 0);
        kept.append(b);
    }
    out.status =
        ReplaceKeptFile(ProductsWorkFilePath(), JoinProductBlocks(kept), ProductsRenumberedName());
    // After a failed write the file still holds what was read, so the old count is given. A failed
    // read leaves 0, so look at status first.
    out.count = out.status ? static_cast<int>(kept.size()) : static_cast<int>(read->size());
    return out;
}

IoStatus BeginInsertFiles()
{
    if (!QFileInfo::exists(ProductsWorkFilePath()))
        return WorkFileMissing();
    // From here until the insert is cancelled or saved there is no file under the working name, so
    // a store, a delete or a commit fails at its read.
    return RenameOverKeptFile(ProductsWorkFilePath(), ProductsInsertBackupPath());
}

IoStatus CancelInsertFiles()
{
    if (!QFileInfo::exists(ProductsInsertBackupPath()))
        return IoStatus::Fail(IoError::Missing,
                              QStringLiteral("%1 does not exist").arg(ProductsInsertBackupPath()));
    return RenameOverKeptFile(ProductsInsertBackupPath(), ProductsWorkFilePath());
}

SaveOutcome SaveNewProductFiles(ProductRecord rec)
{
    SaveOutcome out;
    const Result<QList<QByteArray>> read = ReadProductBlocks(ProductsInsertBackupPath());
    if (!read) {
        out.work = read.status;
        return out;
    }
    QList<QByteArray> blocks = *read;
    // The new number is the count plus one: 32766 products still allow number 32767, while 32767
    // products leave none that an int16_t can hold.
    if (blocks.size() >= kMaxProducts) {
        out.work = IoStatus::Fail(IoError::WriteFailed,
                                  QStringLiteral("%1 already holds %2 products, the most it can")
                                      .arg(ProductsInsertBackupPath())
                                      .arg(kMaxProducts));
        return out;
    }
    rec.RecordNumber = static_cast<int16_t>(blocks.size() + 1);
    // Whatever the caller left in the fields from Erasure on is cleared; rec is a copy, so the
    // caller's record is untouched.
    rec.Erasure = 0;
    rec.SpaceNumber = 0;
    rec.InsertTemp = rec.SpaceTemp = rec.SpaceRH = rec.DailyKG = rec.CoolingTime = 0;
    blocks.append(EncodeProduct(rec));
    // Set before any write, so it is filled in even when work fails: check work before using it.
    out.number = rec.RecordNumber;
    const QByteArray all = JoinProductBlocks(blocks);
    // The working copy first: once it holds the product nothing is lost,
    // whatever becomes of the commit. It is made anew, as private as the copy
    // it was waiting in.
    out.work = ReplaceKeptFileAsCopyOf(ProductsWorkFilePath(), all, ProductsInsertBackupPath());
    if (!out.work)
        return out;
    // Only now may the waiting copy go. Until the write above succeeds it is the one file with the
    // working products, and a failed save can still be cancelled or tried again from it.
    QFile::remove(ProductsInsertBackupPath());
    // These are the same bytes as the working copy. If this write fails, CommitWorkingCopy finds
    // the two files different and tries again at exit.
    out.commit = ReplaceKeptFile(ProductsCataloguePath(), all);
    return out;
}

// An ok status with committed false means the files were equal and nothing was written.
CommitOutcome CommitWorkingCopy()
{
    CommitOutcome out;
    const Result<QList<QByteArray>> work = ReadProductBlocks(ProductsWorkFilePath());
    if (!work) {
        out.status = work.status;
        return out;
    }
    const Result<QList<QByteArray>> catalogue = ReadProductBlocks(ProductsCataloguePath());
    // A catalogue that cannot be read is replaced as one that differs.
    if (catalogue && !CatalogueDiffers(*work, *catalogue))
        return out;
    out.status = ReplaceKeptFile(ProductsCataloguePath(), JoinProductBlocks(*work));
    out.committed = out.status.ok();
    return out;
}

IoStatus RemoveWorkingCopy()
{
    return RecordFile(ProductsWorkFilePath(), kProductRecordLength).remove();
}

bool RecordChanged(const QByteArray &a, const QByteArray &b)
{
    const RecordReader ra(a, kProductRecordLength);
    const RecordReader rb(b, kProductRecordLength);
    if (ra.i16(o::RecordNumber) != rb.i16(o::RecordNumber))
        return true;
    // Compares stored bytes, without decoding or trimming. A field cut off by the end of a block
    // is filled with zeros: 50 bytes of a 56-byte field get 6, so a short block equals its
    // zero-filled form.
    auto raw = [](const QByteArray &x, int offset, int width) {
        QByteArray t = x.mid(offset, width);
        return t + QByteArray(width - t.size(), '\0');
    };
    if (raw(a, o::Category, w::Category) != raw(b, o::Category, w::Category))
        return true;
    if (raw(a, o::ProdName, w::ProdName) != raw(b, o::ProdName, w::ProdName))
        return true;
    for (int i = 0; i < kProductValueCount; ++i) {
        // The values are consecutive 4-byte singles from FreezingPoint on, so the last of the
        // eleven lies 40 bytes after the first. The loop relies on that layout.
        const int at = o::FreezingPoint + 4 * i;
        if (ra.f32(at) != rb.f32(at))
            return true;
    }
    return false;
}

bool CatalogueDiffers(const QList<QByteArray> &work, const QList<QByteArray> &catalogue)
{
    // Equal sizes are needed before the loop may index both lists. Records are then compared
    // position by position, so a changed order counts as a difference.
    if (work.size() != catalogue.size())
        return true;
    for (int i = 0; i < work.size(); ++i)
        if (RecordChanged(work[i], catalogue[i]))
            return true;
    return false;
}

IoStatus WriteFolderNote()
{
    QuotedTextWriter w;
    // Joined with no separator, so the slash before KVFILES has to come from SlashPath.
    w.text(SlashPath(ProgramFolder()) + QStringLiteral("KVFILES/"));
    w.endRecord();
    return w.saveKept(FolderNotePath());
}

} // namespace kv
