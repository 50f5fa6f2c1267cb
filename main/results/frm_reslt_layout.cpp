// Building the results form: controls, frames and menus.

#include "common/widgets/form_helpers.h"
#include "main/results/frm_reslt.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace kv {

namespace {

// Makes a box that shows a value but takes no typing. ClickFocus keeps it out of the Tab order
// while a click still lets its text be selected and copied. The minimum width is counted in zeros
// of the font at creation: with 8-pixel digits, minChars 10 gives 10 * 8 + 12 = 92 pixels. A font
// set afterwards does not widen it.
QLineEdit *Display(const char *name, int minChars = 10)
{
    auto *e = named(new QLineEdit, name);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::ClickFocus);
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('0')) * minChars + 12);
    return e;
}

QLabel *Label(const char *name, const QString &text)
{
    // Made without a parent, as the boxes and frames are: the layout it is added to gives it one
    // once that layout belongs to a widget. A label left out of every layout would have no owner.
    auto *l = named(new QLabel(text), name);
    return l;
}

QGroupBox *Frame(const char *name, const QString &title)
{
    return named(new QGroupBox(title), name);
}

QAction *Action(QMenu *menu, const char *name, const QString &text)
{
    // The menu owns the action it creates. Nothing is connected here, so an action built by this
    // helper does nothing until a slot is attached to it.
    QAction *a = named(menu->addAction(text), name);
    return a;
}

// The banner: a plain drawn picture in place of the original bitmap.
QPixmap BannerPixmap()
{
    QPixmap pm(150, 44);
    // A new pixmap starts with undefined content, so the whole area is filled before anything is
    // drawn on it.
    pm.fill(QColor(0x1f, 0x4e, 0x79));
    QPainter p(&pm);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setBold(true);
    f.setPointSize(14);
    p.setFont(f);
    p.drawText(pm.rect(), Qt::AlignCenter, QStringLiteral("Kelvara"));
    return pm;
}

// Lets the long captions take two lines while the area that shows the form
// is narrower than the form with every caption on one line (a small
// screen), and keeps them on one line otherwise.
class CaptionWrap : public QObject
{
public:
    // The form is also the QObject parent, so this helper is deleted with it. Only the form is
    // watched at first; the widget around it is picked up at the form's next change of parent.
    CaptionWrap(QWidget *form, QList<QLabel *> labels)
        : QObject(form), m_form(form), m_labels(std::move(labels))
    {
        form->installEventFilter(this);
    }

protected:
    // Watches two objects: the form, to learn which widget it sits in, and that widget, to learn
    // how wide it is. The filter on the area moves along whenever the form is given another
    // parent.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_form) {
            // While ParentAboutToChange is delivered parentWidget() still names the old area, so
            // this is the moment to take the filter off it. By ParentChange it already names the
            // new one.
            if (event->type() == QEvent::ParentAboutToChange && m_form->parentWidget())
                m_form->parentWidget()->removeEventFilter(this);
            else if (event->type() == QEvent::ParentChange && m_form->parentWidget()) {
                QWidget *area = m_form->parentWidget();
                area->installEventFilter(this);
                // An area not yet shown has no width of its own: its resize
                // event, sent as it shows, gives it, and the captions are
                // measured once.
                if (area->isVisible())
                    follow(area->width());
            }
        } else if (watched == m_form->parentWidget() && event->type() == QEvent::Resize) {
            // The filter runs before the area handles the event itself, so the captions are
            // already set to one or two lines when the area reacts to its new size.
            follow(static_cast<QResizeEvent *>(event)->size().width());
        }
        // Both widgets must still receive their events; returning true would swallow the resize or
        // the change of parent.
        return false;
    }

public:
    // The form's width with every caption on one line, measured once.
    void measure()
    {
        // Zero stands for "not measured yet". Once a width is stored it stays for the life of the
        // form, so a caption text changed later does not move the point at which wrapping starts.
        if (m_oneLineWidth != 0)
            return;
        // Passes the early return in wrap() although m_wrapped is already false, because the width
        // is still 0. That way the layout's cached sizes are dropped before they are read.
        wrap(false);
        // The total size counts the layout's margins and menu bar as well as its items, so it can
        // be compared directly with the width of the area.
        m_oneLineWidth = m_form->layout()->totalMinimumSize().width();
    }

