// The copy-studies dialog opened from the data form, over the main window.
#include "main/project/frm_copy.h"
#include "main/project/project_services.h"
#include "tests/commands/commands_fixture.h"

#include <QToolBar>

namespace kv::commandstest {
namespace {

class CopyFromTheDataForm : public MainProgram
{
};

TEST_F(CopyFromTheDataForm, TheDataToolbarIsHiddenWhileTheDialogIsOpen)
{
    InstallProjectHooks();
    ASSERT_FALSE(main->findChild<QToolBar *>(QStringLiteral("Toolbar1"))->isHidden());
    int opened = 0;
    bool toolbarHidden = false;
    modal = [&](QDialog &d) {
        if (qobject_cast<FrmCopy *>(&d)) {
            ++opened;
            toolbarHidden = main->findChild<QToolBar *>(QStringLiteral("Toolbar1"))->isHidden();
        }
        d.reject();
    };
    // The copy button is hidden until Shift+Esc; the form enables its buttons
    // as it is shown.
    form->CmdCopyFiles->show();
    QEvent shown(QEvent::Show);
    QApplication::sendEvent(form, &shown);
    ASSERT_TRUE(form->CmdCopyFiles->isEnabled());
    QTest::mouseClick(form->CmdCopyFiles, Qt::LeftButton);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(toolbarHidden);
    EXPECT_FALSE(main->findChild<QToolBar *>(QStringLiteral("Toolbar1"))->isHidden());
    EXPECT_TRUE(main->findChild<QToolBar *>(QStringLiteral("Toolbar1"))->isEnabled());
}

} // namespace
} // namespace kv::commandstest
