// The commands of the products editor: moves, picks, insert, delete, print,
// the note and exit.

#include "editors/products/frm_vntr.h"
#include "editors/products/frm_vntr_fields.h"

#include "common/common_state.h"
#include "common/number_text.h"
#include "common/paths.h"
#include "editors/products/frm_pr_list.h"
#include "editors/products/product_work_files.h"
#include "editors/products/vintora_messages.h"
#include "editors/products/vintora_state.h"
#include "platform/modal.h"
#include "platform/msgbox.h"
#include "platform/sound.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

namespace kv {

using namespace vntr_form;

// ---- moves ----

void FrmVNTR::moveTo(int target, bool needsTarget)
{
    VintoraState &v = Vintora();
    // The file is read after the caller's store, so a record just stored is part of what is read
    // here. Product numbers count from 1 and the list from 0: target 3 shows products[2]. A target
    // outside 1..ProductCount shows no record and only puts the focus on the name box.
    v.CurrentProduct = target;
    const QList<ProductRecord> products = ReadWorkingProducts();
    v.ProductCount = static_cast<int>(products.size());
    const bool there = needsTarget ? v.ProductCount >= v.CurrentProduct : v.ProductCount > 0;
    if (there && v.CurrentProduct >= 1 && v.CurrentProduct <= v.ProductCount) {
        v.ShownRec = products[v.CurrentProduct - 1];
        ShowProductRecord();
    } else {
        Txt12->setFocus();
    }
}

void FrmVNTR::CmdFirst_Click()
{
    // The store comes before the position test, so at product 1 the click still stores the record,
    // though no move follows.
    if (!productShown() || !requiredFieldsPass() || !StoreCurrentRecord())
        return;
    if (Vintora().CurrentProduct == 1)
        return;
    moveTo(1, false);
}

void FrmVNTR::CmdPrev_Click()
{
    if (!productShown() || !requiredFieldsPass())
        return;
    // Here the position is tested first: at product 1 the || stops before StoreCurrentRecord, so
    // nothing is stored.
    if (Vintora().CurrentProduct <= 1 || !StoreCurrentRecord())
        return;
    moveTo(Vintora().CurrentProduct - 1, false);
}

void FrmVNTR::CmdNext_Click()
{
    if (!productShown() || !requiredFieldsPass())
        return;
    if (Vintora().CurrentProduct == Vintora().ProductCount || !StoreCurrentRecord())
        return;
    moveTo(Vintora().CurrentProduct + 1, true);
}

void FrmVNTR::CmdLast_Click()
{
    if (!productShown() || !requiredFieldsPass())
        return;
    if (Vintora().CurrentProduct == Vintora().ProductCount || !StoreCurrentRecord())
        return;
    moveTo(Vintora().ProductCount, false);
}

// ---- picks ----

void FrmVNTR::showLookup(int position, bool byName)
{
    // The caller must have put the record in LookupRec; position counts from 1. NameListPick is on
    // only while ShowProductRecord runs, so a pick by name can be told from other ways to a
    // product, and it has to be off again before the next display.
    VintoraState &v = Vintora();
    v.ShownRec = v.LookupRec;
    v.CurrentProduct = position;
    v.NameListPick = byName ? kTrue : kFalse;
    ShowProductRecord();
    v.NameListPick = kFalse;
}

namespace {

// The position (from 0) in the working products of product number `n`, -1
// when there is none; the product count is brought up to date on the way.
int findWorkingProduct(int n)
{
    const QList<ProductRecord> products = ReadWorkingProducts();
    Vintora().ProductCount = static_cast<int>(products.size());
    // Compares the stored RecordNumber, not the place in the list; with equal numbers the first
    // wins.
    for (int k = 0; k < products.size(); ++k)
        if (products[k].RecordNumber == n)
            return k;
    return -1;
}

} // namespace

void FrmVNTR::CboNums_Click(int index)
{
    VintoraState &v = Vintora();
    // The list's signal also comes when code fills or resets it. The flags hold those calls back,
    // and index -1 means that nothing is selected.
    if (v.SuppressListClick || m_filling || v.InsertMode || index < 0)
        return;
    const int n = static_cast<int>(CeeDbl(CboNums->itemText(index)));
    const int found = findWorkingProduct(n);
    if (found < 0 || !askAboutUnsavedEdits()) {
        selectShownInLists(); // the list goes back to the product shown
        return;
    }
    // Read again after the question, so that a store made while answering it is seen. found counts
    // from 0 and CurrentProduct from 1: a match at index 11 becomes product 12.
    v.LookupRec = ReadWorkingProducts().value(found);
    showLookup(found + 1, false);
}

void FrmVNTR::CboAll_Click(int index)
{
    VintoraState &v = Vintora();
    if (v.SuppressListClick || m_filling || v.InsertMode || index < 0)
        return;
    const QString name = CboAll->itemText(index);
    const QList<ProductRecord> products = ReadWorkingProducts();
    v.ProductCount = static_cast<int>(products.size());
    int found = -1;
    // With two products of one name the first in the file is shown.
    for (int k = 0; k < products.size(); ++k)
        if (products[k].ProdName.trimmed() == name) {
            found = k;
            break;
        }
    if (found < 0 || !askAboutUnsavedEdits()) {
        selectShownInLists();
        return;
    }
    v.LookupRec = ReadWorkingProducts().value(found);
    showLookup(found + 1, true);
}

void FrmVNTR::Cmb11_Click(int index)
{
    VintoraState &v = Vintora();
    // In insert mode a pick ends here and moves nowhere; CmdSave_Click reads the category from the
    // list later.
    if (v.FormLoading || v.InsertMode || m_filling || index < 0)
        return;
    const QString chosen = Cmb11->itemText(index).trimmed();
    QList<ProductRecord> products = ReadWorkingProducts();
    v.ProductCount = static_cast<int>(products.size());
    // Picking the category the shown record already has must not jump to the first product of that
    // category.
    if (v.ProductCount < v.CurrentProduct || v.ShownRec.Category.trimmed() == chosen)
        return;
    int found = -1;
    for (int k = 0; k < products.size(); ++k)
        if (products[k].Category.trimmed() == chosen) {
            found = k;
            break;
        }
    // No product of that category: the form keeps its product and the list
    // the category, which the next store writes into it.
    if (found < 0)
        return;
    // The category text from before the pick, copied before the question is asked. When the user
    // stays, the list is put back to it, with m_filling on so that the change does not enter this
    // handler again.
    const QString kept = m_shownTexts.value(0);
    if (!askAboutUnsavedEdits(&kept)) {
        m_filling = true;
        Cmb11->setCurrentIndex(FindText(Cmb11, kept));
        m_filling = false;
        return;
    }
    v.ShownRec = ReadWorkingProducts().value(found);
    ShowProductRecord();
}

// Returns false only when askAboutUnsavedEdits does. A number with no product gives true and
// leaves the shown product alone.
bool FrmVNTR::GoToProduct(int n)
{
    VintoraState &v = Vintora();
    const int found = findWorkingProduct(n);
    if (found < 0)
        return true;
    if (!askAboutUnsavedEdits())
        return false;
    v.LookupRec = ReadWorkingProducts().value(found);
    showLookup(found + 1, false);
    return true;
}

void FrmVNTR::CmdList_Click()
{
    if (Vintora().InsertMode)
        return;
    QStringList names;
    for (int i = 0; i < CboAllNonSorted->count(); ++i)
        names.append(CboAllNonSorted->item(i)->text());
    // The list window calls GoToProduct back, so a pick there goes through the same question about
    // edits as a pick in this form.
    FrmPRList list(
        names, Vintora().CurrentProduct, [this](int n) { return GoToProduct(n); }, this);
    ShowModal(list);
}

// ---- print and the note ----

void FrmVNTR::CmdPrint_Click()
{
    MsgBox(NotPrintableText(), vbInformation, kAttentionTitle);
}

void FrmVNTR::SSCommand9_Click()
{
    DoubleBeep();
    MsgBox(ImportantNoteText(), vbCritical, ImportantNoteTitle());
}

// ---- insert ----

void FrmVNTR::setBrowseCommandsEnabled(bool on)
{
    // The list type is spelled out because the pointers are of different classes. CmdSave,
    // SSCmdCancelIns and Cmb11 are left out: they stay usable while a product is being inserted.
    for (QWidget *w :
         std::initializer_list<QWidget *>{CmdFirst, CmdPrev, CmdNext, CmdLast, CmdIns, CmdDel,
                                          CmdPrint, CmdExit, SSCommand9, CmdList, CboNums, CboAll})
        w->setEnabled(on);
}

void FrmVNTR::CmdIns_Click()
{
    VintoraState &v = Vintora();
    if (v.InsertMode || !askAboutUnsavedEdits())
        return;
    if (static_cast<int>(ReadWorkingProducts().size()) >= kMaxProducts) {
        MsgBox(CatalogueFullText(), vbExclamation, kAttentionTitle);
        return;
    }
    // Taken before BeginNewProduct, which overwrites CurrentProduct with the new number. 0 stands
    // for no product shown.
    const int shownBefore = productShown() ? v.CurrentProduct : 0;
    if (!BeginNewProduct())
        return;
    v.ShownBeforeInsert = shownBefore;
    SSCmdCancelIns->show();
    CmdSave->show();
    // In insert mode a category pick only selects.
    m_filling = true;
    // Adding items to an empty combo box selects the first one. The reset to -1 undoes that, so
    // CmdSave_Click can tell that no category has been picked yet.
    Cmb11->clear();
    Cmb11->addItems(NewProductCategories(ReadProducts(ProductsInsertBackupPath())));
    Cmb11->setCurrentIndex(-1);
    m_filling = false;
    v.SuppressListClick = kTrue;
    CboNums->setEnabled(false);
    CboAll->setCurrentIndex(-1);
    v.SuppressListClick = kFalse;
    setBrowseCommandsEnabled(false);
    Txt12->setFocus();
}

bool FrmVNTR::BeginNewProduct()
{
    VintoraState &v = Vintora();
    // With 7 products on file the new one gets number 8. InsertMode and the numbers change only
    // after BeginInsertFiles has succeeded, so after a failure the form goes on browsing.
    const int count = static_cast<int>(ReadWorkingProducts().size());
    // The shown product is not stored: the question before came first.
    const IoStatus s = BeginInsertFiles();
    if (!s) {
        MsgBox(WorkFileFailedText(s.message), vbCritical, kAttentionTitle);
        return false;
    }
    v.InsertMode = kTrue;
    v.ProductCount = count;
    v.CurrentProduct = count + 1;
    ClearProductFields();
    Txt12->setFocus();
    return true;
}

void FrmVNTR::ClearProductFields()
{
    Lblaa->setText(TrimStr(Vintora().CurrentProduct));
    Txt12->clear();
    for (QLineEdit *b : valueBoxes())
        b->clear();
    // Taken after the clearing, so that the kept texts are those of the empty boxes and not of the
    // last product.
    m_shownTexts = shownTexts();
    updateBoxesEditable();
}

void FrmVNTR::CmdSave_Click()
{
    VintoraState &v = Vintora();
    if (!v.InsertMode)
        return;
    if (Cmb11->currentIndex() < 0) {
        MsgBox(SelectCategoryText(), vbCritical, kAttentionTitle);
        Cmb11->setFocus();
        return;
    }
    if (!requiredFieldsPass())
        return;

    ProductRecord rec;
    rec.RecordNumber = static_cast<int16_t>(v.CurrentProduct);
    rec.Category = Cmb11->currentText().trimmed();
    rec.ProdName = Txt12->text().trimmed();
    // An empty optional box is "not given", as for a product edited later.
    for (const ValueField &f : kValueFields) {
        const QString text = (this->*f.box)->text();
        // The table pairs each box with its field. With Txt21 empty FreezingPoint becomes
        // kProductNotGiven; with Txt22 empty the text still goes through CeeDbl, since that field
        // is not optional.
        rec.*f.field = (f.optional && text.isEmpty()) ? kProductNotGiven : ToSingle(CeeDbl(text));
    }
    const SaveOutcome out = SaveNewProductFiles(rec);
    if (!out.work) {
        MsgBox(WorkFileFailedText(out.work.message), vbCritical, kAttentionTitle);
        return; // still in insert mode, nothing changed
    }
    v.CurrentProduct = out.number;

    FillProductLists(); // still in insert mode: the categories too
    const QList<ProductRecord> products = ReadWorkingProducts();
    v.ProductCount = static_cast<int>(products.size());
    v.ShownRec = products.value(out.number - 1);
    v.InsertMode = kFalse;
    CboNums->setEnabled(true);
    CboAll->setEnabled(true);
    ShowProductRecord();
    setBrowseCommandsEnabled(true);
    SSCmdCancelIns->hide();
    CmdSave->hide();
    // Told last, with the form back to browsing: the product is in the working copy, and
    // CmdExit_Click commits that copy again.
    if (!out.commit)
        MsgBox(CommitFailedAtSaveText(out.commit.message), vbCritical, kAttentionTitle);
}

void FrmVNTR::SSCmdCancelIns_Click()
{
    VintoraState &v = Vintora();
    if (!v.InsertMode)
        return;
    // The files go back first. If that fails, insert mode and its two buttons stay, so either can
    // be used again.
    const IoStatus s = CancelInsertFiles();
    if (!s) {
        MsgBox(WorkFileFailedText(s.message), vbCritical, kAttentionTitle);
        return;
    }
    v.InsertMode = kFalse;
    SSCmdCancelIns->hide();
    CmdSave->hide();
    const QList<ProductRecord> products = ReadWorkingProducts();
    v.ProductCount = static_cast<int>(products.size());
    // Back to the product shown before Insert, or the last one when that is
    // gone: the next store must land on a product of the file.
    int back = v.ShownBeforeInsert;
    // The 0 for no product shown before Insert is caught here too. With an empty file back becomes
    // 0 and the form shows no product.
    if (back < 1 || back > v.ProductCount)
        back = v.ProductCount;
    setBrowseCommandsEnabled(true);
    m_filling = true;
    Cmb11->clear();
    Cmb11->addItems(DistinctCategories(products));
    Cmb11->setCurrentIndex(-1);
    m_filling = false;
    if (back >= 1) {
        v.ShownRec = products[back - 1];
        v.CurrentProduct = back;
        ShowProductRecord();
    } else {
        showNoProduct();
    }
}

// ---- delete ----

void FrmVNTR::CmdDel_Click()
{
    if (!Vintora().InsertMode)
        DeleteProductRecord();
}

void FrmVNTR::ConfirmDeleteRecord()
{
    // The answer travels in Common().AbortFlag: -1 for anything but Yes, untouched on Yes. No is
    // the default button, so a plain Enter does not delete.
    Beep();
    const int answer = MsgBox(DeleteQuestionText(Vintora().CurrentProduct),
                              vbCritical | vbYesNo | vbDefaultButton2, DeleteQuestionTitle());
    if (answer != vbYes)
        Common().AbortFlag = -1;
}

void FrmVNTR::DeleteProductRecord()
{
    VintoraState &v = Vintora();
    const int d = v.CurrentProduct;
    if (!QFileInfo::exists(ProductsWorkFilePath()) || !productShown())
        return;
    // The question names the product; its edits on screen go with it.
    ConfirmDeleteRecord();
    // The flag is shared, so it is cleared once read; left at -1 it would cancel the next delete
    // as well, even after a Yes.
    if (Common().AbortFlag == -1) {
        Common().AbortFlag = 0;
        return;
    }
    const DeleteOutcome out = DeleteWorkingProduct(d);
    if (!out.status) {
        MsgBox(WorkFileFailedText(out.status.message), vbCritical, kAttentionTitle);
        return;
    }
    const QList<ProductRecord> products = ReadWorkingProducts();
    v.ProductCount = static_cast<int>(products.size());
    // Without this return the index below would be -1.
    if (v.ProductCount == 0) {
        FillProductLists();
        showNoProduct();
        return;
    }
    // Shows the product that followed the deleted one, or the new last one. Deleting 2 of 5 shows
    // products[1]; deleting 5 of 5 gives min(5, 4) - 1 and shows products[3].
    v.ShownRec = products[std::min(d, v.ProductCount) - 1];
    ShowProductRecord();
    FillProductLists();
}

// ---- exit ----

void FrmVNTR::CmdExit_Click()
{
    if (Vintora().InsertMode || !askAboutUnsavedEdits())
        return;
    // The working copy may be removed only after the commit has succeeded, since a failed commit
    // leaves the edits in that copy alone.
    const CommitOutcome out = CommitWorkingCopy();
    if (!out.status) {
        // The old catalogue stands and the working copy keeps the edits.
        MsgBox(CommitFailedAtExitText(out.status.message), vbCritical, kAttentionTitle);
        return;
    }
    // The catalogue holds the edits; a working copy that stays is told.
    if (const IoStatus removed = RemoveWorkingCopy(); !removed)
        MsgBox(removed.message, vbExclamation, kAttentionTitle);
    // Set before the signal and close(), so whatever they run already finds the form ended.
    m_ended = true;
    emit programEnded();
    close();
}

} // namespace kv
