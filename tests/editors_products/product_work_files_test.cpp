/*
 * Exercises the file operations behind the product editor on real files in a test folder.
 * MakeWorkingCopy turns the catalogue PRODUCTS.PRD into TEMPOR.PRD, stores and deletes change that
 * copy, and a commit carries it back. An insert first parks the copy as TMP.PRD, so
 * BeginInsertFiles has to come before a save or a cancel. Results are checked both in the returned
 * outcomes and in the raw bytes, at 176 bytes a record with positions counted from 1. The last
 * test covers just the wording of the delete question.
 */
#include "tests/editors_products/vintora_fixture.h"

#include "common/program_folder.h"
#include "editors/products/product_work_files.h"
#include "editors/products/vintora_messages.h"
#include "tests/support/kill_at_step.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kv {
namespace {

using namespace vintoratest;

// GoogleTest builds a new fixture object for each test, so every test gets its own folder object.
// The readers go to the disk on each call, so a "before" state has to be saved in a variable ahead
// of the operation under test.
class ProductWorkFiles : public ::testing::Test
{
protected:
    QByteArray work() const { return folder.readFile(QStringLiteral("TEMPOR.PRD")); }
    QByteArray catalogue() const { return folder.readFile(QStringLiteral("PRODUCTS.PRD")); }
    bool exists(const char *name) const { return QFileInfo::exists(folder.file(name)); }

