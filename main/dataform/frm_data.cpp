/*
 * Builds the form on which one chamber's data is entered, arranges its group boxes to suit the
 * room available, and passes what the user does to rule functions elsewhere. Construction runs in
 * a fixed order: the widgets, then their signals, then the registration in g_form and the hooks by
 * which the rest of the program reaches the form. From then on events come in by the connected
 * signals and by eventFilter, which watches three lists and the parent. The parent's width goes
 * through ArrangeFor to placeFrames, which lays the same boxes out in three columns or two. The
 * destructor takes the registration back.
 */
#include "main/dataform/frm_data.h"

#include "common/widgets/form_helpers.h"
#include "main/dataform/catalogue_lists.h"
#include "main/dataform/chamber_dialogs.h"
#include "main/dataform/entry_boxes.h"
#include "main/dataform/new_chamber.h"
#include "main/dataform/product_selection.h"
#include "main/dataform/show_chamber.h"
#include "main/dataform/store_chamber.h"
#include "main/dialogs/frm_vers.h"
#include "main/state/hooks.h"
#include "main/state/program_state.h"

#include "platform/modal.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace kv {

namespace {

// The form constructed last, not owned here; null before there is one and again after that one is
// destroyed.
FrmData *g_form = nullptr;

QLabel *Caption(QWidget *parent, const char *name, const QString &text)
{
    auto *l = named(new QLabel(text, parent), name);
    // The Caption of the box in focus gets a Frame; keep the room for it.
    FrameCaption(l, false);
    return l;
}

// The width is a minimum in digits plus 16 pixels for the edges: with digits 8 pixels wide, 7
// characters give 72. It does not limit how much can be typed.
QLineEdit *box(QWidget *parent, const char *name, int chars = 10)
{
    auto *e = named(new QLineEdit(parent), name);
    const int w = e->fontMetrics().horizontalAdvance(QLatin1Char('0')) * chars + 16;
    e->setMinimumWidth(w);
    return e;
}

QComboBox *List(QWidget *parent, const char *name, bool typing)
{
    auto *c = named(new QComboBox(parent), name);
    c->setEditable(typing);
    // Typed text stays in the line edit and is not added as a new entry, which would put the list
    // out of step with the data it was filled from.
    if (typing)
        c->setInsertPolicy(QComboBox::NoInsert);
    // The width follows setMinimumContentsLength and not the longest entry, so filling a list
    // later does not widen the form beyond the width ArrangeFor has measured.
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMaxVisibleItems(20);
    return c;
}

QPushButton *Button(QWidget *parent, const char *name, const QString &text, const QString &tip)
{
    auto *b = named(new QPushButton(text, parent), name);
    b->setToolTip(tip);
    // Inside a dialog Qt would otherwise let Enter press the button.
    b->setAutoDefault(false);
    return b;
}

// A label + field Row of a Frame's grid.
void Row(QGridLayout *g, int r, QLabel *label, QWidget *field, QWidget *extra = nullptr)
{
    g->addWidget(label, r, 0);
    g->addWidget(field, r, 1);
    if (extra)
        g->addWidget(extra, r, 2);
}

QGroupBox *Frame(QWidget *parent, const char *name, const QString &title)
{
    auto *f = named(new QGroupBox(title, parent), name);
    return f;
}

} // namespace

// Null until the constructor has finished the controls and their signals, so code called from
// buildControls cannot reach the form this way and gets it as an argument.
FrmData *DataForm()
{
    return g_form;
}

void FrameCaption(QLabel *label, bool framed)
{
    // Both the line and the margin are compared. A new label has no frame but a margin of 0, so a
    // test of the frame alone would return here and leave out the room Caption asks for.
    if (IsCaptionFramed(label) == framed && label->margin() == (framed ? 0 : 1))
        return;
    // A framed label indents its text by default; the one-pixel margin
    // stands for the line of the Frame.
    label->setIndent(0);
    // Line plus margin is one pixel in both states: 1 + 0 framed, 0 + 1 unframed. The text
    // therefore does not move and the layout does not change when the focus goes from box to box.
    label->setFrameStyle(framed ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
    label->setLineWidth(1);
    label->setMargin(framed ? 0 : 1);
}

bool IsCaptionFramed(const QLabel *label)
{
    return label->frameShape() != QFrame::NoFrame;
}

// Registers the form in g_form and the hooks after the controls are built and wired, so a hook
// never meets a half-built form.
FrmData::FrmData(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("FrmData"));
    setWindowTitle(QStringLiteral("COLD STORES & FREEZERS CALCULATIONS - CHAMBER's DATA"));
    // The sunken edge around the client area.
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    // Must come before wireHandlers, which connects the widgets made here. It also means that
    // filling the entering-air list during the build does not yet run CboTin_Click.
    buildControls();
    wireHandlers();
    g_form = this;

    // The hooks let other parts of the program call the form without knowing its class. Three of
    // them capture this, so they must not outlive the form; the destructor empties them.
    Hooks &h = AppHooks();
    h.ShowChamber = [this] { ShowChamber(*this); };
    h.SnapshotChamberFields = [] { SnapshotChamberFields(); };
    h.ClearChamberRecord = [] { ClearChamberRecord(); };
    h.FillCatalogueLists = [this] { FillCatalogueLists(*this); };
    h.ApplyDefaults = [this] { StartNewChamber(*this); };

    InstallChamberDialogs(*this);
}

