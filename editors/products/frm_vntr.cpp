// The products editor form: start-up, showing and storing a product, the
// form's keys and its lists.

#include "editors/products/frm_vntr.h"
#include "editors/products/frm_vntr_fields.h"

#include "common/common_state.h"
#include "common/entry_limits.h"
#include "common/number_text.h"
#include "common/paths.h"
#include "common/program_folder.h"
#include "common/start_sweep.h"
#include "common/widgets/form_helpers.h"
#include "common/widgets/sunken_edge.h"
#include "editors/products/product_work_files.h"
#include "editors/products/vintora_messages.h"
#include "editors/products/vintora_state.h"
#include "platform/msgbox.h"
#include "platform/sound.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace kv {

using namespace vntr_form;

namespace {

// The required boxes in the order of the check, with their FieldId.
struct RequiredField
{
    // A pointer to member lets one constant table serve any form instance; it is applied with
    // this->*.
    QLineEdit *FrmVNTR::*box;
    int16_t id;
};

const RequiredField kRequiredFields[] = {
    {&FrmVNTR::Txt12, 12}, {&FrmVNTR::Txt22, 22}, {&FrmVNTR::Txt23, 23},
    {&FrmVNTR::Txt24, 24}, {&FrmVNTR::Txt25, 25},
};

// The sorted name list orders as it always has:
// letter case aside, equal names in the order they came.
QStringList SortedNames(QStringList names)
{
    // The sort has to be stable: products may share a name, and a plain sort could put such names
    // in a different order.
    std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

} // namespace

QList<QLineEdit *> FrmVNTR::valueBoxes() const
{
    // The order of kValueFields carries over to the texts of shownTexts() and has to match the
    // labels in valueWithinLimits().
    QList<QLineEdit *> out;
    for (const ValueField &f : kValueFields)
        out.append(this->*f.box);
    return out;
}

QStringList FrmVNTR::shownTexts() const
{
    // The category has to stay at index 0: hasUnsavedEdits() skips it by starting at 1, and
    // storeShown() overwrites it there.
    QStringList t = {Cmb11->currentText(), Txt12->text()};
    for (QLineEdit *b : valueBoxes())
        t.append(b->text());
    return t;
}

bool FrmVNTR::hasUnsavedEdits(bool ignoreCategory) const
{
    if (!productShown())
        return false;
    const QStringList now = shownTexts();
    // Texts are compared, not numbers, so retyping 5 as 5.0 counts as an edit. A text with no
    // counterpart in m_shownTexts counts as one too.
    for (int i = ignoreCategory ? 1 : 0; i < now.size(); ++i)
        if (i >= m_shownTexts.size() || now[i] != m_shownTexts[i])
            return true;
    return false;
}

bool FrmVNTR::productShown() const
{
    const VintoraState &v = Vintora();
    // During an insert no product counts as shown, so hasUnsavedEdits() is false for a product
    // still being entered. With an empty catalogue CurrentProduct is 0 and fails the range.
    return !v.InsertMode && v.CurrentProduct >= 1 && v.CurrentProduct <= v.ProductCount;
}

// ---- start-up ----

bool FrmVNTR::Form_Load()
{
    VintoraState &v = Vintora();
    QDir::setCurrent(ProgramFolder());
    SetSignsFromLocale(QLocale());
    // Stays raised for the whole start-up, so each return below has to lower it first.
    v.FormLoading = kTrue;
    SSCmdCancelIns->hide();
    CmdSave->hide();

    // What killed programs left goes first, as at every program's start.
    if (const IoStatus swept = SweepProgramFolders(); !SweepText(swept).isEmpty())
        MsgBox(SweepText(swept), vbExclamation, kAttentionTitle);
    // Nobody reads it: a failure changes nothing.
    [[maybe_unused]] const IoStatus noted = WriteFolderNote();

    // An unreadable catalogue or a failed working copy ends the program. A missing catalogue
    // brings only a warning, and start-up goes on with what the working copy holds.
    const WorkingCopyStart start = MakeWorkingCopy();
    if (!start.catalogue) {
        MsgBox(CatalogueUnreadableText(start.catalogue.message), vbCritical, kAttentionTitle);
        v.FormLoading = kFalse;
        return false;
    }
    if (!start.work) {
        MsgBox(WorkFileFailedText(start.work.message), vbCritical, kAttentionTitle);
        v.FormLoading = kFalse;
        return false;
    }
    if (start.catalogueMissing)
        MsgBox(CatalogueMissingText(), vbExclamation, kAttentionTitle);

    // Clearing and filling a combo box moves its current index, which Qt signals like a pick; the
    // flag marks these moves as coming from code.
    m_filling = true;
    const QList<ProductRecord> products = ReadWorkingProducts();
    v.ProductCount = static_cast<int>(products.size());
    CboNums->clear();
    for (int i = 1; i <= v.ProductCount; ++i)
        CboNums->addItem(TrimStr(i));
    CboNums->setCurrentIndex(-1);
    Cmb11->clear();
    Cmb11->addItems(DistinctCategories(products));
    Cmb11->setCurrentIndex(-1);
    QStringList names;
    for (const ProductRecord &p : products)
        names.append(p.ProdName.trimmed());
    CboAll->clear();
    // SortedNames works on its own copy, so names keeps file order for the hidden list below,
    // where row i has to be product i + 1.
    CboAll->addItems(SortedNames(names));
    CboAll->setCurrentIndex(-1);
    CboAllNonSorted->clear();
    CboAllNonSorted->addItems(names);
    m_filling = false;

    if (v.ProductCount > 0) {
        v.ShownRec = products.first();
        v.CurrentProduct = 1;
        ShowProductRecord();
    } else {
        showNoProduct();
    }
    CenterForm(this, false, 0, 0);
    v.FormLoading = kFalse;
    return true;
}

// ---- showing and storing ----

void FrmVNTR::ShowProductRecord()
{
    VintoraState &v = Vintora();
    // While browsing, the number stored in the record sets the position, so it has to agree with
    // the record's place in the file. During an insert the position leads and is written into the
    // new record.
    if (!v.InsertMode)
        v.CurrentProduct = v.ShownRec.RecordNumber;
    else
        v.ShownRec.RecordNumber = static_cast<int16_t>(v.CurrentProduct);
    Lblaa->setText(TrimStr(v.CurrentProduct));
    selectCategory(v.ShownRec.Category.trimmed());
    Txt12->setText(v.ShownRec.ProdName.trimmed());
    for (const ValueField &f : kValueFields) {
        QString text = TrimStr(v.ShownRec.*f.field);
        // An optional value of -10000 means "not given" and shows as an empty box;
        // FormToProductRecord turns the empty box back into kProductNotGiven. A required value of
        // -10000 is shown as it is.
        if (f.optional && text == QLatin1String("-10000"))
            text.clear();
        (this->*f.box)->setText(text);
    }
    selectShownInLists();
    // Taken from the boxes once they are all filled, so formatting done on the way does not make
    // an untouched product look edited.
    m_shownTexts = shownTexts();
    updateBoxesEditable();
}

void FrmVNTR::selectCategory(const QString &category)
{
    const int i = FindText(Cmb11, category);
    if (i >= 0)
        Cmb11->setCurrentIndex(i); // the pick then finds the product already shown
}

void FrmVNTR::selectShownInLists()
{
    VintoraState &v = Vintora();
    v.SuppressListClick = kTrue;
    // Product 1 is index 0. A position past the end of the list becomes -1, and position 0 gives
    // -1 by itself; both select nothing.
    CboNums->setCurrentIndex(v.CurrentProduct - 1 < CboNums->count() ? v.CurrentProduct - 1 : -1);
    // Without NameListPick the product number picks the hidden row, and that row's name is looked
    // up in the sorted list. With it the sorted list keeps its selection, and the hidden list
    // moves to the first row of that name.
    if (!v.NameListPick) {
        const int row = v.CurrentProduct - 1;
        if (row >= 0 && row < CboAllNonSorted->count()) {
            CboAllNonSorted->setCurrentRow(row);
            CboAll->setCurrentIndex(FindText(CboAll, CboAllNonSorted->item(row)->text()));
        }
    } else {
        const QString name = CboAll->currentText();
        for (int i = 0; i < CboAllNonSorted->count(); ++i)
            if (CboAllNonSorted->item(i)->text() == name) {
                CboAllNonSorted->setCurrentRow(i);
                break;
            }
    }
    v.SuppressListClick = kFalse;
}

void FrmVNTR::showNoProduct()
{
    VintoraState &v = Vintora();
    // Has to come before updateBoxesEditable(): position 0 makes productShown() false, which locks
    // the boxes outside insert mode.
    v.CurrentProduct = 0;
    v.ShownRec = ProductRecord{};
    Lblaa->clear();
    m_filling = true;
    Cmb11->setCurrentIndex(-1);
    m_filling = false;
    Txt12->clear();
    for (QLineEdit *b : valueBoxes())
        b->clear();
    m_shownTexts = shownTexts();
    updateBoxesEditable();
    Txt12->setFocus();
}

void FrmVNTR::updateBoxesEditable()
{
    // Without a product shown there is nothing to edit: a new one comes
    // through Insert.
    const VintoraState &v = Vintora();
    const bool editable = v.InsertMode || productShown();
    Txt12->setReadOnly(!editable);
    for (QLineEdit *b : valueBoxes())
        b->setReadOnly(!editable);
}

void FrmVNTR::FormToProductRecord()
{
    VintoraState &v = Vintora();
    // A reference, so the form's values go straight into the shown record and fields without a box
    // survive.
    ProductRecord &r = v.ShownRec;
    r.RecordNumber = static_cast<int16_t>(v.CurrentProduct);
    r.Category = Cmb11->currentText().trimmed();
    r.ProdName = Txt12->text().left(kProductNameWidth);
    for (const ValueField &f : kValueFields) {
        const QString text = (this->*f.box)->text();
        // Only a truly empty optional box means "not given"; any other text is converted as a
        // double and narrowed to single.
        r.*f.field = (f.optional && text.isEmpty()) ? kProductNotGiven : ToSingle(CeeDbl(text));
    }
    // Erasure to CoolingTime keep what the record held.
}

void FrmVNTR::CheckRequiredFields()
{
    // A box of blanks only is as empty as an empty one: it would store 0.
    for (const RequiredField &f : kRequiredFields)
        if ((this->*f.box)->text().trimmed().isEmpty()) {
            Common().AbortFlag = -1;
            Vintora().FieldId = f.id;
        }
}

void FrmVNTR::MissingFieldMessage()
{
    MsgBox(MissingFieldText(Vintora().FieldId), vbExclamation, QString());
}

bool FrmVNTR::requiredFieldsPass()
{
    // CheckRequiredFields only ever raises the flag, so it has to be cleared beforehand. Limits
    // are checked only once no required box is empty.
    Common().AbortFlag = 0;
    CheckRequiredFields();
    // What is stored is also what a product can have.
    if (Common().AbortFlag != -1)
        return valuesWithinLimits();
    MissingFieldMessage();
    for (const RequiredField &f : kRequiredFields)
        if (f.id == Vintora().FieldId)
            (this->*f.box)->setFocus();
    Common().AbortFlag = 0;
    return false;
}

bool FrmVNTR::valueWithinLimits(QLineEdit *box)
{
    // Must follow the order of kValueFields and hold a label for each entry, since both are walked
    // with one index.
    const QLabel *const labels[] = {Lbl21, Lbl22, Lbl23, Lbl24, Lbl25, Lbl31,
                                    Lbl32, Lbl33, Lbl41, Lbl42, Lbl43};
    int i = 0;
    for (const ValueField &f : kValueFields) {
        // The index moves on before the continue, so skipped fields use up their label as well.
        const QLabel *label = labels[i++];
        if (this->*f.box != box)
            continue;
        const QString text = box->text();
        if (f.optional && (text.isEmpty() || CeeDbl(text) == double(kProductNotGiven)))
            return true;
        // The box's words: its caption without the colon.
        QString words = label->text().trimmed();
        if (words.endsWith(QLatin1Char(':')))
            words.chop(1);
        const QString message = OutsideLimitsText(words, TypedNumber(text), f.limits);
        if (message.isEmpty())
            return true;
        // Giving the focus back takes it from the control just entered. If that is a value box,
        // its FocusOut would otherwise queue a check of a box the user never worked in.
        m_refocusing = true;
        MsgBox(message, vbOKOnly | vbExclamation, QString());
        box->setFocus(Qt::OtherFocusReason);
        m_refocusing = false;
        return false;
    }
    return true;
}

bool FrmVNTR::valuesWithinLimits()
{
    // A check already queued by eventFilter() finds m_leaving changed and does nothing, so one
    // wrong value does not bring two messages.
    m_leaving = nullptr; // every box is checked now, the one left too
    for (QLineEdit *box : valueBoxes())
        if (!valueWithinLimits(box))
            return false;
    return true;
}

IoStatus FrmVNTR::StoreCurrentRecord()
{
    return storeShown(nullptr);
}

IoStatus FrmVNTR::storeShown(const QString *keptCategory)
{
    VintoraState &v = Vintora();
    FormToProductRecord();
    // A caller can keep a category other than the one on screen; it replaces what
    // FormToProductRecord has just read from the box.
    if (keptCategory)
        v.ShownRec.Category = keptCategory->trimmed();
    IoStatus s = StoreWorkingProduct(v.CurrentProduct, v.ShownRec);
    // Read back from the file even after a failed write, so the count follows what the working
    // copy really holds.
    v.ProductCount = static_cast<int>(ReadWorkingProducts().size());
    if (!s) {
        MsgBox(WorkFileFailedText(s.message), vbCritical, kAttentionTitle);
        return s;
    }
    // Renewed only after a successful write; after a failure the edits still count as unsaved.
    // With a kept category, index 0 records what was stored, so a different one on screen still
    // shows as an edit.
    m_shownTexts = shownTexts();
    if (keptCategory && !m_shownTexts.isEmpty())
        m_shownTexts[0] = *keptCategory;
    return {};
}

bool FrmVNTR::askAboutUnsavedEdits(const QString *keptCategory)
{
    if (!hasUnsavedEdits(keptCategory != nullptr))
        return true;
    const int answer = MsgBox(UnsavedEditsText(Vintora().CurrentProduct),
                              vbYesNoCancel | vbExclamation, kAttentionTitle);
    // True tells the caller to go on: No does so without storing, while Cancel stops the command
    // with the edits left on screen.
    if (answer == vbNo)
        return true;
    if (answer != vbYes)
        return false;
    // The checks come first so that refused values are not written; a failed check or write stops
    // the command just as Cancel does.
    return requiredFieldsPass() && storeShown(keptCategory);
}

// ---- keys and small messages ----

bool FrmVNTR::formKey(QKeyEvent *e)
{
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    std::function<void()> run;
    switch (e->key()) {
    case Qt::Key_PageUp:
        run = [this] { CmdPrev_Click(); };
        break;
    case Qt::Key_PageDown:
        run = [this] { CmdNext_Click(); };
        break;
    case Qt::Key_Home:
        if (!ctrl)
            return false; // Home alone belongs to the control
        run = [this] { CmdFirst_Click(); };
        break;
    case Qt::Key_End:
        if (!ctrl)
            return false;
        run = [this] { CmdLast_Click(); };
        break;
    case Qt::Key_F12:
        run = [this] { CmdList_Click(); };
        break;
    case Qt::Key_F1:
        run = [this] { MessagesForm(1); };
        break;
    default:
        return false;
    }
    // During an insert the form's keys do nothing but are still reported as handled, so they do
    // not reach the control with the focus either.
    if (!Vintora().InsertMode)
        run();
    return true;
}

bool FrmVNTR::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *w = qobject_cast<QWidget *>(watched);
        // Keys of a dropped-down list stay with it.
        if (w && w->window() == this && formKey(static_cast<QKeyEvent *>(event)))
            return true;
    }
    if (event->type() == QEvent::FocusOut && !m_refocusing) {
        // A value box left for another control of the form (not for a popup
        // or another window) is checked once the focus has settled, unless
        // a command checks every box first.
        const Qt::FocusReason r = static_cast<QFocusEvent *>(event)->reason();
        auto *box = qobject_cast<QLineEdit *>(watched);
        if (box && valueBoxes().contains(box) && r != Qt::PopupFocusReason &&
            r != Qt::ActiveWindowFocusReason && !box->isReadOnly()) {
            m_leaving = box;
            QTimer::singleShot(0, this, [this, box] {
                // Runs after the pending events. By then a command may have cleared m_leaving or
                // another box may have been left, and this check is dropped. The timer is tied to
                // the form, so it does not fire once the form is gone.
                if (m_leaving != box || !isVisible())
                    return;
                m_leaving = nullptr;
                valueWithinLimits(box);
            });
        }
    }
    // Focus events are only watched here and still reach their box.
    return QWidget::eventFilter(watched, event);
}