    test::TestProgramFolder folder;
};

TEST_F(ProductWorkFiles, StartCopiesTheCatalogueWithCategoriesBroughtUpToDate)
{
    // Five fixture products and two more make the seven expected below. The added ones carry the
    // numbers 9 and 0 on purpose, since their positions are 6 and 7, and the last has a mixed-case
    // Greek category with trailing blanks that must become "FISH & SHELLFISH".
    QList<ProductRecord> products = FixtureCatalogue();
    products.append(Product(9, QStringLiteral("κρέατα"), QStringLiteral("LAMB"), -1.7f));
    products.append(
        Product(0, QStringLiteral("Ψάρια & Οστρακοειδή   "), QStringLiteral("COD"), -2));
    WriteCatalogue(folder, products);
    const QByteArray before = catalogue();

    const WorkingCopyStart start = MakeWorkingCopy();
    ASSERT_TRUE(start.ok()) << start.work.message.toStdString();
    EXPECT_FALSE(start.catalogueMissing);
    EXPECT_EQ(start.count, 7);
    EXPECT_EQ(start.categories, QStringList({"FRUITS", "MEATS", "VEGETABLES",
                                             QStringLiteral("κρέατα"), "FISH & SHELLFISH"}))
        << "trimmed, once each, in order of first appearance; other letter case stays";
    EXPECT_EQ(catalogue(), before) << "the catalogue itself is not touched";

    const QByteArray w = work();
    ASSERT_EQ(w.size(), 7 * kProductRecordLength);
    EXPECT_EQ(TextAt(w, 1, 2, 56), Win1253(QStringLiteral("FRUITS"), 56));
    EXPECT_EQ(TextAt(w, 6, 2, 56), Win1253(QStringLiteral("κρέατα"), 56));
    EXPECT_EQ(TextAt(w, 7, 2, 56), Win1253(QStringLiteral("FISH & SHELLFISH"), 56));
    // Numbers follow the positions, so every product shown is a record of
    // the file; everything else stays byte for byte.
    EXPECT_EQ(At<int16_t>(w, 6, 0), 6);
    EXPECT_EQ(At<int16_t>(w, 7, 0), 7);
    // The number takes bytes 0 to 1 and the category bytes 2 to 57, and both may change. The
    // comparison therefore starts at 58 and covers the remaining 176 - 58 = 118 bytes.
    for (int k = 1; k <= 7; ++k)
        EXPECT_EQ(w.mid((k - 1) * 176 + 58, 118), before.mid((k - 1) * 176 + 58, 118)) << k;
    EXPECT_EQ(TextAt(w, 3, 58, 50), Win1253(kGreekName, 50));
}

// The staging files a killed commit or store left go at the start; one
// that another running program is writing (it holds a lock on it) stays.
TEST_F(ProductWorkFiles, StartRemovesStagingFilesOfKilledWritesOnly)
{
    WriteCatalogue(folder, FixtureCatalogue());
    const QByteArray before = catalogue();
    // A staging file is named after its target with ".kvnew~" added, and both targets get a
    // leftover here.
    folder.writeFile(QStringLiteral("PRODUCTS.PRD.kvnew~"), "half a catalogue");
    folder.writeFile(QStringLiteral("TEMPOR.PRD.kvnew~"), "half a working copy");
    ASSERT_TRUE(MakeWorkingCopy().ok());
    EXPECT_FALSE(exists("PRODUCTS.PRD.kvnew~"));
    EXPECT_FALSE(exists("TEMPOR.PRD.kvnew~"));
    EXPECT_EQ(catalogue(), before);

    folder.writeFile(QStringLiteral("PRODUCTS.PRD.kvnew~"), "being written");
    // A flock lock belongs to the open file description, so this descriptor can stand in for
    // another program although it lives in the same process. It has to stay open until the check
    // is done, since closing it drops the lock.
    const int held =
        ::open(QFile::encodeName(folder.file(QStringLiteral("PRODUCTS.PRD.kvnew~"))).constData(),
               O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    ASSERT_TRUE(MakeWorkingCopy().ok());
    EXPECT_TRUE(exists("PRODUCTS.PRD.kvnew~"));
    ::close(held);
}

// What a kill in insert mode or in a delete left goes at the next start:
// the working copy parked in "TMP.PRD" (its edits are given up, as those of
// any working copy a kill leaves) and the renumbered copy "NEW.PRD".
TEST_F(ProductWorkFiles, StartRemovesWhatAKilledInsertOrDeleteLeft)
{
    WriteCatalogue(folder);
    const QByteArray before = catalogue();
    ASSERT_TRUE(MakeWorkingCopy().ok());
    const QByteArray fresh = work();
    ASSERT_TRUE(BeginInsertFiles().ok()); // and killed in insert mode
    // Shows that the leftover really exists, as the check after the restart would otherwise pass
    // without proving anything.
    ASSERT_TRUE(exists("TMP.PRD"));
    ASSERT_TRUE(MakeWorkingCopy().ok());
    EXPECT_FALSE(exists("TMP.PRD"));
    EXPECT_EQ(work(), fresh);

    // Each restart builds the copy from the untouched catalogue, so it brings back the same five
    // records as in "fresh".
    auto reset = [&] { ASSERT_TRUE(MakeWorkingCopy().ok()); };
    ASSERT_GT(
        test::FirstStepNamed("written", reset, [] { return DeleteWorkingProduct(3).status.ok(); }),
        0);
    // The interrupted delete must have got as far as writing NEW.PRD, or its removal below would
    // mean nothing.
    ASSERT_TRUE(exists("NEW.PRD"));
    ASSERT_TRUE(MakeWorkingCopy().ok());
    EXPECT_FALSE(exists("NEW.PRD"));
    EXPECT_EQ(work(), fresh);
    EXPECT_EQ(catalogue(), before);
}

// The working copy of a private catalogue is as private, whether made at the
// start (over an earlier copy that was not) or anew by an insert's save.
TEST_F(ProductWorkFiles, WorkingCopiesKeepTheCataloguesPermissionBits)
{
    // A new QFileInfo is made on each call because the class caches what it has read, and the bits
    // change between calls.
    auto mode = [&](const char *name) {
        return QFileInfo(folder.file(QString::fromLatin1(name))).permissions();
    };
    WriteCatalogue(folder);
    folder.writeFile(QStringLiteral("TEMPOR.PRD"), "an earlier run's");
    // The old copy is readable by group and others, so a start that merely kept the existing
    // file's bits would fail the check below.
    ASSERT_TRUE(QFile::setPermissions(folder.file(QStringLiteral("TEMPOR.PRD")),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ReadGroup | QFileDevice::ReadOther));
    // Qt reports the current user's access along with the owner's, and the comparison is exact, so
    // both sets of flags are needed.
    const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ReadUser | QFileDevice::WriteUser;
    ASSERT_TRUE(QFile::setPermissions(folder.file(QStringLiteral("PRODUCTS.PRD")), owner));
    ASSERT_TRUE(MakeWorkingCopy().ok());
    EXPECT_EQ(mode("TEMPOR.PRD"), owner);
    ASSERT_TRUE(BeginInsertFiles().ok());
    // BeginInsertFiles has moved TEMPOR.PRD away, so this save creates the file again and cannot
    // inherit bits from an existing one.
    const SaveOutcome out = SaveNewProductFiles(Product(0, "FRUITS", "PEARS", -1));
    ASSERT_TRUE(out.work.ok());
    ASSERT_TRUE(out.commit.ok());
    EXPECT_EQ(mode("TEMPOR.PRD"), owner);
    EXPECT_EQ(mode("PRODUCTS.PRD"), owner);
}

// The count is the file length divided by 176, with a half going to the even neighbour: 792 / 176
// = 4.5 gives 4, and 616 / 176 = 3.5 gives 4 too. The pair tells this apart from other rules, as
// cutting off would give 3 for the second and rounding halves up would give 5 for the first.
TEST_F(ProductWorkFiles, PartialLastRecordIsCountedByTheRoundingRule)
{
    WriteCatalogue(folder);
    QByteArray bytes = catalogue();
    bytes.chop(88); // 4 records and a half: the half is dropped (4 is even)
    folder.writeFile(QStringLiteral("PRODUCTS.PRD"), bytes);
    EXPECT_EQ(MakeWorkingCopy().count, 4);
    EXPECT_EQ(work().size(), 4 * 176);

    bytes.chop(176); // 3 and a half: counted as 4, completed with zeros
    folder.writeFile(QStringLiteral("PRODUCTS.PRD"), bytes);
    EXPECT_EQ(MakeWorkingCopy().count, 4);
    ASSERT_EQ(work().size(), 4 * 176);
    // Record 4 starts at byte 528, so this field lies at byte 700, beyond the 616 bytes the
    // catalogue had, and can only come from the filling.
    EXPECT_EQ(At<float>(work(), 4, 172), 0.0f);
}

// A missing catalogue is not a failure: ok() holds and a separate flag tells the caller. The empty
// working copy is still created, but no catalogue is.
TEST_F(ProductWorkFiles, MissingCatalogueStartsAnEmptyWorkingCopy)
{
    const WorkingCopyStart start = MakeWorkingCopy();
    EXPECT_TRUE(start.ok());
    EXPECT_TRUE(start.catalogueMissing);
    EXPECT_EQ(start.count, 0);
    EXPECT_TRUE(exists("TEMPOR.PRD"));
    EXPECT_TRUE(work().isEmpty());
    EXPECT_FALSE(exists("PRODUCTS.PRD"));
}

// A folder under the catalogue's name exists but cannot be read as a file, so the error is
// Unreadable and not the missing case above. Unlike cleared permission bits, this also works when
// the tests run as root.
TEST_F(ProductWorkFiles, UnreadableCatalogueStopsBeforeAnythingIsWritten)
{
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("PRODUCTS.PRD")));
    const WorkingCopyStart start = MakeWorkingCopy();
    EXPECT_FALSE(start.ok());
    EXPECT_EQ(start.catalogue.error, IoError::Unreadable);
    EXPECT_FALSE(exists("TEMPOR.PRD"));
}

