/*
 * Follows the wall and insulation catalogues through an editing session on disk: reference copies
 * are taken at the start, a save replaces the catalogues and moves the positions held in the
 * defaults, and a restore puts the copies back. The copies must be taken before a comparison or a
 * restore. Results are judged by file bytes, directory listings and permission bits. Failures are
 * provoked by folders or pipes standing where files belong, and by killing a save at successive
 * steps. DefaultsFollowingCatalogues is also tested alone, on lists in memory.
 */
#include "common/file_set.h"
#include "common/quoted_text.h"
#include "common/start_sweep.h"
#include "editors/walls/catalogue/editor_files.h"
#include "tests/support/fifo_writer.h"
#include "tests/support/kill_at_step.h"
#include "tests/support/leftovers.h"
#include "tests/support/test_folder.h"

#include "editors/defaults/files/defaults_files.h"

#include <QDir>
#include <QFileInfo>

#include <functional>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace kv {
namespace {

const QByteArray kWalls = "\"COMMON BRICK\",\"25\",\"0.6191\"\r\n"
                          "\"FACE BRICK, RED\",\"12\",\"1.1177\"\r\n";
const QByteArray kInsulation = "\"CORK\",\"0.037\"\r\n";

// Starts a test with both catalogues in place but no defaults file and no reference copies.
// EditorDefaults below adds those.
class EditorFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder.writeFile("WALLS.CMB", kWalls);
        folder.writeFile("INSUL.CMB", kInsulation);
    }
    // True for a folder of that name as well as for a file.
    bool exists(const char *name) const { return QFile::exists(folder.file(name)); }
    test::TestProgramFolder folder;
};

TEST_F(EditorFiles, ReferenceCopiesAreByteCopiesTakenAfresh)
{
    // The stale copy shows that an existing one is overwritten and not kept.
    folder.writeFile("WALLS_OR.CMB", "left by an earlier run");
    ASSERT_TRUE(TakeReferenceCopies().ok());
    EXPECT_EQ(folder.readFile("WALLS_OR.CMB"), kWalls);
    EXPECT_EQ(folder.readFile("INSUL_OR.CMB"), kInsulation);
    RemoveReferenceCopies();
    EXPECT_FALSE(exists("WALLS_OR.CMB"));
    EXPECT_FALSE(exists("INSUL_OR.CMB"));
}

// A save killed at each of its steps in turn: the next start finds both
// catalogues whole, of one generation, and leaves none of the save's backups
// or staging files.
TEST_F(EditorFiles, StartAfterAKilledSaveLeavesOnlyTheCataloguesAndCopies)
{
    // Index 0 is the generation on disk before the save, index 1 the one being saved. Both
    // catalogues differ between the two, so a mixed pair can be told from a whole one.
    const QList<WallEntry> walls[2] = {
        DecodeWallCatalogue(kWalls),
        DecodeWallCatalogue(kWalls + "\"CONCRETE\",\"20\",\"1.2\"\r\n")};
    const QList<InsulationEntry> insulation[2] = {
        DecodeInsulationCatalogue(kInsulation),
        DecodeInsulationCatalogue(kInsulation + "\"GLASS WOOL\",\"0.035\"\r\n")};
    int killed = 0;
    // The number of steps is not known beforehand: n grows until a save runs through without being
    // killed. The bound of 200 ends the test if that does not happen.
    for (int n = 1;; ++n) {
        ASSERT_LT(n, 200) << "the save never ends";
        // Both files go back to the old generation, since the round before may have left the new
        // one.
        folder.writeFile("WALLS.CMB", kWalls);
        folder.writeFile("INSUL.CMB", kInsulation);
        const test::StepKill k = test::KillAtStep(n, [&] {
            return SaveCatalogues(walls[1], insulation[1]).outcome == CatalogueSave::Saved;
        });
        SCOPED_TRACE(k.step);

        // Taking the copies stands for the next start here, and comes before the catalogues are
        // read because it has to clear up the interrupted save.
        ASSERT_TRUE(TakeReferenceCopies().ok());
        const QByteArray w = folder.readFile("WALLS.CMB");
        // The walls decide which generation is expected. If they match neither, g is 0 and the
        // next check fails; if they are new, the insulation must be new too.
        const int g = w == EncodeWallCatalogue(walls[1]) ? 1 : 0;
        EXPECT_EQ(w, EncodeWallCatalogue(walls[g]));
        EXPECT_EQ(folder.readFile("INSUL.CMB"), EncodeInsulationCatalogue(insulation[g]));
        EXPECT_EQ(folder.readFile("WALLS_OR.CMB"), w);
        // The whole listing is compared, hidden files included, so a leftover of whatever name
        // fails the test. The two lock files are expected to remain.
        EXPECT_EQ(
            QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
            (QStringList{".kvfolder.lock", "DEFAULTS.lock", "INSUL.CMB", "INSUL_OR.CMB",
                         "WALLS.CMB", "WALLS_OR.CMB"}));
        // The next round must start without copies, or its save would meet files that the first
        // round did not have.
        RemoveReferenceCopies();
        if (!k.killed) {
            // A save that ran to its end must have left the new generation; a killed one may leave
            // either.
            EXPECT_EQ(g, 1);
            break;
        }
        ++killed;
    }
    // Guards against a loop that ends at once: if no steps were counted, the first save would run
    // through and the checks above would have proved little.
    EXPECT_GT(killed, 10);
}

