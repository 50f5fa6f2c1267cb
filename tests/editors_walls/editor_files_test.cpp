#include "common/start_sweep.h"
#include "editors/walls/catalogue/editor_files.h"
#include "tests/support/kill_at_step.h"
#include "tests/support/test_folder.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace kv {
namespace {

const QByteArray kWalls = "\"COMMON BRICK\",\"25\",\"0.6191\"\r\n"
                          "\"FACE BRICK, RED\",\"12\",\"1.1177\"\r\n";
const QByteArray kInsulation = "\"CORK\",\"0.037\"\r\n";

class EditorFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder.writeFile("WALLS.CMB", kWalls);
        folder.writeFile("INSUL.CMB", kInsulation);
    }
    bool exists(const char *name) const { return QFile::exists(folder.file(name)); }
    test::TestProgramFolder folder;
};

TEST_F(EditorFiles, ReferenceCopiesAreByteCopiesTakenAfresh)
{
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
    const QList<WallEntry> walls[2] = {
        DecodeWallCatalogue(kWalls),
        DecodeWallCatalogue(kWalls + "\"CONCRETE\",\"20\",\"1.2\"\r\n")};
    const QList<InsulationEntry> insulation[2] = {
        DecodeInsulationCatalogue(kInsulation),
        DecodeInsulationCatalogue(kInsulation + "\"GLASS WOOL\",\"0.035\"\r\n")};
    int killed = 0;
    for (int n = 1;; ++n) {
        ASSERT_LT(n, 200) << "the save never ends";
        folder.writeFile("WALLS.CMB", kWalls);
        folder.writeFile("INSUL.CMB", kInsulation);
        const test::StepKill k = test::KillAtStep(n, [&] {
            return SaveCatalogues(walls[1], insulation[1]).outcome == CatalogueSave::Saved;
        });
        SCOPED_TRACE(k.step);

        ASSERT_TRUE(TakeReferenceCopies().ok());
        const QByteArray w = folder.readFile("WALLS.CMB");
        const int g = w == EncodeWallCatalogue(walls[1]) ? 1 : 0;
        EXPECT_EQ(w, EncodeWallCatalogue(walls[g]));
        EXPECT_EQ(folder.readFile("INSUL.CMB"), EncodeInsulationCatalogue(insulation[g]));
        EXPECT_EQ(folder.readFile("WALLS_OR.CMB"), w);
        EXPECT_EQ(
            QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
            (QStringList{"INSUL.CMB", "INSUL_OR.CMB", "WALLS.CMB", "WALLS_OR.CMB"}));
        RemoveReferenceCopies();
        if (!k.killed) {
            EXPECT_EQ(g, 1);
            break;
        }
        ++killed;
    }
    EXPECT_GT(killed, 10);
}

// The reference copies and the save's backups of a private catalogue are as
// private, whatever the files of those names had been.
TEST_F(EditorFiles, CopiesKeepTheCataloguesPermissionBits)
{
    const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ReadUser | QFileDevice::WriteUser;
    const QFileDevice::Permissions open = owner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    for (const char *name : {"WALLS.CMB", "INSUL.CMB"})
        ASSERT_TRUE(QFile::setPermissions(folder.file(name), owner));
    for (const char *name : {"WALLS_OR.CMB", "INSUL_OR.CMB"}) {
        folder.writeFile(name, "an earlier run's");
        ASSERT_TRUE(QFile::setPermissions(folder.file(name), open));
    }
    ASSERT_TRUE(TakeReferenceCopies().ok());
    for (const char *name : {"WALLS_OR.CMB", "INSUL_OR.CMB"})
        EXPECT_EQ(QFileInfo(folder.file(name)).permissions(), owner) << name;

    // The backups of a save, looked at once the save has made both (and
    // stopped there), over earlier files of their names that were not private.
    auto save = [] {
        return SaveCatalogues(DecodeWallCatalogue(kWalls), DecodeInsulationCatalogue(kInsulation))
                   .outcome == CatalogueSave::Saved;
    };
    for (int n = 1;; ++n) {
        ASSERT_LT(n, 100);
        for (const char *name : {"WALLS_S.CMB", "INSUL_S.CMB"}) {
            folder.writeFile(name, "an earlier save's");
            ASSERT_TRUE(QFile::setPermissions(folder.file(name), open));
        }
        ASSERT_TRUE(test::KillAtStep(n, save).killed) << "the save ended before its backups";
        if (folder.readFile("INSUL_S.CMB") != kInsulation)
            continue;
        for (const char *name : {"WALLS_S.CMB", "INSUL_S.CMB"})
            EXPECT_EQ(QFileInfo(folder.file(name)).permissions(), owner) << name;
        break;
    }
    ASSERT_TRUE(TakeReferenceCopies().ok());
    ASSERT_TRUE(save());
    for (const char *name : {"WALLS.CMB", "INSUL.CMB", "WALLS_OR.CMB", "INSUL_OR.CMB"})
        EXPECT_EQ(QFileInfo(folder.file(name)).permissions(), owner) << name;
}