// Helpers are deleted here, while the child widgets still exist; Qt destroys those later, in the
// base class destructor.
FrmData::~FrmData()
{
    // The QPointer is null for a helper that something else has already deleted, and deleting null
    // does nothing.
    for (const QPointer<QObject> &helper : std::as_const(m_helpers))
        delete helper.data();
    m_helpers.clear();
    // If a newer form has registered itself meanwhile, the hooks belong to that one and must stay.
    if (g_form == this) {
        g_form = nullptr;
        Hooks &h = AppHooks();
        h.ShowChamber = nullptr;
        h.SnapshotChamberFields = nullptr;
        h.ClearChamberRecord = nullptr;
        h.FillCatalogueLists = nullptr;
        h.ApplyDefaults = nullptr;
    }
}

// Creates the widgets group by group, each with its group box as parent, which owns it. Placing
// the frames, setting the tab order and filling the entering-air list follow at the end because
// they use widgets from several groups. The object names matter beyond this class:
// CheckEntryLimits finds the boxes by them.
void FrmData::buildControls()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 2, 6, 6);
    outer->setSpacing(4);
    MenuBar = named(new QMenuBar(this), "MenuBar");
    // Keeps the menu in the form on platforms such as macOS, which would otherwise move it to the
    // top of the screen.
    MenuBar->setNativeMenuBar(false);
    outer->setMenuBar(MenuBar);

    // Identification: title across the form, chamber number, name, similarity.
    Frame1 = Frame(this, "Frame1", QStringLiteral("Project and Chamber"));
    {
        auto *g = new QGridLayout(Frame1);
        LblTitle = Caption(Frame1, "LblTitle", QStringLiteral("Project Title : "));
        Txt100 = box(Frame1, "Txt100", 20);
        // The same text as kDefaultProjectTitle, which MissingFieldId counts as no title. Changed
        // in one place alone, an untouched title would pass as a real one.
        Txt100->setText(QStringLiteral("SUBJECT - TITLE OF CURRENT PROJECT"));
        Txt100->setAlignment(Qt::AlignCenter);
        QFont f = Txt100->font();
        f.setBold(true);
        Txt100->setFont(f);
        LblNo = Caption(Frame1, "LblNo", QStringLiteral("Chamber No : "));
        LblSpaceNo = named(new QLabel(QStringLiteral("1"), Frame1), "LblSpaceNo");
        LblSpaceNo->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        LblSpaceNo->setMinimumWidth(48);
        LblSpaceNo->setAlignment(Qt::AlignCenter);
        LblSpaceNo->setFont(f);
        LblTot = Caption(Frame1, "LblTot", QStringLiteral("Chambers Stored : "));
        Lbl_TOTD = named(new QLabel(Frame1), "Lbl_TOTD");
        Lbl_TOTD->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        Lbl_TOTD->setMinimumWidth(48);
        Lbl_TOTD->setAlignment(Qt::AlignCenter);
        Lbl1 = Caption(Frame1, "Lbl1", QStringLiteral("Chamber's Name : "));
        Txt11 = box(Frame1, "Txt11", 14);
        ChkUpd =
            named(new QCheckBox(QStringLiteral("UPDATE Similar Chambers too"), Frame1), "ChkUpd");
        ChkUpd->setAutoFillBackground(true);
        ChkUpd->hide();
        Command1 = Button(Frame1, "Command1", QStringLiteral("Similar to ..."),
                          QStringLiteral(" Cold Store Similar to ..."));
        g->addWidget(LblTitle, 0, 0);
        g->addWidget(Txt100, 0, 1, 1, 5);
        g->addWidget(LblNo, 1, 0);
        auto *numbers = new QHBoxLayout;
        numbers->addWidget(LblSpaceNo);
        numbers->addSpacing(12);
        numbers->addWidget(LblTot);
        numbers->addWidget(Lbl_TOTD);
        numbers->addStretch();
        g->addLayout(numbers, 1, 1);
        g->addWidget(Lbl1, 1, 2);
        g->addWidget(Txt11, 1, 3);
        g->addWidget(Command1, 1, 4);
        g->addWidget(ChkUpd, 1, 5);
        // Spare width goes to the chamber's name, the box in column 3.
        g->setColumnStretch(3, 1);
    }

    Frame2 = Frame(this, "Frame2", QStringLiteral("Ambient Air"));
    {
        auto *g = new QGridLayout(Frame2);
        Lbl2 = Caption(Frame2, "Lbl2", QStringLiteral("Maximum Ambient Temperature, [°C] :"));
        Txt21 = box(Frame2, "Txt21", 7);
        Lbl3 = Caption(Frame2, "Lbl3", QStringLiteral("Relative Humidity,  % :"));
        Txt22 = box(Frame2, "Txt22", 7);
        Lbl4 = Caption(Frame2, "Lbl4", QStringLiteral("Daily Temperaure Fluctuation, [°C] :"));
        Cmb21 = List(Frame2, "Cmb21", false);
        Row(g, 0, Lbl2, Txt21);
        Row(g, 1, Lbl3, Txt22);
        Row(g, 2, Lbl4, Cmb21);
        g->setColumnStretch(1, 1);
    }

    // The surroundings follow the dimensions they are weighted by.
    Frame3 = Frame(this, "Frame3", QStringLiteral("Dimensions and Surroundings"));
    {
        auto *g = new QGridLayout(Frame3);
        Lbl5 = Caption(Frame3, "Lbl5", QStringLiteral("Mean Width, in [m]  :"));
        Txt31 = box(Frame3, "Txt31", 7);
        Lbl6 = Caption(Frame3, "Lbl6", QStringLiteral("Mean Depth, in [m] :"));
        Txt32 = box(Frame3, "Txt32", 7);
        Lbl7 = Caption(Frame3, "Lbl7", QStringLiteral("Mean Height, in [m]  :"));
        Txt33 = box(Frame3, "Txt33", 7);
        LblArea = Caption(Frame3, "LblArea", QStringLiteral("Floor Area, in [m²] :"));
        TxtArea = box(Frame3, "TxtArea", 7);
        // The area is a result and not an entry: it cannot be typed into, takes no focus, and is
        // left out of DataFormTabOrder.
        TxtArea->setReadOnly(true);
        TxtArea->setFocusPolicy(Qt::NoFocus);
        LblMean = Caption(Frame3, "LblMean", QStringLiteral("Mean Temperature Around, [°C] :"));
        TxtMean = box(Frame3, "TxtMean", 7);
        TxtMean->setReadOnly(true);
        TxtMean->setFocusPolicy(Qt::ClickFocus); // shown, not typed: Tab passes it
        CmdMean = Button(Frame3, "CmdMean", QStringLiteral("Surroundings ..."),
                         QStringLiteral(" Calculation of \"Mean\" Temperature Around the Cold "
                                        "Store "));
        Row(g, 0, Lbl5, Txt31);
        Row(g, 1, Lbl6, Txt32);
        Row(g, 2, Lbl7, Txt33);
        Row(g, 3, LblArea, TxtArea);
        Row(g, 4, LblMean, TxtMean);
        g->addWidget(CmdMean, 5, 0, 1, 2, Qt::AlignRight);
        g->setColumnStretch(1, 1);
    }

    Frame4 = Frame(this, "Frame4", QStringLiteral("Walls and Insulation"));
    {
        auto *g = new QGridLayout(Frame4);
        Lbl8 = Caption(Frame4, "Lbl8", QStringLiteral("Kind of Chamber's Walls : "));
        Cmb41 = List(Frame4, "Cmb41", false);
        Cmb41->setMinimumContentsLength(14);
        Lbl10 = Caption(Frame4, "Lbl10", QStringLiteral("Wall Thickness, [cm] :"));
        // The two thickness lists accept typing, so their value may match no entry. The kinds of
        // wall and insulation can only be chosen.
        Cmb43 = List(Frame4, "Cmb43", true);
        Cmb43->setMinimumContentsLength(6);
        Lbl9 = Caption(Frame4, "Lbl9", QStringLiteral("Insulation Kind : "));
        Cmb42 = List(Frame4, "Cmb42", false);
        Cmb42->setMinimumContentsLength(14);
        Lbl11 = Caption(Frame4, "Lbl11", QStringLiteral("Insulation Thickness, [mm] :"));
        Cmb44 = List(Frame4, "Cmb44", true);
        Cmb44->setMinimumContentsLength(6);
        CmdForced_k = Button(Frame4, "CmdForced_k", QString(),
                             QStringLiteral(" Enter a Coefficient < k > different than normal "));
        // The button starts without a text; the minimum width keeps it large enough to see and to
        // click.
        CmdForced_k->setMinimumWidth(70);
        auto *lblK = Caption(Frame4, "LblForced_k", QStringLiteral("Forced < k > :"));
        // The doubled ampersand shows as one. A single one would vanish from the caption and turn
        // the next character into a shortcut.
        CmdWallIns = Button(Frame4, "CmdWallIns", QStringLiteral("Walls && Insulation ..."),
                            QStringLiteral(" Changing/Adding Kinds of Walls & Insulation "));
        Row(g, 0, Lbl8, Cmb41);
        Row(g, 1, Lbl9, Cmb42);
        Row(g, 2, Lbl10, Cmb43);
        Row(g, 3, Lbl11, Cmb44);
        auto *k = new QHBoxLayout;
        k->addWidget(lblK);
        k->addWidget(CmdForced_k);
        k->addStretch();
        k->addWidget(CmdWallIns);
        g->addLayout(k, 4, 0, 1, 2);
        g->setColumnStretch(1, 1);
    }

    Frame5 = Frame(this, "Frame5", QStringLiteral("People, Lights and Appliances"));
    {
        auto *g = new QGridLayout(Frame5);
        Lbl12 = Caption(Frame5, "Lbl12", QStringLiteral("Number of People in Cold Room : "));
        Txt51 = box(Frame5, "Txt51", 6);
        Lbl13 = Caption(Frame5, "Lbl13", QStringLiteral("Daily Presence of People, [Hours] : "));
        Txt54 = box(Frame5, "Txt54", 6);
        Lbl14 = Caption(Frame5, "Lbl14", QStringLiteral("Power of Lights , in [Watts] : "));
        Txt52 = box(Frame5, "Txt52", 6);
        Lbl15 = Caption(Frame5, "Lbl15", QStringLiteral("Operation Time (Daily), [Hours] : "));
        Txt55 = box(Frame5, "Txt55", 6);
        Lbl16 = Caption(Frame5, "Lbl16", QStringLiteral("Appliances Power,  in [Watts] : "));
        Txt53 = box(Frame5, "Txt53", 6);
        Lbl17 = Caption(Frame5, "Lbl17", QStringLiteral("Operation Time (Daily), [Hours] : "));
        Txt56 = box(Frame5, "Txt56", 6);
        CmdOtherThanDef = Button(Frame5, "CmdOtherThanDef", QStringLiteral("Load per Person ..."),
                                 QStringLiteral(" SELECTION OF PEOPLES' LOAD  "));
        Row(g, 0, Lbl12, Txt51);
        Row(g, 1, Lbl13, Txt54);
        Row(g, 2, Lbl14, Txt52);
        Row(g, 3, Lbl15, Txt55);
        Row(g, 4, Lbl16, Txt53);
        Row(g, 5, Lbl17, Txt56);
        g->addWidget(CmdOtherThanDef, 6, 0, 1, 2, Qt::AlignRight);
        g->setColumnStretch(1, 1);
        // The hours boxes take two characters: "0.5" would be cut to "0.".
        for (QLineEdit *hours : {Txt54, Txt55, Txt56})
            hours->setToolTip(QStringLiteral(" Whole hours, 0 to 24 (two characters) "));
    }

    // The air the door lets in comes in with the product.
    Frame6 = Frame(this, "Frame6", QStringLiteral("Entering Air and Product"));
    {
        auto *g = new QGridLayout(Frame6);
        LblTin = Caption(Frame6, "LblTin", QStringLiteral("Entering Air Temperature, [°C] :"));
        CboTin = List(Frame6, "CboTin", false);
        Lbl19 = Caption(Frame6, "Lbl19", QStringLiteral("Product Name : "));
        Cmb61 = List(Frame6, "Cmb61", false);
        Cmb61->setMinimumContentsLength(12);
        // Editable, unlike Cmb61. wireHandlers relies on this, because a list that is not editable
        // has no line edit to connect to.
        Cmb61S = List(Frame6, "Cmb61S", true);
        Cmb61S->setMinimumContentsLength(12);
        // Two lists share one place and the hidden flag tells which one is in use: ReadEntryTexts
        // and visibleProductList take the product from the list that is not hidden. The form
        // starts with Cmb61.
        Cmb61S->hide();
        CmdSORT = Button(Frame6, "CmdSORT", QStringLiteral("A-Z"),
                         QStringLiteral(" <Click>, for A-Z Sorting "));
        Lbl20 = Caption(Frame6, "Lbl20", QStringLiteral("Mean Daily Product Loading, in [Kg] : "));
        Txt61 = box(Frame6, "Txt61", 8);
        Lbl21 =
            Caption(Frame6, "Lbl21", QStringLiteral("Product Entering Temperature, in [°C] : "));
        Txt62 = box(Frame6, "Txt62", 8);
        Cmd_Sysk = Button(Frame6, "Cmd_Sysk", QStringLiteral("Packaging ..."),
                          QStringLiteral(" No Packaging Data -> Creation "));
        Shape_Sysk = named(new QFrame(Frame6), "Shape_Sysk");
        Shape_Sysk->setFixedSize(14, 14);
        // Without this the Window colour set below would not be painted, and the mark would show
        // the background of the group box.
        Shape_Sysk->setAutoFillBackground(true);
        {
            QPalette p = Shape_Sysk->palette();
            p.setColor(QPalette::Window, QColor(0, 192, 0));
            Shape_Sysk->setPalette(p);
        }
        Shape_Sysk->setFrameStyle(QFrame::Box | QFrame::Plain);
        Shape_Sysk->setToolTip(QStringLiteral("Packaging data entered"));
        Shape_Sysk->hide();
        // The product name gets a line of its own: names run to 50 characters.
        auto *names = new QHBoxLayout;
        names->addWidget(Lbl19);
        names->addWidget(Cmb61, 1);
        names->addWidget(Cmb61S, 1);
        names->addWidget(CmdSORT);
        Row(g, 0, LblTin, CboTin);
        g->addLayout(names, 1, 0, 1, 2);
        Row(g, 2, Lbl20, Txt61);
        Row(g, 3, Lbl21, Txt62);
        auto *pack = new QHBoxLayout;
        pack->addStretch();
        pack->addWidget(Shape_Sysk);
        pack->addWidget(Cmd_Sysk);
        g->addLayout(pack, 4, 0, 1, 2);
        g->setColumnStretch(1, 1);
    }

    Frame7 = Frame(this, "Frame7", QStringLiteral("Chamber Conditions and Cool-Down"));
    {
        auto *g = new QGridLayout(Frame7);
        Lbl18 = Caption(Frame7, "Lbl18", QStringLiteral("Cold Store Temperature,  in [°C] : "));
        Txt71 = box(Frame7, "Txt71", 7);
        Lbl23 = Caption(Frame7, "Lbl23", QStringLiteral("Cold Store Relative Humidity, % : "));
        LblRH = named(new QLabel(Frame7), "LblRH");
        LblRH->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // The humidity is a label and not a box, so it borrows the width of Txt71 to line up with
        // the entries around it.
        LblRH->setMinimumWidth(Txt71->minimumWidth());
        // The cool-down time goes with the chamber temperature it cools to.
        Lbl22 =
            Caption(Frame7, "Lbl22", QStringLiteral("Time to Cool Down the Product,  in [h] : "));
        Txt81 = box(Frame7, "Txt81", 7);
        Txt81->setToolTip(QStringLiteral(" Whole hours, 1 to 24 (two characters) "));
        Row(g, 0, Lbl18, Txt71);
        Row(g, 1, Lbl23, LblRH);
        Row(g, 2, Lbl22, Txt81);
        g->setColumnStretch(1, 1);
    }

    Frame8 = Frame(this, "Frame8", QStringLiteral("COLD STORE's KIND of USE"));
    {
        auto *h = new QHBoxLayout(Frame8);
        Lbl91 = Caption(Frame8, "Lbl91", QStringLiteral("HEAVY Use : "));
        // The radio buttons carry no text of their own; their captions are separate labels, so
        // FrameCaption can treat them like those of the other entries. Having Frame8 as common
        // parent makes the three exclude one another, apart from the toolbar pair in Frame9.
        Opt91 = named(new QRadioButton(Frame8), "Opt91");
        Lbl92 = Caption(Frame8, "Lbl92", QStringLiteral("MEDIUM Use : "));
        Opt92 = named(new QRadioButton(Frame8), "Opt92");
        Lbl93 = Caption(Frame8, "Lbl93", QStringLiteral("LIGHT Use : "));
        Opt93 = named(new QRadioButton(Frame8), "Opt93");
        for (auto [l, o] : {std::pair{Lbl91, Opt91}, {Lbl92, Opt92}, {Lbl93, Opt93}}) {
            h->addWidget(l);
            h->addWidget(o);
            h->addSpacing(10);
        }
        h->addStretch();
    }

    Frame9 = Frame(this, "Frame9", QStringLiteral("Defaults, Files and Toolbar"));
    {
        auto *h = new QHBoxLayout(Frame9);
        CmdDefault = Button(Frame9, "CmdDefault", QStringLiteral("Defaults ..."),
                            QStringLiteral(" Initial Data (Defaults) "));
        CmdManual = Button(Frame9, "CmdManual", QStringLiteral("Manual"),
                           QStringLiteral(" Program's Manual "));
        CmdFF = Button(Frame9, "CmdFF", QStringLiteral("Studies Folder ..."),
                       QStringLiteral(" Change Folder of Studies Storage "));
        CmdCopyFiles = Button(Frame9, "CmdCopyFiles", QStringLiteral("Copy Studies ..."),
                              QStringLiteral(" Copy Studies in another Disk / USB Stick "));
        // Both buttons start hidden but keep their place in the layout and in the tab order; Tab
        // passes over hidden widgets.
        CmdFF->hide();
        CmdCopyFiles->hide();
        Opt_ErgUp = named(new QRadioButton(QStringLiteral("Toolbar Up"), Frame9), "Opt_ErgUp");
        Opt_ErgUp->setToolTip(QStringLiteral("Toolbar Up"));
        Opt_ErgUp->setChecked(true);
        Opt_ErgDn = named(new QRadioButton(QStringLiteral("Toolbar Down"), Frame9), "Opt_ErgDn");
        Opt_ErgDn->setToolTip(QStringLiteral("Toolbar Down"));
        h->addWidget(CmdDefault);
        h->addWidget(CmdManual);
        h->addWidget(CmdFF);
        h->addWidget(CmdCopyFiles);
        h->addStretch();
        h->addWidget(Opt_ErgUp);
        h->addWidget(Opt_ErgDn);
    }

    Frame10 = Frame(this, "Frame10", QString());
    {
        auto *h = new QHBoxLayout(Frame10);
        h->setContentsMargins(4, 4, 4, 4);
        Image1 = named(new QLabel(Frame10), "Image1");
        Image1->setText(QStringLiteral("< Kelvara >  Cold Stores / Freezers Loads"));
        Image1->setAlignment(Qt::AlignCenter);
        QFont f = Image1->font();
        f.setBold(true);
        // A fifth larger than the standard font: 10 points become 12. The waiting label uses the
        // same font.
        f.setPointSizeF(f.pointSizeF() * 1.2);
        Image1->setFont(f);
        Image1->setStyleSheet(QStringLiteral("color: #0a3d7a;"));
        LblWait = named(new QLabel(QStringLiteral(".. Please, Wait .."), Frame10), "LblWait");
        LblWait->setAlignment(Qt::AlignCenter);
        LblWait->setFont(f);
        LblWait->setStyleSheet(QStringLiteral("color: #b00000;"));
        LblWait->hide();
        h->addWidget(Image1, 1);
        h->addWidget(LblWait, 1);
    }

    m_frames = new QGridLayout;
    m_frames->setHorizontalSpacing(6);
    m_frames->setVerticalSpacing(4);
    // The loop variable is a reference to the pointer, so the new layouts are stored in m_columns.
    // They are made once and then refilled by placeFrames at every change of arrangement.
    for (QVBoxLayout *&column : m_columns) {
        column = new QVBoxLayout;
        column->setSpacing(4);
    }
    // Starts wide, which also gives m_narrow its first value.
    placeFrames(false);
    auto *grid = m_frames;
    outer->addLayout(grid);
    // Extra height gathers below the frames and does not pull them apart.
    outer->addStretch();

    // Tab follows the screen.
    const QList<QWidget *> order = DataFormTabOrder(*this);
    // setTabOrder links one pair at a time, so the chain is built from neighbours: first to
    // second, second to third, and so on. A widget missing from the list would keep a place given
    // by its creation.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    // The entering-air List: 5 to 40 degrees.
    FillEnteringAirList(*this);
}

