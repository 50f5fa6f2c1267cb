#include "common/program_folder.h"
#include "tests/support/test_folder.h"

#include <QDir>

#include <gtest/gtest.h>

namespace kv {
namespace {

// An install's folders in a test's own folder: PREFIX/bin, PREFIX/share/kelvara
// (not made) and the user's folder.
struct InstallLayout
{
    test::TestProgramFolder folder;
    const QString exe = folder.file(QStringLiteral("prefix/bin"));
    const QString share = folder.file(QStringLiteral("prefix/share/kelvara"));
    const QString user = folder.file(QStringLiteral("home/.local/share/Kelvara"));
};

// A program folder that cannot be written is used only when the install has
// a data folder to make the user's own folder from; else it is kept, and
// every program says that it cannot be written, naming it.
TEST(ProgramFolderChoice, AFolderThatCannotBeWrittenIsNamedUnlessTheInstallCanSeedOne)
{
    const InstallLayout layout;
    const QString &exe = layout.exe, &share = layout.share, &user = layout.user;
    ASSERT_TRUE(QDir().mkpath(exe));

    const ProgramFolderChoice writable = ChooseProgramFolder(exe, true, share, user);
    EXPECT_EQ(writable.folder, exe);
    EXPECT_TRUE(writable.refusal.isEmpty());
    EXPECT_FALSE(writable.seed);

    const ProgramFolderChoice bare = ChooseProgramFolder(exe, false, share, user);
    EXPECT_EQ(bare.folder, exe) << "never an empty folder of the user's";
    EXPECT_FALSE(bare.seed);
    EXPECT_TRUE(bare.refusal.contains(QStringLiteral("< ") + exe + QStringLiteral(" >")))
        << bare.refusal.toStdString();
    EXPECT_TRUE(
        bare.refusal.startsWith(QStringLiteral("!!  The Program Folder cannot be WRITTEN  !!")));

    ASSERT_TRUE(QDir().mkpath(share));
    const ProgramFolderChoice installed = ChooseProgramFolder(exe, false, share, user);
    EXPECT_EQ(installed.folder, user);
    EXPECT_TRUE(installed.seed);
    EXPECT_TRUE(installed.refusal.isEmpty());
}

// Installed, the program's folder is the user's own, filled from the
// install's data, whoever can write the executables' folder: a prefix of the
// user's (~/.local) or any prefix for root would otherwise give a program
// with no catalogues or defaults, saying nothing. Without the install's data
// beside it, the executables' folder is the program folder (build/bin).
TEST(ProgramFolderChoice, InstalledTheUsersFolderIsTakenWhoeverCanWriteTheExecutablesFolder)
{
    const InstallLayout layout;
    const QString &exe = layout.exe, &share = layout.share, &user = layout.user;
    ASSERT_TRUE(QDir().mkpath(exe));
    struct Case
    {
        bool installed;
        bool writable;
        QString folder;
        bool seed;
        bool refused;
    };
    const Case cases[] = {
        {true, true, user, true, false},
        {true, false, user, true, false},
        {false, true, exe, false, false},
        {false, false, exe, false, true},
    };
    for (const Case &c : cases) {
        if (c.installed)
            ASSERT_TRUE(QDir().mkpath(share));
        else
            ASSERT_TRUE(QDir(share).removeRecursively());
        const ProgramFolderChoice choice = ChooseProgramFolder(exe, c.writable, share, user);
        SCOPED_TRACE(testing::Message()
                     << "installed " << c.installed << ", writable " << c.writable);
        EXPECT_EQ(choice.folder, c.folder);
        EXPECT_EQ(choice.seed, c.seed);
        EXPECT_EQ(!choice.refusal.isEmpty(), c.refused) << choice.refusal.toStdString();
    }
}

TEST(ProgramFolderChoice, TheFolderOfTheEnvironmentIsNeverRefused)
{
    test::TestProgramFolder folder;
    ResetProgramFolder();
    EXPECT_EQ(ProgramFolder(), QDir(folder.path()).absolutePath());
    EXPECT_TRUE(ProgramFolderRefusal().isEmpty());
}

} // namespace
} // namespace kv