// The reference copies of a private catalogue are as private, whatever the
// files of those names had been; so are the catalogues a save writes.
TEST_F(EditorFiles, CopiesKeepTheCataloguesPermissionBits)
{
    // Qt reports the rights of the owner and those of the current user as separate flags, and here
    // they are the same person. Both sets are needed for the exact comparison below.
    const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ReadUser | QFileDevice::WriteUser;
    const QFileDevice::Permissions open = owner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    for (const char *name : {"WALLS.CMB", "INSUL.CMB"})
        ASSERT_TRUE(QFile::setPermissions(folder.file(name), owner));
    // The old copies are made readable by group and others, so a copy that merely kept the rights
    // of the file it replaces would be caught.
    for (const char *name : {"WALLS_OR.CMB", "INSUL_OR.CMB"}) {
        folder.writeFile(name, "an earlier run's");
        ASSERT_TRUE(QFile::setPermissions(folder.file(name), open));
    }
    ASSERT_TRUE(TakeReferenceCopies().ok());
    for (const char *name : {"WALLS_OR.CMB", "INSUL_OR.CMB"})
        EXPECT_EQ(QFileInfo(folder.file(name)).permissions(), owner) << name;
    // The content saved is the same as before; what matters is that the files written by the save
    // still carry the private rights.
    ASSERT_TRUE(SaveCatalogues(DecodeWallCatalogue(kWalls), DecodeInsulationCatalogue(kInsulation))
                    .outcome == CatalogueSave::Saved);
    for (const char *name : {"WALLS.CMB", "INSUL.CMB", "WALLS_OR.CMB", "INSUL_OR.CMB"})
        EXPECT_EQ(QFileInfo(folder.file(name)).permissions(), owner) << name;
}

// A save is one set and needs no backups: stopped at any of its steps, it
// has made none ("WALLS_S.CMB", "INSUL_S.CMB"), which a kill would leave.
TEST_F(EditorFiles, ASaveMakesNoBackupsAtAnyStep)
{
    const QList<WallEntry> walls = DecodeWallCatalogue(kWalls + "\"CONCRETE\",\"20\",\"1.2\"\r\n");
    const QList<InsulationEntry> insulation = DecodeInsulationCatalogue(kInsulation);
    for (int n = 1;; ++n) {
        ASSERT_LT(n, 200) << "the save never ends";
        // The insulation saved is the list already on disk, so the walls alone need to be put back
        // for the next round.
        folder.writeFile("WALLS.CMB", kWalls);
        const test::StepKill k = test::KillAtStep(
            n, [&] { return SaveCatalogues(walls, insulation).outcome == CatalogueSave::Saved; });
        SCOPED_TRACE(k.step);
        EXPECT_FALSE(exists("WALLS_S.CMB"));
        EXPECT_FALSE(exists("INSUL_S.CMB"));
        // Settles whatever the kill left half done, so that the next round does not begin with a
        // pending journal.
        ASSERT_TRUE(RecoverFileSet(CatalogueSaveJournalPath()).ok());
        if (!k.killed)
            break;
    }
}

// Every program's start finishes or undoes a save of both catalogues that a
// kill interrupted.
TEST_F(EditorFiles, EveryStartKnowsTheSavesJournal)
{
    EXPECT_TRUE(test::SweptByEveryStart(CatalogueSaveJournalPath()));
}