// Empties the grid and fills it again with the same frames. The frames stay children of their
// parent throughout, so their contents and hidden parts are kept. The first call finds nothing to
// remove, which is harmless.
void FrmData::placeFrames(bool narrow)
{
    QGridLayout *g = m_frames;
    for (QWidget *f : {static_cast<QWidget *>(Frame1), static_cast<QWidget *>(Frame9),
                       static_cast<QWidget *>(Frame10)})
        g->removeWidget(f);
    for (QVBoxLayout *column : m_columns) {
        // The column has to leave the grid before it can be added again further down.
        g->removeItem(column);
        while (QLayoutItem *item = column->takeAt(0))
            delete item; // the Frame's place, not the Frame
    }
    // A grid keeps its stretch factors when its items go. Going from three columns to two, column
    // 2 would keep its factor of 4 and claim width although it is empty.
    for (int c = 0; c < 3; ++c)
        g->setColumnStretch(c, 0);
    // The frames read column by column in the order a chamber is filled
    // (and Tab goes): three columns, or two so that nothing lies beyond a
    // small screen's edge.
    const QList<QList<QGroupBox *>> columns =
        narrow
            ? QList<QList<QGroupBox *>>{{Frame2, Frame3, Frame4}, {Frame5, Frame6, Frame7, Frame8}}
            : QList<QList<QGroupBox *>>{
                  {Frame2, Frame3}, {Frame4, Frame5}, {Frame6, Frame7, Frame8}};
    for (int c = 0; c < columns.size(); ++c) {
        for (QGroupBox *f : columns[c])
            m_columns[c]->addWidget(f);
        // Columns differ in height; the stretch keeps the frames at the top at their own size. It
        // is an item like the others and goes with them at the next emptying.
        m_columns[c]->addStretch();
        g->addLayout(m_columns[c], 1, c);
    }
    // Two or three, so Frame1 spans the full width in either arrangement. The columns sit in row
    // 1, the toolbar and banner frames below them.
    const int n = static_cast<int>(columns.size());
    g->addWidget(Frame1, 0, 0, 1, n);
    if (narrow) {
        g->addWidget(Frame9, 2, 0, 1, 2);
        g->addWidget(Frame10, 3, 0, 1, 2);
        g->setColumnStretch(0, 1);
        g->setColumnStretch(1, 1);
    } else {
        // In the wide form the two last frames share row 2; in the narrow one Frame10 moves down
        // to row 3.
        g->addWidget(Frame9, 2, 0, 1, 2);
        g->addWidget(Frame10, 2, 2);
        // Width is shared 3 : 4 : 4 as far as the minimum sizes allow, the first column getting
        // the smaller part.
        g->setColumnStretch(0, 3);
        g->setColumnStretch(1, 4);
        g->setColumnStretch(2, 4);
    }
    // ArrangeFor compares with this value to skip needless rebuilding, so it has to change
    // together with the layout.
    m_narrow = narrow;
    // Drops the cached sizes, so that a minimum width asked for next is that of the new
    // arrangement.
    g->invalidate();
}

