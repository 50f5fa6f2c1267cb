/*
 * Builds the whole window in one pass: small local functions make each kind of control with its
 * font, width and colour, and the frames are then filled and stacked in one column. Every control
 * is stored in its public member, which the handlers and the load use afterwards, so this has to
 * run before any of them. The controls are children of the form or of a frame, so Qt deletes them
 * with it. No value is filled in here; the lists start empty. The build kind changes only some
 * captions, not the arrangement.
 */
#include "editors/defaults/editor/frm_def.h"

#include "editors/defaults/editor/lock_image.h"

#include "common/widgets/form_helpers.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv {

namespace {

// Works on a copy of the widget's own palette, so its other colours stay. Both roles are set
// because an edit field paints its background with Base, while a list may also use Button,
// depending on the style.
void SetBackground(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, c);
    p.setColor(QPalette::Button, c);
    w->setPalette(p);
}

// Changes a copy, so family and size stay those of the widget.
QFont BoldFont(const QWidget *w)
{
    QFont f = w->font();
    f.setBold(true);
    return f;
}

// The colours tell the kinds of input apart: cyan for typed boxes, green for most lists, yellow
// for the λ of the walls and orange for the units.
const QColor kBoxColour(200, 255, 255);    // cyan
const QColor kListColour(200, 245, 200);   // green
const QColor kLambdaColour(255, 255, 190); // yellow
const QColor kUnitsColour(255, 222, 180);  // light orange

} // namespace