// A catalogue larger than any (one byte past its bound, the rest a hole)
// stops the start as damaged before a byte of it is read: no working copy
// is made of it (a start wrote one of gigabytes and showed an empty product),
// and the catalogue stays as it is.
TEST_F(ProductWorkFiles, ACatalogueLargerThanAnyStopsTheStartUnread)
{
    const QString path = folder.file(QStringLiteral("PRODUCTS.PRD"));
    folder.writeFile(QStringLiteral("PRODUCTS.PRD"), QByteArray());
    ASSERT_EQ(
        ::truncate(QFile::encodeName(path).constData(), ReadBound(ReadKind::ProductsCatalogue) + 1),
        0);
    // Taken just before the start, so that only the bytes read by MakeWorkingCopy enter the
    // difference.
    const qint64 before = FileWorkDone().bytesRead;
    const WorkingCopyStart start = MakeWorkingCopy();
    EXPECT_EQ(FileWorkDone().bytesRead - before, 0);
    EXPECT_FALSE(start.ok());
    EXPECT_EQ(start.catalogue.error, IoError::Damaged);
    EXPECT_TRUE(start.catalogue.message.startsWith(path + QStringLiteral(" is damaged")))
        << start.catalogue.message.toStdString();
    EXPECT_FALSE(exists("TEMPOR.PRD"));
    EXPECT_EQ(QFileInfo(path).size(), ReadBound(ReadKind::ProductsCatalogue) + 1);
}