TEST_F(EditorFiles, MissingCatalogueStartsEmptyAndUnreadableOneRefuses)
{
    // A missing catalogue is not an error: an empty file is created for it, and its copy is empty
    // too.
    QFile::remove(folder.file("INSUL.CMB"));
    ASSERT_TRUE(TakeReferenceCopies().ok());
    EXPECT_TRUE(exists("INSUL.CMB"));
    EXPECT_EQ(folder.readFile("INSUL.CMB"), QByteArray());
    EXPECT_EQ(folder.readFile("INSUL_OR.CMB"), QByteArray());

    QFile::remove(folder.file("WALLS.CMB"));
    QDir(folder.path()).mkdir("WALLS.CMB"); // a folder in its place
    // The copies from the first call are still there at this point, so their absence below shows
    // that a refused start also removes older ones, including that of the readable insulation
    // catalogue.
    const IoStatus s = TakeReferenceCopies();
    EXPECT_FALSE(s.ok());
    EXPECT_TRUE(s.message.contains("WALLS.CMB"));
    EXPECT_FALSE(exists("WALLS_OR.CMB"));
    EXPECT_FALSE(exists("INSUL_OR.CMB")) << "no half-taken pair is left";
}

TEST_F(EditorFiles, ComparisonWithTheReferenceCopy)
{
    ASSERT_TRUE(TakeReferenceCopies().ok());
    // The comparison is one of texts, field by field, not of numbers: "0,6191" equals "0.6191" and
    // outer blanks do not count, but "0.61910" differs although its value is the same.
    struct Case
    {
        const char *what;
        QByteArray walls;
        bool differs;
    };
    const Case cases[] = {
        {"the same bytes", kWalls, false},
        {"only the decimal sign",
         "\"COMMON BRICK\",\"25\",\"0,6191\"\r\n"
         "\"FACE BRICK, RED\",\"12\",\"1,1177\"\r\n",
         false},
        {"blanks around fields",
         "\" COMMON BRICK \",\"25 \",\"0.6191\"\r\n"
         "\"FACE BRICK, RED\",\"12\",\" 1.1177\"\r\n",
         false},
        {"a trailing zero",
         "\"COMMON BRICK\",\"25\",\"0.61910\"\r\n"
         "\"FACE BRICK, RED\",\"12\",\"1.1177\"\r\n",
         true},
        {"letter case",
         "\"Common Brick\",\"25\",\"0.6191\"\r\n"
         "\"FACE BRICK, RED\",\"12\",\"1.1177\"\r\n",
         true},
        {"a thickness",
         "\"COMMON BRICK\",\"24\",\"0.6191\"\r\n"
         "\"FACE BRICK, RED\",\"12\",\"1.1177\"\r\n",
         true},
        {"one entry less", "\"COMMON BRICK\",\"25\",\"0.6191\"\r\n", true},
    };
    // The copy is taken once, before the loop; the catalogue alone changes from case to case.
    for (const Case &c : cases) {
        folder.writeFile("WALLS.CMB", c.walls);
        EXPECT_EQ(DiffersFromReferenceCopy(Catalogue::Walls), c.differs) << c.what;
    }
    EXPECT_FALSE(DiffersFromReferenceCopy(Catalogue::Insulation));
    folder.writeFile("INSUL.CMB", "\"CORK\",\"0,037\"\r\n");
    EXPECT_FALSE(DiffersFromReferenceCopy(Catalogue::Insulation));
    // A reference copy that is gone: the user is asked rather than a change lost.
    QFile::remove(folder.file("INSUL_OR.CMB"));
    EXPECT_TRUE(DiffersFromReferenceCopy(Catalogue::Insulation));

    // What stands in the catalogue need not be readable as one: the restore brings back the bytes
    // of the copy.
    folder.writeFile("WALLS.CMB", "changed");
    ASSERT_TRUE(RestoreFromReferenceCopy(Catalogue::Walls).ok());
    EXPECT_EQ(folder.readFile("WALLS.CMB"), kWalls);
}

