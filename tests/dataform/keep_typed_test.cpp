#include "tests/support/form_fixture.h"

#include "common/common_state.h"
#include "common/widgets/refused_key.h"
#include "editors/defaults/files/defaults_files.h"
#include "editors/walls/catalogue/wall_catalogue.h"
#include "main/dataform/catalogue_lists.h"
#include "main/dataform/data_form_input.h"
#include "main/dataform/data_form_menus.h"
#include "main/dataform/frm_data.h"
#include "main/state/hooks.h"
#include "platform/modal.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace kv {
namespace {

using namespace formtest;

void Settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

class KeepTyped : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetAll();
        WriteFixtureFiles(folder);
        SetModalHandler([](QDialog &d) { d.reject(); });
        form = std::make_unique<FrmData>();
        InstallDataFormInput(*form);
        form->resize(1200, 760);
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        State().CurrentChamber = 1;
        test::ScriptedMsgBox quiet;
        AppHooks().FillCatalogueLists();
        AppHooks().ApplyDefaults();
        quiet.verifyDone();
    }
    void TearDown() override
    {
        form.reset();
        AppHooks() = Hooks{};
        SetModalHandler({});
    }
    void type(QLineEdit *box, const QString &keys)
    {
        box->setFocus(Qt::TabFocusReason);
        Settle();
        box->selectAll();
        QTest::keyClicks(box, keys);
        Settle();
    }
    // The chamber a user has half typed when an editor is opened.
    void typeHalfAChamber()
    {
        test::ScriptedMsgBox boxes;
        boxes.answerAll(vbOK);
        type(form->Txt11, QStringLiteral("Fish freezer"));
        type(form->Txt31, QStringLiteral("5"));
        type(form->Txt32, QStringLiteral("6"));
        type(form->Txt33, QStringLiteral("3"));
        type(form->Txt51, QStringLiteral("7"));
        type(form->Txt71, QStringLiteral("-20"));
        type(form->Txt81, QStringLiteral("12"));
        form->Cmb41->setCurrentIndex(1); // FACE BRICK
        form->Cmb61->setCurrentIndex(kBeef - 1);
        form->Opt91->setChecked(true);
        form->Txt11->setFocus(Qt::TabFocusReason);
        Settle();
        ASSERT_EQ(form->Txt11->text(), QStringLiteral("Fish freezer"));
        ASSERT_EQ(form->Txt81->text(), QStringLiteral("12"));
    }
    void expectTheTypedChamber(const char *editor)
    {
        EXPECT_EQ(form->Txt11->text(), QStringLiteral("Fish freezer")) << editor;
        EXPECT_EQ(form->Txt31->text(), QStringLiteral("5")) << editor;
        EXPECT_EQ(form->Txt32->text(), QStringLiteral("6")) << editor;
        EXPECT_EQ(form->Txt33->text(), QStringLiteral("3")) << editor;
        EXPECT_EQ(form->TxtArea->text(), QStringLiteral("30")) << editor;
        EXPECT_EQ(form->Txt51->text(), QStringLiteral("7")) << editor;
        EXPECT_EQ(form->Txt71->text(), QStringLiteral("-20")) << editor;
        EXPECT_EQ(form->Txt81->text(), QStringLiteral("12")) << editor;
        EXPECT_EQ(form->Cmb61->currentText().trimmed(), QStringLiteral("BEEF")) << editor;
        EXPECT_TRUE(form->Opt91->isChecked()) << editor;
    }

    test::TestProgramFolder folder;
    std::unique_ptr<FrmData> form;
};

// Closing either editor reads the lists and the defaults again: what was
// typed stays, the boxes not touched take the new defaults.
TEST_F(KeepTyped, ClosingAnEditorKeepsWhatWasTyped)
{
    Hooks &h = AppHooks();
    h.ShowDefaultsEditor = [this] {
        QStringList d = FixtureDefaults();
        d[0] = QStringLiteral("38");  // ambient
        d[4] = QStringLiteral("500"); // lights
        d[15] = QStringLiteral("22"); // cool-down time
        WriteDefaults(folder.file(QStringLiteral("DEFAULT_NIMBO.DEF")), d);
    };
    h.ShowWallsEditor = [] {}; // closed with nothing changed
    RefreshDataFormEntries(*form);
    for (QPushButton *editor : {form->CmdDefault, form->CmdWallIns}) {
        typeHalfAChamber();
        test::ScriptedMsgBox none;
        QTest::mouseClick(editor, Qt::LeftButton);
        Settle();
        none.verifyDone();
        const std::string name = editor->objectName().toStdString();
        expectTheTypedChamber(name.c_str());
        EXPECT_EQ(form->Cmb41->currentText(), QStringLiteral("FACE BRICK")) << name;
        EXPECT_EQ(form->Cmb43->currentText(), QStringLiteral("12")) << name;
        // Untouched boxes take the defaults as they now are.
        EXPECT_EQ(form->Txt21->text(), QStringLiteral("38")) << name;
        EXPECT_EQ(form->TxtMean->text(), QStringLiteral("38")) << name;
        EXPECT_EQ(form->Txt52->text(), QStringLiteral("500")) << name;
        EXPECT_EQ(form->Txt22->text(), QStringLiteral("55")) << name;
    }
}

