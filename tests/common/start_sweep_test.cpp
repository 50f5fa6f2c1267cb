#include "common/quoted_text.h"
#include "common/start_sweep.h"
#include "tests/support/leftovers.h"
#include "tests/support/test_folder.h"

#include <QDir>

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

} // namespace
} // namespace kv