TEST_F(EditorFiles, SaveRefusesIncompleteEntriesAndNamesTheRow)
{
    // Rows are reported from 1 and the first incomplete one is named: the entry B lacks its λ and
    // is row 2, although row 3 lacks its name as well.
    const QList<WallEntry> walls = {{"A", "1", "0.5"}, {"B", "2", ""}, {"", "3", "0.1"}};
    CatalogueSave s = SaveCatalogues(walls, {{"CORK", "0.04"}});
    EXPECT_EQ(s.outcome, CatalogueSave::WallsRefused);
    EXPECT_EQ(s.row, 2);
    // Refused walls stop the whole save, so the insulation, complete in itself, is not written
    // either.
    EXPECT_EQ(folder.readFile("WALLS.CMB"), kWalls);
    EXPECT_EQ(folder.readFile("INSUL.CMB"), kInsulation);

    // The walls are complete here and get written before the insulation is refused. A field of
    // blanks counts as empty, which makes GLASS the incomplete row 2.
    s = SaveCatalogues({{"A", "1", "0.5"}}, {{"CORK", "0.04"}, {"GLASS", " "}});
    EXPECT_EQ(s.outcome, CatalogueSave::InsulationRefused);
    EXPECT_EQ(s.row, 2);
    EXPECT_EQ(folder.readFile("WALLS.CMB"), QByteArray("\"A\",\"1\",\"0.5\"\r\n"));
    EXPECT_EQ(folder.readFile("INSUL.CMB"), kInsulation);
    for (const char *name : {"WALLS_S.CMB", "INSUL_S.CMB"})
        EXPECT_FALSE(exists(name)) << name;
}

TEST_F(EditorFiles, FailedSaveLeavesEveryFileAsItWas)
{
    // The blockers cover both files of the set in turn. Whichever write fails, neither catalogue
    // may change, and the copies must stay usable for a later restore.
    ASSERT_TRUE(TakeReferenceCopies().ok());
    // A folder where a staging file would go makes that write fail.
    for (const char *blocker : {"INSUL.CMB.kvnew~", "WALLS.CMB.kvnew~"}) {
        SCOPED_TRACE(blocker);
        ASSERT_TRUE(QDir(folder.path()).mkdir(blocker));
        const CatalogueSave s = SaveCatalogues({{"NEW", "1", "0.5"}}, {{"NEW", "0.5"}});
        EXPECT_EQ(s.outcome, CatalogueSave::Failed);
        EXPECT_FALSE(s.status.message.isEmpty());
        EXPECT_EQ(folder.readFile("WALLS.CMB"), kWalls);
        EXPECT_EQ(folder.readFile("INSUL.CMB"), kInsulation);
        EXPECT_EQ(folder.readFile("WALLS_OR.CMB"), kWalls);
        EXPECT_EQ(folder.readFile("INSUL_OR.CMB"), kInsulation);
        EXPECT_FALSE(exists("WALLS_S.CMB"));
        EXPECT_FALSE(exists("INSUL_S.CMB"));
        EXPECT_FALSE(exists("WALLS_INSUL.JNL"));
        ASSERT_TRUE(QDir(folder.path()).rmdir(blocker));
    }
    // The same walls are saved once the blockers are gone, which shows that the failures left
    // nothing in the way. An empty list is not an incomplete one: it is saved as an empty file.
    const CatalogueSave s = SaveCatalogues({{"NEW", "1", "0.5"}}, {});
    EXPECT_EQ(s.outcome, CatalogueSave::Saved);
    EXPECT_EQ(folder.readFile("WALLS.CMB"), QByteArray("\"NEW\",\"1\",\"0.5\"\r\n"));
    EXPECT_EQ(folder.readFile("INSUL.CMB"), QByteArray());
}