void FrmDef::buildControls()
{
    const QFont bold = BoldFont(this);
    // Maker of the typed boxes. It sets no validator or length limit, so what may be entered is
    // decided by the form's key handling and by the checks of the commands.
    auto box = [&](QWidget *parent, const char *name) {
        auto *e = named(new QLineEdit(parent), name);
        e->setAlignment(Qt::AlignCenter);
        e->setFont(bold);
        e->setFixedWidth(72);
        SetBackground(e, kBoxColour);
        return e;
    };
    // Maker of the lists. A width of 0 asks for a list that grows with its column, used for the
    // two catalogue names; any other value is fixed in pixels.
    auto list = [&](QWidget *parent, const char *name, const QColor &colour, int width) {
        auto *c = named(new QComboBox(parent), name);
        c->setEditable(true);
        // Pressing Enter on a typed text must not add it as an entry: a new thickness enters the
        // list only after its file is written, and positions in the lists are what the defaults
        // store.
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setCompleter(nullptr); // typed text stays as typed
        // Leaving the field after typing an entry's text would pick that
        // entry; typing runs no choice rule here.
        QObject::disconnect(c->lineEdit(), SIGNAL(editingFinished()), c, nullptr);
        c->setFont(bold);
        c->setMaxVisibleItems(12);
        if (width > 0) {
            c->setFixedWidth(width);
        } else {
            // The catalogue's longest name does not widen the form; the
            // dropped list shows it whole.
            c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            // Room for about 24 characters is the minimum; the column's stretch can give more.
            c->setMinimumContentsLength(24);
        }
        SetBackground(c, colour);
        return c;
    };
    auto frame = [&](const char *name, const QString &title) {
        auto *f = named(new QGroupBox(title, this), name);
        f->setStyleSheet(QStringLiteral("QGroupBox { font-weight: bold; }"));
        return f;
    };
    auto label = [](QWidget *parent, const QString &text) {
        auto *l = new QLabel(text, parent);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    // Constructing the layout with the frame installs it there, so this is called once for each
    // frame.
    auto grid = [](QGroupBox *f) {
        auto *g = new QGridLayout(f);
        g->setContentsMargins(8, 4, 8, 6);
        g->setHorizontalSpacing(6);
        g->setVerticalSpacing(4);
        return g;
    };

    Frame1 = frame("Frame1", QStringLiteral(" Ambient Characteristics "));
    Txt11 = box(Frame1, "Txt11");
    Txt12 = box(Frame1, "Txt12");
    Cmb11 = list(Frame1, "Cmb11", kListColour, 72);
    {
        // Labels stand in columns 0 and 2, controls in 1 and 3. Only the label columns stretch, so
        // spare width goes to the right-aligned labels and each stays next to its box.
        QGridLayout *g = grid(Frame1);
        g->addWidget(label(Frame1, QStringLiteral("Dry Bulb (DB) Temperature, [°C] : ")), 0, 0);
        g->addWidget(Txt11, 0, 1);
        g->addWidget(label(Frame1, QStringLiteral("Relative Humidity, % : ")), 0, 2);
        g->addWidget(Txt12, 0, 3);
        g->addWidget(
            label(Frame1, QStringLiteral("Daily Dry-Bulb Temperature Fluctuation, [°C] : ")), 1, 0);
        g->addWidget(Cmb11, 1, 1);
        g->setColumnStretch(0, 1);
        g->setColumnStretch(2, 1);
    }

    Frame2 = frame("Frame2", QStringLiteral(" Data for People Presence - Lights - Appliances  "));
    // The odd-numbered boxes fill the left column with a number or a power, the even-numbered ones
    // the right column with the daily hours, so each row pairs a load with its duration: Txt21
    // with Txt22, and so on.
    Txt21 = box(Frame2, "Txt21");
    Txt23 = box(Frame2, "Txt23");
    Txt25 = box(Frame2, "Txt25");
    Txt22 = box(Frame2, "Txt22");
    Txt24 = box(Frame2, "Txt24");
    Txt26 = box(Frame2, "Txt26");
    {
        QGridLayout *g = grid(Frame2);
        g->addWidget(label(Frame2, QStringLiteral("Number of People in Chamber : ")), 0, 0);
        g->addWidget(Txt21, 0, 1);
        g->addWidget(label(Frame2, QStringLiteral("Power of Lights in Chamber, [Watts] : ")), 1, 0);
        g->addWidget(Txt23, 1, 1);
        g->addWidget(label(Frame2, QStringLiteral("Power of Appliances, [Watts] : ")), 2, 0);
        g->addWidget(Txt25, 2, 1);
        g->addWidget(
            label(Frame2, QStringLiteral("Daily Presence of People in Chamber, [Hours] : ")), 0, 2);
        g->addWidget(Txt22, 0, 3);
        g->addWidget(label(Frame2, QStringLiteral("Lights Operation Time (Daily), [Hours] : ")), 1,
                     2);
        g->addWidget(Txt24, 1, 3);
        g->addWidget(
            label(Frame2, QStringLiteral("Appliances Operation Time (Daily), [Hours] :  ")), 2, 2);
        g->addWidget(Txt26, 2, 3);
        g->setColumnStretch(0, 1);
        g->setColumnStretch(2, 1);
    }

    Frame3 = frame("Frame3", QStringLiteral(" Chambers'  Walls Characteristics "));
    Cmb31 = list(Frame3, "Cmb31", kListColour, 0);
    Cmb32 = list(Frame3, "Cmb32", kListColour, 72);
    Cmb33 = list(Frame3, "Cmb33", kLambdaColour, 90);
    {
        QGridLayout *g = grid(Frame3);
        g->addWidget(label(Frame3, QStringLiteral("Kind of Walls (Domic) of Chambers : ")), 0, 0);
        // Spans columns 1 to 3, since the names of walls are the longest texts in this frame.
        g->addWidget(Cmb31, 0, 1, 1, 3);
        g->addWidget(label(Frame3, QStringLiteral("Walls Thickness, [cm] : ")), 1, 0);
        g->addWidget(Cmb32, 1, 1);
        g->addWidget(label(Frame3, QStringLiteral("Coefficient \"λ\" of Wallw, [Kcal/h.m.°C] : ")),
                     1, 2);
        g->addWidget(Cmb33, 1, 3);
        g->setColumnStretch(2, 1);
    }

    Frame4 = frame("Frame4", QStringLiteral(" Insulation Kind "));
    Cmb41 = list(Frame4, "Cmb41", kListColour, 0);
    Cmb42 = list(Frame4, "Cmb42", kListColour, 90);
    Cmb51 = list(Frame4, "Cmb51", kListColour, 72);
    // Kept in a member, unlike most captions, so that the form can reach it after the build.
    Label14 = label(Frame4, QStringLiteral("Insulation Thickness, [mm] : "));
    Label14->setObjectName(QStringLiteral("Label14"));
    {
        QGridLayout *g = grid(Frame4);
        g->addWidget(label(Frame4, QStringLiteral("Insulation Kind : ")), 0, 0);
        g->addWidget(Cmb41, 0, 1);
        g->addWidget(label(Frame4, QStringLiteral("Coefficient \"λ\", [Kcal/h.m.°C] : ")), 0, 2);
        g->addWidget(Cmb42, 0, 3);
        g->addWidget(Label14, 1, 0);
        // The column is as wide as the insulation names above; without the alignment this narrow
        // list would be centred in it, away from its label.
        g->addWidget(Cmb51, 1, 1, Qt::AlignLeft);
        g->setColumnStretch(1, 1);
    }

    Frame8 = frame("Frame8", QStringLiteral(" Miscellaneous Default Values "));
    Txt81 = box(Frame8, "Txt81");
    Txt82 = box(Frame8, "Txt82");
    Txt83 = box(Frame8, "Txt83");
    Cmb84 = list(Frame8, "Cmb84", kListColour, 72);
    Txt85 = box(Frame8, "Txt85");
    CboUnits = list(Frame8, "CboUnits", kUnitsColour, 90);
    // The text depends on the build. The limit message for Txt85 is derived from the same text,
    // with its closing colon cut off, so both name the box alike.
    Label16 = label(Frame8, Label16Text(m_build));
    Label16->setObjectName(QStringLiteral("Label16"));
    Label17 = label(Frame8, QStringLiteral("Units for Loads : "));
    Label17->setObjectName(QStringLiteral("Label17"));
    {
        QGridLayout *g = grid(Frame8);
        g->addWidget(label(Frame8, QStringLiteral("Time to Cool the Product,  in [h] : ")), 0, 0);
        g->addWidget(Txt81, 0, 1);
        g->addWidget(
            label(Frame8, QStringLiteral("Default Target Temperature for Chambers, [°C] : ")), 0,
            2);
        g->addWidget(Txt82, 0, 3);
        g->addWidget(label(Frame8, QStringLiteral("Percentage Load Increase, % : ")), 1, 0);
        g->addWidget(Txt83, 1, 1);
        g->addWidget(
            label(Frame8, QStringLiteral("Hours of Compressor's Operation (Daily), [h] : ")), 1, 2);
        g->addWidget(Cmb84, 1, 3);
        // The pre-chamber's label is long in both builds: its row goes alone.
        auto *last = new QHBoxLayout;
        last->setSpacing(6);
        last->addWidget(Label16);
        last->addWidget(Txt85);
        // The stretch parts the row: the pre-chamber's box stays at the left, the units go to the
        // right edge.
        last->addStretch();
        last->addWidget(Label17);
        last->addWidget(CboUnits);
        // Row 2, across all four columns, so the long label does not widen the label column of the
        // rows above.
        g->addLayout(last, 2, 0, 1, 4);
        g->setColumnStretch(0, 1);
        g->setColumnStretch(2, 1);
    }

    auto button = [this](const char *name, const QString &text) {
        auto *b = named(new QPushButton(text, this), name);
        // Enter in a box never presses a button.
        b->setAutoDefault(false);
        b->setDefault(false);
        return b;
    };
    CmdRemove = button("CmdRemove", QStringLiteral("< -- >"));
    CmdRemove->setFixedWidth(64);
    // A square of 9 pixels with a corner radius of 4 looks like a round dot; labels serve here as
    // plain shapes.
    auto dot = [this](const char *name) {
        auto *d = named(new QLabel(this), name);
        d->setFixedSize(9, 9);
        d->setStyleSheet(QStringLiteral("background-color: #006400; border-radius: 4px;"));
        return d;
    };
    Shp1 = dot("Shp1");
    Shp2 = dot("Shp2");
    Shp3 = dot("Shp3");
    CmdUpdate = button("CmdUpdate", UpdateCaption(m_build));
    CmdMakeDef = button("CmdMakeDef", QStringLiteral("Current Values will be \"Default\" Values"));
    CmdQuit = button("CmdQuit", QuitCaption(m_build));

    auto flashLabel = [&](const char *name, const QString &text, const QColor &colour) {
        auto *l = named(new QLabel(text, this), name);
        l->setFont(bold);
        l->setAlignment(Qt::AlignCenter);
        // Without this a label paints no background of its own, and the Window colour set below
        // would not show.
        l->setAutoFillBackground(true);
        QPalette p = l->palette();
        p.setColor(QPalette::Window, colour);
        l->setPalette(p);
        l->setFrameStyle(QFrame::Panel | QFrame::Raised);
        return l;
    };
    // Labels ending in 1 go to the left of the lock image, those ending in 2 to the right. Both of
    // a pair carry the same text and are flashed together.
    LblDef1 = flashLabel("LblDef1", DefaultsFlashText(), QColor(255, 255, 120));
    LblDef2 = flashLabel("LblDef2", DefaultsFlashText(), QColor(255, 255, 120));
    LblUpd1 = flashLabel("LblUpd1", UpdatedFlashText(m_build), QColor(140, 230, 140));
    LblUpd2 = flashLabel("LblUpd2", UpdatedFlashText(m_build), QColor(140, 230, 140));
    Image1 = new LockImage(this);
    Image1->setObjectName(QStringLiteral("Image1"));

    // Hidden controls keep their place, so nothing moves when they show.
    for (QWidget *w : std::initializer_list<QWidget *>{CmdRemove, Shp1, Shp2, Shp3, LblDef1,
                                                       LblDef2, LblUpd1, LblUpd2}) {
        // sizePolicy() returns a copy, so the change takes effect only when it is set back.
        QSizePolicy sp = w->sizePolicy();
        sp.setRetainSizeWhenHidden(true);
        w->setSizePolicy(sp);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(5);
    for (QGroupBox *f : {Frame1, Frame2, Frame3, Frame4, Frame8})
        layout->addWidget(f);
    // The stretches at both ends keep the button and its dots in the middle of their share of the
    // row.
    auto *removeRow = new QHBoxLayout;
    removeRow->setSpacing(6);
    removeRow->addStretch();
    removeRow->addWidget(Shp1, 0, Qt::AlignVCenter);
    removeRow->addWidget(CmdRemove);
    removeRow->addWidget(Shp2, 0, Qt::AlignVCenter);
    removeRow->addWidget(Shp3, 0, Qt::AlignVCenter);
    removeRow->addStretch();
    auto *buttons = new QHBoxLayout;
    // The last numbers are stretch factors: of 9 parts the long Make Defaults caption gets 4, the
    // Update and Quit buttons 2 each and the Remove group 1, as far as the minimum widths allow.
    buttons->addWidget(CmdUpdate, 2);
    buttons->addLayout(removeRow, 1);
    buttons->addWidget(CmdMakeDef, 4);
    // A fixed gap sets Quit apart from the button that writes the defaults.
    buttons->addSpacing(12);
    buttons->addWidget(CmdQuit, 2);
    layout->addLayout(buttons);
    auto *flashes = new QGridLayout;
    flashes->setHorizontalSpacing(10);
    // Two labels share each outer cell, since only one pair is shown at a time. A successful Make
    // Defaults shows the Updated pair and then the Defaults pair in the same place.
    flashes->addWidget(LblUpd1, 0, 0);
    flashes->addWidget(LblDef1, 0, 0);
    flashes->addWidget(Image1, 0, 1, Qt::AlignCenter);
    flashes->addWidget(LblUpd2, 0, 2);
    flashes->addWidget(LblDef2, 0, 2);
    // Equal stretch on both outer columns keeps the lock image in the middle.
    flashes->setColumnStretch(0, 1);
    flashes->setColumnStretch(2, 1);
    layout->addLayout(flashes);
    // A fixed window, as big as its contents.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    RemoveMaximizeBox(this);

    // A child that was not hidden explicitly would appear together with the form. The Remove
    // button and its dots are not hidden at this point.
    for (QLabel *l : {LblDef1, LblDef2, LblUpd1, LblUpd2})
        l->hide();

    // In the second frame the order runs down the left column and then down the right, not along
    // the rows. The boxes with limits stand here in the same order as in limitedBoxes(), so the
    // first one reported is also the first one reached with Tab.
    const QList<QWidget *> order = {Txt11, Txt12, Cmb11,    Txt21,     Txt23,      Txt25,
                                    Txt22, Txt24, Txt26,    Cmb31,     Cmb32,      Cmb33,
                                    Cmb41, Cmb42, Cmb51,    Txt81,     Txt82,      Txt83,
                                    Cmb84, Txt85, CboUnits, CmdUpdate, CmdMakeDef, CmdQuit};
    // Each call puts one widget after its predecessor, so the pairs have to be linked from front
    // to back; 24 widgets give 23 links.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

} // namespace kv
