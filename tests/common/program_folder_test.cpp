#include "common/program_folder.h"
#include "tests/support/test_folder.h"

#include <QDir>

#include <gtest/gtest.h>

namespace kv {
namespace {

// A program folder that cannot be written is used only when the install has
// a data folder to make the user's own folder from; else it is kept, and
// every program says that it cannot be written, naming it.
TEST(ProgramFolderChoice, AFolderThatCannotBeWrittenIsNamedUnlessTheInstallCanSeedOne)
{
    test::TestProgramFolder folder;
    const QString exe = folder.file(QStringLiteral("bin"));
    const QString share = folder.file(QStringLiteral("share/kelvara"));
    const QString user = folder.file(QStringLiteral("home/.local/share/Kelvara"));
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

TEST(ProgramFolderChoice, TheFolderOfTheEnvironmentIsNeverRefused)
{
    test::TestProgramFolder folder;
    ResetProgramFolder();
    EXPECT_EQ(ProgramFolder(), QDir(folder.path()).absolutePath());
    EXPECT_TRUE(ProgramFolderRefusal().isEmpty());
}

} // namespace
} // namespace kv
