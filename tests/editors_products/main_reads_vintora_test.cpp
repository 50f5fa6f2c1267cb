/*
 * Drives the Vintora product editor through its widgets to rename, delete and insert a product,
 * then fills the main program's data form and checks its product list. The two halves meet only in
 * the catalogue on disk, so the editor has to save and exit before the form is filled.
 */
#include "tests/support/form_fixture.h"

#include "editors/products/frm_vntr.h"
#include "editors/products/vintora_state.h"
#include "main/dataform/catalogue_lists.h"
#include "main/dataform/frm_data.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace kv {
namespace {

// The main program's product lists read the catalogue that Vintora committed.
TEST(MainReadsVintora, DataFormListsTheProductsVintoraWrote)
{
    formtest::ResetAll();
    ResetVintora();
    test::TestProgramFolder folder;
    formtest::WriteFixtureFiles(folder);
    test::ScriptedMsgBox boxes;

    const QString pears = QStringLiteral("ΑΧΛΑΔΙΑ ΚΡΥΣΤΑΛΛΙΑ");
    {
        // The inner scope destroys the editor before the main program's half begins.
        FrmVNTR vintora;
        ASSERT_TRUE(vintora.Form_Load());
        vintora.show();
        // Rename the first product, delete the second, add a Greek one.
        QTest::keyClick(vintora.Txt12, Qt::Key_A, Qt::ControlModifier);
        vintora.Txt12->setText(QStringLiteral("APPLES GRANNY"));
        QTest::mouseClick(vintora.CmdNext, Qt::LeftButton);
        // The answer is queued before the click, because the question comes up while the click is
        // being handled. CmdNext has moved to product 2, hence the number in the text.
        boxes.expect(QStringLiteral("< 2 >"), vbYes);
        QTest::mouseClick(vintora.CmdDel, Qt::LeftButton);
        QTest::mouseClick(vintora.CmdIns, Qt::LeftButton);
        vintora.Cmb11->setCurrentIndex(vintora.Cmb11->findText(QStringLiteral("FRUITS")));
        vintora.Txt12->setText(pears);
        for (QLineEdit *b : {vintora.Txt22, vintora.Txt23, vintora.Txt24, vintora.Txt25})
            b->setText(QStringLiteral("1"));
        QTest::mouseClick(vintora.CmdSave, Qt::LeftButton);
        QTest::mouseClick(vintora.CmdExit, Qt::LeftButton);
        ASSERT_TRUE(vintora.ended());
    }
    ResetCommon();

    FrmData form;
    FillCatalogueLists(form);
    QStringList names;
    // Trimmed, so that padding around a name does not decide the comparison.
    for (int i = 0; i < form.Cmb61->count(); ++i)
        names << form.Cmb61->itemText(i).trimmed();
    EXPECT_EQ(names, QStringList({"APPLES GRANNY", "PRE-CHAMBER (ANTECHAMBER)",
                                  "LOW TEMPERATURE AC ROOM", "CARROTS", pears}));
    const ProductsCatalogue cat = ProductsCatalogue::Current();
    // Five products less the deleted one plus the new one puts it at position 5.
    EXPECT_EQ(cat.findByName(pears), 5);
    EXPECT_EQ(cat.read(5)->FREStorageRH, kProductNotGiven)
        << "the data form proposes its own humidity for it";
    boxes.verifyDone();
    AppHooks() = Hooks{};
}

} // namespace
} // namespace kv