private:
    // Measures first, because against an unmeasured width of 0 no area would count as narrow. With
    // a one-line width of 900, an area of 899 wraps the captions and one of 900 leaves them on one
    // line.
    void follow(int width)
    {
        measure();
        wrap(width < m_oneLineWidth);
    }
    void wrap(bool on)
    {
        // Resize events come in quick succession while a window is dragged; the labels are touched
        // only when the threshold is crossed, or during the first measurement.
        if (on == m_wrapped && m_oneLineWidth != 0)
            return;
        m_wrapped = on;
        for (QLabel *l : std::as_const(m_labels))
            l->setWordWrap(on);
        // Discards the sizes the form's layout has cached, so that the next request for them takes
        // the new wrapping into account.
        m_form->layout()->invalidate();
    }

    QWidget *m_form;
    QList<QLabel *> m_labels;
    // 0 until measure() has run; both measure() and wrap() test for that value, so it must not be
    // used for a real width.
    int m_oneLineWidth = 0;
    bool m_wrapped = false;
};

} // namespace

// Has to run before buildControls(), which hands menuBar to the form's layout. The menus and
// actions are only created here; what they trigger is attached elsewhere.
void FrmReslt::buildMenus()
{
    menuBar = named(new QMenuBar(this), "menuBar");
    // The ampersand makes the next letter the Alt shortcut of the menu: Alt+R here and Alt+F for
    // the files menu. The two menus after those have none.
    PresentR = named(menuBar->addMenu(QStringLiteral("&Results Presentation")), "PresentR");
    PresentR_First = Action(PresentR, "PresentR_First", QStringLiteral("First Chamber Results"));
    PresentR_Prev = Action(PresentR, "PresentR_Prev", QStringLiteral("Previous Chamber Results"));
    PresentR_Next = Action(PresentR, "PresentR_Next", QStringLiteral("Next Chamber Results"));
    PresentR_Last = Action(PresentR, "PresentR_Last", QStringLiteral("Last Chamber Results"));
    PresentR->addSeparator();
    PresentR_GoTo = Action(PresentR, "PresentR_GoTo", QStringLiteral("GoTo Chamber's No..."));
    PresentR->addSeparator();
    PresentR_KC = Action(PresentR, "PresentR_KC", QStringLiteral("Chamber Loads, [Kcal/h]"));
    PresentR_W = Action(PresentR, "PresentR_W", QStringLiteral("Chamber Loads, [Watts]"));
    PresentR_KW = Action(PresentR, "PresentR_KW", QStringLiteral("Chamber Loads, [Kw]"));
    PresentR_RT = Action(PresentR, "PresentR_RT", QStringLiteral("Chamber Loads, [RT]"));
    PresentR_BT = Action(PresentR, "PresentR_BT", QStringLiteral("Chamber Loads, [Btu/h]"));

    FilesPrint = named(menuBar->addMenu(QStringLiteral("&Files and Printing")), "FilesPrint");
    FilesPrint_F = Action(FilesPrint, "FilesPrint_F", QStringLiteral("Save File As..."));
    FilesPrint->addSeparator();
    FilesPrint_Prn = Action(FilesPrint, "FilesPrint_Prn", QStringLiteral("Results Printing"));
    FilesPrint->addSeparator();
    FilesPrint_Exit = Action(FilesPrint, "FilesPrint_Exit", QStringLiteral("QUIT"));

    Mach = named(menuBar->addMenu(QStringLiteral("Apparatus Selection")), "Mach");
    Mach_Select = Action(Mach, "Mach_Select",
                         QStringLiteral("Selection of Compressore, Evaporators, Condensers, "
                                        "Psychrotechnic Accessories"));

    Back = named(menuBar->addMenu(QStringLiteral("Back to Data Form")), "Back");
    Back_D = Action(Back, "Back_D", QStringLiteral("Back to Data"));

    // The pop-up is never on the menu bar.
    mnuPUForm = named(new QMenu(QStringLiteral("Form PopUp"), this), "mnuPUForm");
    // The pop-up has actions of its own even where the captions match those on the menu bar.
    // Enabling, disabling or connecting one therefore leaves its twin untouched, and a change
    // meant for both has to be made twice.
    mnuPUForm_Save = Action(mnuPUForm, "mnuPUForm_Save", QStringLiteral("File Save As...."));
    mnuPUForm->addSeparator();
    mnuPUForm_First = Action(mnuPUForm, "mnuPUForm_First", QStringLiteral("First Chamber Results"));
    mnuPUForm_Prev =
        Action(mnuPUForm, "mnuPUForm_Prev", QStringLiteral("Previous Chamber Results"));
    mnuPUForm_Next = Action(mnuPUForm, "mnuPUForm_Next", QStringLiteral("Next Chamber Results"));
    mnuPUForm_Last =
        Action(mnuPUForm, "mnuPUForm_Last", QStringLiteral("Last Chamber Results\u03c5"));
    mnuPUForm->addSeparator();
    mnuPUForm_GoTo = Action(mnuPUForm, "mnuPUForm_GoTo", QStringLiteral("GoTo Chamber No..."));
    mnuPUForm->addSeparator();
    mnuPUForm_PrintR = Action(mnuPUForm, "mnuPUForm_PrintR", QStringLiteral("Results Printing"));
    mnuPUForm->addSeparator();
    mnuPUForm_Back = Action(mnuPUForm, "mnuPUForm_Back", QStringLiteral("Back to Data Sheet"));
}