// The defaults name their wall and insulation lines by position; after any
// change of the catalogues they name the same lines, or say that the line
// is gone.
TEST(DefaultsFollowTheCatalogues, ItemsNameTheSameLines)
{
    const WallEntry brick{"COMMON BRICK", "25", "0.6191"};
    const WallEntry face{"FACE BRICK", "12", "1.1177"};
    const WallEntry panel20{"POLYURETHANE PANEL", "20", "0.0189"};
    const WallEntry panel12{"POLYURETHANE PANEL", "12", "0.0189"};
    const WallEntry plaster{"CEMENT PLASTER", "2", "0.6191"};
    const InsulationEntry pur{"POLYURETHANE", "0.0215"};
    const InsulationEntry xps{"EXTRUDED POLYSTYRENE (XPS)", "0.0249"};
    const InsulationEntry cork{"CORK", "0.037"};
    const InsulationEntry test{"AAA TEST INSULATION", "0.1"};
    // The positions the cases use: brick 0, face 1, panel20 2, panel12 3, plaster 4; and pur 0,
    // xps 1, cork 2.
    const CatalogueLines now{{brick, face, panel20, panel12, plaster}, {pur, xps, cork}};
    // Items 10, 11, 12 (wall lines) and 13, 14 (insulation lines).
    auto items = [](const char *w10, const char *w11, const char *w12, const char *i13,
                    const char *i14) {
        // Item n is at index n - 1. The other items hold "7", so that comparing the whole list
        // also shows a change to an item that names no catalogue line.
        QStringList all(kDefaultsItemCount, QStringLiteral("7"));
        all[9] = w10;
        all[10] = w11;
        all[11] = w12;
        all[12] = i13;
        all[13] = i14;
        return all;
    };
    // A line is followed by its content. With face deleted, panel12 moves from 3 to 2 and plaster
    // from 4 to 3. A changed thickness is followed through the name if that name is unique: brick
    // going from 25 to 30 stays 0, but panel12 changed to 10 gives -2, since another line has the
    // same name. A renamed line gives -2 even when its other fields match. Values that name no
    // line, such as -1, -2, 9 or an empty text, pass through unchanged.
    const struct
    {
        const char *what;
        QStringList before;
        CatalogueLines after;
        QStringList want;
    } cases[] = {
        {"nothing changed", items("3", "3", "3", "0", "0"), now, items("3", "3", "3", "0", "0")},
        {"a line inserted at the top of each",
         items("3", "3", "1", "0", "1"),
         {{{"BRICK WALL", "20", "0.5"}, brick, face, panel20, panel12, plaster},
          {test, pur, xps, cork}},
         items("4", "4", "2", "1", "2")},
        {"a line before them deleted",
         items("3", "4", "3", "2", "2"),
         {{brick, panel20, panel12, plaster}, {xps, cork}},
         items("2", "3", "2", "1", "1")},
        {"the panel of 12 cm goes, the one of 20 cm stays",
         items("3", "2", "3", "0", "0"),
         {{brick, face, panel20, plaster}, {pur, xps, cork}},
         items("-2", "2", "-2", "0", "0")},
        {"a thickness changed on a panel and on a wall of its own name",
         items("3", "0", "0", "0", "0"),
         {{{"COMMON BRICK", "30", "0.6191"},
           face,
           panel20,
           {"POLYURETHANE PANEL", "10", "0.0189"},
           plaster},
          {pur, xps, cork}},
         items("-2", "0", "0", "0", "0")},
        {"a line renamed",
         items("1", "1", "1", "2", "2"),
         {{brick, {"FACE BRICK, RED", "12", "1.1177"}, panel20, panel12, plaster},
          {pur, xps, {"CORKBOARD", "0.037"}}},
         items("-2", "-2", "-2", "-2", "-2")},
        {"the lines in another order",
         items("0", "3", "4", "0", "2"),
         {{plaster, panel12, panel20, face, brick}, {cork, xps, pur}},
         items("4", "1", "0", "2", "0")},
        {"nothing chosen, gone already, past the end, empty",
         items("-1", "-2", "9", "", "-1"),
         {{face, brick}, {test}},
         items("-1", "-2", "9", "", "-1")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DefaultsFollowingCatalogues(c.before, now, c.after), c.want);
    }
}

// The panels are equal in all fields, so order alone tells them apart: they stand at 0 and 2
// before, at 1 and 2 after. The second must stay 2 and not fall to 1, where the first now is. The
// corks share a name but differ in λ.
TEST(DefaultsFollowTheCatalogues, EqualLinesKeepTheirOrder)
{
    const InsulationEntry cork{"CORK", "0.037"};
    const InsulationEntry cork2{"CORK", "0.040"};
    const InsulationEntry xps{"XPS", "0.0249"};
    const WallEntry panel{"PANEL", "10", "0.02"};
    QStringList items(kDefaultsItemCount);
    items[9] = items[10] = items[11] = QStringLiteral("2");
    items[12] = items[13] = QStringLiteral("2");
    const CatalogueLines now{{panel, {"BRICK", "25", "0.6"}, panel}, {cork, xps, cork2}};
    const CatalogueLines after{{{"BRICK", "25", "0.6"}, panel, panel}, {xps, cork, cork2}};
    const QStringList got = DefaultsFollowingCatalogues(items, now, after);
    EXPECT_EQ(got[9], QStringLiteral("2")) << "the second of two equal panels";
    EXPECT_EQ(got[12], QStringLiteral("2")) << "the second of two corks";
}