void FrmVNTR::keyPressEvent(QKeyEvent *e)
{
    if (!formKey(e))
        QWidget::keyPressEvent(e);
}

void FrmVNTR::MessagesForm(int kind)
{
    // The beep sounds for any kind, but only kind 1 has a message.
    DoubleBeep();
    if (kind == 1)
        MsgBox(KeyboardHelpText(), vbInformation, KeyboardHelpTitle());
}

void FrmVNTR::FillProductLists()
{
    VintoraState &v = Vintora();
    m_filling = true;
    const QList<ProductRecord> products = ReadWorkingProducts();
    v.ProductCount = static_cast<int>(products.size());
    // Outside an insert the category box is left alone: refilling it would blank the category of
    // the shown product, which would then count as an unsaved edit.
    if (v.InsertMode) {
        Cmb11->clear();
        Cmb11->addItems(DistinctCategories(products));
        Cmb11->setCurrentIndex(-1);
    }
    QStringList names;
    for (const ProductRecord &p : products)
        names.append(p.ProdName.trimmed());
    CboAll->clear();
    CboAll->addItems(SortedNames(names));
    CboAll->setCurrentIndex(-1);
    CboAllNonSorted->clear();
    CboAllNonSorted->addItems(names);
    Txt12->setFocus();
    CboNums->clear();
    for (int i = 1; i <= v.ProductCount; ++i)
        CboNums->addItem(TrimStr(i));
    // The number and name boxes are left without a selection; selectShownInLists() sets them again
    // when a product is shown.
    CboNums->setCurrentIndex(-1);
    m_filling = false;
}

void FrmVNTR::closeEvent(QCloseEvent *e)
{
    // The title-bar close ends the program with nothing stored or committed:
    // the documented way to drop every change since the last commit.
    e->accept();
}

void FrmVNTR::paintEvent(QPaintEvent *e)
{
    QWidget::paintEvent(e);
    DrawSunkenEdge(this);
}

} // namespace kv
