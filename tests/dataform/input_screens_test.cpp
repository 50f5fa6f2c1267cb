/*
 * Shows the data form, its menus, its message boxes and the Surroundings dialog and saves a PNG of
 * each. Every test reads KELVARA_SCREENSHOTS first and skips itself when the variable is unset or
 * empty. The form, menus and dialog are grabbed after processEvents has let Qt lay them out and
 * paint, the message boxes from a timer. Apart from one check on the message box handler, the
 * tests prove only that each picture was saved.
 */
#include "main/dataform/data_form_input.h"
#include "main/dataform/data_form_menus.h"
#include "main/dataform/data_form_messages.h"
#include "main/dataform/entry_boxes.h"
#include "main/dataform/entry_validation.h"
#include "main/dataform/frm_data.h"
#include "main/dialogs/frm_mean_t.h"
#include "platform/msgbox.h"
#include "tests/support/unanswered_modals.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScrollArea>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace kv {
namespace {

// Pictures of the data form's message boxes as the user sees them, for a
// person to look at: set KELVARA_SCREENSHOTS to a folder to make them.
TEST(InputScreens, MessageBoxesShowTheirWholeText)
{
    const QString dir = qEnvironmentVariable("KELVARA_SCREENSHOTS");
    if (dir.isEmpty())
        GTEST_SKIP() << "KELVARA_SCREENSHOTS not set";
    QDir().mkpath(dir);
    // The pictures need the real QMessageBox, so no handler may be answering in its place.
    ASSERT_FALSE(HasMsgBoxHandler());
    const test::RealModalWindows real; // shown for the picture, closed below
    const struct
    {
        const char *file;
        QString prompt;
        int style;
        QString title;
    } boxes[] = {
        {"wrong_54", WrongValueText(54), 48, QString()},
        {"wrong_71", WrongValueText(71), 48, QString()},
        {"missing_62", MissingDataText(62), 48, kMissingDataTitle},
        {"save_record", SaveCurrentRecordQuestion(3), 547, kSaveRecordTitle},
        {"one_chamber", OneChamberNote(), 64, kSimilaritiesTitle},
        {"hot_keys", HotKeysText(), 64, kHotKeysTitle},
        {"range_71", ChamberTempRangeText(), 16, kAttentionTitle},
        {"entering_air", EnteringAirText(false), 48, kAttentionTitle},
        {"refuse_defaults", DefaultsRefusalText(), 16, kDefaultsRefusalTitle},
        {"refuse_walls", WallsRefusalText(), 16, kEditorRefusalTitle},
    };
    for (const auto &b : boxes) {
        bool grabbed = false;
        // The timer is set before MsgBox because that call returns only when its box is closed. It
        // fires inside the box's own event loop, takes the picture, and done(0) then lets MsgBox
        // return. If no QMessageBox is the active modal window, grabbed stays false.
        QTimer::singleShot(100, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            grabbed = box->grab().save(dir + "/" + b.file + ".png");
            box->done(0);
        });
        MsgBox(b.prompt, b.style, b.title);
        EXPECT_TRUE(grabbed) << b.file;
    }
}

TEST(InputScreens, MenusOfTheDataForm)
{
    const QString dir = qEnvironmentVariable("KELVARA_SCREENSHOTS");
    if (dir.isEmpty())
        GTEST_SKIP() << "KELVARA_SCREENSHOTS not set";
    QDir().mkpath(dir);
    FrmData form;
    InstallDataFormInput(form);
    form.resize(1280, 800);
    form.show();
    QApplication::processEvents();
    form.Txt21->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(form.grab().save(dir + "/data_form.png"));
    // findChildren searches the whole tree, so submenus get a picture too. popup returns at once,
    // unlike exec, which leaves the test free to grab the open menu.
    for (QMenu *menu : form.MenuBar->findChildren<QMenu *>()) {
        menu->popup(form.mapToGlobal(QPoint(20, 20)));
        QApplication::processEvents();
        EXPECT_TRUE(menu->grab().save(dir + "/menu_" + menu->objectName() + ".png"));
        menu->hide();
    }
    form.mnuPUForm->popup(form.mapToGlobal(QPoint(200, 200)));
    QApplication::processEvents();
    EXPECT_TRUE(form.mnuPUForm->grab().save(dir + "/menu_popup.png"));
    form.mnuPUForm->hide();
}

// The data form as a small and a large screen show it, the note of a key
// refused beside its box; and the Surroundings dialog with its note.
TEST(InputScreens, DataFormAtEachScreenSize)
{
    const QString dir = qEnvironmentVariable("KELVARA_SCREENSHOTS");
    if (dir.isEmpty())
        GTEST_SKIP() << "KELVARA_SCREENSHOTS not set";
    QDir().mkpath(dir);
    for (const QSize screen : {QSize(800, 600), QSize(1280, 800)}) {
        QScrollArea area;
        area.setWidgetResizable(true);
        auto *form = new FrmData;
        InstallDataFormInput(*form);
        // The scroll area takes ownership of the form, so both go at the end of each round.
        area.setWidget(form);
        area.resize(screen);
        area.show();
        QApplication::setActiveWindow(&area);
        QApplication::processEvents();
        form->Txt21->setFocus();
        QApplication::processEvents();
        // The 3 is taken and the a refused, which brings up the note the picture is to show.
        QTest::keyClicks(form->Txt21, QStringLiteral("3a"));
        QApplication::processEvents();
        // The arg calls bind to the literal alone, giving /data_form_800x600.png for the first
        // size; a percent sign in the folder's path is left as it is.
        EXPECT_TRUE(area.grab().save(
            dir + QStringLiteral("/data_form_%1x%2.png").arg(screen.width()).arg(screen.height())));
    }
    MeanTempInputs in{QStringLiteral("35"), QStringLiteral("10"), QStringLiteral("8"),
                      QStringLiteral("4"), QStringLiteral("25")};
    FrmMeanT mean(in);
    mean.show();
    QApplication::setActiveWindow(&mean);
    QApplication::processEvents();
    mean.Text1->setFocus();
    // With the old text selected, the typed keys replace it instead of being added to it.
    mean.Text1->selectAll();
    QTest::keyClicks(mean.Text1, QStringLiteral("15."));
    QApplication::processEvents();
    EXPECT_TRUE(mean.grab().save(dir + QStringLiteral("/surroundings.png")));
}

} // namespace
} // namespace kv
