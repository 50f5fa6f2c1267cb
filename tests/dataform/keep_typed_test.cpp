#include "tests/support/form_fixture.h"

#include "common/common_state.h"
#include "common/widgets/refused_key.h"
#include "editors/defaults/files/defaults_files.h"
#include "editors/walls/catalogue/wall_catalogue.h"
#include "main/dataform/catalogue_lists.h"
#include "main/dataform/data_form_input.h"
#include "main/dataform/data_form_menus.h"
#include "main/dataform/entry_boxes.h"
#include "main/dataform/frm_data.h"
#include "main/state/hooks.h"
#include "platform/modal.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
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

// The control that has the focus; an editable list's edit stands for the
// list.
QWidget *Focused()
{
    QWidget *w = QApplication::focusWidget();
    if (w && qobject_cast<QComboBox *>(w->parentWidget()))
        w = w->parentWidget();
    return w;
}

QString Name(const QWidget *w)
{
    return w ? w->objectName() : QStringLiteral("<none>");
}

class TypedChamber : public ::testing::Test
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

    QRect place(const QWidget *w) const { return QRect(w->mapTo(form.get(), QPoint()), w->size()); }
    const QGroupBox *frameOf(const QWidget *w) const
    {
        for (const QWidget *p = w; p && p != form.get(); p = p->parentWidget())
            if (auto *g = qobject_cast<const QGroupBox *>(p))
                return g;
        return nullptr;
    }
    // Tab from the title once round the form.
    QList<QWidget *> walk()
    {
        test::ScriptedMsgBox boxes;
        boxes.answerAll(vbOK); // a box left is checked on the way
        form->Txt100->setFocus(Qt::TabFocusReason);
        Settle();
        QList<QWidget *> seen{Focused()};
        for (int i = 0; i < 80; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            Settle();
            QWidget *w = Focused();
            if (w == seen.first())
                break;
            seen.append(w);
        }
        return seen;
    }

    test::TestProgramFolder folder;
    std::unique_ptr<FrmData> form;
};