// Creates the controls frame by frame, then arranges the frames in one outer layout and finally
// attaches the caption wrapping. Value boxes are left empty and Cmb102 has no entries:
// CalcChamberTotals fills them for a chamber.
void FrmReslt::buildControls()
{
    setWindowTitle(QStringLiteral("COLD STORES/FREEZERS CALCULATIONS  -  RESULTS (Kelvara)"));

    Txt100 = Display("Txt100", 28);
    Txt100->setAlignment(Qt::AlignCenter);
    QFont titleFont = Txt100->font();
    titleFont.setBold(true);
    Txt100->setFont(titleFont);

    Frame10 = Frame("Frame10", QString());
    Opt_ErgDn = named(new QRadioButton(QStringLiteral("Toolbar Down")), "Opt_ErgDn");
    Opt_ErgUp = named(new QRadioButton(QStringLiteral("Toolbar Up")), "Opt_ErgUp");
    // Adding the buttons to this layout makes both of them children of Frame10. Radio buttons with
    // the same parent exclude each other, so the frame is what makes them a pair; neither is
    // checked here.
    auto *l10 = new QVBoxLayout(Frame10);
    l10->setContentsMargins(6, 2, 6, 2);
    l10->addWidget(Opt_ErgUp);
    l10->addWidget(Opt_ErgDn);

    Image1 = named(new QLabel, "Image1");
    Image1->setPixmap(BannerPixmap());
    Image1->setToolTip(QStringLiteral("Double click: calculator"));

    // Chamber characteristics.
    Frame1 = Frame("Frame1", QStringLiteral(" COLD STORE / FREEZER CHARACTERISTICS "));
    Label1 = Label("Label1", QStringLiteral("Chamber;s No :"));
    LblSpaceNo = Label("LblSpaceNo", QString());
    // The label starts empty, so the minimum width reserves room for the number.
    LblSpaceNo->setMinimumWidth(40);
    // This bold copy is used again below for Label9, Txt103 and Lbl_TOTR.
    QFont bold = LblSpaceNo->font();
    bold.setBold(true);
    LblSpaceNo->setFont(bold);
    Lbl1 = Label("Lbl1", QStringLiteral("Chamber's Name : "));
    Txt11 = Display("Txt11", 30);
    Lbl18 = Label("Lbl18", QStringLiteral("Chamber's Temperature,  [°C] : "));
    Txt71 = Display("Txt71", 6);
    Lbl23 = Label("Lbl23", QStringLiteral("Relative Humidity, % : "));
    LblRH = Label("LblRH", QString());
    LblRH->setMinimumWidth(40);
    Lbl5 = Label("Lbl5", QStringLiteral("Floor Area, [m²] : "));
    Txt31 = Display("Txt31", 8);
    Lbl6 = Label("Lbl6", QStringLiteral("Volume, [m³] : "));
    Txt32 = Display("Txt32", 8);
    Label2 = Label("Label2", QStringLiteral("PRODUCT : "));
    Txt61 = Display("Txt61", 30);
    Lbl22 = Label("Lbl22", QStringLiteral("Product Cooling Down Time, in [h]:"));
    Txt81 = Display("Txt81", 6);
    // Four columns hold two caption and value pairs per row. The chamber's name and the product
    // span columns 1 to 3, as their text is longest.
    auto *g1 = new QGridLayout(Frame1);
    g1->addWidget(Label1, 0, 0);
    g1->addWidget(LblSpaceNo, 0, 1);
    g1->addWidget(Lbl1, 1, 0);
    g1->addWidget(Txt11, 1, 1, 1, 3);
    g1->addWidget(Lbl18, 2, 0);
    g1->addWidget(Txt71, 2, 1);
    g1->addWidget(Lbl23, 2, 2);
    g1->addWidget(LblRH, 2, 3);
    g1->addWidget(Lbl5, 3, 0);
    g1->addWidget(Txt31, 3, 1);
    g1->addWidget(Lbl6, 3, 2);
    g1->addWidget(Txt32, 3, 3);
    g1->addWidget(Label2, 4, 0);
    g1->addWidget(Txt61, 4, 1, 1, 3);
    g1->addWidget(Lbl22, 5, 0);
    g1->addWidget(Txt81, 5, 1);
    // Only the value columns stretch, in equal shares, so spare width goes to the boxes and not to
    // the captions.
    g1->setColumnStretch(1, 1);
    g1->setColumnStretch(3, 1);

    // Ambient characteristics.
    Frame2 = Frame("Frame2", QStringLiteral(" AMBIENT CHARACTERISTICS "));
    Lbl2 = Label("Lbl2", QStringLiteral("Maximum Ambient Temperature, [°C] :"));
    Txt21 = Display("Txt21", 6);
    Lbl3 = Label("Lbl3", QStringLiteral("Relative Humidity,  % :"));
    Txt22 = Display("Txt22", 6);
    Lbl4 = Label("Lbl4", QStringLiteral("Temperature Fluctuation (Daily), [°C] :"));
    Txt23 = Display("Txt23", 6);
    auto *g2 = new QGridLayout(Frame2);
    g2->addWidget(Lbl2, 0, 0);
    g2->addWidget(Txt21, 0, 1);
    g2->addWidget(Lbl3, 1, 0);
    g2->addWidget(Txt22, 1, 1);
    g2->addWidget(Lbl4, 2, 0);
    g2->addWidget(Txt23, 2, 1);
    // Row 3 holds nothing and takes all spare height. Frame2 has three rows beside the six of
    // Frame1, and without this its rows would spread apart.
    g2->setRowStretch(3, 1);

    // Loads of 24 hours.
    Frame4 = Frame("Frame4", QStringLiteral(" ENERGY LOADS on a 24-HOURS BASIS "));
    auto *g4 = new QGridLayout(Frame4);
    // Lays out one load as caption, right-aligned value and unit. The unit box is capped near the
    // width of "[Watts.24h]", which leaves the spare width to the long captions in column 0.
    auto loadRow = [g4](int row, QLabel *caption, QLineEdit *value, QLineEdit *unit) {
        value->setAlignment(Qt::AlignRight);
        unit->setMaximumWidth(unit->fontMetrics().horizontalAdvance(QStringLiteral("[Watts.24h]")) +
                              16);
        g4->addWidget(caption, row, 0);
        g4->addWidget(value, row, 1);
        g4->addWidget(unit, row, 2);
    };
    Label3 = Label("Label3",
                   QStringLiteral("ENERGY Load Due to Thermal Conductivity of Chamber Walls : "));
    Txt91 = Display("Txt91", 16);
    Txt92 = Display("Txt92", 9);
    Label4 = Label(
        "Label4", QStringLiteral("ENERGY Load Due to People's presence, Lights and Appliances : "));
    Txt93 = Display("Txt93", 16);
    Txt94 = Display("Txt94", 9);
    Label5 = Label("Label5", QStringLiteral("ENERGY Load Due to Outside Air Infiltration "
                                            "(because of Door Opening) : "));
    Txt95 = Display("Txt95", 16);
    Txt96 = Display("Txt96", 9);
    Label6 = Label("Label6", QStringLiteral("ENERGY Load for Cooling Down the Product of the "
                                            "Cold Store / Freezer : "));
    Txt97 = Display("Txt97", 16);
    Txt98 = Display("Txt98", 9);
    Label12 = Label("Label12", QStringLiteral("ENERGY Load Due to the material of packaging of "
                                              "Product to be cooled : "));
    Txt99 = Display("Txt99", 16);
    Txt99a = Display("Txt99a", 9);
    // Each value box is paired with its own unit box. CalcChamberTotals and ShowResultsInUnits
    // write to these boxes by name, so a swapped pair here would put a load beside the wrong
    // caption.
    loadRow(0, Label3, Txt91, Txt92);
    loadRow(1, Label4, Txt93, Txt94);
    loadRow(2, Label5, Txt95, Txt96);
    loadRow(3, Label6, Txt97, Txt98);
    loadRow(4, Label12, Txt99, Txt99a);
    g4->setColumnStretch(0, 1);

    // Hourly power.
    Frame5 = Frame("Frame5", QStringLiteral(" TOTAL HOURLY LOAD (POWER) "));
    Label7 = Label("Label7", QStringLiteral("Percentage Increase of Load, % : "));
    // A plain line edit and not a Display, since the user types the percentage here. The totals
    // code reads its text back to work out the hourly load.
    Txt101 = named(new QLineEdit, "Txt101");
    Txt101->setMaximumWidth(90);
    Txt101->setAlignment(Qt::AlignRight);
    Label8 = Label("Label8", QStringLiteral("Compressor Operation Time (Daily) : "));
    Cmb102 = named(new QComboBox, "Cmb102");
    // With no free typing the text is one of the listed hours, and the current index can be passed
    // on as an entry number.
    Cmb102->setEditable(false);
    Cmb102->setMinimumWidth(70);
    Label9 = Label("Label9", QStringLiteral("NECESSARY POWER TO COVER CHAMBER's NEEDS :  "));
    Label9->setFont(bold);
    Txt103 = Display("Txt103", 14);
    Txt103->setAlignment(Qt::AlignRight);
    Txt103->setFont(bold);
    Txt104 = Display("Txt104", 8);
    Txt104->setMaximumWidth(Txt104->fontMetrics().horizontalAdvance(QStringLiteral("[Watts.24h]")) +
                            16);
    CmdStat = named(new QPushButton(QStringLiteral("ST")), "CmdStat");
    CmdStat->setToolTip(QStringLiteral(" STATISTICAL DATA "));
    Cmd_Sums = named(new QPushButton(QStringLiteral("\u03a3")), "Cmd_Sums");
    Cmd_Sums->setToolTip(QStringLiteral(" Collective Sum Results "));
    CmdCompoundCalc = named(
        new QPushButton(QStringLiteral("CALCULATION OF CHAMBER'S LOAD, FOR COOLING PRODUCT IN MORE "
                                       "THAN 24-HOURS")),
        "CmdCompoundCalc");
    auto *g5 = new QGridLayout(Frame5);
    g5->addWidget(Label7, 0, 0);
    g5->addWidget(Txt101, 0, 1);
    g5->addWidget(Label8, 0, 2, Qt::AlignRight);
    g5->addWidget(Cmb102, 0, 3);
    g5->addWidget(Label9, 1, 0, 1, 2);
    // Measured after the bold font was set, so the cap suits the wider digits. The sample text
    // allows nine grouped digits and two decimals, plus 24 pixels for the edges of the box.
    Txt103->setMaximumWidth(
        Txt103->fontMetrics().horizontalAdvance(QStringLiteral("000,000,000.00")) + 24);
    g5->addWidget(Txt103, 1, 2, Qt::AlignRight);
    g5->addWidget(Txt104, 1, 3);
    auto *buttons5 = new QHBoxLayout;
    buttons5->addWidget(CmdStat);
    buttons5->addWidget(Cmd_Sums);
    // The stretch of 1 gives this button, with its long caption, the width the two short ones
    // leave over.
    buttons5->addWidget(CmdCompoundCalc, 1);
    g5->addLayout(buttons5, 2, 0, 1, 4);
    g5->setColumnStretch(2, 1);

    Command10 = named(new QPushButton(QStringLiteral("LOADS in [Kw]")), "Command10");
    Command11 = named(new QPushButton(QStringLiteral("LOADS in [Watts]")), "Command11");
    Command12 = named(new QPushButton(QStringLiteral("LOADS in [Kcal/h]")), "Command12");
    Command13 = named(new QPushButton(QStringLiteral("LOADS in [RT]")), "Command13");
    Command14 = named(new QPushButton(QStringLiteral("LOADS in [Btu/h]")), "Command14");

    Lbl01 = Label("Lbl01", QStringLiteral("TOTAL of"));
    Lbl02 = Label("Lbl02", QStringLiteral("COLD STORES"));
    // Empty until ShowChamberCaptions sets the count; with 5 chambers the line reads "TOTAL of 5
    // COLD STORES".
    Lbl_TOTR = Label("Lbl_TOTR", QString());
    Lbl_TOTR->setFont(bold);
    Lbl_TOTR->setMinimumWidth(30);

    // Arrangement.
    auto *top = new QHBoxLayout;
    top->addWidget(Image1);
    top->addWidget(Txt100, 1);
    top->addWidget(Frame10);

    auto *middle = new QHBoxLayout;
    // The stretches share the width 3 to 2: of 1000 spare pixels about 600 go to Frame1, unless a
    // minimum size asks for more.
    middle->addWidget(Frame1, 3);
    middle->addWidget(Frame2, 2);

    auto *units = new QHBoxLayout;
    for (QPushButton *b : {Command10, Command11, Command12, Command13, Command14})
        units->addWidget(b);
    // The count of chambers on a line of its own: the unit buttons fill the
    // width of a small screen.
    auto *totals = new QHBoxLayout;
    totals->addStretch(1);
    totals->addWidget(Lbl01);
    totals->addWidget(Lbl_TOTR);
    totals->addWidget(Lbl02);

    // Passing `this` installs the layout on the form. The inner layouts added below bring their
    // widgets with them, and the form becomes their parent. CaptionWrap relies on this layout when
    // it measures.
    auto *outer = new QVBoxLayout(this);
    outer->setMenuBar(menuBar);
    outer->setContentsMargins(8, 4, 8, 8);
    outer->setSpacing(6);
    outer->addLayout(top);
    outer->addLayout(middle);
    outer->addWidget(Frame4);
    outer->addWidget(Frame5);
    outer->addLayout(units);
    outer->addLayout(totals);
    // Takes up spare height at the bottom, so that the rows above stay together on a tall window.
    outer->addStretch(1);

    // Comes last because it needs the finished labels. Only the captions listed here may wrap; a
    // new long caption must be added to the list, or it keeps the form wide on a small screen.
    m_captionWrap = new CaptionWrap(this, {Lbl18, Lbl23, Lbl5, Lbl6, Lbl22, Lbl2, Lbl3, Lbl4,
                                           Label3, Label4, Label5, Label6, Label12, Label9});
}