// A wall taken out of the catalogue while it was chosen is chosen no more:
// its list says so, greyed and in its tooltip, and one message tells it.
TEST_F(KeepTyped, AnEntryGoneFromItsCatalogueIsToldAtItsList)
{
    AppHooks().ShowWallsEditor = [this] {
        QList<WallEntry> walls = FixtureWalls();
        walls.removeAt(1); // FACE BRICK
        WriteWallCatalogue(folder.file(QStringLiteral("WALLS.CMB")), walls);
    };
    RefreshDataFormEntries(*form);
    typeHalfAChamber();
    test::ScriptedMsgBox boxes;
    boxes.expect(QStringLiteral("!! Data of Chamber No < 1 > are NO LONGER in the Lists !!"));
    QTest::mouseClick(form->CmdWallIns, Qt::LeftButton);
    Settle();
    boxes.verifyDone();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].prompt.contains(
        QStringLiteral("the Wall < FACE BRICK > is NO LONGER in WALLS.CMB")));
    expectTheTypedChamber("walls");
    EXPECT_EQ(form->Cmb41->currentIndex(), -1);
    EXPECT_EQ(form->Cmb41->placeholderText(), QStringLiteral("FACE BRICK"));
    EXPECT_TRUE(form->Cmb41->toolTip().contains(QStringLiteral("NO LONGER in WALLS.CMB")));
    // Choosing a wall takes the mark away.
    form->Cmb41->setCurrentIndex(0);
    EXPECT_FALSE(form->Cmb41->toolTip().contains(QStringLiteral("NO LONGER")));
}

// Choosing a product keeps a cool-down time typed for the chamber, or
// stored with it; only a box without one takes the default time.
TEST_F(KeepTyped, ChoosingAProductKeepsTheCoolDownTimeOfTheChamber)
{
    test::ScriptedMsgBox boxes;
    boxes.answerAll(vbOK);
    // Typed in a new chamber before the product is chosen.
    type(form->Txt81, QStringLiteral("12"));
    form->Cmb61->setCurrentIndex(kBeef - 1);
    EXPECT_EQ(form->Txt81->text(), QStringLiteral("12"));
    form->Cmb61->setCurrentIndex(kApples - 1);
    EXPECT_EQ(form->Txt81->text(), QStringLiteral("12"));

    // Shown with a stored chamber.
    State().ChamberCount = 1;
    State().EventLock = kTrue;
    form->Txt81->setText(QStringLiteral("14"));
    State().EventLock = kFalse;
    form->Cmb61->setCurrentIndex(kBeef - 1);
    EXPECT_EQ(form->Txt81->text(), QStringLiteral("14"));

    // The hour a special kind fixes is no time of the chamber's.
    State().ChamberCount = 0;
    form->Cmb61->setCurrentIndex(kPreChamber - 1);
    EXPECT_EQ(form->Txt81->text(), QStringLiteral("1"));
    form->Cmb61->setCurrentIndex(kApples - 1);
    EXPECT_EQ(form->Txt81->text(), QStringLiteral("20"));
}

// A key a box does not take is refused where it is typed, with a note at
// the box that says what the box takes; the boxes' tooltips say it too.
TEST_F(KeepTyped, ARefusedKeyIsToldAtItsBox)
{
    test::ScriptedMsgBox boxes;
    boxes.answerAll(vbOK);
    Common().DecimalSign = '.';
    const struct
    {
        const char *box;
        const char *keys;
        const char *shown;
        const char *note;
    } cases[] = {
        {"Txt21", "3a", "3", "< a > is NOT taken here"},
        {"Txt51", "1.", "1", "< . > is NOT taken here"},
        {"Txt54", "0.5", "0.", "The Box is FULL"},
        {"Txt81", "123", "12", "The Box is FULL"},
        {"Txt100", "Depot.", "Depot", "< . > is NOT taken here"},
    };
    for (const auto &c : cases) {
        auto *box = form->findChild<QLineEdit *>(QLatin1String(c.box));
        ASSERT_TRUE(box) << c.box;
        box->clear();
        type(box, QString::fromLatin1(c.keys));
        EXPECT_EQ(box->text(), QString::fromLatin1(c.shown)) << c.box;
        const QLabel *note = RefusedKeyNote(box);
        ASSERT_TRUE(note) << c.box << " shows no note";
        EXPECT_TRUE(note->text().contains(QLatin1String(c.note)))
            << c.box << ": " << note->text().toStdString();
        EXPECT_TRUE(note->text().contains(QLatin1String("This Box takes"))) << c.box;
        // Beside the box, inside the form.
        EXPECT_TRUE(form->rect().contains(note->geometry())) << c.box;
        // Leaving the box takes the note away.
        form->Txt11->setFocus(Qt::TabFocusReason);
        Settle();
        EXPECT_FALSE(RefusedKeyNote(box)) << c.box;
    }
    // A key taken shows nothing.
    type(form->Txt31, QStringLiteral("4.5"));
    EXPECT_FALSE(RefusedKeyNote(form->Txt31));
    EXPECT_TRUE(form->Txt21->toolTip().contains(QLatin1String("Minus Sign")));
    EXPECT_TRUE(form->Txt31->toolTip().contains(QLatin1String("Decimal Sign")));
}

} // namespace
} // namespace kv