// Every program's start finishes or undoes a save of both catalogues that a
// kill interrupted.
TEST_F(EditorFiles, EveryStartKnowsTheSavesJournal)
{
    EXPECT_TRUE(
        ProgramFolderJournalNames().contains(QFileInfo(CatalogueSaveJournalPath()).fileName()));
}

TEST_F(EditorFiles, MissingCatalogueStartsEmptyAndUnreadableOneRefuses)
{
    QFile::remove(folder.file("INSUL.CMB"));
    ASSERT_TRUE(TakeReferenceCopies().ok());
    EXPECT_TRUE(exists("INSUL.CMB"));
    EXPECT_EQ(folder.readFile("INSUL.CMB"), QByteArray());
    EXPECT_EQ(folder.readFile("INSUL_OR.CMB"), QByteArray());

    QFile::remove(folder.file("WALLS.CMB"));
    QDir(folder.path()).mkdir("WALLS.CMB"); // a folder in its place
    const IoStatus s = TakeReferenceCopies();
    EXPECT_FALSE(s.ok());
    EXPECT_TRUE(s.message.contains("WALLS.CMB"));
    EXPECT_FALSE(exists("WALLS_OR.CMB"));
    EXPECT_FALSE(exists("INSUL_OR.CMB")) << "no half-taken pair is left";
}

TEST_F(EditorFiles, ComparisonWithTheReferenceCopy)
{
    ASSERT_TRUE(TakeReferenceCopies().ok());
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

    folder.writeFile("WALLS.CMB", "changed");
    ASSERT_TRUE(RestoreFromReferenceCopy(Catalogue::Walls).ok());
    EXPECT_EQ(folder.readFile("WALLS.CMB"), kWalls);
}

TEST_F(EditorFiles, SaveRefusesIncompleteEntriesAndNamesTheRow)
{
    const QList<WallEntry> walls = {{"A", "1", "0.5"}, {"B", "2", ""}, {"", "3", "0.1"}};
    CatalogueSave s = SaveCatalogues(walls, {{"CORK", "0.04"}});
    EXPECT_EQ(s.outcome, CatalogueSave::WallsRefused);
    EXPECT_EQ(s.row, 2);
    EXPECT_EQ(folder.readFile("WALLS.CMB"), kWalls);
    EXPECT_EQ(folder.readFile("INSUL.CMB"), kInsulation);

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
    ASSERT_TRUE(TakeReferenceCopies().ok());
    // A folder where a staging file or a backup would go makes that write fail.
    for (const char *blocker : {"INSUL.CMB.kvnew~", "WALLS.CMB.kvnew~", "WALLS_S.CMB.kvnew~"}) {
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
    const CatalogueSave s = SaveCatalogues({{"NEW", "1", "0.5"}}, {});
    EXPECT_EQ(s.outcome, CatalogueSave::Saved);
    EXPECT_EQ(folder.readFile("WALLS.CMB"), QByteArray("\"NEW\",\"1\",\"0.5\"\r\n"));
    EXPECT_EQ(folder.readFile("INSUL.CMB"), QByteArray());
}

} // namespace
} // namespace kv
