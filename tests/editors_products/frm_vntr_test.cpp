/*
 * Runs the products library form on a folder of its own and checks the screen, the messages and
 * the bytes on disk. Three files carry the data: PRODUCTS.PRD is the catalogue, TEMPOR.PRD the
 * working copy made at the start, and TMP.PRD the name the working copy bears while a new product
 * is entered. Moves between products store the shown one in the working copy; saving a new product
 * or leaving by Exit brings the working copy into the catalogue. Records are 176 bytes each, so
 * the tests read fields by product number and offset.
 */
#include "tests/editors_products/vintora_fixture.h"
#include "tests/support/leftovers.h"
#include "tests/support/lock_holder.h"

#include "common/common_state.h"
#include "common/file_lock.h"
#include "common/program_folder.h"
#include "editors/products/frm_pr_list.h"
#include "editors/products/frm_vntr.h"
#include "editors/products/product_work_files.h"
#include "editors/products/products_folder_lock.h"
#include "editors/products/vintora_messages.h"
#include "editors/products/vintora_state.h"
#include "platform/modal.h"
#include "platform/single_instance.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include <sys/stat.h>

namespace kv {
namespace {

using namespace vintoratest;
using Box = QLineEdit *FrmVNTR::*;
using Button = QPushButton *FrmVNTR::*;

// Keeps the list's order, so a comparison also checks sorting and where entries were added.
QStringList Items(const QComboBox *c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

// The English-only catalogue: nothing to bring up to date at start.
QList<ProductRecord> EnglishCatalogue()
{
    // The fixture's first product carries an older category name that the start replaces in the
    // working copy. With FRUITS already there, the working copy equals the catalogue and an exit
    // without edits has nothing to commit.
    QList<ProductRecord> all = FixtureCatalogue();
    all[0].Category = QStringLiteral("FRUITS");
    return all;
}

// Holds one form at a time together with its folder and scripted message boxes. The program,
// common and modal state are global, so they are reset both before and after a test.
class VintoraForm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetVintora();
        ResetCommon();
        SetModalHandler({});
        QLocale::setDefault(QLocale::c());
    }
    void TearDown() override
    {
        // The form goes first, while the state and the modal handler it was running with are still
        // in place.
        form.reset();
        SetModalHandler({});
        QLocale::setDefault(QLocale::c());
        ResetCommon();
        ResetVintora();
    }

    // With loads false the test expects Form_Load() to refuse, and the form is never shown. The
    // ASSERT ends this helper alone, not the calling test.
    void open(bool loads = true)
    {
        form = std::make_unique<FrmVNTR>();
        ASSERT_EQ(form->Form_Load(), loads);
        if (!loads)
            return;
        form->show();
        // QApplication::focusWidget() reports a widget of the active window, so the focus checks
        // need the form to be active.
        QApplication::setActiveWindow(form.get());
    }
    // A fresh start on a fresh catalogue.
    void restart(const QList<ProductRecord> &products = FixtureCatalogue())
    {
        // The old form is destroyed before its working copy is deleted; without the deletion an
        // earlier round's TEMPOR.PRD would still lie in the folder.
        form.reset();
        ResetVintora();
        QFile::remove(folder.file("TEMPOR.PRD"));
        WriteCatalogue(folder, products);
        open();
    }
    // Products count from 1 and list rows from 0, so product 4 is row 3. Qt signals a change of
    // row only, so picking the product already selected does nothing.
    void pick(int product) { form->CboNums->setCurrentIndex(product - 1); }
    void click(QPushButton *b) { QTest::mouseClick(b, Qt::LeftButton); }
    // Replaces the text of a box by typing.
    void type(QLineEdit *box, const QString &text)
    {
        // Taking the focus also leaves the previous box, which sets off that box's check. Deleting
        // first lets an empty text mean an emptied box.
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        typeMore(box, text);
    }
    // Types character by character; letters beyond ASCII come as the text of
    // a key event, as from a Greek keyboard.
    static void typeMore(QLineEdit *box, const QString &text)
    {
        // keyClick() with a char covers ASCII; a Greek letter has no such char, so its text
        // travels in a hand-made press and release. Either way the box's own key handling decides
        // what stays.
        for (QChar c : text) {
            if (c.unicode() < 128) {
                QTest::keyClick(box, c.toLatin1());
                continue;
            }
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(box, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(box, &release);
        }
    }
    // 0 stands for no product, as with an empty library.
    int shown() const { return Vintora().CurrentProduct; }
    QByteArray work() const { return folder.readFile("TEMPOR.PRD"); }
    QByteArray catalogue() const { return folder.readFile("PRODUCTS.PRD"); }
    bool exists(const char *name) const { return QFileInfo::exists(folder.file(name)); }
    // The name follows the category: 2 bytes of number plus 56 of category make offset 58, and 58
    // plus 50 gives 108, where the first float starts.
    QByteArray nameOf(const QByteArray &file, int k) const { return TextAt(file, k, 58, 50); }

    test::TestProgramFolder folder;
    test::ScriptedMsgBox boxes;
    std::unique_ptr<FrmVNTR> form;
};

// ---- start-up ----

// Vintora's start clears what killed programs (any of them) left in the
// program, studies and reports folders and the scratch folders.
TEST_F(VintoraForm, StartClearsWhatKilledProgramsLeftEverywhere)
{
    WriteCatalogue(folder);
    // Laid out before open(), since the clearing is part of the start.
    test::Leftovers left(folder.path());
    // Every journal carried out is told.
    test::ScriptedMsgBox box;
    box.expect("were cleared");
    open();
    box.verifyDone();
    left.expectSwept();
}

// One products editor per program folder, whoever runs it: a second one is
// refused before it touches the working copy, and told who holds the folder;
// once the first is gone (killed too) the next one starts.
TEST_F(VintoraForm, ASecondEditorOnTheFolderIsRefusedAndTold)
{
    // Not a valid catalogue, which does not matter: the bytes need only be the same after the
    // refusal.
    folder.writeFile("TEMPOR.PRD", "the first editor's edit");
    // A program folder shared by users.
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0777), 0);
    {
        // Holds the lock from a process of its own, which has a pid to be named in the message and
        // can be killed below.
        test::LockHolder first(ProductsEditorLockName(), folder.path(), test::OtherUser());
        ASSERT_TRUE(first.held());
        boxes.expect(QStringLiteral(
                         "< Vintora > Program is already running on this Program Folder !...\r< ") +
                     ProgramFolder() + QStringLiteral(" >\rby "));
        EXPECT_EQ(TakeProductsFolder(), nullptr);
        boxes.verifyDone();
        EXPECT_EQ(boxes.shown().back().title, kAttentionTitle);
        // The holder's process number is looked for just where Linux offers /proc/locks; elsewhere
        // the rest of the message is enough.
        if (QFileInfo::exists("/proc/locks")) {
            EXPECT_TRUE(
                boxes.shown().back().prompt.contains(QStringLiteral("process %1").arg(first.pid())))
                << boxes.shown().back().prompt.toStdString();
        }
        EXPECT_EQ(work(), "the first editor's edit");
        // A killed process runs no clean-up of its own, so the next editor can start only if the
        // lock went with it.
        first.kill();
    }
    // The returned object is the hold on the folder, so it must live on while the second attempt
    // is made; null means refused.
    const std::unique_ptr<SingleInstance> held = TakeProductsFolder();
    ASSERT_NE(held, nullptr);
    // And held while it runs: a second one in the same process is refused too.
    boxes.expect("< Vintora > Program is already running on this Program Folder !...");
    EXPECT_EQ(TakeProductsFolder(), nullptr);
    boxes.verifyDone();
}

