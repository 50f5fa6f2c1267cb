#include "common/file_io.h"
#include "common/file_set.h"
#include "platform/single_instance.h"
#include "tests/support/lock_holder.h"
#include "tests/support/lock_wait_watch.h"
#include "tests/support/test_folder.h"

#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace kv {
namespace {

// Once a program's start has taken its folder (TakeFolderLock, as the main
// program and Vintora do), every wait of a set for a folder that another
// program holds shows the wait cursor; while no window of the program is on
// the screen (its start, before its first form) a note shows it too, with
// the cursor over it, where nothing would show for the seconds of the wait.
// Both go as the wait ends.
TEST(LockWait, TheWaitCursorAndWithNoWindowANoteShowAWaitForAFolderHeld)
{
    struct Case
    {
        const char *what;
        bool windowShown;
    };
    const Case cases[] = {
        {"no window on the screen", false},
        {"a window on the screen", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        test::TestProgramFolder home;
        QTemporaryDir studies;
        test::LockWaitWatch watch;
        EXPECT_TRUE(TakeFolderLock(QStringLiteral("KV_WAIT_TEST"), QStringLiteral("Kelvara"),
                                   QStringLiteral("A T T E N T I O N")));
        std::unique_ptr<QWidget> window;
        if (c.windowShown) {
            window = std::make_unique<QWidget>();
            window->resize(200, 100);
            window->show();
        }
        test::LockHolder holder(QStringLiteral(".kvfolder"), studies.path());
        ASSERT_TRUE(holder.held());
        FileSet set(studies.filePath(QStringLiteral("CALCSET.TMP")));
        set.replace(studies.filePath(QStringLiteral("DATARES.TMP")), "new chambers");
        const IoStatus committed = set.commit();
        EXPECT_FALSE(committed);
        ASSERT_GE(watch.seen().size(), 2u);
        EXPECT_FALSE(watch.seen().front().waitCursor) << "before the wait";
        EXPECT_TRUE(watch.waitShown(!c.windowShown));
        for (size_t i = 1; i < watch.seen().size(); ++i)
            EXPECT_EQ(watch.seen()[i].note, !c.windowShown) << "lock call " << i;
        EXPECT_FALSE(test::LockWaitWatch::CursorIsWait()) << "after the wait";
        EXPECT_FALSE(test::LockWaitWatch::NoteShown()) << "after the wait";
    }
}

} // namespace
} // namespace kv