// Closing either editor reads the lists and the defaults again: what was
// typed stays, the boxes not touched take the new defaults.
TEST_F(TypedChamber, ClosingAnEditorKeepsWhatWasTyped)
{
    Hooks &h = AppHooks();
    h.ShowDefaultsEditor = [this] {
        QStringList d = FixtureDefaults();
        d[0] = QStringLiteral("38");  // ambient
        d[4] = QStringLiteral("500"); // lights
        d[15] = QStringLiteral("22"); // cool-down time
        ASSERT_TRUE(WriteDefaults(folder.file(QStringLiteral("DEFAULT_NIMBO.DEF")), d));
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
TEST_F(TypedChamber, AnEntryGoneFromItsCatalogueIsToldAtItsList)
{
    AppHooks().ShowWallsEditor = [this] {
        QList<WallEntry> walls = FixtureWalls();
        walls.removeAt(1); // FACE BRICK
        ASSERT_TRUE(WriteWallCatalogue(folder.file(QStringLiteral("WALLS.CMB")), walls));
    };
    RefreshDataFormEntries(*form);
    typeHalfAChamber();
    test::ScriptedMsgBox boxes;
    boxes.expect(QStringLiteral("!! Data of Chamber No < 1 > are NO LONGER in the Lists !!"));
    QTest::mouseClick(form->CmdWallIns, Qt::LeftButton);
    Settle();
    boxes.verifyDone();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.first().prompt.contains(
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
TEST_F(TypedChamber, ChoosingAProductKeepsTheCoolDownTimeOfTheChamber)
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
TEST_F(TypedChamber, ARefusedKeyIsToldAtItsBox)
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

// Tab goes through the form as the screen reads, in both arrangements:
// each frame once, the frames column by column, each frame's controls top
// to bottom and left to right; the boxes to fill keep the order Enter takes
// them in.
TEST_F(TypedChamber, TabFollowsTheScreen)
{
    for (const bool narrow : {false, true}) {
        const char *arrangement = narrow ? "two columns" : "three columns";
        form->resize(narrow ? 780 : 1260, 900);
        form->show();
        form->ArrangeFor(narrow ? 700 : 4000);
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        ASSERT_EQ(form->IsNarrow(), narrow);
        Settle();

        const QList<QWidget *> seen = walk();
        ASSERT_GT(seen.size(), 30) << arrangement;
        const int tol = 4;
        QList<const QGroupBox *> framesSeen;
        int lowest = 0; // the bottom of every frame read so far
        for (qsizetype i = 0; i < seen.size(); ++i) {
            const QGroupBox *f = frameOf(seen[i]);
            ASSERT_TRUE(f) << Name(seen[i]).toStdString() << " lies in no frame";
            if (i > 0 && f == frameOf(seen[i - 1])) {
                // Within a frame: below, or on the same line to the right.
                const QRect a = place(seen[i - 1]);
                const QRect b = place(seen[i]);
                const bool below = b.center().y() > a.center().y() + tol;
                const bool right =
                    std::abs(b.center().y() - a.center().y()) <= tol && b.left() >= a.right() - tol;
                EXPECT_TRUE(below || right)
                    << arrangement << ": " << Name(seen[i - 1]).toStdString() << " -> "
                    << Name(seen[i]).toStdString();
                continue;
            }
            EXPECT_FALSE(framesSeen.contains(f))
                << arrangement << ": Tab comes back to " << Name(f).toStdString() << " at "
                << Name(seen[i]).toStdString();
            if (!framesSeen.isEmpty()) {
                // The next frame: under the last one in its column, the top
                // of the next column to the right, or below all read so far.
                const QRect a = framesSeen.last()->geometry();
                const QRect b = f->geometry();
                const bool sameColumn = b.left() < a.right() && a.left() < b.right();
                const bool under = sameColumn && b.top() >= a.bottom() - tol;
                const bool nextColumn = b.left() >= a.right() - tol && b.top() < a.top() + tol;
                const bool newBand = b.top() >= lowest - tol;
                EXPECT_TRUE(under || nextColumn || newBand)
                    << arrangement << ": " << Name(framesSeen.last()).toStdString() << " -> "
                    << Name(f).toStdString();
            }
            framesSeen.append(f);
            lowest = std::max(lowest, f->geometry().bottom());
        }
        // Every frame with a control to take is taken.
        for (const char *name : {"Frame1", "Frame2", "Frame3", "Frame4", "Frame5", "Frame6",
                                 "Frame7", "Frame8", "Frame9"})
            EXPECT_TRUE(framesSeen.contains(form->findChild<QGroupBox *>(name)))
                << arrangement << ": " << name;

        // The boxes to fill in the order Enter takes them, from the name
        // round to the title.
        QList<QWidget *> entries;
        const QList<QWidget *> order = EntryOrder(*form);
        const qsizetype name = seen.indexOf(static_cast<QWidget *>(form->Txt11));
        ASSERT_GE(name, 0);
        for (qsizetype k = 0; k < seen.size(); ++k)
            if (QWidget *w = seen[(name + k) % seen.size()]; order.contains(w))
                entries.append(w);
        QList<QWidget *> expected;
        for (QWidget *w : order)
            if (FrmData::IsShown(w) && w->isEnabled())
                expected.append(w);
        QStringList got, want;
        for (QWidget *w : entries)
            got << Name(w);
        for (QWidget *w : expected)
            want << Name(w);
        EXPECT_EQ(got.join(' ').toStdString(), want.join(' ').toStdString()) << arrangement;
    }
}

// Enter passes the buttons Tab takes: from the appliances' hours to the
// entering air, from the product to its loading, from the cool-down time to
// the title.
TEST_F(TypedChamber, EnterGoesToTheNextBoxToFill)
{
    test::ScriptedMsgBox boxes;
    boxes.answerAll(vbOK);
    const std::pair<QWidget *, QWidget *> steps[] = {
        {form->Txt11, form->Txt21}, {form->Txt56, form->CboTin}, {form->CboTin, form->Cmb61},
        {form->Cmb61, form->Txt61}, {form->Txt62, form->Txt71},  {form->Txt81, form->Txt100},
        {form->Cmb44, form->Txt51}};
    for (const auto &[from, to] : steps) {
        from->setFocus(Qt::TabFocusReason);
        Settle();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        Settle();
        EXPECT_EQ(Name(Focused()).toStdString(), Name(to).toStdString())
            << "Enter from " << Name(from).toStdString();
    }
}

} // namespace
} // namespace kv