TEST_F(VintoraForm, StartShowsTheFirstProductAndFillsTheLists)
{
    WriteCatalogue(folder);
    open();
    EXPECT_EQ(form->windowTitle(),
              QStringLiteral("COLD STORES / FREEZERS LOAD CALCULATIONS - PRODUCTS LIBRARY"));
    // The canonical path is compared because the folder's own path may lead through symbolic
    // links.
    EXPECT_EQ(QDir::currentPath(), QDir(folder.path()).canonicalPath());
    EXPECT_EQ(form->Lblaa->text(), QStringLiteral("1"));
    EXPECT_EQ(form->Cmb11->currentText(), QStringLiteral("FRUITS"));
    EXPECT_EQ(form->Txt12->text(), QStringLiteral("APPLES"));
    const QStringList values = {form->Txt21->text(), form->Txt22->text(), form->Txt23->text(),
                                form->Txt24->text(), form->Txt25->text(), form->Txt31->text(),
                                form->Txt32->text(), form->Txt33->text(), form->Txt41->text(),
                                form->Txt42->text(), form->Txt43->text()};
    // Numbers come without a leading zero, .23 and -.5, and the three values the product lacks
    // show as empty text, not 0.
    EXPECT_EQ(values,
              QStringList({"-1.5", ".23", ".86", ".45", "67.2", "-.5", "90", "17", "", "", ""}))
        << "values not given show as empty boxes";

    EXPECT_EQ(Items(form->Cmb11), QStringList({"FRUITS", "MEATS", "VEGETABLES"}))
        << "the older Greek category is replaced in the working copy";
    EXPECT_EQ(Items(form->CboNums), QStringList({"1", "2", "3", "4", "5"}));
    EXPECT_EQ(form->CboNums->currentIndex(), 0);
    // Sorted, with both products named BEEF kept; the hidden CboAllNonSorted holds the names in
    // file order, where item 2 is product 3.
    EXPECT_EQ(Items(form->CboAll),
              QStringList({"APPLES", "BEANS, GREEN 2.5 CM", "BEEF", "BEEF", kGreekName}));
    EXPECT_EQ(form->CboAll->currentText(), QStringLiteral("APPLES"));
    EXPECT_FALSE(form->CboAllNonSorted->isVisible());
    EXPECT_EQ(form->CboAllNonSorted->count(), 5);
    EXPECT_EQ(form->CboAllNonSorted->item(2)->text(), kGreekName);
    EXPECT_FALSE(form->SSCmdCancelIns->isVisible());
    EXPECT_FALSE(form->CmdSave->isVisible());
    EXPECT_EQ(TextAt(work(), 1, 2, 56), Win1253("FRUITS", 56));
    EXPECT_TRUE(exists("~veltra.kvf"));
    // Filling the boxes by the program must not count as an edit.
    EXPECT_FALSE(form->hasUnsavedEdits());
}

TEST_F(VintoraForm, MissingCatalogueIsSaidAndTheFirstSaveCreatesIt)
{
    boxes.expect(QStringLiteral("\"PRODUCTS.PRD\" IS MISSING"));
    open();
    EXPECT_EQ(boxes.shown().at(0).style, vbExclamation);
    EXPECT_TRUE(form->Lblaa->text().isEmpty());
    EXPECT_TRUE(form->Txt12->isReadOnly()) << "nothing to edit before Insert";
    EXPECT_EQ(form->CboNums->count(), 0);
    EXPECT_EQ(form->Cmb11->count(), 0) << "no categories without products";
    // Without a product these commands end quietly; the shown number stays 0.
    click(form->CmdNext);
    click(form->CmdDel);
    EXPECT_EQ(shown(), 0);

    click(form->CmdIns);
    EXPECT_FALSE(form->Txt12->isReadOnly());
    EXPECT_EQ(form->Lblaa->text(), QStringLiteral("1"));
    // With no catalogue to collect categories from, a new product starts with the six usual ones.
    // After the save the list shrinks to those in use, here FRUITS alone.
    ASSERT_EQ(Items(form->Cmb11), QStringList({"MEATS", "FRUITS", "FISH & SHELLFISH",
                                               "DAIRY PRODUCTS", "VEGETABLES", "MISCELLANEOUS"}))
        << "the usual categories to choose from";
    form->Cmb11->setCurrentIndex(form->Cmb11->findText(QStringLiteral("FRUITS")));
    type(form->Txt12, QStringLiteral("PEARS"));
    // The name, the category and these four values are all that a product needs; the optional
    // boxes stay empty.
    type(form->Txt22, QStringLiteral(".2"));
    type(form->Txt23, QStringLiteral(".86"));
    type(form->Txt24, QStringLiteral(".45"));
    type(form->Txt25, QStringLiteral("66"));
    click(form->CmdSave);
    const QByteArray c = catalogue();
    ASSERT_EQ(c.size(), 176);
    EXPECT_EQ(At<int16_t>(c, 1, 0), 1);
    EXPECT_EQ(TextAt(c, 1, 2, 56), Win1253("FRUITS", 56));
    EXPECT_EQ(nameOf(c, 1), Win1253("PEARS", 50));
    EXPECT_EQ(Items(form->Cmb11), QStringList({"FRUITS"}));
    boxes.verifyDone();
}

TEST_F(VintoraForm, UnreadableCatalogueEndsTheProgramWithoutWriting)
{
    // A directory under the catalogue's name is there but cannot be read as a file, which has to
    // end the start rather than count as a missing catalogue.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("PRODUCTS.PRD")));
    boxes.expect(QStringLiteral("CANNOT be Read"));
    open(false);
    EXPECT_FALSE(exists("TEMPOR.PRD"));
    boxes.verifyDone();
}

// ---- moving and storing ----