TEST_F(ProductWorkFiles, StoreReplacesOneRecordAndAppendsAfterTheLast)
{
    WriteCatalogue(folder);
    MakeWorkingCopy();
    ProductRecord r = Product(2, QStringLiteral("MEATS"), QStringLiteral("  VEAL"), -1.9f);
    ASSERT_TRUE(StoreWorkingProduct(2, r).ok());
    ProductRecord extra = Product(6, QStringLiteral("MEATS"), QStringLiteral("PORK"), -2);
    ASSERT_TRUE(StoreWorkingProduct(6, extra).ok());
    // A store may replace a record or take the position right after the last. With five records 6
    // was free to append; now there are six, so 7 would be next and 8 would leave a hole.
    EXPECT_FALSE(StoreWorkingProduct(8, extra).ok()) << "no gap after the last record";
    const QByteArray w = work();
    ASSERT_EQ(w.size(), 6 * 176);
    EXPECT_EQ(TextAt(w, 2, 58, 50), Win1253(QStringLiteral("  VEAL"), 50)) << "as typed";
    EXPECT_EQ(At<float>(w, 2, 108), -1.9f);
    EXPECT_EQ(TextAt(w, 6, 58, 50), Win1253(QStringLiteral("PORK"), 50));
    // A finished store leaves no staging file behind.
    EXPECT_FALSE(exists("TEMPOR.PRD.kvnew~"));
}

TEST_F(ProductWorkFiles, DeleteRenumbersThroughNewPrd)
{
    WriteCatalogue(folder);
    MakeWorkingCopy();
    // Kept because the delete replaces the file, and the moved records are compared with their old
    // positions.
    const QByteArray before = work();
    const DeleteOutcome out = DeleteWorkingProduct(3);
    ASSERT_TRUE(out.status.ok());
    EXPECT_EQ(out.count, 4);
    const QByteArray w = work();
    ASSERT_EQ(w.size(), 4 * 176);
    EXPECT_FALSE(exists("NEW.PRD")) << "renamed over the working copy";
    // Old 4 and 5 are now 3 and 4; SpaceNumber is cleared on every record.
    EXPECT_EQ(TextAt(w, 3, 58, 50), TextAt(before, 4, 58, 50));
    EXPECT_EQ(TextAt(w, 4, 58, 50), TextAt(before, 5, 58, 50));
    // The stored number must equal the position again after the records have moved up, so old 4
    // now carries 3 and old 5 carries 4.
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(At<int16_t>(w, k, 0), k);
        EXPECT_EQ(At<int16_t>(w, k, 154), 0);
    }
    EXPECT_EQ(At<float>(w, 2, 168), 500.0f) << "the rest of the tail stays";
}