// Lets the one-line width be taken ahead of the first resize. The captions must have their final
// text by then, because the first measurement is kept.
void FrmReslt::MeasureCaptions()
{
    // The class is local to this source, so the member holds it under a more general type. The
    // cast is unchecked and needs buildControls() to have run.
    static_cast<CaptionWrap *>(m_captionWrap)->measure();
}

void FrmReslt::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // The sunken double edge around the client area, each side a filled
    // row or column of pixels (a filled rectangle costs a fraction of a
    // line drawn pixel by pixel).
    QPainter p(this);
    // QRect's right() and bottom() are the last pixels inside it. For a form of 100 by 80 pixels,
    // r covers columns 0 to 98 and rows 0 to 78.
    const QRect r = rect().adjusted(0, 0, -1, -1);
    const QPalette &pal = palette();
    // The bottom and right sides are painted last, so the bottom-left and top-right corners take
    // the second colour.
    const auto edge = [&p](const QRect &outer, const QColor &topLeft, const QColor &bottomRight) {
        p.fillRect(QRect(outer.left(), outer.top(), outer.width(), 1), topLeft);
        p.fillRect(QRect(outer.left(), outer.top(), 1, outer.height()), topLeft);
        p.fillRect(QRect(outer.left(), outer.bottom(), outer.width(), 1), bottomRight);
        p.fillRect(QRect(outer.right(), outer.top(), 1, outer.height()), bottomRight);
    };
    // Dark above and left with light below and right makes the edge look sunken. The second ring
    // lies one pixel further in and repeats this with the other two shades.
    edge(r, pal.color(QPalette::Dark), pal.color(QPalette::Light));
    edge(r.adjusted(1, 1, -1, -1), pal.color(QPalette::Shadow), pal.color(QPalette::Midlight));
}

} // namespace kv