// The sequence follows the frames as placeFrames sets them out, column by column, and the rows
// within them; for that reason 54 stands before 52 and 55 before 53. A frame or row that moves
// there has to move here too. Hidden widgets are listed as well, so the order still holds once
// they are shown.
QList<QWidget *> DataFormTabOrder(const FrmData &f)
{
    return {f.Txt100,     f.Txt11,     f.Command1, f.ChkUpd,       f.Txt21,      f.Txt22,
            f.Cmb21,      f.Txt31,     f.Txt32,    f.Txt33,        f.CmdMean,    f.Cmb41,
            f.Cmb42,      f.Cmb43,     f.Cmb44,    f.CmdForced_k,  f.CmdWallIns, f.Txt51,
            f.Txt54,      f.Txt52,     f.Txt55,    f.Txt53,        f.Txt56,      f.CmdOtherThanDef,
            f.CboTin,     f.Cmb61,     f.Cmb61S,   f.CmdSORT,      f.Txt61,      f.Txt62,
            f.Cmd_Sysk,   f.Txt71,     f.Txt81,    f.Opt91,        f.Opt92,      f.Opt93,
            f.CmdDefault, f.CmdManual, f.CmdFF,    f.CmdCopyFiles, f.Opt_ErgUp,  f.Opt_ErgDn};
}

