#pragma once

#include "common/file_io.h"
#include "editors/products/catalogue/product_record.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace kv {

// The products catalogue and the editor's working copies, all in the program
// folder. Their texts are windows-1253 whatever the machine's locale: the code
// page of the catalogues the users already have.
QString ProductsCodePage();
QString ProductsCataloguePath();    // "PRODUCTS.PRD"
QString ProductsWorkFilePath();     // "TEMPOR.PRD": all edits and deletes go here
QString ProductsInsertBackupPath(); // "TMP.PRD": the working copy during an insert
QString ProductsRenumberedName();   // "NEW.PRD": what remains after a delete
QString FolderNotePath();           // "~veltra.kvf"

// A record number is an Integer on file.
inline constexpr int kMaxProducts = 32767;

// A file of products as 176-byte blocks; a partial last record that the
// count takes in is completed with zero bytes.
Result<QList<QByteArray>> ReadProductBlocks(const QString &path);
QByteArray JoinProductBlocks(const QList<QByteArray> &blocks);
ProductRecord DecodeProduct(const QByteArray &block);
QByteArray EncodeProduct(const ProductRecord &rec);
// The products of a file; empty when it cannot be read.
QList<ProductRecord> ReadProducts(const QString &path);
// The same for the working copy.
QList<ProductRecord> ReadWorkingProducts();

// Distinct trimmed categories in the order of their first appearance.
QStringList DistinctCategories(const QList<ProductRecord> &products);
// The categories a new product can be given: those of the catalogue, then
// whichever of the six English categories of the catalogue's users it lacks,
// so that an empty catalogue can take a first product.
QStringList NewProductCategories(const QList<ProductRecord> &products);

// Start-up: the staging files a killed write of the catalogue or the working
// copy left are removed ("NEW.PRD" of a delete included), and so is the
// "TMP.PRD" of an insert that a kill cut short; the catalogue copied into the
// working copy (with the catalogue's permission bits) with every category
// trimmed and an older Greek one replaced by its English name; the record
// numbers follow the positions, so that the product shown is always a record
// of the file. A missing catalogue gives an empty working copy
// (catalogueMissing); a catalogue that is there but cannot be read stops
// before anything is written (catalogue holds the error).
struct WorkingCopyStart
{
    IoStatus catalogue;
    bool catalogueMissing = false;
    IoStatus work;
    int count = 0;
    QStringList categories;
    bool ok() const { return catalogue.ok() && work.ok(); }
};
WorkingCopyStart MakeWorkingCopy();

// Writes the product at record k (1 to count + 1) of the working copy,
// replacing the file whole.
IoStatus StoreWorkingProduct(int k, const ProductRecord &rec);

// Removes the product whose RecordNumber is d; the rest are renumbered from 1
// with SpaceNumber 0, written as "NEW.PRD" and renamed over the working copy.
struct DeleteOutcome
{
    IoStatus status;
    int count = 0; // products left
};
DeleteOutcome DeleteWorkingProduct(int d);

// Insert: the working copy waits in "TMP.PRD"; cancelling brings it back.
IoStatus BeginInsertFiles();
IoStatus CancelInsertFiles();

// Saves a new product: appended to the waiting working copy, which becomes
// the working copy again and is committed as the catalogue. `work` failing
// changes nothing; `commit` failing leaves the old catalogue while the
// working copy holds the new product.
struct SaveOutcome
{
    IoStatus work;
    IoStatus commit;
    int number = 0; // RecordNumber of the new product
};
SaveOutcome SaveNewProductFiles(ProductRecord rec);

// Exit: the working copy replaces the catalogue when the two differ (record
// count, or a record by RecordChanged). The working copy stays; the caller
// removes it once the commit has succeeded.
struct CommitOutcome
{
    IoStatus status;
    bool committed = false;
};
CommitOutcome CommitWorkingCopy();
IoStatus RemoveWorkingCopy();

// Compares two 176-byte records: RecordNumber, the whole 56 characters of
// Category, the whole 50 of ProdName and the eleven values (exact); the tail
// from Erasure on is not compared.
bool RecordChanged(const QByteArray &a, const QByteArray &b);
bool CatalogueDiffers(const QList<QByteArray> &work, const QList<QByteArray> &catalogue);

// "~veltra.kvf": the program folder followed by "KVFILES/", quoted, on one
// line. Nothing in the system reads it.
IoStatus WriteFolderNote();

} // namespace kv
