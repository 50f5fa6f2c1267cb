#include "main/window/program_folder_lock.h"
#include "main/window/startup.h"

#include "common/program_folder.h"
#include "platform/msgbox.h"
#include "platform/single_instance.h"
#include "tests/support/lock_holder.h"
#include "tests/support/test_folder.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace kv {
namespace {

// One main program per program folder, whoever runs it: a second one (of
// another user, whose own copies the runtime lock keeps apart) is refused
// before it looks at the working files, and told who holds the folder.
TEST(ProgramFolderLock, ASecondMainProgramOnTheFolderIsRefusedAndTold)
{
    test::TestProgramFolder folder;
    // The first program's open study.
    folder.writeFile(QStringLiteral("DATARES.TMP"), QByteArray(588 * 2, '\1'));
    {
        test::LockHolder first(MainProgramLockName(), ProgramFolder());
        ASSERT_TRUE(first.held());
        test::ScriptedMsgBox boxes;
        boxes.expect(QStringLiteral(
                         "< Kelvara > Program is already running on this Program Folder !...\r< ") +
                     ProgramFolder() + QStringLiteral(" >\rby "));
        EXPECT_EQ(TakeProgramFolder(), nullptr);
        boxes.verifyDone();
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.first().style, vbCritical);
        EXPECT_EQ(boxes.first().title, QStringLiteral("A T T E N T I O N"));
        if (QFileInfo::exists(QStringLiteral("/proc/locks"))) {
            EXPECT_TRUE(
                boxes.first().prompt.contains(QStringLiteral("process %1").arg(first.pid())))
                << boxes.first().prompt.toStdString();
        }
        EXPECT_EQ(folder.readFile(QStringLiteral("DATARES.TMP")), QByteArray(588 * 2, '\1'));

        // Killed, it leaves the folder to the next program.
        first.kill();
    }
    test::ScriptedMsgBox none;
    std::unique_ptr<SingleInstance> held = TakeProgramFolder();
    ASSERT_NE(held, nullptr);
    EXPECT_TRUE(held->isFirst());
    none.verifyDone();
    // Held for as long as the program runs.
    EXPECT_EQ(test::ExitCodeInChild(std::nullopt,
                                    [] {
                                        SingleInstance again(MainProgramLockName(),
                                                             ProgramFolder());
                                        return test::StateCode(again);
                                    }),
              static_cast<int>(SingleInstance::State::Busy));
}

TEST(ProgramFolderLock, AFolderThatCannotBeWrittenIsSaidAsSuch)
{
    test::TestProgramFolder folder;
    for (const int error : {EROFS, EACCES, ENOSPC}) {
        SCOPED_TRACE(error);
        SetLockFolderWriteError(error);
        test::ScriptedMsgBox boxes;
        boxes.expect(QStringLiteral("!!  The Program Folder cannot be WRITTEN  !!\r") +
                     ProgramFolder());
        EXPECT_EQ(TakeProgramFolder(), nullptr);
        SetLockFolderWriteError(0);
        boxes.verifyDone();
        ASSERT_EQ(boxes.shown().size(), 1u);
        const QString prompt = boxes.first().prompt;
        EXPECT_TRUE(prompt.contains(QString::fromLocal8Bit(std::strerror(error))))
            << prompt.toStdString();
        EXPECT_FALSE(prompt.contains(QStringLiteral("already running")));
    }
}

// A lock of the folder that the file system refuses (NFS without its lock
// service, a file it cannot lock) keeps the program from starting, said with
// the lock file and the reason; the working files are not looked at.
TEST(ProgramFolderLock, ALockThatFailsIsSaidAndTheWorkingFilesStay)
{
    test::TestProgramFolder folder;
    folder.writeFile(QStringLiteral("DATARES.TMP"), QByteArray(588 * 2, '\1'));
    for (const int error : {EBADF, ENOLCK, EIO}) {
        SCOPED_TRACE(error);
        SetLockCallHook([&](int) { return error; });
        test::ScriptedMsgBox boxes;
        boxes.expect(QStringLiteral("!!  The LOCK of < Kelvara > cannot be TAKEN  !!\r") +
                     ProgramFolder() + QStringLiteral("/KELVARA_MAIN.lock cannot be locked: ") +
                     QString::fromLocal8Bit(std::strerror(error)) +
                     QStringLiteral("\r... Another copy could work on the same Files : < Kelvara > "
                                    "cannot run ..."));
        EXPECT_EQ(TakeProgramFolder(), nullptr);
        SetLockCallHook({});
        boxes.verifyDone();
        EXPECT_EQ(folder.readFile(QStringLiteral("DATARES.TMP")), QByteArray(588 * 2, '\1'));
    }
}

// A second copy of this user's is told where the first one runs.
TEST(ProgramFolderLock, ASecondCopyIsToldWhereTheFirstRuns)
{
    EXPECT_EQ(SecondInstanceText(QStringLiteral("/srv/kelvara")),
              QStringLiteral("< Kelvara > Program is already running !... You cannot run it in "
                             "multiple Windows !...\r... It runs on the Program Folder :\r"
                             "< /srv/kelvara >"));
    EXPECT_EQ(SecondInstanceText(), QStringLiteral("< Kelvara > Program is already running !... "
                                                   "You cannot run it in multiple Windows !..."));
}

TEST(ProgramFolderLock, TheRefusalSaysWhenTheHolderIsNotKnown)
{
    EXPECT_EQ(ProgramFolderInUseText(QStringLiteral("/srv/kelvara"), QString()),
              QStringLiteral("< Kelvara > Program is already running on this Program Folder "
                             "!...\r< /srv/kelvara >\rby another User, or on another Computer\r"
                             "You cannot run it twice on the same Folder !..."));
}

} // namespace
} // namespace kv