// Chooses the arrangement for the width given and rebuilds when it differs from the present one.
// If the three columns need 1100 pixels, 1100 is still wide and 1099 is narrow.
void FrmData::ArrangeFor(int width)
{
    // 0 means not measured yet. The limit is kept because the two-column form needs less width:
    // measured afresh each time, it would change with the arrangement it is meant to choose.
    // Captions or fonts changed later do not alter it.
    if (m_wideWidth == 0) {
        // The width the three columns need, taken once in that arrangement.
        if (m_narrow)
            placeFrames(false);
        m_wideWidth = layout()->totalMinimumSize().width();
    }
    const bool narrow = width < m_wideWidth;
    if (narrow != m_narrow)
        placeFrames(narrow);
}

// Moves the event filter along when the form gets another parent, for instance on being put into a
// scroll area.
bool FrmData::event(QEvent *e)
{
    // At this moment parentWidget() still gives the old parent; after the change it could no
    // longer be reached from here.
    if (e->type() == QEvent::ParentAboutToChange && parentWidget())
        parentWidget()->removeEventFilter(this);
    const bool done = QFrame::event(e);
    // Comes after the base class has handled the event, when parentWidget() is the new parent. The
    // arrangement is set at once, since a parent that already has its size may send no resize
    // event. Without a parent nothing is watched.
    if (e->type() == QEvent::ParentChange && parentWidget()) {
        // Inside a scroll area the room shown is the viewport's, not the
        // form's own width.
        parentWidget()->installEventFilter(this);
        ArrangeFor(parentWidget()->width());
    }
    return done;
}

