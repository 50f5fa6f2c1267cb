// Building the products editor form: its controls, captions and layout, and
// the wiring of its commands.

#include "editors/products/frm_vntr.h"

#include "common/widgets/form_helpers.h"
#include "editors/products/product_entry_keys.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace kv {

namespace {

QLabel *Caption(QWidget *parent, const char *name, const QString &text)
{
    auto *l = named(new QLabel(text, parent), name);
    // Starts without a frame because the focus mark uses it: FocusMark draws a box round the label
    // while its control has the focus and takes it off again.
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setFrameShape(QFrame::NoFrame);
    return l;
}

QPushButton *PictureButton(QWidget *parent, const char *name, QStyle::StandardPixmap icon,
                           const QString &caption, const QString &tip)
{
    auto *b = named(new QPushButton(parent->style()->standardIcon(icon), caption, parent), name);
    b->setToolTip(tip);
    // With auto-default off, the button is not picked as the default one for Enter in a dialog.
    b->setAutoDefault(false);
    return b;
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
    // The order is needed: wireHandlers connects controls that buildControls creates, and
    // findChildren finds only widgets that exist by then. Qt calls the filter installed last
    // first, so the form's filter runs ahead of the key and focus filters that buildControls puts
    // on the boxes.
    buildControls();
    wireHandlers();
    // The window sees every key before its controls.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
}

// Creates the widgets, then sets the typing rules, the layout and the fixed size. The later steps
// use the pointers set by the first, so a new control has to be created before valueBoxes() or the
// layout names it.
void FrmVNTR::buildControls()
{
    LblBanner = named(new QLabel(QStringLiteral("LIBRARY OF PRODUCTS' CHARACTERISTICS"), this),
                      "LblBanner");
    QFont big = LblBanner->font();
    big.setBold(true);
    // Relative to the font in use: 10 points become 13.
    big.setPointSizeF(big.pointSizeF() * 1.3);
    LblBanner->setFont(big);
    LblBanner->setAlignment(Qt::AlignCenter);
    LblBanner->setFrameShape(QFrame::Panel);
    LblBanner->setFrameShadow(QFrame::Sunken);
    LblBanner->setMargin(6);

    LblProductNo = Caption(this, "LblProductNo", QStringLiteral("Product No : "));
    Lblaa = named(new QLabel(this), "Lblaa");
    QFont bold = Lblaa->font();
    bold.setBold(true);
    Lblaa->setFont(bold);
    Lblaa->setMinimumWidth(60);

    Lbl11 = Caption(this, "Lbl11", QStringLiteral("Product's Category : "));
    Cmb11 = named(new QComboBox(this), "Cmb11");
    Cmb11->setMinimumContentsLength(20);
    // The width follows from the 20 characters set above and not from the items, so a long
    // category cannot widen the box. CboAll is treated the same way.
    Cmb11->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    Lbl12 = Caption(this, "Lbl12", QStringLiteral("Name of Product : "));
    Txt12 = named(new QLineEdit(this), "Txt12");

    // Makes one value box. The shared width and right alignment let the numbers stand in one
    // column.
    auto box = [this](const char *name) {
        auto *b = named(new QLineEdit(this), name);
        b->setFixedWidth(84);
        b->setAlignment(Qt::AlignRight);
        return b;
    };
    // The first digit in the names of the value boxes is their block: 2 for the product's heat
    // data, 3 for fresh storage, 4 for frozen storage. The layout leaves a gap between the blocks.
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

    LblNums = named(new QLabel(QStringLiteral("GoTo Product's No ..."), this), "LblNums");
    CboNums = named(new QComboBox(this), "CboNums");
    CboNums->setMinimumContentsLength(6);
    LblAllSorted =
        named(new QLabel(QStringLiteral("Products List Ascending (A-Z)"), this), "LblAllSorted");
    LblAllGoTo = named(new QLabel(QStringLiteral("GoTo Product No  ..."), this), "LblAllGoTo");
    CboAll = named(new QComboBox(this), "CboAll");
    CboAll->setMinimumContentsLength(24);
    CboAll->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Kept hidden and out of the layout: it only holds the names that CmdList_Click copies into
    // the list window. Without hide() it would appear on top of the form together with the other
    // children.
    CboAllNonSorted = named(new QListWidget(this), "CboAllNonSorted");
    CboAllNonSorted->hide();

    // The keys named in these tips are text only; no shortcut is set on the buttons here.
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
    CmdList = named(
        new QPushButton(QStringLiteral("Product List with the Series of Entering Records"), this),
        "CmdList");
    CmdList->setAutoDefault(false);
    SSCommand9 = named(new QPushButton(QStringLiteral("Note"), this), "SSCommand9");
    SSCommand9->setAutoDefault(false);
    SSCmdCancelIns =
        named(new QPushButton(QStringLiteral("Cancel Insertion"), this), "SSCmdCancelIns");
    SSCmdCancelIns->setAutoDefault(false);
    CmdSave = PictureButton(this, "CmdSave", QStyle::SP_DialogSaveButton, QStringLiteral("Save"),
                            QStringLiteral(" ENTER in PRODUCTS' LIBRARY"));

    // Typing rules and focus marks.
    InstallNameKeys(Txt12);
    const QList<QLineEdit *> values = valueBoxes();
    // Paired with the boxes by index, so there must be as many labels as boxes, in the order of
    // valueBoxes(). A missing label would mean a read past the end of the list, a swapped one a
    // mark on the wrong caption.
    const QList<QLabel *> valueLabels = {Lbl21, Lbl22, Lbl23, Lbl24, Lbl25, Lbl31,
                                         Lbl32, Lbl33, Lbl41, Lbl42, Lbl43};
    for (int i = 0; i < values.size(); ++i) {
        QLineEdit *b = values[i];
        // Only the freezing point and the two storing temperatures take a minus: -18 can be typed
        // in Txt41 but not in Txt42, the humidity.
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
    // The next free grid row; the row++ in the last widget of a row moves on. Column 0 holds the
    // captions, 1 the boxes, 2 a gap of at least 8 pixels and 3 the finding and command block.
    // Number, category and name span columns 1 to 3.
    int row = 0;
    grid->addWidget(LblProductNo, row, 0);
    grid->addWidget(Lblaa, row++, 1, 1, 3);
    grid->addWidget(Lbl11, row, 0);
    grid->addWidget(Cmb11, row++, 1, 1, 3, Qt::AlignLeft);
    grid->addWidget(Lbl12, row, 0);
    grid->addWidget(Txt12, row++, 1, 1, 3);
    grid->setRowMinimumHeight(row++, 8);
    const int firstValueRow = row;
    // Captures row by reference: caption and box share a row, and the next call goes on in the one
    // below.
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
    // Four columns: each move button takes one, each command below takes two, so the rows end
    // flush.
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
    // Takes up the spare height and so pushes the insert buttons to the foot of the block.
    finding->addStretch(1);
    auto *insert = new QHBoxLayout;
    insert->addWidget(SSCmdCancelIns);
    insert->addWidget(CmdSave);
    finding->addLayout(insert);
    // The block stands beside all the value rows. They begin at row 4 and row is 17 by now (5 + 3
    // + 3 values and 2 gaps), so it spans 13 rows.
    grid->addLayout(finding, firstValueRow, 3, row - firstValueRow, 1);
    grid->setColumnStretch(3, 1);

    auto *top = new QVBoxLayout(this);
    top->setContentsMargins(10, 10, 10, 10);
    top->setSpacing(8);
    top->addWidget(LblBanner);
    top->addLayout(grid);

    // The hidden insert buttons keep their room, so the window keeps its size.
    for (QWidget *w : {static_cast<QWidget *>(SSCmdCancelIns), static_cast<QWidget *>(CmdSave)}) {
        // sizePolicy() returns a copy, so the changed policy has to be set back. Without the flag
        // a hidden button would take no room, and the size fixed below would not allow for it when
        // CmdIns_Click shows it.
        QSizePolicy p = w->sizePolicy();
        p.setRetainSizeWhenHidden(true);
        w->setSizePolicy(p);
        w->hide();
    }
    // Done last, because the hint covers only what is in the layout by now.
    setFixedSize(sizeHint());
}

void FrmVNTR::wireHandlers()
{
    // The lambdas drop the checked argument of clicked. With this as context the connections end
    // with the form.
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
    // currentIndexChanged fires for changes made by code as well as for picks, and with -1 when a
    // filled list is cleared. The handlers therefore test their flags and the index themselves.
    // Picking the item already selected emits nothing.
    connect(CboNums, &QComboBox::currentIndexChanged, this, [this](int i) { CboNums_Click(i); });
    connect(CboAll, &QComboBox::currentIndexChanged, this, [this](int i) { CboAll_Click(i); });
    connect(Cmb11, &QComboBox::currentIndexChanged, this, [this](int i) { Cmb11_Click(i); });
}

} // namespace kv
