#include "common/file_lock.h"
#include "common/quoted_text.h"
#include "common/start_sweep.h"
#include "tests/support/leftovers.h"
#include "tests/support/lock_holder.h"
#include "tests/support/test_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace kv {
namespace {

// A start clears what killed programs left in the program folder, the
// studies folder (the one the setting names, else "KVFiles") and its reports
// folder (found in any letter case), and the scratch folders, and leaves
// alone what is in use or not ours.
TEST(StartSweep, ClearsTheProgramStudiesReportsAndScratchFolders)
{
    struct Case
    {
        const char *what;
        const char *setting; // the studies folder under the program folder; none when null
        const char *reports;
    };
    const Case cases[] = {
        {"without a setting", nullptr, "ASCII"},
        {"the setting's folder", "Elsewhere/KVFiles", "ascii"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        test::TestProgramFolder home;
        QString studies;
        if (c.setting) {
            studies = home.file(QString::fromLatin1(c.setting));
            QuotedTextWriter w;
            w.text(studies + QLatin1Char('/'));
            w.endRecord();
            ASSERT_TRUE(w.save(home.file(QStringLiteral("~veltra.fst"))));
        }
        test::Leftovers left(home.path(), studies, QString::fromLatin1(c.reports));
        EXPECT_TRUE(SweepProgramFolders());
        left.expectSwept();
    }
}

// The working copies of an editor stay while a live editor holds its lock,
// and go at the first start after it is gone, whichever program starts; a
// link in a copy's place is not followed.
TEST(StartSweep, AnEditorsWorkingCopiesGoOnceNoLiveEditorHoldsThem)
{
    struct Editor
    {
        QString lock;
        QStringList copies;
    };
    const Editor editors[] = {
        {WallsEditorLockName(),
         {"WALLS_OR.CMB", "INSUL_OR.CMB", "DEFAULT_NIMBO_OR.DEF", "WALLS_S.CMB", "INSUL_S.CMB"}},
        {ProductsEditorLockName(), {"TEMPOR.PRD", "~veltra.kvf"}},
    };
    for (const Editor &e : editors) {
        SCOPED_TRACE(e.lock.toStdString());
        test::TestProgramFolder home;
        for (const QString &c : e.copies)
            home.writeFile(c, "the editor's copy");
        test::LockHolder editor(e.lock, home.path());
        ASSERT_TRUE(editor.held());
        EXPECT_TRUE(SweepProgramFolders());
        for (const QString &c : e.copies)
            EXPECT_EQ(home.readFile(c), "the editor's copy") << c.toStdString();
        editor.kill();
        EXPECT_TRUE(SweepProgramFolders());
        for (const QString &c : e.copies)
            EXPECT_FALSE(QFile::exists(home.file(c))) << c.toStdString();
    }
    test::TestProgramFolder home;
    home.writeFile("elsewhere.txt", "not ours");
    ASSERT_TRUE(QFile::link(home.file("elsewhere.txt"), home.file("TEMPOR.PRD")));
    EXPECT_TRUE(SweepProgramFolders());
    EXPECT_TRUE(QFileInfo(home.file("TEMPOR.PRD")).isSymLink());
    EXPECT_EQ(home.readFile("elsewhere.txt"), "not ours");
}

} // namespace
} // namespace kv