// A line the save deleted is named again when the quit puts the catalogue
// back; a change another program made to the defaults meanwhile is kept.
TEST(DefaultsFollowTheCatalogues, FromTheOpeningWhileTheEditorLeftThem)
{
    const WallEntry a{"A", "1", "0.5"};
    const WallEntry b{"B", "2", "0.5"};
    const WallEntry c{"C", "3", "0.5"};
    const CatalogueLines opened{{a, b, c}, {{"CORK", "0.037"}}};
    // Position 1 is line b in the opening catalogue, the very line the save below drops.
    QStringList atOpen(kDefaultsItemCount, QStringLiteral("0"));
    atOpen[9] = atOpen[10] = atOpen[11] = QStringLiteral("1");
    const CatalogueLines saved{{a, c}, {{"CORK", "0.037"}}};
    const QStringList afterSave = DefaultsFollowingCatalogues(atOpen, opened, saved);
    EXPECT_EQ(afterSave[9], QStringLiteral("-2"));

    // Pairs the defaults with the lines they pointed into. A -2 by itself no longer tells which
    // line it stood for; with this pair the original choice can be found again.
    const DefaultsAtOpen open{atOpen, opened};
    EXPECT_EQ(DefaultsFollowingCatalogues(afterSave, saved, opened, open), atOpen);
    QStringList changedElsewhere = afterSave;
    // Position 1 in the saved catalogue is c. It no longer matches what the editor's save left, so
    // it is followed as a line of its own and becomes 2 in the opening catalogue.
    changedElsewhere[9] = QStringLiteral("1");
    EXPECT_EQ(DefaultsFollowingCatalogues(changedElsewhere, saved, opened, open)[9],
              QStringLiteral("2"))
        << "C, chosen by another program, stays chosen";
}

class EditorDefaults : public EditorFiles
{
protected:
    void SetUp() override
    {
        EditorFiles::SetUp();
        QStringList items(kDefaultsItemCount, QStringLiteral("5"));
        items[9] = items[10] = items[11] = QStringLiteral("1"); // FACE BRICK, RED
        items[12] = items[13] = QStringLiteral("0");            // CORK
        // The defaults must be written before the copies are taken, so that they are copied along
        // with the catalogues.
        ASSERT_TRUE(WriteDefaults(folder.file("DEFAULT_NIMBO.DEF"), items));
        defaults = folder.readFile("DEFAULT_NIMBO.DEF");
        ASSERT_TRUE(TakeReferenceCopies().ok());
    }
    void TearDown() override { RemoveReferenceCopies(); }
    // Reads the file anew at each call, so it shows what is on disk now. The defaults must be
    // readable, as the result is dereferenced without a test.
    QStringList stored() const { return *ReadDefaults(folder.file("DEFAULT_NIMBO.DEF")); }
    QByteArray defaults;
};

// The save writes the defaults with the catalogues, and the quit's restore
// puts back what they named.
TEST_F(EditorDefaults, SaveAndRestoreKeepTheDefaultsOnTheirLines)
{
    EXPECT_EQ(folder.readFile("DEFAULT_NIMBO_OR.DEF"), defaults);
    // One line is put on top of each catalogue, so the wall items go from 1 to 2 and the
    // insulation items from 0 to 1.
    const QList<WallEntry> walls{{"BRICK WALL", "20", "0.5"},
                                 {"COMMON BRICK", "25", "0.6191"},
                                 {"FACE BRICK, RED", "12", "1.1177"}};
    const QList<InsulationEntry> insulation{{"AAA TEST INSULATION", "0.1"}, {"CORK", "0.037"}};
    ASSERT_EQ(SaveCatalogues(walls, insulation).outcome, CatalogueSave::Saved);
    QStringList want(kDefaultsItemCount, QStringLiteral("5"));
    want[9] = want[10] = want[11] = QStringLiteral("2");
    want[12] = want[13] = QStringLiteral("1");
    EXPECT_EQ(stored(), want);

    // Saving again what is on disk changes nothing.
    const QByteArray saved = folder.readFile("DEFAULT_NIMBO.DEF");
    // The positions already fit the lines on disk. Moving them a second time would turn the 2 into
    // a 3.
    ASSERT_EQ(SaveCatalogues(walls, insulation).outcome, CatalogueSave::Saved);
    EXPECT_EQ(folder.readFile("DEFAULT_NIMBO.DEF"), saved);

    // Each catalogue is restored by itself and moves its own items: the walls return to 1 while
    // the insulation items wait for the second restore. After both, the file equals the original
    // byte for byte.
    ASSERT_TRUE(RestoreFromReferenceCopy(Catalogue::Walls).ok());
    EXPECT_EQ(stored()[9], QStringLiteral("1"));
    EXPECT_EQ(stored()[12], QStringLiteral("1")) << "the insulation stays as saved";
    ASSERT_TRUE(RestoreFromReferenceCopy(Catalogue::Insulation).ok());
    EXPECT_EQ(folder.readFile("DEFAULT_NIMBO.DEF"), defaults);

    RemoveReferenceCopies();
    EXPECT_FALSE(exists("DEFAULT_NIMBO_OR.DEF"));
}