TEST_F(VintoraForm, MovesStoreTheShownProductWhenTheyLeaveIt)
{
    // A move stores the shown product on its way out. Previous on the first, and Next and Last on
    // the last, have nowhere to go and store nothing; First is the exception and stores even when
    // product 1 is already shown.
    struct Case
    {
        const char *what;
        int from;
        Button command;
        bool stored;
        int shownAfter;
    };
    const Case cases[] = {
        {"First on the first stores and stays", 1, &FrmVNTR::CmdFirst, true, 1},
        {"Previous on the first stores nothing", 1, &FrmVNTR::CmdPrev, false, 1},
        {"Previous", 3, &FrmVNTR::CmdPrev, true, 2},
        {"Next", 3, &FrmVNTR::CmdNext, true, 4},
        {"Next on the last stores nothing", 5, &FrmVNTR::CmdNext, false, 5},
        {"Last on the last stores nothing", 5, &FrmVNTR::CmdLast, false, 5},
        {"Last", 2, &FrmVNTR::CmdLast, true, 5},
        {"First", 4, &FrmVNTR::CmdFirst, true, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs an untouched working copy, as the one before may have stored EDITED.
        restart();
        pick(c.from);
        type(form->Txt12, QStringLiteral("EDITED"));
        click(form.get()->*c.command);
        EXPECT_EQ(shown(), c.shownAfter);
        EXPECT_EQ(form->Lblaa->text(), QString::number(c.shownAfter));
        EXPECT_EQ(nameOf(work(), c.from) == Win1253("EDITED", 50), c.stored);
        if (!c.stored) {
            EXPECT_EQ(form->Txt12->text(), QStringLiteral("EDITED")) << "still on screen";
            EXPECT_TRUE(form->hasUnsavedEdits());
        }
        // A store overwrites a record in place, so the file keeps its five records.
        EXPECT_EQ(work().size(), 5 * 176);
    }
}

TEST_F(VintoraForm, KeysOfTheWindow)
{
    WriteCatalogue(folder);
    open();
    // The keys are sent to a text box and still have to move between products: from 1 to 2, 5, 4
    // and back to 1.
    form->Txt22->setFocus();
    QTest::keyClick(form->Txt22, Qt::Key_PageDown);
    EXPECT_EQ(shown(), 2);
    QTest::keyClick(form->Txt22, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(shown(), 5);
    QTest::keyClick(form->Txt22, Qt::Key_PageUp);
    EXPECT_EQ(shown(), 4);
    QTest::keyClick(form->Txt22, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(shown(), 1);

    // Home without Ctrl reaches the box.
    form->Txt12->setFocus();
    // Set to 3 so that a jump to 0 can be seen.
    form->Txt12->setCursorPosition(3);
    QTest::keyClick(form->Txt12, Qt::Key_Home);
    EXPECT_EQ(form->Txt12->cursorPosition(), 0);
    EXPECT_EQ(shown(), 1);

    boxes.expect(QStringLiteral("< Ctrl+Home > ---> Πρώτη Καταχώρηση"));
    QTest::keyClick(form->Txt12, Qt::Key_F1);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.first().title, QStringLiteral(" ... ΒΟΗΘΕΙΑ ΠΛΗΚΤΡΟΛΟΓΗΣΕΩΝ ..."));
    EXPECT_EQ(boxes.first().style, vbInformation);
    EXPECT_EQ(boxes.first().prompt.count(QLatin1Char('\r')), 7);
    EXPECT_TRUE(boxes.first().prompt.contains(
        QStringLiteral("  ... < F12 > -------------> Λίστα Προϊόντων, με τη σειρά ...\r")));

    int lists = 0;
    SetModalHandler([&](QDialog &d) {
        auto *list = qobject_cast<FrmPRList *>(&d);
        ASSERT_NE(list, nullptr);
        ++lists;
        click(list->CmdClose);
    });
    QTest::keyClick(form->Txt12, Qt::Key_F12);
    EXPECT_EQ(lists, 1);
    boxes.verifyDone();
}

TEST_F(VintoraForm, RequiredBoxesStopTheMoveWithTheirMessage)
{
    // Boxes are given as pointers to members, because each round makes a new form and a plain
    // pointer would belong to the one before.
    struct Case
    {
        const char *what;
        QList<Box> emptied;
        QString name; // typed into the name box when not emptied
        const char *message;
        Box focus;
    };
    // The checks run through to the end and the last failure wins: with both name and latent heat
    // empty, one message comes up, for the latent heat, and the focus goes there.
    const Case cases[] = {
        {"name", {&FrmVNTR::Txt12}, {}, "!! Enter the Name of Product !!", &FrmVNTR::Txt12},
        {"respiration",
         {&FrmVNTR::Txt22},
         {},
         "!! Enter the 'Specific Heat of Respiration' for the Product !!",
         &FrmVNTR::Txt22},
        {"above",
         {&FrmVNTR::Txt23},
         {},
         "!! Enter the 'Specific Heat Above Freezing Point' for the Product !!",
         &FrmVNTR::Txt23},
        {"below",
         {&FrmVNTR::Txt24},
         {},
         "!! Enter the 'Specific Heat Below Freezing Point' for the Product !!",
         &FrmVNTR::Txt24},
        {"latent",
         {&FrmVNTR::Txt25},
         {},
         "!! Enter the 'Latent Heat of Freezing' for the Product !!",
         &FrmVNTR::Txt25},
        {"name and latent: the last one checked",
         {&FrmVNTR::Txt12, &FrmVNTR::Txt25},
         {},
         "!! Enter the 'Latent Heat of Freezing' for the Product !!",
         &FrmVNTR::Txt25},
        {"a name of blanks only is no name",
         {},
         QStringLiteral("   "),
         "!! Enter the Name of Product !!",
         &FrmVNTR::Txt12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        pick(5); // the check comes before the test for the last product
        const QByteArray before = work();
        for (Box b : c.emptied)
            type(form.get()->*b, QString());
        // A null name means the box is left alone; blanks are a text to type.
        if (!c.name.isNull())
            type(form->Txt12, c.name);
        // The message list is shared by the rounds, so the new message is counted from here.
        const size_t seen = boxes.shown().size();
        boxes.expect(QString::fromUtf8(c.message));
        click(form->CmdNext);
        ASSERT_EQ(boxes.shown().size(), seen + 1);
        EXPECT_EQ(boxes.shown().back().prompt, QString::fromUtf8(c.message));
        EXPECT_EQ(boxes.shown().back().style, vbExclamation);
        EXPECT_TRUE(boxes.shown().back().title.isEmpty());
        EXPECT_EQ(QApplication::focusWidget(), form.get()->*c.focus);
        EXPECT_EQ(shown(), 5);
        EXPECT_EQ(work(), before) << "nothing stored";
        EXPECT_EQ(Common().AbortFlag, 0);
    }
    boxes.verifyDone();
}

// ---- typing ----

TEST_F(VintoraForm, EachBoxTakesWhatItsFieldCanHold)
{
    WriteCatalogue(folder);
    open();
    struct Case
    {
        Box box;
        QString typed;
        QString kept;
    };
    // Characters are dropped one at a time: "1a2:;-.5 " in Txt22 loses a, :, ;, the minus and the
    // blank and leaves 12.5. Txt21, Txt31 and Txt41 keep a minus; Txt22, Txt23 and Txt32 do not.
    // Sixty letters are cut to 50, the width of the name field.
    const Case cases[] = {
        {&FrmVNTR::Txt12, QStringLiteral("Ab, c.;:"), QStringLiteral("Ab, c.;:")},
        {&FrmVNTR::Txt12, QStringLiteral("жx€ά"), QStringLiteral("x€ά")}, // no Cyrillic in 1253
        {&FrmVNTR::Txt12, QString(60, QLatin1Char('A')), QString(50, QLatin1Char('A'))},
        {&FrmVNTR::Txt21, QStringLiteral("-1.5x"), QStringLiteral("-1.5")},
        {&FrmVNTR::Txt22, QStringLiteral("1a2:;-.5 "), QStringLiteral("12.5")},
        {&FrmVNTR::Txt23, QStringLiteral("-,.8"), QStringLiteral(".8")},
        {&FrmVNTR::Txt31, QStringLiteral("-3"), QStringLiteral("-3")},
        {&FrmVNTR::Txt32, QStringLiteral("-85"), QStringLiteral("85")},
        {&FrmVNTR::Txt41, QStringLiteral("-18"), QStringLiteral("-18")},
        {&FrmVNTR::Txt43, QString(20, QLatin1Char('9')), QString(16, QLatin1Char('9'))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        type(form.get()->*c.box, c.typed);
        EXPECT_EQ((form.get()->*c.box)->text(), c.kept);
    }
    // Enter is dropped; pasted text obeys the same rules.
    type(form->Txt22, QStringLiteral("7"));
    QTest::keyClick(form->Txt22, Qt::Key_Return);
    EXPECT_EQ(form->Txt22->text(), QStringLiteral("7"));
    EXPECT_EQ(shown(), 1);
    // A paste is taken whole or not at all: typing 1x would have left 71, while inserting it
    // leaves 7.
    form->Txt22->insert(QStringLiteral("1x"));
    EXPECT_EQ(form->Txt22->text(), QStringLiteral("7"));
    form->Txt12->clear();
    form->Txt12->insert(QStringLiteral("Ωмега"));
    EXPECT_EQ(form->Txt12->text(), QString());
}

// A value no product can have is refused in the box's words, as the data
// form refuses one: when a move would store it, and when the box is left.
TEST_F(VintoraForm, ValuesNoProductCanHaveAreRefusedInTheBoxsWords)
{
    struct Case
    {
        Box box;
        const char *typed;
        const char *message;
    };
    // Required and optional boxes are both checked, against an upper limit or, for the freezing
    // point, a lower one: -80 is refused as below -60.
    const Case cases[] = {
        {&FrmVNTR::Txt23, "9999999999999999",
         "!! < Specific Heat Above F.P., [Kcal/Kg.grad] > CANNOT be MORE than 10 !!"},
        {&FrmVNTR::Txt24, "11",
         "!! < Specific Heat Belowr F.P., [Kcal/Kg.grad] > CANNOT be MORE "
         "than 10 !!"},
        {&FrmVNTR::Txt22, "101",
         "!! < Specific Heat of Respiration, [Kcal/Kg.24h] > CANNOT be MORE than 100 !!"},
        {&FrmVNTR::Txt25, "150",
         "!! < Latent Heat at Freezing, [Kcal/Kg] > CANNOT be MORE than 100 !!"},
        {&FrmVNTR::Txt21, "-80", "!! < Freezing Point, [°C] > CANNOT be LESS than -60 !!"},
        {&FrmVNTR::Txt32, "120",
         "!! < Storing Relative Humidity of Fresh Product, % > CANNOT be MORE than 100 !!"},
        {&FrmVNTR::Txt43, "9999",
         "!! < Storing Time of Frozen Product, [Weeks] > CANNOT be MORE than 5200 !!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        restart();
        pick(2);
        const QByteArray before = work();
        QLineEdit *box = form.get()->*c.box;
        type(box, QString::fromLatin1(c.typed));
        const size_t seen = boxes.shown().size();
        boxes.expect(QString::fromUtf8(c.message));
        // The move checks before it stores, so the form stays on product 2 and the working copy
        // keeps its bytes.
        click(form->CmdNext);
        ASSERT_EQ(boxes.shown().size(), seen + 1);
        EXPECT_EQ(boxes.shown().back().prompt, QString::fromUtf8(c.message));
        EXPECT_EQ(boxes.shown().back().style, vbOKOnly | vbExclamation);
        EXPECT_TRUE(boxes.shown().back().title.isEmpty());
        EXPECT_EQ(shown(), 2);
        EXPECT_EQ(work(), before) << "nothing stored";
        EXPECT_EQ(QApplication::focusWidget(), box);
        // Leaving the box says the same and brings the focus back.
        boxes.expect(QString::fromUtf8(c.message));
        form->Txt12->setFocus();
        // Runs what the focus change may have queued before the messages are counted.
        QCoreApplication::processEvents();
        ASSERT_EQ(boxes.shown().size(), seen + 2);
        EXPECT_EQ(QApplication::focusWidget(), box);
    }
    // What a product can have passes, an optional box left empty or "not
    // given" too.
    restart();
    pick(2);
    type(form->Txt23, QStringLiteral("1"));
    type(form->Txt25, QStringLiteral("79.7"));
    type(form->Txt21, QString());
    // -10000 passes the range check because it is read as not given, the same as an empty box.
    type(form->Txt31, QStringLiteral("-10000"));
    type(form->Txt43, QStringLiteral("104"));
    QCoreApplication::processEvents();
    click(form->CmdNext);
    EXPECT_EQ(shown(), 3);
    boxes.verifyDone();
}

TEST_F(VintoraForm, EditingEveryFieldStoresItAtItsOffset)
{
    WriteCatalogue(folder);
    open();
    pick(2);
    // Mixes Latin, Greek and punctuation, so the name has to go through Windows-1253 rather than
    // ASCII.
    const QString name = QStringLiteral("VEAL ΜΟΣΧΑΡΙ, Α΄ ποιότητα");
    type(form->Txt12, name);
    const std::pair<Box, const char *> typed[] = {
        {&FrmVNTR::Txt21, "-1.9"}, {&FrmVNTR::Txt22, "2.5"}, {&FrmVNTR::Txt23, ".77"},
        {&FrmVNTR::Txt24, ".41"},  {&FrmVNTR::Txt25, "59"},  {&FrmVNTR::Txt31, "-1"},
        {&FrmVNTR::Txt32, "88"},   {&FrmVNTR::Txt33, "3"},   {&FrmVNTR::Txt41, "-20"},
        {&FrmVNTR::Txt42, "95"},   {&FrmVNTR::Txt43, "26"},
    };
    for (const auto &[box, text] : typed)
        type(form.get()->*box, QString::fromLatin1(text));
    click(form->CmdNext);

    const QByteArray w = work();
    EXPECT_EQ(At<int16_t>(w, 2, 0), 2);
    EXPECT_EQ(TextAt(w, 2, 2, 56), Win1253("MEATS", 56));
    EXPECT_EQ(nameOf(w, 2), Win1253(name, 50));
    // The record's order is not that of the boxes: Txt22 (2.5) lies at 124, after Txt25 (59) at
    // 120. The eleven floats take 4 bytes each, from 108 to 151.
    const std::pair<int, float> fields[] = {
        {108, -1.9f}, {112, .77f}, {116, .41f}, {120, 59}, {124, 2.5f}, {128, -1},
        {132, 88},    {136, 3},    {140, -20},  {144, 95}, {148, 26},
    };
    for (const auto &[offset, value] : fields)
        EXPECT_EQ(At<float>(w, 2, offset), value) << offset;
    // The tail of the record stays as it was.
    EXPECT_EQ(At<int16_t>(w, 2, 154), 9);
    // Bytes outside the boxes' fields, here at 154 and 168, come from the fixture and must
    // survive, so a store has to keep the rest of the old record.
    EXPECT_EQ(At<float>(w, 2, 168), 500.0f);

    // Going back reads product 2 from the working copy, which also shows .41 returning without the
    // stray digits of a float.
    click(form->CmdPrev);
    EXPECT_EQ(form->Txt12->text(), name);
    EXPECT_EQ(form->Txt24->text(), QStringLiteral(".41"));
    EXPECT_FALSE(form->hasUnsavedEdits());
}

TEST_F(VintoraForm, EmptiedOptionalBoxIsStoredAsNotGiven)
{
    WriteCatalogue(folder);
    open();
    // Three ways in: an emptied box and a typed -10000 both end up as not given, while 1.2.3 is
    // stored as 0 and comes back as a real 0.
    type(form->Txt21, QString());
    type(form->Txt31, QStringLiteral("-10000"));
    type(form->Txt33, QStringLiteral("1.2.3")); // not a number: stores 0
    click(form->CmdNext);
    const QByteArray w = work();
    EXPECT_EQ(At<float>(w, 1, 108), kProductNotGiven);
    EXPECT_EQ(At<float>(w, 1, 128), kProductNotGiven);
    EXPECT_EQ(At<float>(w, 1, 136), 0.0f);
    click(form->CmdPrev);
    EXPECT_TRUE(form->Txt21->text().isEmpty());
    EXPECT_TRUE(form->Txt31->text().isEmpty());
    EXPECT_EQ(form->Txt33->text(), QStringLiteral("0"));
}

TEST_F(VintoraForm, TheLocaleDecimalSignIsTheOneTyped)
{
    // Set before the form loads, because the decimal sign is taken over at the start.
    QLocale::setDefault(QLocale(QLocale::Greek, QLocale::Greece));
    WriteCatalogue(folder);
    open();
    EXPECT_EQ(Common().DecimalSign, ',');
    EXPECT_EQ(form->Txt23->text(), QStringLiteral(",86"));
    // With the comma as decimal sign the typed point is dropped: 2.5,5 becomes 25,5 and is stored
    // as 25.5.
    type(form->Txt25, QStringLiteral("2.5,5"));
    EXPECT_EQ(form->Txt25->text(), QStringLiteral("25,5"));
    click(form->CmdNext);
    EXPECT_EQ(At<float>(work(), 1, 120), 25.5f);
    // Names with a comma or a full stop stay as they are.
    pick(4);
    EXPECT_EQ(form->Txt12->text(), QStringLiteral("BEANS, GREEN 2.5 CM"));
    click(form->CmdNext);
    EXPECT_EQ(nameOf(work(), 4), Win1253("BEANS, GREEN 2.5 CM", 50));
}

TEST_F(VintoraForm, TextsAreWindows1253WhateverTheCodePageSetting)
{
    const QString old = CodePageName();
    // The setting would turn Greek text into other bytes if the catalogue followed it; the stored
    // name has to stay in Windows-1253.
    SetCodePageName(QStringLiteral("UTF-8"));
    WriteCatalogue(folder);
    open();
    pick(3);
    EXPECT_EQ(form->Txt12->text(), kGreekName);
    type(form->Txt12, QStringLiteral("ΜΗΛΑ ΖΑΓΟΡΑΣ"));
    click(form->CmdNext);
    EXPECT_EQ(nameOf(work(), 3), Win1253(QStringLiteral("ΜΗΛΑ ΖΑΓΟΡΑΣ"), 50));
    // The code page is global and outlives the test, so the old one is put back.
    SetCodePageName(old);
}

// ---- picks ----

TEST_F(VintoraForm, PicksShowTheProductFound)
{
    WriteCatalogue(folder);
    open();
    pick(4);
    EXPECT_EQ(shown(), 4);
    EXPECT_EQ(form->CboAll->currentText(), QStringLiteral("BEANS, GREEN 2.5 CM"));

    // Either of two equal names shows the first in file order.
    for (int entry : {2, 3}) {
        // Rows 2 and 3 are both BEEF, products 2 and 5 in the file; the first match in file order
        // counts, so both lead to product 2.
        form->CboAll->setCurrentIndex(entry);
        EXPECT_EQ(shown(), 2) << entry;
        EXPECT_EQ(form->CboNums->currentIndex(), 1);
        EXPECT_EQ(form->CboAll->currentIndex(), entry) << "keeps the entry chosen";
        // Back to APPLES, so that the next round has to arrive at product 2 again instead of being
        // there already.
        form->CboAll->setCurrentIndex(0);
    }

    // A category jumps to its first product; it does not change the shown one.
    form->Cmb11->setCurrentIndex(form->Cmb11->findText(QStringLiteral("VEGETABLES")));
    EXPECT_EQ(shown(), 4);
    form->Cmb11->setCurrentIndex(form->Cmb11->findText(QStringLiteral("MEATS")));
    EXPECT_EQ(shown(), 2);
    // MEATS was picked while product 4 was shown, and its stored category is still VEGETABLES.
    EXPECT_EQ(TextAt(work(), 4, 2, 56), Win1253("VEGETABLES", 56));
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(VintoraForm, PicksAskBeforeTheyDropEdits)
{
    struct Case
    {
        const char *what;
        int answer;
        int shownAfter;
        bool stored;
    };
    const Case cases[] = {
        {"No drops the edit", vbNo, 4, false},
        {"Yes stores it first", vbYes, 4, true},
        {"Cancel stays with it", vbCancel, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        type(form->Txt12, QStringLiteral("EDITED"));
        boxes.expect(QStringLiteral("Product No < 1 > are NOT Stored"), c.answer);
        pick(4);
        EXPECT_EQ(shown(), c.shownAfter);
        EXPECT_EQ(nameOf(work(), 1) == Win1253("EDITED", 50), c.stored);
        // On Cancel the list already stands on row 3, so it has to be set back to row 0 without
        // asking again.
        if (c.answer == vbCancel) {
            EXPECT_EQ(form->Txt12->text(), QStringLiteral("EDITED"));
            EXPECT_EQ(form->CboNums->currentIndex(), 0) << "the list goes back";
        }
        EXPECT_EQ(boxes.shown().back().style, vbYesNoCancel | vbExclamation);
    }

    // A category pick keeps the shown product's own category when it stores.
    restart();
    type(form->Txt12, QStringLiteral("EDITED"));
    boxes.expect(QStringLiteral("are NOT Stored"), vbYes);
    form->Cmb11->setCurrentIndex(form->Cmb11->findText(QStringLiteral("VEGETABLES")));
    // By now the category box shows VEGETABLES, so the category to store has to come from product
    // 1 itself and not from the box.
    EXPECT_EQ(shown(), 4);
    EXPECT_EQ(nameOf(work(), 1), Win1253("EDITED", 50));
    EXPECT_EQ(TextAt(work(), 1, 2, 56), Win1253("FRUITS", 56));

    restart();
    type(form->Txt25, QStringLiteral("1"));
    boxes.expect(QStringLiteral("are NOT Stored"), vbCancel);
    form->Cmb11->setCurrentIndex(form->Cmb11->findText(QStringLiteral("MEATS")));
    EXPECT_EQ(shown(), 1);
    EXPECT_EQ(form->Cmb11->currentText(), QStringLiteral("FRUITS"));

    // The product list stays open when the user stays.
    bool stillOpen = false;
    // The edit cancelled above is still pending, so choosing row 2 asks again. On Cancel the list
    // stays open, which is read before the handler closes it.
    SetModalHandler([&](QDialog &d) {
        auto *list = static_cast<FrmPRList *>(&d);
        list->LstProducts->setCurrentRow(2);
        click(list->CmdGoTo);
        stillOpen = list->isVisible();
        click(list->CmdClose);
    });
    boxes.expect(QStringLiteral("are NOT Stored"), vbCancel);
    click(form->CmdList);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(shown(), 1);
    boxes.verifyDone();
}

TEST_F(VintoraForm, ProductListGoesToThePickedEntry)
{
    // Twelve products bring in two-digit numbers and keep rows and product numbers easy to tell
    // apart: product 8 is row 7, row 2 is product 3.
    QList<ProductRecord> twelve;
    for (int i = 1; i <= 12; ++i)
        twelve.append(Product(static_cast<int16_t>(i), "FRUITS", QStringLiteral("P%1").arg(i), -1));
    WriteCatalogue(folder, twelve);
    open();
    pick(8);
    QStringList entries;
    int row = -1;
    SetModalHandler([&](QDialog &d) {
        auto *list = qobject_cast<FrmPRList *>(&d);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->windowTitle(),
                  QStringLiteral("LIST OF PRODUCTS ACCORDING TO ENTERING SERIES"));
        for (int i = 0; i < list->LstProducts->count(); ++i)
            entries << list->LstProducts->item(i)->text();
        row = list->LstProducts->currentRow();
        list->LstProducts->setCurrentRow(2);
        click(list->CmdGoTo);
        EXPECT_FALSE(list->isVisible());
    });
    click(form->CmdList);
    ASSERT_EQ(entries.size(), 12);
    EXPECT_EQ(entries.first(), QStringLiteral("001. P1"));
    EXPECT_EQ(entries.last(), QStringLiteral("012. P12"));
    EXPECT_EQ(row, 7);
    EXPECT_EQ(shown(), 3);

    SetModalHandler([&](QDialog &d) {
        auto *list = static_cast<FrmPRList *>(&d);
        QListWidgetItem *item = list->LstProducts->item(10);
        list->LstProducts->setCurrentItem(item);
        // Emitted by hand in place of a user's double-click on row 10, which is product 11.
        emit list->LstProducts->itemDoubleClicked(item);
    });
    click(form->CmdList);
    EXPECT_EQ(shown(), 11);
}

TEST(ProductListEntries, NumbersWidenPast999)
{
    QStringList names;
    for (int i = 1; i <= 1000; ++i)
        names << QStringLiteral("N%1").arg(i);
    // The width follows the number of entries and applies to the whole list: 1000 names make the
    // first one 0001, while 999 names make it 001.
    QStringList entries = ProductListEntries(names);
    EXPECT_EQ(entries.first(), QStringLiteral("0001. N1"));
    EXPECT_EQ(entries.last(), QStringLiteral("1000. N1000"));
    names.removeLast();
    entries = ProductListEntries(names);
    EXPECT_EQ(entries.first(), QStringLiteral("001. N1"));
    EXPECT_EQ(entries.last(), QStringLiteral("999. N999"));
}

// ---- insert ----

TEST_F(VintoraForm, InsertThenCancelGoesBackToTheProductShownBefore)
{
    WriteCatalogue(folder);
    open();
    pick(3);
    type(form->Txt12, QStringLiteral("EDITED"));
    // Insert leaves the shown product too, so it asks about the edit first; No drops it.
    boxes.expect(QStringLiteral("Product No < 3 > are NOT Stored"), vbNo);
    click(form->CmdIns);
    EXPECT_TRUE(Vintora().InsertMode);
    EXPECT_TRUE(form->SSCmdCancelIns->isVisible());
    EXPECT_TRUE(form->CmdSave->isVisible());
    EXPECT_EQ(form->CmdSave->toolTip(), QStringLiteral(" ENTER in PRODUCTS' LIBRARY"));
    // The number the new product would get, one past the five in the file.
    EXPECT_EQ(form->Lblaa->text(), QStringLiteral("6"));
    EXPECT_TRUE(form->Txt12->text().isEmpty());
    EXPECT_TRUE(form->Txt25->text().isEmpty());
    EXPECT_EQ(form->Cmb11->currentIndex(), -1);
    // Categories in use come first, then the usual ones that are not there yet.
    EXPECT_EQ(Items(form->Cmb11), QStringList({"FRUITS", "MEATS", "VEGETABLES", "FISH & SHELLFISH",
                                               "DAIRY PRODUCTS", "MISCELLANEOUS"}));
    EXPECT_EQ(form->CboAll->currentIndex(), -1);
    // The moves, the lists, Delete and Exit are off, which leaves the half-entered product to Save
    // and Cancel.
    for (QWidget *w : std::initializer_list<QWidget *>{
             form->CmdFirst, form->CmdPrev, form->CmdNext, form->CmdLast, form->CmdIns,
             form->CmdDel, form->CmdPrint, form->CmdExit, form->SSCommand9, form->CmdList,
             form->CboNums, form->CboAll})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // While the product is entered the working copy goes by the name TMP.PRD; Cancel brings
    // TEMPOR.PRD back with its five records.
    EXPECT_TRUE(exists("TMP.PRD"));
    EXPECT_FALSE(exists("TEMPOR.PRD"));

    // The window's keys do nothing now; a category pick only selects.
    QTest::keyClick(form->Txt12, Qt::Key_PageUp);
    QTest::keyClick(form->Txt12, Qt::Key_F1);
    form->Cmb11->setCurrentIndex(1);
    EXPECT_EQ(form->Lblaa->text(), QStringLiteral("6"));
    type(form->Txt12, QStringLiteral("NEW ONE"));

    click(form->SSCmdCancelIns);
    EXPECT_FALSE(Vintora().InsertMode);
    EXPECT_EQ(shown(), 3);
    EXPECT_EQ(form->Txt12->text(), kGreekName) << "the dropped edit stays dropped";
    EXPECT_FALSE(exists("TMP.PRD"));
    EXPECT_EQ(work().size(), 5 * 176);
    EXPECT_TRUE(form->CmdNext->isEnabled());
    EXPECT_TRUE(form->CboNums->isEnabled());
    EXPECT_FALSE(form->SSCmdCancelIns->isVisible());
    EXPECT_EQ(Items(form->Cmb11), QStringList({"FRUITS", "MEATS", "VEGETABLES"}));
    EXPECT_EQ(form->Cmb11->currentText(), QStringLiteral("FRUITS"));
    // Next stores the shown product. Were the number still 6 after the cancel, this would add a
    // sixth record and the size would be 1056, not 880.
    click(form->CmdNext);
    EXPECT_EQ(shown(), 4);
    EXPECT_EQ(work().size(), 5 * 176) << "the next store lands on a product of the file";
    boxes.verifyDone();
}

TEST_F(VintoraForm, InsertThenSaveCommitsEverythingStoredSoFar)
{
    WriteCatalogue(folder);
    open();
    type(form->Txt12, QStringLiteral("APPLES GOLDEN"));
    click(form->CmdNext); // stored in the working copy only
    // The move touched the working copy alone; the catalogue keeps APPLES until the save.
    EXPECT_EQ(nameOf(catalogue(), 1), Win1253("APPLES", 50));

    click(form->CmdIns);
    // The category is asked for before the name and the values, all of which are still missing
    // here.
    boxes.expect(QStringLiteral("... Select Product's Category !..."));
    click(form->CmdSave);
    EXPECT_EQ(boxes.shown().back().title, QStringLiteral("...!! A T T E N T I O N !!..."));
    EXPECT_EQ(boxes.shown().back().style, vbCritical);
    EXPECT_EQ(QApplication::focusWidget(), form->Cmb11);
    EXPECT_TRUE(Vintora().InsertMode);

    form->Cmb11->setCurrentIndex(form->Cmb11->findText(QStringLiteral("MEATS")));
    EXPECT_EQ(form->Lblaa->text(), QStringLiteral("6")) << "a category pick only selects";
    // A respiration heat of 0 is a given value and passes the required check, unlike an empty box.
    type(form->Txt22, QStringLiteral("0"));
    type(form->Txt23, QStringLiteral(".8"));
    type(form->Txt24, QStringLiteral(".42"));
    type(form->Txt25, QStringLiteral("58.5"));
    type(form->Txt31, QStringLiteral("-1"));
    boxes.expect(QStringLiteral("!! Enter the Name of Product !!"));
    click(form->CmdSave);
    EXPECT_TRUE(Vintora().InsertMode);
    EXPECT_EQ(QApplication::focusWidget(), form->Txt12);

    const QString lamb = QStringLiteral("ΑΡΝΙ ΓΑΛΑΚΤΟΣ");
    type(form->Txt12, lamb);
    click(form->CmdSave);

    const QByteArray c = catalogue();
    ASSERT_EQ(c.size(), 6 * 176);
    EXPECT_EQ(work(), c);
    EXPECT_FALSE(exists("TMP.PRD"));
    EXPECT_EQ(nameOf(c, 1), Win1253("APPLES GOLDEN", 50)) << "the earlier edit goes too";
    EXPECT_EQ(TextAt(c, 1, 2, 56), Win1253("FRUITS", 56)) << "and the new category name";
    EXPECT_EQ(At<int16_t>(c, 6, 0), 6);
    EXPECT_EQ(TextAt(c, 6, 2, 56), Win1253("MEATS", 56));
    EXPECT_EQ(nameOf(c, 6), Win1253(lamb, 50));
    // An optional box left empty is stored as not given, while the 0 typed for 124 stays a 0.
    const std::pair<int, float> fields[] = {
        {108, kProductNotGiven},
        {112, .8f},
        {116, .42f},
        {120, 58.5f},
        {124, 0},
        {128, -1},
        {132, kProductNotGiven},
        {136, kProductNotGiven},
        {140, kProductNotGiven},
        {144, kProductNotGiven},
        {148, kProductNotGiven},
    };
    for (const auto &[offset, value] : fields)
        EXPECT_EQ(At<float>(c, 6, offset), value) << offset;
    // The rest of a new record, 24 bytes from 152 to 175, is zero; an edited record keeps what it
    // had there.
    EXPECT_EQ(c.mid(5 * 176 + 152, 24), QByteArray(24, '\0'));

    EXPECT_FALSE(Vintora().InsertMode);
    EXPECT_EQ(shown(), 6);
    EXPECT_EQ(form->Txt12->text(), lamb);
    EXPECT_TRUE(form->Txt21->text().isEmpty()) << "not given, not 0";
    EXPECT_EQ(form->Cmb11->currentText(), QStringLiteral("MEATS"));
    EXPECT_EQ(Items(form->Cmb11), QStringList({"FRUITS", "MEATS", "VEGETABLES"}));
    EXPECT_EQ(form->CboNums->count(), 6);
    EXPECT_EQ(form->CboNums->currentIndex(), 5);
    EXPECT_EQ(form->CboAll->currentText(), lamb);
    EXPECT_FALSE(form->CmdSave->isVisible());
    EXPECT_TRUE(form->CmdIns->isEnabled());
    boxes.verifyDone();
}

TEST_F(VintoraForm, SaveWhoseCommitFailsKeepsTheNewProduct)
{
    WriteCatalogue(folder);
    open();
    const QByteArray before = catalogue();
    click(form->CmdIns);
    form->Cmb11->setCurrentIndex(0);
    type(form->Txt12, QStringLiteral("PEARS"));
    for (QLineEdit *b : {form->Txt22, form->Txt23, form->Txt24, form->Txt25})
        type(b, QStringLiteral("1"));
    // A directory under this name gets in the way of the file the commit writes beside the
    // catalogue, so the commit fails and the old catalogue stays whole.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("PRODUCTS.PRD.kvnew~")));
    boxes.expect(QStringLiteral("the New Product is kept"));
    click(form->CmdSave);
    EXPECT_EQ(catalogue(), before);
    // The new product is in the working copy and the insert is over, so a later Exit can commit it
    // without its being typed again.
    EXPECT_EQ(work().size(), 6 * 176);
    EXPECT_FALSE(Vintora().InsertMode);
    EXPECT_EQ(shown(), 6);

    ASSERT_TRUE(QDir(folder.path()).rmdir(QStringLiteral("PRODUCTS.PRD.kvnew~")));
    click(form->CmdExit);
    EXPECT_TRUE(form->ended());
    EXPECT_EQ(nameOf(catalogue(), 6), Win1253("PEARS", 50));
    boxes.verifyDone();
}

// ---- delete ----

TEST_F(VintoraForm, DeleteAsksAndRenumbers)
{
    WriteCatalogue(folder);
    open();
    pick(3);
    boxes.expect(QStringLiteral("< 3 >"), vbNo);
    click(form->CmdDel);
    EXPECT_EQ(boxes.shown().back().title, QStringLiteral("  ! !   ΠΡΟΣΟΧΗ   ! ! "));
    // vbDefaultButton2 makes No the button that a plain Return presses.
    EXPECT_EQ(boxes.shown().back().style, vbCritical | vbYesNo | vbDefaultButton2);
    EXPECT_EQ(work().size(), 5 * 176);
    EXPECT_EQ(Common().AbortFlag, 0);

    boxes.expect(QStringLiteral("< 3 >"), vbYes);
    click(form->CmdDel);
    EXPECT_EQ(work().size(), 4 * 176);
    // The records behind move up, so number 3 now shows what was product 4.
    EXPECT_EQ(shown(), 3);
    EXPECT_EQ(form->Txt12->text(), QStringLiteral("BEANS, GREEN 2.5 CM"));
    EXPECT_EQ(form->CboNums->count(), 4);
    EXPECT_EQ(form->CboNums->currentIndex(), -1);
    EXPECT_EQ(form->CboAll->currentIndex(), -1);
    EXPECT_EQ(catalogue().size(), 5 * 176) << "nothing committed yet";

    QStringList entries;
    SetModalHandler([&](QDialog &d) {
        auto *list = static_cast<FrmPRList *>(&d);
        for (int i = 0; i < list->LstProducts->count(); ++i)
            entries << list->LstProducts->item(i)->text();
        click(list->CmdClose);
    });
    QTest::keyClick(form->Txt12, Qt::Key_F12);
    EXPECT_EQ(entries,
              QStringList({"001. APPLES", "002. BEEF", "003. BEANS, GREEN 2.5 CM", "004. BEEF"}));

    pick(4);
    boxes.expect(QStringLiteral("< 4 >"), vbYes);
    click(form->CmdDel);
    EXPECT_EQ(shown(), 3) << "the last one gone: the new last one";

    // The text scripted has no product number, as the number falls from 3 to 1 with the rounds.
    for (int left = 3; left >= 1; --left) {
        boxes.expect(QStringLiteral(" >, ΘΑ ΔΙΑΓΡΑΦΕΙ !!"), vbYes);
        click(form->CmdDel);
    }
    EXPECT_EQ(work().size(), 0);
    EXPECT_EQ(shown(), 0);
    EXPECT_TRUE(form->Lblaa->text().isEmpty());
    EXPECT_TRUE(form->Txt12->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), form->Txt12);
    click(form->CmdDel); // nothing to delete: no question
    boxes.verifyDone();
}

// ---- exit and close ----

TEST_F(VintoraForm, ExitAsksAboutEditsAndCommitsWhatDiffers)
{
    struct Case
    {
        const char *what;
        bool edit;
        int answer;
        bool ended;
        bool committed;
    };
    const Case cases[] = {
        {"nothing changed: the catalogue stays untouched", false, 0, true, false},
        {"Cancel stays", true, vbCancel, false, false},
        {"No drops the edit", true, vbNo, true, false},
        {"Yes stores and commits it", true, vbYes, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The category is already up to date here; with the usual fixture even an exit without
        // edits would commit the replaced name.
        restart(EnglishCatalogue());
        // A commit puts a new file in place of the old, so a changed inode shows one even where
        // the contents would not.
        const ino_t inode = Inode(folder.file("PRODUCTS.PRD"));
        if (c.edit) {
            type(form->Txt12, QStringLiteral("EDITED"));
            boxes.expect(QStringLiteral("are NOT Stored"), c.answer);
        }
        bool signalled = false;
        QObject::connect(form.get(), &FrmVNTR::programEnded, [&] { signalled = true; });
        click(form->CmdExit);
        EXPECT_EQ(form->ended(), c.ended);
        EXPECT_EQ(signalled, c.ended);
        EXPECT_EQ(form->isVisible(), !c.ended);
        EXPECT_EQ(exists("TEMPOR.PRD"), !c.ended);
        EXPECT_EQ(Inode(folder.file("PRODUCTS.PRD")) != inode, c.committed);
        EXPECT_EQ(nameOf(catalogue(), 1) == Win1253("EDITED", 50), c.committed);
    }
    boxes.verifyDone();
}

TEST_F(VintoraForm, ExitCommitsTheCategoriesBroughtUpToDate)
{
    WriteCatalogue(folder);
    open();
    // No edit is made: the category replaced at the start is the difference that Exit finds.
    click(form->CmdExit);
    EXPECT_TRUE(form->ended());
    EXPECT_EQ(TextAt(catalogue(), 1, 2, 56), Win1253("FRUITS", 56));
    EXPECT_FALSE(exists("TEMPOR.PRD"));
}

TEST_F(VintoraForm, ExitWhoseCommitFailsKeepsTheEdits)
{
    WriteCatalogue(folder);
    open();
    type(form->Txt12, QStringLiteral("EDITED"));
    // Stored by the move, so Exit has no question to ask and goes straight to the commit.
    click(form->CmdNext);
    const QByteArray before = catalogue();
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("PRODUCTS.PRD.kvnew~")));
    boxes.expect(QStringLiteral("could NOT be Stored"));
    click(form->CmdExit);
    EXPECT_FALSE(form->ended());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(catalogue(), before);
    // The failed commit loses nothing: the edit waits in the working copy, and the second Exit
    // brings it into the catalogue once the way is free.
    EXPECT_EQ(nameOf(work(), 1), Win1253("EDITED", 50));

    ASSERT_TRUE(QDir(folder.path()).rmdir(QStringLiteral("PRODUCTS.PRD.kvnew~")));
    click(form->CmdExit);
    EXPECT_TRUE(form->ended());
    EXPECT_EQ(nameOf(catalogue(), 1), Win1253("EDITED", 50));
    boxes.verifyDone();
}

TEST_F(VintoraForm, TitleBarCloseCommitsNothing)
{
    WriteCatalogue(folder);
    open();
    const QByteArray before = catalogue();
    type(form->Txt12, QStringLiteral("EDITED"));
    click(form->CmdNext);
    // This second edit, on product 2, is on the screen alone, and closing drops it without asking.
    type(form->Txt12, QStringLiteral("ALSO EDITED"));
    EXPECT_TRUE(form->close()) << "no question";
    EXPECT_FALSE(form->ended());
    EXPECT_EQ(catalogue(), before);
    EXPECT_EQ(nameOf(work(), 1), Win1253("EDITED", 50)) << "the working copy stays behind";

    // Closed while a new product is entered, the working copy waits in TMP.PRD.
    restart();
    click(form->CmdIns);
    EXPECT_TRUE(form->close());
    // restart() wrote the same fixture again, so the earlier snapshot still serves.
    EXPECT_EQ(catalogue(), before);
    EXPECT_TRUE(exists("TMP.PRD"));
    EXPECT_FALSE(exists("TEMPOR.PRD"));
    EXPECT_TRUE(boxes.shown().empty());
}

// Neither button changes a product; each shows one message and returns.
TEST_F(VintoraForm, PrintAndNoteOnlyTellSomething)
{
    WriteCatalogue(folder);
    open();
    boxes.expect(QStringLiteral("... Proucts' Library, is not currently Printable ..."));
    click(form->CmdPrint);
    EXPECT_EQ(boxes.shown().back().style, vbInformation);
    EXPECT_EQ(boxes.shown().back().title, QStringLiteral("...!! A T T E N T I O N !!..."));
    boxes.expect(QStringLiteral("JUST QUIT PROGRAM, by SIMPLY PRESSING the small <x>"));
    click(form->SSCommand9);
    EXPECT_EQ(boxes.shown().back().style, vbCritical);
    EXPECT_EQ(boxes.shown().back().title, QStringLiteral("  ! !   IMPORTANT NOTE   ! ! "));
    EXPECT_EQ(boxes.shown().back().prompt.count(QLatin1Char('\r')), 10);
    boxes.verifyDone();
}

} // namespace
} // namespace kv