// currentIndexChanged comes for a choice by the user and also for setCurrentIndex in code, so the
// rules behind these handlers run in both cases. Choosing the entry that is already selected emits
// nothing.
void FrmData::wireHandlers()
{
    // The test of the index here and below drops -1, which a list reports when it is cleared or
    // when a search such as the one in CheckMissingData finds no match.
    connect(CboTin, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0)
            CboTin_Click();
    });
    connect(Cmb41, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0)
            Cmb41_Click();
    });
    connect(Cmb43, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0)
            Cmb43_Click();
    });
    connect(Cmb61, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0)
            Cmb61_Click();
    });
    connect(Cmb61S, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0)
            Cmb61S_Click();
    });
    // A cool-down time typed stays the chamber's; one the form is filled with
    // (a chamber shown, the defaults) is not typed.
    connect(Txt81, &QLineEdit::textEdited, this, [this] { CoolingTimeTyped = true; });
    // textChanged comes for typing and for setText alike. While EventLock is set the text counts
    // as filled in by the program and the mark is taken back; a setText without the lock leaves
    // the mark as it was.
    connect(Txt81, &QLineEdit::textChanged, this, [this] {
        if (State().EventLock)
            CoolingTimeTyped = false;
    });
    // Typing into the A-to-Z List; choosing an entry is no text change.
    connect(Cmb61S->lineEdit(), &QLineEdit::textEdited, this, [this] { Cmb61S_Change(); });
    // The filter provides what signals do not: the loss of focus of these lists and Enter pressed
    // in the product lists. The casts give the braced list a single element type.
    for (QWidget *w : {static_cast<QWidget *>(Cmb21), static_cast<QWidget *>(Cmb61),
                       static_cast<QWidget *>(Cmb61S)})
        w->installEventFilter(this);
}