TEST_F(EditorDefaults, DeletedLineIsMarkedGoneUntilPutBack)
{
    // Neither FACE BRICK, RED nor CORK is in the saved lists, so all five items lose their line.
    ASSERT_EQ(SaveCatalogues({{"COMMON BRICK", "25", "0.6191"}}, {{"GLASS WOOL", "0.035"}}).outcome,
              CatalogueSave::Saved);
    for (int i : {9, 10, 11, 12, 13})
        EXPECT_EQ(stored()[i], QString::number(kDefaultsEntryGone)) << "item " << i + 1;
    // The marker does not say which line was meant, so the old positions have to come from the
    // reference copies.
    ASSERT_TRUE(RestoreFromReferenceCopy(Catalogue::Walls).ok());
    ASSERT_TRUE(RestoreFromReferenceCopy(Catalogue::Insulation).ok());
    EXPECT_EQ(folder.readFile("DEFAULT_NIMBO.DEF"), defaults);
}

// A refused insulation sheet still moves the defaults of the walls written.
TEST_F(EditorDefaults, WallsWrittenAloneTakeTheirDefaultsAlong)
{
    // The second insulation entry has no name, which refuses that sheet after the walls are
    // written. The new wall on top moves the wall items from 1 to 2; the insulation items stay at
    // 0 with their unchanged file.
    const CatalogueSave s = SaveCatalogues({{"NEW", "1", "0.5"},
                                            {"COMMON BRICK", "25", "0.6191"},
                                            {"FACE BRICK, RED", "12", "1.1177"}},
                                           {{"CORK", "0.037"}, {"", "0.1"}});
    EXPECT_EQ(s.outcome, CatalogueSave::InsulationRefused);
    EXPECT_EQ(stored()[9], QStringLiteral("2"));
    EXPECT_EQ(stored()[12], QStringLiteral("0"));
    EXPECT_EQ(folder.readFile("INSUL.CMB"), kInsulation);
}

// The defaults go with the catalogues or not at all; defaults that cannot be
// read stop the save, since what they name would be lost.
TEST_F(EditorDefaults, FailedDefaultsLeaveEveryFileAsItWas)
{
    const QList<WallEntry> walls{
        {"NEW", "1", "0.5"}, {"COMMON BRICK", "25", "0.6191"}, {"FACE BRICK, RED", "12", "1.1177"}};
    // A folder under the staging name makes the write of the defaults fail, although both
    // catalogues could be written.
    ASSERT_TRUE(QDir(folder.path()).mkdir("DEFAULT_NIMBO.DEF.kvnew~"));
    CatalogueSave s = SaveCatalogues(walls, {{"CORK", "0.037"}});
    EXPECT_EQ(s.outcome, CatalogueSave::Failed);
    EXPECT_EQ(folder.readFile("WALLS.CMB"), kWalls);
    EXPECT_EQ(folder.readFile("DEFAULT_NIMBO.DEF"), defaults);
    ASSERT_TRUE(QDir(folder.path()).rmdir("DEFAULT_NIMBO.DEF.kvnew~"));

    // This save has to succeed so that the restore below has something to undo: the walls on disk
    // now differ from their copy.
    ASSERT_EQ(SaveCatalogues(walls, {{"CORK", "0.037"}}).outcome, CatalogueSave::Saved);
    ASSERT_TRUE(QDir(folder.path()).mkdir("DEFAULT_NIMBO.DEF.kvnew~"));
    const IoStatus restored = RestoreFromReferenceCopy(Catalogue::Walls);
    EXPECT_FALSE(restored.ok());
    // The failed restore leaves the saved walls together with the positions that fit them, not the
    // old walls with new positions.
    EXPECT_EQ(folder.readFile("WALLS.CMB"), EncodeWallCatalogue(walls));
    EXPECT_EQ(stored()[9], QStringLiteral("2"));
    ASSERT_TRUE(QDir(folder.path()).rmdir("DEFAULT_NIMBO.DEF.kvnew~"));

    // The file must go first, since a folder cannot be made under a name in use. The defaults now
    // exist but cannot be read as a file.
    QFile::remove(folder.file("DEFAULT_NIMBO.DEF"));
    ASSERT_TRUE(QDir(folder.path()).mkdir("DEFAULT_NIMBO.DEF"));
    s = SaveCatalogues(DecodeWallCatalogue(kWalls), {{"CORK", "0.037"}});
    EXPECT_EQ(s.outcome, CatalogueSave::Failed);
    EXPECT_TRUE(s.status.message.contains("DEFAULT_NIMBO.DEF")) << s.status.message.toStdString();
    EXPECT_EQ(folder.readFile("WALLS.CMB"), EncodeWallCatalogue(walls));
}

