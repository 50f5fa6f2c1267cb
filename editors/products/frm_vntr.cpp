#include "editors/products/frm_vntr.h"

#include "common/common_state.h"
#include "common/number_text.h"
#include "common/paths.h"
#include "common/program_folder.h"
#include "common/widgets/form_helpers.h"
#include "common/widgets/sunken_edge.h"
#include "editors/products/frm_pr_list.h"
#include "editors/products/product_entry_keys.h"
#include "editors/products/product_work_files.h"
#include "editors/products/vintora_messages.h"
#include "editors/products/vintora_state.h"
#include "platform/modal.h"
#include "platform/msgbox.h"
#include "platform/sound.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>

namespace kv {

namespace {

constexpr int16_t kTrue = -1;
constexpr int16_t kFalse = 0;

// A value box and the field it holds.
struct ValueField
{
    QLineEdit *FrmVNTR::*box;
    float ProductRecord::*field;
    bool optional; // may be not given: -10000, shown as an empty box
};

const ValueField kValueFields[] = {
    {&FrmVNTR::Txt21, &ProductRecord::FreezingPoint, true},
    {&FrmVNTR::Txt22, &ProductRecord::SHrespiration, false},
    {&FrmVNTR::Txt23, &ProductRecord::SHaboveFP, false},
    {&FrmVNTR::Txt24, &ProductRecord::SHbelowFP, false},
    {&FrmVNTR::Txt25, &ProductRecord::LatentHeat, false},
    {&FrmVNTR::Txt31, &ProductRecord::FREStorageTemp, true},
    {&FrmVNTR::Txt32, &ProductRecord::FREStorageRH, true},
    {&FrmVNTR::Txt33, &ProductRecord::FREStorageLife, true},
    {&FrmVNTR::Txt41, &ProductRecord::FROStorageTemp, true},
    {&FrmVNTR::Txt42, &ProductRecord::FROStorageRH, true},
    {&FrmVNTR::Txt43, &ProductRecord::FROStorageLife, true},
};

// The required boxes in the order of the check, with their FieldId.
struct RequiredField
{
    QLineEdit *FrmVNTR::*box;
    int16_t id;
};

const RequiredField kRequiredFields[] = {
    {&FrmVNTR::Txt12, 12}, {&FrmVNTR::Txt22, 22}, {&FrmVNTR::Txt23, 23},
    {&FrmVNTR::Txt24, 24}, {&FrmVNTR::Txt25, 25},
};

// A typed value as a Single; what does not fit one is not a value.
float ToSingle(double v)
{
    const auto f = static_cast<float>(v);
    return std::isfinite(f) ? f : 0.0f;
}

template <class W> W *Named(W *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

QLabel *Caption(QWidget *parent, const char *name, const QString &text)
{
    auto *l = Named(new QLabel(text, parent), name);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setFrameShape(QFrame::NoFrame);
    return l;
}

QPushButton *PictureButton(QWidget *parent, const char *name, QStyle::StandardPixmap icon,
                           const QString &caption, const QString &tip)
{
    auto *b = Named(new QPushButton(parent->style()->standardIcon(icon), caption, parent), name);
    b->setToolTip(tip);
    b->setAutoDefault(false);
    return b;
}

// The sorted name list orders as it always has:
// letter case aside, equal names in the order they came.
QStringList SortedNames(QStringList names)
{
    std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

int FindText(const QComboBox *c, const QString &text)
{
    for (int i = 0; i < c->count(); ++i)
        if (c->itemText(i) == text)
            return i;
    return -1;
}

} // namespace

FrmVNTR::FrmVNTR(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmVNTR"));
    setWindowTitle(QStringLiteral("COLD STORES / FREEZERS LOAD CALCULATIONS - PRODUCTS LIBRARY"));
    // Fixed border, no maximise button.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    buildControls();
    wireHandlers();
    // The window sees every key before its controls.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
}

void FrmVNTR::buildControls()
{
    LblBanner = Named(new QLabel(QStringLiteral("LIBRARY OF PRODUCTS' CHARACTERISTICS"), this),
                      "LblBanner");
    QFont big = LblBanner->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    LblBanner->setFont(big);
    LblBanner->setAlignment(Qt::AlignCenter);
    LblBanner->setFrameShape(QFrame::Panel);
    LblBanner->setFrameShadow(QFrame::Sunken);
    LblBanner->setMargin(6);

    LblProductNo = Caption(this, "LblProductNo", QStringLiteral("Product No : "));
    Lblaa = Named(new QLabel(this), "Lblaa");
    QFont bold = Lblaa->font();
    bold.setBold(true);
    Lblaa->setFont(bold);
    Lblaa->setMinimumWidth(60);

    Lbl11 = Caption(this, "Lbl11", QStringLiteral("Product's Category : "));
    Cmb11 = Named(new QComboBox(this), "Cmb11");
    Cmb11->setMinimumContentsLength(20);
    Cmb11->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    Lbl12 = Caption(this, "Lbl12", QStringLiteral("Name of Product : "));
    Txt12 = Named(new QLineEdit(this), "Txt12");

    auto box = [this](const char *name) {
        auto *b = Named(new QLineEdit(this), name);
        b->setFixedWidth(84);
        b->setAlignment(Qt::AlignRight);
        return b;
    };
    Lbl21 = Caption(this, "Lbl21", QStringLiteral("Freezing Point, [°C]  : "));
    Txt21 = box("Txt21");
    Lbl22 =
        Caption(this, "Lbl22", QStringLiteral("Specific Heat of Respiration, [Kcal/Kg.24h] : "));
    Txt22 = box("Txt22");
    Lbl23 = Caption(this, "Lbl23", QStringLiteral("Specific Heat Above F.P., [Kcal/Kg.grad] : "));
    Txt23 = box("Txt23");
    Lbl24 = Caption(this, "Lbl24", QStringLiteral("Specific Heat Belowr F.P., [Kcal/Kg.grad] : "));
    Txt24 = box("Txt24");
    Lbl25 = Caption(this, "Lbl25", QStringLiteral("Latent Heat at Freezing, [Kcal/Kg] : "));
    Txt25 = box("Txt25");
    Lbl31 = Caption(this, "Lbl31", QStringLiteral("Storing Temperature of Fresh Product, [°C] : "));
    Txt31 = box("Txt31");
    Lbl32 =
        Caption(this, "Lbl32", QStringLiteral("Storing Relative Humidity of Fresh Product, % :"));
    Txt32 = box("Txt32");
    Lbl33 = Caption(this, "Lbl33", QStringLiteral("Storing Time of Fresh Product, [Weeks] : "));
    Txt33 = box("Txt33");
    Lbl41 =
        Caption(this, "Lbl41", QStringLiteral("Storing Temperature of Frozen Product, [°C] : "));
    Txt41 = box("Txt41");
    Lbl42 =
        Caption(this, "Lbl42", QStringLiteral("Storing Relative Humidity of Frozen Product, % : "));
    Txt42 = box("Txt42");
    Lbl43 = Caption(this, "Lbl43", QStringLiteral("Storing Time of Frozen Product, [Weeks] : "));
    Txt43 = box("Txt43");

    LblNums = Named(new QLabel(QStringLiteral("GoTo Product's No ..."), this), "LblNums");
    CboNums = Named(new QComboBox(this), "CboNums");
    CboNums->setMinimumContentsLength(6);
    LblAllSorted =
        Named(new QLabel(QStringLiteral("Products List Ascending (A-Z)"), this), "LblAllSorted");
    LblAllGoTo = Named(new QLabel(QStringLiteral("GoTo Product No  ..."), this), "LblAllGoTo");
    CboAll = Named(new QComboBox(this), "CboAll");
    CboAll->setMinimumContentsLength(24);
    CboAll->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    CboAllNonSorted = Named(new QListWidget(this), "CboAllNonSorted");
    CboAllNonSorted->hide();

    CmdFirst = PictureButton(this, "CmdFirst", QStyle::SP_MediaSkipBackward,
                             QStringLiteral("First"), QStringLiteral("First Record (Ctrl+Home)"));
    CmdPrev = PictureButton(this, "CmdPrev", QStyle::SP_ArrowLeft, QStringLiteral("Previous"),
                            QStringLiteral("Previous Record (PgUp)"));
    CmdNext = PictureButton(this, "CmdNext", QStyle::SP_ArrowRight, QStringLiteral("Next"),
                            QStringLiteral("Next Record (PgDn)"));
    CmdLast = PictureButton(this, "CmdLast", QStyle::SP_MediaSkipForward, QStringLiteral("Last"),
                            QStringLiteral("Last Record (Ctrl+End)"));
    CmdIns = PictureButton(this, "CmdIns", QStyle::SP_FileIcon, QStringLiteral("Insert Record"),
                           QStringLiteral("Insert Record"));
    CmdDel = PictureButton(this, "CmdDel", QStyle::SP_TrashIcon, QStringLiteral("Delete Record"),
                           QStringLiteral("Delete Record"));
    CmdPrint = PictureButton(this, "CmdPrint", QStyle::SP_FileDialogDetailedView,
                             QStringLiteral("Print"), QStringLiteral("Print"));
    CmdExit = PictureButton(this, "CmdExit", QStyle::SP_DialogCloseButton, QStringLiteral("Exit"),
                            QStringLiteral("Store the Changes in the Library and Exit"));
    CmdList = Named(
        new QPushButton(QStringLiteral("Product List with the Series of Entering Records"), this),
        "CmdList");
    CmdList->setAutoDefault(false);
    SSCommand9 = Named(new QPushButton(QStringLiteral("Note"), this), "SSCommand9");
    SSCommand9->setAutoDefault(false);
    SSCmdCancelIns =
        Named(new QPushButton(QStringLiteral("Cancel Insertion"), this), "SSCmdCancelIns");
    SSCmdCancelIns->setAutoDefault(false);
    CmdSave = PictureButton(this, "CmdSave", QStyle::SP_DialogSaveButton, QStringLiteral("Save"),
                            QStringLiteral(" ENTER in PRODUCTS' LIBRARY"));

    // Typing rules and focus marks.
    InstallNameKeys(Txt12);
    const QList<QLineEdit *> values = valueBoxes();
    const QList<QLabel *> valueLabels = {Lbl21, Lbl22, Lbl23, Lbl24, Lbl25, Lbl31,
                                         Lbl32, Lbl33, Lbl41, Lbl42, Lbl43};
    for (int i = 0; i < values.size(); ++i) {
        QLineEdit *b = values[i];
        InstallValueKeys(b, b == Txt21 || b == Txt31 || b == Txt41);
        InstallFocusMark(b, valueLabels[i]);
    }
    InstallFocusMark(Txt12, Lbl12);
    InstallFocusMark(Cmb11, Lbl11);

    // Layout: number, category and name across the top; the values on the
    // left, finding and commands on the right.
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(5);
    grid->setColumnMinimumWidth(2, 8);
    int row = 0;
    grid->addWidget(LblProductNo, row, 0);
    grid->addWidget(Lblaa, row++, 1, 1, 3);
    grid->addWidget(Lbl11, row, 0);
    grid->addWidget(Cmb11, row++, 1, 1, 3, Qt::AlignLeft);
    grid->addWidget(Lbl12, row, 0);
    grid->addWidget(Txt12, row++, 1, 1, 3);
    grid->setRowMinimumHeight(row++, 8);
    const int firstValueRow = row;
    auto addValue = [&](QLabel *l, QLineEdit *b) {
        grid->addWidget(l, row, 0);
        grid->addWidget(b, row++, 1, Qt::AlignLeft);
    };
    addValue(Lbl21, Txt21);
    addValue(Lbl22, Txt22);
    addValue(Lbl23, Txt23);
    addValue(Lbl24, Txt24);
    addValue(Lbl25, Txt25);
    grid->setRowMinimumHeight(row++, 8);
    addValue(Lbl31, Txt31);
    addValue(Lbl32, Txt32);
    addValue(Lbl33, Txt33);
    grid->setRowMinimumHeight(row++, 8);
    addValue(Lbl41, Txt41);
    addValue(Lbl42, Txt42);
    addValue(Lbl43, Txt43);

    auto *finding = new QVBoxLayout;
    finding->setSpacing(4);
    auto *numbers = new QHBoxLayout;
    numbers->addWidget(LblNums);
    numbers->addWidget(CboNums);
    numbers->addStretch();
    finding->addLayout(numbers);
    finding->addSpacing(6);
    finding->addWidget(LblAllSorted);
    finding->addWidget(LblAllGoTo);
    finding->addWidget(CboAll);
    finding->addSpacing(10);
    auto *moves = new QGridLayout;
    moves->setSpacing(4);
    moves->addWidget(CmdFirst, 0, 0);
    moves->addWidget(CmdPrev, 0, 1);
    moves->addWidget(CmdNext, 0, 2);
    moves->addWidget(CmdLast, 0, 3);
    moves->addWidget(CmdIns, 1, 0, 1, 2);
    moves->addWidget(CmdDel, 1, 2, 1, 2);
    moves->addWidget(CmdPrint, 2, 0, 1, 2);
    moves->addWidget(CmdExit, 2, 2, 1, 2);
    finding->addLayout(moves);
    finding->addSpacing(6);
    finding->addWidget(CmdList);
    finding->addWidget(SSCommand9);
    finding->addStretch(1);
    auto *insert = new QHBoxLayout;
    insert->addWidget(SSCmdCancelIns);
    insert->addWidget(CmdSave);
    finding->addLayout(insert);
    grid->addLayout(finding, firstValueRow, 3, row - firstValueRow, 1);
    grid->setColumnStretch(3, 1);

    auto *top = new QVBoxLayout(this);
    top->setContentsMargins(10, 10, 10, 10);
    top->setSpacing(8);
    top->addWidget(LblBanner);
    top->addLayout(grid);

    // The hidden insert buttons keep their room, so the window keeps its size.
    for (QWidget *w : {static_cast<QWidget *>(SSCmdCancelIns), static_cast<QWidget *>(CmdSave)}) {
        QSizePolicy p = w->sizePolicy();
        p.setRetainSizeWhenHidden(true);
        w->setSizePolicy(p);
        w->hide();
    }
    setFixedSize(sizeHint());
}

void FrmVNTR::wireHandlers()
{
    connect(CmdFirst, &QPushButton::clicked, this, [this] { CmdFirst_Click(); });
    connect(CmdPrev, &QPushButton::clicked, this, [this] { CmdPrev_Click(); });
    connect(CmdNext, &QPushButton::clicked, this, [this] { CmdNext_Click(); });
    connect(CmdLast, &QPushButton::clicked, this, [this] { CmdLast_Click(); });
    connect(CmdIns, &QPushButton::clicked, this, [this] { CmdIns_Click(); });
    connect(CmdSave, &QPushButton::clicked, this, [this] { CmdSave_Click(); });
    connect(SSCmdCancelIns, &QPushButton::clicked, this, [this] { SSCmdCancelIns_Click(); });
    connect(CmdDel, &QPushButton::clicked, this, [this] { CmdDel_Click(); });
    connect(CmdExit, &QPushButton::clicked, this, [this] { CmdExit_Click(); });
    connect(CmdPrint, &QPushButton::clicked, this, [this] { CmdPrint_Click(); });
    connect(CmdList, &QPushButton::clicked, this, [this] { CmdList_Click(); });
    connect(SSCommand9, &QPushButton::clicked, this, [this] { SSCommand9_Click(); });
    connect(CboNums, &QComboBox::currentIndexChanged, this, [this](int i) { CboNums_Click(i); });
    connect(CboAll, &QComboBox::currentIndexChanged, this, [this](int i) { CboAll_Click(i); });
    connect(Cmb11, &QComboBox::currentIndexChanged, this, [this](int i) { Cmb11_Click(i); });
}

QList<QLineEdit *> FrmVNTR::valueBoxes() const
{
    QList<QLineEdit *> out;
    for (const ValueField &f : kValueFields)
        out.append(this->*f.box);
    return out;
}

QStringList FrmVNTR::shownTexts() const
{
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
    for (int i = ignoreCategory ? 1 : 0; i < now.size(); ++i)
        if (i >= m_shownTexts.size() || now[i] != m_shownTexts[i])
            return true;
    return false;
}

bool FrmVNTR::productShown() const
{
    const VintoraState &v = Vintora();
    return !v.InsertMode && v.CurrentProduct >= 1 && v.CurrentProduct <= v.ProductCount;
}

// ---- start-up ----

bool FrmVNTR::Form_Load()
{
    VintoraState &v = Vintora();
    QDir::setCurrent(ProgramFolder());
    SetSignsFromLocale(QLocale());
    v.FormLoading = kTrue;
    SSCmdCancelIns->hide();
    CmdSave->hide();

    WriteFolderNote(); // nobody reads it: a failure changes nothing

    Delay(0.1f);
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
    if (!v.InsertMode)
        v.CurrentProduct = v.ShownRec.RecordNumber;
    else
        v.ShownRec.RecordNumber = static_cast<int16_t>(v.CurrentProduct);
    Lblaa->setText(TrimStr(v.CurrentProduct));
    selectCategory(v.ShownRec.Category.trimmed());
    Txt12->setText(v.ShownRec.ProdName.trimmed());
    for (const ValueField &f : kValueFields) {
        QString text = TrimStr(v.ShownRec.*f.field);
        if (f.optional && text == QLatin1String("-10000"))
            text.clear();
        (this->*f.box)->setText(text);
    }
    selectShownInLists();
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
    CboNums->setCurrentIndex(v.CurrentProduct - 1 < CboNums->count() ? v.CurrentProduct - 1 : -1);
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
    ProductRecord &r = v.ShownRec;
    r.RecordNumber = static_cast<int16_t>(v.CurrentProduct);
    r.Category = Cmb11->currentText().trimmed();
    r.ProdName = Txt12->text().left(kProductNameWidth);
    for (const ValueField &f : kValueFields) {
        const QString text = (this->*f.box)->text();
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
    Common().AbortFlag = 0;
    CheckRequiredFields();
    if (Common().AbortFlag != -1)
        return true;
    MissingFieldMessage();
    for (const RequiredField &f : kRequiredFields)
        if (f.id == Vintora().FieldId)
            (this->*f.box)->setFocus();
    Common().AbortFlag = 0;
    return false;
}

bool FrmVNTR::StoreCurrentRecord()
{
    return storeShown(nullptr);
}

bool FrmVNTR::storeShown(const QString *keptCategory)
{
    VintoraState &v = Vintora();
    FormToProductRecord();
    if (keptCategory)
        v.ShownRec.Category = keptCategory->trimmed();
    const IoStatus s = StoreWorkingProduct(v.CurrentProduct, v.ShownRec);
    v.ProductCount = static_cast<int>(ReadWorkingProducts().size());
    if (!s) {
        MsgBox(WorkFileFailedText(s.message), vbCritical, kAttentionTitle);
        return false;
    }
    m_shownTexts = shownTexts();
    if (keptCategory && !m_shownTexts.isEmpty())
        m_shownTexts[0] = *keptCategory;
    return true;
}

bool FrmVNTR::askAboutUnsavedEdits(const QString *keptCategory)
{
    if (!hasUnsavedEdits(keptCategory != nullptr))
        return true;
    const int answer = MsgBox(UnsavedEditsText(Vintora().CurrentProduct),
                              vbYesNoCancel | vbExclamation, kAttentionTitle);
    if (answer == vbNo)
        return true;
    if (answer != vbYes)
        return false;
    return requiredFieldsPass() && storeShown(keptCategory);
}

// ---- moves ----

void FrmVNTR::moveTo(int target, bool needsTarget)
{
    VintoraState &v = Vintora();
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
    VintoraState &v = Vintora();
    v.ShownRec = v.LookupRec;
    v.CurrentProduct = position;
    v.NameListPick = byName ? kTrue : kFalse;
    ShowProductRecord();
    v.NameListPick = kFalse;
}

void FrmVNTR::CboNums_Click(int index)
{
    VintoraState &v = Vintora();
    if (v.SuppressListClick || m_filling || v.InsertMode || index < 0)
        return;
    const int n = static_cast<int>(CeeDbl(CboNums->itemText(index)));
    const QList<ProductRecord> products = ReadWorkingProducts();
    v.ProductCount = static_cast<int>(products.size());
    int found = -1;
    for (int k = 0; k < products.size(); ++k)
        if (products[k].RecordNumber == n) {
            found = k;
            break;
        }
    if (found < 0 || !askAboutUnsavedEdits()) {
        selectShownInLists(); // the list goes back to the product shown
        return;
    }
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
    if (v.FormLoading || v.InsertMode || m_filling || index < 0)
        return;
    const QString chosen = Cmb11->itemText(index).trimmed();
    QList<ProductRecord> products = ReadWorkingProducts();
    v.ProductCount = static_cast<int>(products.size());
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

bool FrmVNTR::GoToProduct(int n)
{
    VintoraState &v = Vintora();
    const QList<ProductRecord> products = ReadWorkingProducts();
    v.ProductCount = static_cast<int>(products.size());
    int found = -1;
    for (int k = 0; k < products.size(); ++k)
        if (products[k].RecordNumber == n) {
            found = k;
            break;
        }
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
    FrmPRList list(
        names, Vintora().CurrentProduct, [this](int n) { return GoToProduct(n); }, this);
    ShowModal(list);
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
    return QWidget::eventFilter(watched, event);
}

void FrmVNTR::keyPressEvent(QKeyEvent *e)
{
    if (!formKey(e))
        QWidget::keyPressEvent(e);
}

void FrmVNTR::MessagesForm(int kind)
{
    DoubleBeep();
    if (kind == 1)
        MsgBox(KeyboardHelpText(), vbInformation, KeyboardHelpTitle());
}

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
    const int shownBefore = productShown() ? v.CurrentProduct : 0;
    if (!BeginNewProduct())
        return;
    v.ShownBeforeInsert = shownBefore;
    SSCmdCancelIns->show();
    CmdSave->show();
    // In insert mode a category pick only selects.
    m_filling = true;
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
        rec.*f.field = (f.optional && text.isEmpty()) ? kProductNotGiven : ToSingle(CeeDbl(text));
    }
    Delay(0.1f);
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
    if (!out.commit)
        MsgBox(CommitFailedAtSaveText(out.commit.message), vbCritical, kAttentionTitle);
}

void FrmVNTR::SSCmdCancelIns_Click()
{
    VintoraState &v = Vintora();
    if (!v.InsertMode)
        return;
    Delay(0.1f);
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
    if (v.ProductCount == 0) {
        FillProductLists();
        showNoProduct();
        return;
    }
    v.ShownRec = products[std::min(d, v.ProductCount) - 1];
    ShowProductRecord();
    FillProductLists();
}

void FrmVNTR::FillProductLists()
{
    VintoraState &v = Vintora();
    m_filling = true;
    const QList<ProductRecord> products = ReadWorkingProducts();
    v.ProductCount = static_cast<int>(products.size());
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
    CboNums->setCurrentIndex(-1);
    m_filling = false;
}

// ---- exit ----

void FrmVNTR::CmdExit_Click()
{
    if (Vintora().InsertMode || !askAboutUnsavedEdits())
        return;
    Delay(0.1f);
    const CommitOutcome out = CommitWorkingCopy();
    if (!out.status) {
        // The old catalogue stands and the working copy keeps the edits.
        MsgBox(CommitFailedAtExitText(out.status.message), vbCritical, kAttentionTitle);
        return;
    }
    RemoveWorkingCopy();
    m_ended = true;
    emit programEnded();
    close();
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