// The comparison covers bytes 0 to 151, the catalogue fields, and leaves out the 24 bytes from 152
// to 175.
TEST_F(ProductWorkFiles, RecordChangedLooksAtEveryCatalogueFieldButNotTheTail)
{
    const QByteArray base = EncodeProduct(Product(1, "FRUITS", "APPLES", -1.5f));
    struct Case
    {
        const char *what;
        int offset;
        bool changed;
    };
    // The offsets probe the edges of the fields: 57 is the last byte of the category (2 + 56 - 1),
    // 107 the last of the name (58 + 50 - 1), and 148 starts the last four bytes that count before
    // the tail at 152.
    const Case cases[] = {
        {"RecordNumber", 0, true}, {"Category", 2, true},        {"Category end", 57, true},
        {"ProdName", 58, true},    {"ProdName end", 107, true},  {"FreezingPoint", 108, true},
        {"SHaboveFP", 112, true},  {"SHrespiration", 124, true}, {"FROStorageLife", 148, true},
        {"Erasure", 152, false},   {"SpaceNumber", 154, false},  {"CoolingTime", 172, false},
    };
    EXPECT_FALSE(RecordChanged(base, base));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray other = base;
        // XOR with 0x10 flips exactly one bit, so the byte differs whatever it held before.
        other[c.offset] = static_cast<char>(other[c.offset] ^ 0x10);
        EXPECT_EQ(RecordChanged(base, other), c.changed);
    }
}

TEST_F(ProductWorkFiles, ExitCommitsOnlyWhenTheWorkingCopyDiffers)
{
    WriteCatalogue(folder, QList<ProductRecord>{Product(1, "FRUITS", "APPLES", -1),
                                                Product(2, "MEATS", "BEEF", -2)});
    MakeWorkingCopy();
    // Replacing the file by a rename would give it another inode even with equal contents, so an
    // unchanged inode shows more than equal bytes would.
    const ino_t inode = Inode(folder.file("PRODUCTS.PRD"));
    CommitOutcome out = CommitWorkingCopy();
    EXPECT_TRUE(out.status.ok());
    EXPECT_FALSE(out.committed);
    EXPECT_EQ(Inode(folder.file("PRODUCTS.PRD")), inode) << "left untouched";

    ProductRecord tail = Product(2, "MEATS", "BEEF", -2);
    // CoolingTime sits at offset 172, inside the part RecordChanged leaves out, so this edit alone
    // causes no commit.
    tail.CoolingTime = 48;
    ASSERT_TRUE(StoreWorkingProduct(2, tail));
    EXPECT_FALSE(CommitWorkingCopy().committed) << "the tail is not compared";

    ASSERT_TRUE(StoreWorkingProduct(2, Product(2, "MEATS", "VEAL", -2)));
    out = CommitWorkingCopy();
    EXPECT_TRUE(out.committed);
    // Once any record differs, the catalogue takes over the whole working copy, tails included.
    EXPECT_EQ(catalogue(), work());
    EXPECT_TRUE(exists("TEMPOR.PRD")) << "the caller removes it";
}

TEST_F(ProductWorkFiles, FailedCommitLeavesTheOldCatalogue)
{
    WriteCatalogue(folder);
    MakeWorkingCopy();
    ASSERT_TRUE(StoreWorkingProduct(1, Product(1, "FRUITS", "PEARS", -1)));
    const QByteArray before = catalogue();
    // A folder where the staging file would go makes the write fail.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("PRODUCTS.PRD.kvnew~")));
    const CommitOutcome out = CommitWorkingCopy();
    EXPECT_FALSE(out.status.ok());
    EXPECT_FALSE(out.committed);
    EXPECT_EQ(catalogue(), before);
    // The working copy outlives the failure, so the edits in it are not lost with the commit.
    EXPECT_TRUE(exists("TEMPOR.PRD"));
}

