#pragma once

#include "common/common_state.h"
#include "main/commands/commands.h"
#include "main/commands/install_commands.h"
#include "main/dataform/frm_data.h"
#include "main/dialogs/frm_mean_t.h"
#include "main/records/working_files.h"
#include "main/results/frm_reslt.h"
#include "main/state/hooks.h"
#include "main/state/program_state.h"
#include "main/window/mdi_form1.h"
#include "main/window/startup.h"
#include "platform/modal.h"
#include "platform/sound.h"
#include "tests/support/test_folder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace kv::commandstest {

// What a user types into the data form for one chamber.
struct TypedChamber
{
    QString name;
    QString product; // as the catalogue names it
    QString length, width, height;
    QString chamberTemp;
    QString dailyKg, enteringTemp, coolingTime;
};

// The main program on a fresh program folder with the shipped data, its
// commands installed. Modal forms are answered by `modal` (the
// surrounding-temperatures dialog is confirmed as it opens, unless a test
// says otherwise).
class MainProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetState();
        ResetCommon();
        AppHooks() = Hooks{};
        ResetProgramEnding();
        SetSplashSeconds(0);
        folder.seedAll();
        SetModalHandler([this](QDialog &d) { answerModal(d); });
        script(); // any message box fails the test unless a test expects it
        startProgram();
    }
    void TearDown() override
    {
        m_boxes.reset();
        State().UnloadingResults = kTrue;
        UnloadResultsForm();
        main.reset();
        // The click sound is released while the application still exists
        // (a sound left to the static destructors outlives Qt's sample cache).
        QFile::remove(folder.file(QStringLiteral("echo.wav")));
        OpenAlertSound();
        SetModalHandler({});
        AppHooks() = Hooks{};
        ResetProgramEnding();
        ResetState();
        ResetCommon();
    }

    void startProgram()
    {
        main.reset(StartKelvara(folder.path()));
        ASSERT_TRUE(main);
        InstallCommands();
        InstallPrintHooks(PrintDataChecks());
        main->refreshCommandButtons();
        State().SoundsOn = kFalse;
        form = DataForm();
        ASSERT_TRUE(form);
        // Focus is only tracked in the active window.
        QApplication::setActiveWindow(main.get());
    }

    // The control that has the focus in the main window.
    QString focusedName() const
    {
        QWidget *w = main->focusWidget();
        return w ? w->objectName() : QStringLiteral("(none)");
    }

    virtual void answerModal(QDialog &d)
    {
        if (modal) {
            modal(d);
            return;
        }
        if (auto *mean = qobject_cast<FrmMeanT *>(&d)) {
            mean->CmdOK->click();
            return;
        }
        d.reject();
    }

    // Types into a box as a user does: focus, select all, type, leave.
    static void type(QLineEdit *box, const QString &text)
    {
        box->setFocus();
        box->selectAll();
        box->clear();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Tab);
    }

    void pickProduct(const QString &product)
    {
        QComboBox *list = form->visibleProductList();
        const int i = list->findText(product, Qt::MatchStartsWith);
        ASSERT_GE(i, 0) << product.toStdString();
        list->setFocus();
        list->setCurrentIndex(i);
        emit list->activated(i);
        QTest::keyClick(list, Qt::Key_Tab);
    }

    void typeChamber(const TypedChamber &c)
    {
        if (form->Txt100->text().trimmed().isEmpty() ||
            form->Txt100->text().contains(QLatin1String("SUBJECT - TITLE")))
            type(form->Txt100, QStringLiteral("COLD STORES OF THE COOPERATIVE"));
        type(form->Txt11, c.name);
        pickProduct(c.product);
        type(form->Txt31, c.length);
        type(form->Txt32, c.width);
        type(form->Txt33, c.height);
        if (!c.chamberTemp.isEmpty())
            type(form->Txt71, c.chamberTemp);
        if (!c.dailyKg.isEmpty())
            type(form->Txt61, c.dailyKg);
        if (!c.enteringTemp.isEmpty())
            type(form->Txt62, c.enteringTemp);
        if (!c.coolingTime.isEmpty())
            type(form->Txt81, c.coolingTime);
    }

    // Types the chambers one after the other, sets their surrounding
    // temperatures and moves on with Next, which stores each; the form is then
    // on the new chamber after them.
    void enterChambers(const QList<TypedChamber> &chambers)
    {
        for (const TypedChamber &c : chambers) {
            typeChamber(c);
            form->CmdMean->click();
            NextChamberData();
        }
    }

    static TypedChamber fruitStore(const QString &name = QStringLiteral("APPLE STORE"))
    {
        return {name,
                QStringLiteral("APPLES"),
                QStringLiteral("10"),
                QStringLiteral("8"),
                QStringLiteral("4"),
                QStringLiteral("0"),
                QStringLiteral("5000"),
                QStringLiteral("20"),
                QStringLiteral("24")};
    }

    static TypedChamber freezer(const QString &name = QStringLiteral("FREEZER"))
    {
        return {name,
                QStringLiteral("BEEF FRESH LEAN"),
                QStringLiteral("12"),
                QStringLiteral("10"),
                QStringLiteral("5"),
                QStringLiteral("-25"),
                QStringLiteral("3000"),
                QStringLiteral("0"),
                QStringLiteral("24")};
    }

    // A new study between the cases of a test: New asks about a chamber the
    // case before left typed on the form, answered No.
    void newStudy()
    {
        State().DataChanged = kFalse;
        script().answerAll(vbNo);
        NewProject();
        script();
    }

    // A fresh script for the message boxes from now on.
    test::ScriptedMsgBox &script()
    {
        m_boxes.reset();
        m_boxes = std::make_unique<test::ScriptedMsgBox>();
        return *m_boxes;
    }

    test::TestProgramFolder folder;
    std::unique_ptr<test::ScriptedMsgBox> m_boxes;
    std::unique_ptr<MDIForm1> main;
    FrmData *form = nullptr;
    std::function<void(QDialog &)> modal;
};

} // namespace kv::commandstest