// Serves two unrelated purposes, told apart by the object watched: the parent's resizing and the
// focus and keys of the lists. Apart from Enter in a product list, events are observed and then
// still reach their target.
bool FrmData::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type t = event->type();
    if (watched == parentWidget() && watched != this) {
        // Takes the new width from the event. Returning false afterwards lets the parent handle
        // its own resizing.
        if (t == QEvent::Resize)
            ArrangeFor(static_cast<QResizeEvent *>(event)->size().width());
        return false;
    }
    // The handlers run before the list itself has dealt with losing the focus, because a filter
    // sees the event first.
    if (t == QEvent::FocusOut) {
        // A drop-down that opens, a menu or a dialog takes the focus for a
        // moment: no leaving.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Leaving by Tab or by a click elsewhere passes this test; opening the list's own
        // drop-down or switching to another window does not.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            if (watched == Cmb21)
                Cmb21_LostFocus();
            else if (watched == Cmb61)
                Cmb61_LostFocus();
            else if (watched == Cmb61S)
                Cmb61S_LostFocus();
        }
    } else if (t == QEvent::KeyPress && (watched == Cmb61 || watched == Cmb61S)) {
        auto *k = static_cast<QKeyEvent *>(event);
        // Key_Return is the main key, Key_Enter the one on the number pad.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Enter moves on as Tab does.
            if (watched == Cmb61S)
                QApplication::processEvents();
            // For Cmb61S pending events are worked off before and after the move, so other
            // handlers of the form can run while this call is still under way.
            FocusNextEntry(*this, static_cast<QWidget *>(watched));
            if (watched == Cmb61S)
                QApplication::processEvents();
            // Consumes the key. Passed on, the same Enter would also reach the list or a
            // surrounding dialog.
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void FrmData::CboTin_Click()
{
    EnteringAirRule(*this);
}

// Runs at every real loss of focus, whether or not another entry was chosen.
void FrmData::Cmb21_LostFocus()
{
    WriteFluctuationToAllChambers(*this);
}

void FrmData::Cmb41_Click()
{
    WallKindRule(*this);
}

// Pairs the lists by row, so entry n of the thickness list must belong to wall kind n. Choosing
// row 2 selects row 2 in Cmb41, whose own signal then runs Cmb41_Click if that is a change. A row
// that Cmb41 lacks would leave it without a selection.
void FrmData::Cmb43_Click()
{
    Cmb41->setCurrentIndex(Cmb43->currentIndex());
}

// Hands over the list that sent the signal, because either of the two can be the source of the
// choice.
void FrmData::Cmb61_Click()
{
    ProductChosen(*this, *Cmb61);
}

void FrmData::Cmb61S_Click()
{
    ProductChosen(*this, *Cmb61S);
}

void FrmData::Cmb61_Change()
{
    ProductListTextChanged(*this, *Cmb61);
}

// Reached by typing alone, since it hangs on textEdited; text put in by the program does not come
// here.
void FrmData::Cmb61S_Change()
{
    ProductListTextChanged(*this, *Cmb61S);
}

void FrmData::Cmb61_LostFocus()
{
    ProductListLostFocus(*this, *Cmb61);
}

void FrmData::Cmb61S_LostFocus()
{
    ProductListLostFocus(*this, *Cmb61S);
}

// Brings the packaging tip up to date with the program state. It is called from showEvent, so a
// change made while the form stays open appears in the tip when the form is next shown.
void FrmData::Form_Activate()
{
    Cmd_Sysk->setToolTip(State().PackagingDataExists ? kPackagingThereTip : kPackagingNoneTip);
}

// Hands the helper over to the form, which deletes it in its destructor; an earlier deletion
// elsewhere is allowed.
void FrmData::AdoptHelper(QObject *helper)
{
    m_helpers.append(helper);
}

// Prefers Cmb61 just as ReadEntryTexts does, so both speak of the same product. The result is null
// when both lists are hidden, and callers have to allow for that.
QComboBox *FrmData::visibleProductList() const
{
    if (IsShown(Cmb61))
        return Cmb61;
    if (IsShown(Cmb61S))
        return Cmb61S;
    return nullptr;
}

// isVisible() would be false for both product lists while the form is not on screen, and the
// product would then read as empty. A null pointer counts as not shown.
bool FrmData::IsShown(const QWidget *w)
{
    // Visible as the form would show it, also while the form is hidden.
    return w && !w->isHidden();
}

// The base class goes first; the tip is then refreshed each time the form appears.
void FrmData::showEvent(QShowEvent *e)
{
    QFrame::showEvent(e);
    Form_Activate();
}

// Double clicks that a label or a group box leaves unhandled are passed up by Qt, so they open the
// box as well as those on the bare form.
void FrmData::mouseDoubleClickEvent(QMouseEvent *e)
{
    QFrame::mouseDoubleClickEvent(e);
    // Lives on the stack: ShowModal has to return before the box goes out of scope.
    FrmVers box(this);
    ShowModal(box);
}

// Opens the context menu when the right button is released. Like double clicks, releases that
// child widgets do not handle arrive here too.
void FrmData::mouseReleaseEvent(QMouseEvent *e)
{
    QFrame::mouseReleaseEvent(e);
    // The menu may be absent, hence the test of the pointer. exec needs screen coordinates and
    // returns once the menu is closed.
    if (e->button() == Qt::RightButton && mnuPUForm)
        mnuPUForm->exec(e->globalPosition().toPoint());
}

} // namespace kv