// The catalogue on disk that the quit's restore leaves as it is, read again
// to move the defaults, is refused as the editor's first read refuses it:
// larger than any catalogue it is damaged, a pipe or a folder is unreadable.
// The restore stops then, and every file stays as it was.
TEST_F(EditorDefaults, ACatalogueOnDiskReadAgainIsRefusedAsAtTheStart)
{
    const QString insulation = folder.file("INSUL.CMB");
    const struct
    {
        const char *what;
        // Puts the bad catalogue in place; the path must be free when it runs.
        std::function<void()> make;
        IoError error;
    } cases[] = {
        {"too large",
         [&] {
             // Written first because resizing needs an existing file; one byte over the bound is
             // enough for a refusal.
             folder.writeFile("INSUL.CMB", kInsulation);
             ASSERT_TRUE(QFile::resize(insulation, ReadBound(ReadKind::QuotedText) + 1));
         },
         IoError::Damaged},
        {"a pipe", [&] { ASSERT_TRUE(test::MakeFifo(insulation)); }, IoError::Unreadable},
        {"a folder", [&] { ASSERT_TRUE(QDir().mkdir(insulation)); }, IoError::Unreadable},
    };
    const QList<WallEntry> walls{
        {"NEW", "1", "0.5"}, {"COMMON BRICK", "25", "0.6191"}, {"FACE BRICK, RED", "12", "1.1177"}};
    // After this save the walls and the defaults on disk differ from their copies, so a restore
    // that went ahead in spite of the error would show in the bytes.
    ASSERT_EQ(SaveCatalogues(walls, DecodeInsulationCatalogue(kInsulation)).outcome,
              CatalogueSave::Saved);
    const QByteArray savedDefaults = folder.readFile("DEFAULT_NIMBO.DEF");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(insulation);
        c.make();
        // The walls alone are restored, but moving the defaults needs the lines of both
        // catalogues, so the insulation on disk is read as well.
        const IoStatus restored = RestoreFromReferenceCopy(Catalogue::Walls);
        EXPECT_FALSE(restored.ok());
        EXPECT_EQ(restored.error, c.error);
        EXPECT_TRUE(restored.message.contains(insulation)) << restored.message.toStdString();
        EXPECT_EQ(folder.readFile("WALLS.CMB"), EncodeWallCatalogue(walls));
        EXPECT_EQ(folder.readFile("DEFAULT_NIMBO.DEF"), savedDefaults);
        // The case left either a folder or something that can be removed as a file; of the two
        // calls, the one that does not fit does nothing.
        QDir().rmdir(insulation);
        QFile::remove(insulation);
    }
}

// Defaults that are there but cannot be read would be lost to a save: the
// editor does not open on them.
TEST_F(EditorFiles, UnreadableDefaultsRefuseTheStart)
{
    // The catalogues themselves are readable here, so the refusal comes from the defaults alone,
    // and it must leave no copy of the catalogues either.
    ASSERT_TRUE(QDir(folder.path()).mkdir("DEFAULT_NIMBO.DEF"));
    const IoStatus s = TakeReferenceCopies();
    EXPECT_FALSE(s.ok());
    EXPECT_TRUE(s.message.contains("DEFAULT_NIMBO.DEF")) << s.message.toStdString();
    for (const char *name : {"WALLS_OR.CMB", "INSUL_OR.CMB", "DEFAULT_NIMBO_OR.DEF"})
        EXPECT_FALSE(exists(name)) << name;
}

// Without defaults there is nothing to keep, and none are made.
TEST_F(EditorFiles, NoDefaultsNoneWritten)
{
    ASSERT_TRUE(TakeReferenceCopies().ok());
    EXPECT_FALSE(exists("DEFAULT_NIMBO_OR.DEF"));
    // With no defaults file there are no positions to move; both the save and the restore must
    // succeed without creating one.
    ASSERT_EQ(SaveCatalogues({{"NEW", "1", "0.5"}}, {}).outcome, CatalogueSave::Saved);
    ASSERT_TRUE(RestoreFromReferenceCopy(Catalogue::Walls).ok());
    EXPECT_FALSE(exists("DEFAULT_NIMBO.DEF"));
    RemoveReferenceCopies();
}

} // namespace
} // namespace kv