TEST_F(ProductWorkFiles, InsertParksTheWorkingCopyAndSaveCommitsIt)
{
    WriteCatalogue(folder);
    MakeWorkingCopy();
    ASSERT_TRUE(BeginInsertFiles().ok());
    EXPECT_FALSE(exists("TEMPOR.PRD"));
    // All five records are parked, so until the save or the cancel TMP.PRD holds the edits made so
    // far.
    EXPECT_EQ(folder.readFile("TMP.PRD").size(), 5 * 176);

    // The number 77 and the two tail values must not reach the file: the save gives the product
    // the next position, 5 + 1 = 6, and clears its tail.
    ProductRecord rec = Product(77, "FRUITS", "PEARS", kProductNotGiven);
    rec.SpaceNumber = 3;
    rec.DailyKG = 10;
    const SaveOutcome out = SaveNewProductFiles(rec);
    ASSERT_TRUE(out.work.ok());
    ASSERT_TRUE(out.commit.ok());
    EXPECT_EQ(out.number, 6);
    EXPECT_FALSE(exists("TMP.PRD"));
    const QByteArray c = catalogue();
    ASSERT_EQ(c.size(), 6 * 176);
    EXPECT_EQ(work(), c);
    EXPECT_EQ(At<int16_t>(c, 6, 0), 6);
    // Record 6 starts at 5 * 176 = 880 and its tail 152 bytes later, running 24 bytes to the end
    // of the record.
    EXPECT_EQ(c.mid(5 * 176 + 152, 24), QByteArray(24, '\0')) << "the tail of a new product";
}

// The save reports its two stages separately. Here the working copy is written, with 6 * 176 =
// 1056 bytes, while the commit fails and the catalogue keeps its old bytes, so a caller has to
// look at both results.
TEST_F(ProductWorkFiles, SaveWhoseCommitFailsKeepsTheProductInTheWorkingCopy)
{
    WriteCatalogue(folder);
    MakeWorkingCopy();
    ASSERT_TRUE(BeginInsertFiles());
    const QByteArray before = catalogue();
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("PRODUCTS.PRD.kvnew~")));
    const SaveOutcome out = SaveNewProductFiles(Product(0, "FRUITS", "PEARS", -1));
    EXPECT_TRUE(out.work.ok());
    EXPECT_FALSE(out.commit.ok());
    EXPECT_EQ(catalogue(), before);
    EXPECT_EQ(work().size(), 6 * 176);
}

// Edits made before the insert would survive a cancel, because it restores the parked file and
// does not copy the catalogue again.
TEST_F(ProductWorkFiles, CancelBringsTheWorkingCopyBack)
{
    WriteCatalogue(folder);
    MakeWorkingCopy();
    const QByteArray before = work();
    ASSERT_TRUE(BeginInsertFiles());
    ASSERT_TRUE(CancelInsertFiles().ok());
    EXPECT_EQ(work(), before);
    EXPECT_FALSE(exists("TMP.PRD"));
    EXPECT_FALSE(CancelInsertFiles().ok()) << "nothing parked";
}

// The note is one quoted line ending in CR LF, with the path in the local 8-bit encoding and the
// closing slash inside the quotes.
TEST_F(ProductWorkFiles, FolderNoteNamesTheStudiesFolder)
{
    ASSERT_TRUE(WriteFolderNote());
    EXPECT_EQ(folder.readFile("~veltra.kvf"),
              "\"" + ProgramFolder().toLocal8Bit() + "/KVFILES/\"\r\n");
}

// The second line has 17 characters and is indented by half the difference in length, rounded
// down: (43 - 17) / 2 = 13, (44 - 17) / 2 = 13.5 gives 13, and (46 - 17) / 2 = 14.5 gives 14.
TEST(VintoraMessages, DeleteQuestionCentresItsSecondLine)
{
    struct Case
    {
        int product;
        int firstLength;
        int blanks;
    };
    for (const Case c : {Case{7, 43, 13}, Case{12, 44, 13}, Case{1234, 46, 14}}) {
        // The lines are separated by a bare carriage return, so splitting at a line feed would
        // find just one.
        const QStringList lines = DeleteQuestionText(c.product).split(QLatin1Char('\r'));
        ASSERT_EQ(lines.size(), 2);
        EXPECT_EQ(lines[0].size(), c.firstLength) << c.product;
        EXPECT_EQ(lines[1],
                  QString(c.blanks, QLatin1Char(' ')) + QStringLiteral("Είστε σίγουρος ??"));
    }
    EXPECT_EQ(DeleteQuestionText(7).split(QLatin1Char('\r'))[0],
              QStringLiteral("!! Η Καταχώρηση Νο : < 7 >, ΘΑ ΔΙΑΓΡΑΦΕΙ !!"));
}

} // namespace
} // namespace kv
