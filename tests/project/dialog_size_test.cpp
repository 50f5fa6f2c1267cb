// The project dialogs fit the smallest screen the program accepts.
#include "main/project/frm_copy.h"
#include "main/project/frm_ff.h"
#include "main/project/frm_file_os.h"
#include "main/project/frm_open_save.h"
#include "main/project/frm_rec_files_s.h"
#include "main/study/recent_files.h"
#include "main/study/studies_folder.h"
#include "tests/project/study_fixture.h"

#include <functional>
#include <memory>

namespace kv::test {
namespace {

class DialogSize : public StudyTest
{
};

TEST_F(DialogSize, EveryDialogFitsTheScreen)
{
    ASSERT_TRUE(WriteStudiesFolderSetting(studies));
    writeStudy(QStringLiteral("ONE"), chambers(1));
    EXPECT_TRUE(AddToRecentList(studies + QStringLiteral("ONE.KVT")));
    // The smallest screen the program starts on, less the window frame.
    const QSize room = QSize(800, 600) - QSize(16, 48);
    const std::pair<const char *, std::function<QDialog *()>> dialogs[] = {
        {"FrmCopy", [] { return new FrmCopy; }},
        {"FrmFF", [] { return new FrmFF; }},
        {"FrmFileOS", [] { return new FrmFileOS(FileDialogMode::SaveAs); }},
        {"FrmOpenSave", [] { return new FrmOpenSave; }},
        {"FrmRecFiles_S", [] { return new FrmRecFiles_S; }},
    };
    for (const auto &[name, make] : dialogs) {
        SCOPED_TRACE(name);
        std::unique_ptr<QDialog> d(make());
        d->show();
        // The test screen is 800 wide: the width is fitted to it, the height
        // must be small enough as designed.
        EXPECT_LE(d->width(), room.width());
        EXPECT_LE(d->height(), room.height());
        EXPECT_LE(d->minimumSizeHint().width(), room.width());
        EXPECT_LE(d->minimumSizeHint().height(), room.height());
    }
}

} // namespace
} // namespace kv::test
