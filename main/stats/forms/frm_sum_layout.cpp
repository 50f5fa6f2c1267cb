// Building the group sums form: its controls, captions and layout, the
// wiring of its commands, and its drawing.

#include "main/stats/forms/frm_sum.h"

#include "common/widgets/blk_pbar.h"
#include "common/widgets/form_helpers.h"
#include "common/widgets/sunken_edge.h"
#include "main/managers/manager_list.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace kv {

namespace {

// A read-only box still lets the user click in and copy its figure, and ClickFocus keeps it out of
// the Tab order, so Tab goes only through the fields that take input.
QLineEdit *ValueBox(const char *name)
{
    auto *e = named(new QLineEdit, name);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    e->setFocusPolicy(Qt::ClickFocus);
    // No wider than its figures need: the captions beside take the rest.
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("000,000,000.00")) + 14);
    return e;
}

// Behaves as ValueBox does, but is left-aligned and sized for "Watts_24h", the longest of the
// captions SumUnitOfCode gives. A longer unit text would be cut.
QLineEdit *UnitBox(const char *name)
{
    auto *e = named(new QLineEdit, name);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::ClickFocus);
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("Watts_24h")) + 14);
    return e;
}

// A caption that ends in a Leader of dots: it takes the room it is given and
// the dots are cut where the room ends.
QLabel *Leader(const QString &text)
{
    auto *l = new QLabel(text);
    // With Ignored the layout pays no heed to the text's own width. Otherwise the long row of dots
    // would set the width of the whole form.
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    l->setMinimumWidth(260);
    // The tip gives the caption in full, for when the room is too narrow even for its words.
    l->setToolTip(text.trimmed());
    return l;
}

QPushButton *Button(const char *name, const QString &text, const QString &tip = QString())
{
    auto *b = named(new QPushButton(text), name);
    // In a QDialog push buttons are auto-default unless told otherwise, and Enter in a text box
    // would then press one of them. Here Enter has to be free to end the typing in CboTaft.
    b->setAutoDefault(false);
    if (!tip.isEmpty())
        b->setToolTip(tip);
    return b;
}

} // namespace

// The controls are null until buildControls has run, so it comes before Form_Load. It also makes
// the connections, so a control that Form_Load changes already raises its handler. The event
// filter sits on the application, which means eventFilter is handed events of objects outside this
// form too, for as long as the form lives.
FrmSum::FrmSum(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmSum"));
    // Naming the hints one by one leaves out the minimize and maximize buttons. The fixed-size
    // hint only gives the thin border on Windows; the size itself is fixed at the end of
    // buildControls.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(
        QStringLiteral("GROUPING OF COLD STORES / FREEZERS  -  COLLECTIVE SUMS OF POWER LOADS"));
    buildControls();
    // The form sees every key before its controls.
    qApp->installEventFilter(this);
    Form_Load();
}

// Most controls are made without a parent and get one when their layout is set on Frame1 or on the
// form. A new control therefore has to be put into a layout, or be given a parent as Lbl_Wait is.
// The signals are connected after the controls are set up, so setting them up raises no handler,
// and the form is measured last, when the layouts are complete.
void FrmSum::buildControls()
{
    Frame1 = named(new QGroupBox(QStringLiteral(
                       " GROUPING OF COLD STORES / FREEZERS FOR COLLECTIVE SUMS OF POWER LOADS")),
                   "Frame1");
    LstSum = named(new QListWidget, "LstSum");
    // Ctrl and Shift clicks pick any set of chambers, not only neighbouring ones.
    LstSum->setSelectionMode(QAbstractItemView::ExtendedSelection);
    LstSum->setMinimumHeight(LstSum->fontMetrics().height() * 6);
    CmdALL = Button("CmdALL", QStringLiteral("Select ALL Chambers"));
    CmdNONE = Button("CmdNONE", QStringLiteral("Select NONE"));

    Txt91 = ValueBox("Txt91");
    Txt92 = UnitBox("Txt92");
    Txt93 = ValueBox("Txt93");
    Txt94 = UnitBox("Txt94");
    Txt95 = ValueBox("Txt95");
    Txt96 = UnitBox("Txt96");
    Txt97 = ValueBox("Txt97");
    Txt98 = UnitBox("Txt98");
    Txt99 = ValueBox("Txt99");
    Txt99a = UnitBox("Txt99a");
    Txt101 = named(new QLineEdit, "Txt101");
    Txt101->setAlignment(Qt::AlignRight);
    Txt101->setMaximumWidth(Txt101->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) +
                            14);
    Cmb102 = named(new QComboBox, "Cmb102");
    Cmb102->setEditable(false);
    CboTaft = named(new QComboBox, "CboTaft");
    // Editable, so a percentage can be typed as well as picked. NoInsert keeps Enter from adding
    // the typed text to the list; CboTaft_Validate decides what becomes of it.
    CboTaft->setEditable(true);
    CboTaft->setInsertPolicy(QComboBox::NoInsert);
    CboTaft->setMinimumWidth(CboTaft->fontMetrics().horizontalAdvance(QStringLiteral(" 100%")) +
                             40);
    Txt103 = ValueBox("Txt103");
    // This font is used again below for the caption that belongs to Txt103.
    QFont bold = Txt103->font();
    bold.setBold(true);
    Txt103->setFont(bold);
    Txt104 = UnitBox("Txt104");

    // The label gets its parent here because it is in no layout: it lies over the other controls,
    // and resizeEvent gives it its place.
    Lbl_Wait = named(new QLabel(QStringLiteral("... PLEASE WAIT ..."), this), "Lbl_Wait");
    Lbl_Wait->setAlignment(Qt::AlignCenter);
    // A label does not paint its own background by default, so without this the red Window colour
    // set below would not show.
    Lbl_Wait->setAutoFillBackground(true);
    QPalette warn = Lbl_Wait->palette();
    warn.setColor(QPalette::Window, QColor(192, 0, 0));
    warn.setColor(QPalette::WindowText, QColor(255, 255, 0));
    Lbl_Wait->setPalette(warn);
    QFont big = Lbl_Wait->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.6);
    Lbl_Wait->setFont(big);
    Lbl_Wait->setVisible(false);

    // QLabel has no double-click signal, so there is nothing to connect for it below; the form has
    // to catch the event itself.
    Label4 = named(
        new QLabel(QStringLiteral("ΠΡΟΓΡΑΜΜΑ ΥΠΟΛΟΓΙΣΜΟΥ ΦΟΡΤΙΩΝ ΨΥΚΤΙΚΩΝ ΘΑΛΑΜΩΝ - < Kelvara >")),
        "Label4");
    Label4->setAlignment(Qt::AlignCenter);
    Label4->setFrameShape(QFrame::StyledPanel);
    Label4->setFrameShadow(QFrame::Sunken);
    Label4->setToolTip(QStringLiteral(" Double-click: the Calculator "));

    Cmd_Stat = Button("Cmd_Stat", QStringLiteral("CHAMBERS' LOAD STATISTICS"));
    Cmd_Exit = Button("Cmd_Exit", QStringLiteral("BACK TO RESULTS FORM"));
    Cmd_PrevS = Button("Cmd_PrevS", QStringLiteral("Preview"),
                       QStringLiteral(" PREVIEW OF COLLECTIVE SUMS "));
    Cmd_PrintS = Button("Cmd_PrintS", QStringLiteral("Print"),
                        QStringLiteral(" PRINTING OF COLLECTIVE SUMS "));
    Cmd_XL = Button("Cmd_XL", QStringLiteral("Excel"),
                    QStringLiteral(" SAVE As < Microsoft Excel > FILE "));
    Txt_FName = named(new QLineEdit, "Txt_FName");
    QPalette green = Txt_FName->palette();
    // Base is the colour behind the text of a line edit; Window would leave the box as it is.
    green.setColor(QPalette::Base, QColor(204, 255, 204));
    Txt_FName->setPalette(green);
    Txt_FName->setVisible(false);
    Cmd_FName = Button("Cmd_FName", QStringLiteral("..."),
                       QStringLiteral(" Καθορισμός Ονόματος Αρχείου < Excel > "));
    // Hidden widgets take no room in a layout, so the line of the name box and this button adds
    // nothing to the form's height until they are shown.
    Cmd_FName->setVisible(false);
    Cmd_Client = Button("Cmd_Client", QStringLiteral("Manager"),
                        QStringLiteral(" Please, Select the Project Manager's Name "));
    // Without the project-manager list the Button would do nothing.
    Cmd_Client->setEnabled(QFileInfo::exists(ClientsListPath()));
    BLKpbar1 = named(new BLKpbar(this), "BLKpbar1");
    BLKpbar1->setVisible(false);

    // The list of chambers, the choice buttons beside it.
    auto *choice = new QVBoxLayout;
    choice->addWidget(CmdALL);
    choice->addWidget(CmdNONE);
    choice->addStretch(1);
    auto *listRow = new QHBoxLayout;
    listRow->addWidget(LstSum, 1);
    listRow->addLayout(choice);

    auto *rows = new QGridLayout;
    rows->setVerticalSpacing(4);
    rows->setHorizontalSpacing(4);
    // The lambda holds r by reference and moves it on after each row, so the order of the calls is
    // the order on the screen.
    int r = 0;
    const auto loadRow = [&](const QString &caption, QLineEdit *value, QLineEdit *unit) {
        rows->addWidget(Leader(caption), r, 0);
        rows->addWidget(value, r, 1);
        rows->addWidget(unit, r, 2);
        ++r;
    };
    // The shorter the caption, the more dots it gets: 55 after the walls, 9 after the package
    // materials. The counts need not be exact, since Leader cuts what does not fit.
    const QString dot(QLatin1Char('.'));
    loadRow(QStringLiteral("ENERGY Load Due to Chambers Walls Thermal Conductivity ") +
                dot.repeated(55),
            Txt91, Txt92);
    loadRow(QStringLiteral("ENERGY Load Due to Peoples Presence - Lights - and Appliances, inside "
                           "Chambers ") +
                dot.repeated(22),
            Txt93, Txt94);
    loadRow(QStringLiteral("ENERGY Load Due to Outside Air Infiltration or Air Renewal of "
                           "Chambers ") +
                dot.repeated(37),
            Txt95, Txt96);
    loadRow(QStringLiteral("ENERGY Load needed, to Cool Down of Products that are Stored in the "
                           "Chambers ") +
                dot.repeated(23),
            Txt97, Txt98);
    loadRow(QStringLiteral("ENERGY Load needed, to Cool Down the Package Materials of Products "
                           "stored in Chambers ") +
                dot.repeated(9),
            Txt99, Txt99a);
    // All spare width goes to the captions; the value and unit boxes have fixed widths.
    rows->setColumnStretch(0, 1);

    // The increment, hours and concurrency on the left, the power on the right.
    auto *settings = new QGridLayout;
    settings->setVerticalSpacing(4);
    settings->addWidget(new QLabel(QStringLiteral("Load Increment, % : ")), 0, 0);
    // Without an alignment the layout would stretch the field up to its maximum width or centre it
    // in the cell.
    settings->addWidget(Txt101, 0, 1, Qt::AlignLeft);
    settings->addWidget(new QLabel(QStringLiteral("Compressor's Operation Hours per Day : ")), 1,
                        0);
    settings->addWidget(Cmb102, 1, 1, Qt::AlignLeft);
    settings->addWidget(new QLabel(QStringLiteral("CONCURRENCY, % : ")), 2, 0);
    settings->addWidget(CboTaft, 2, 1, Qt::AlignLeft);

    auto *powerCaption = new QLabel(QStringLiteral("POWER NEEDED, TO COVER CHAMBERS NEEDS : "));
    powerCaption->setFont(bold);
    auto *power = new QGridLayout;
    power->addWidget(powerCaption, 0, 0, 1, 2, Qt::AlignRight | Qt::AlignBottom);
    power->addWidget(Txt103, 1, 0, Qt::AlignRight);
    power->addWidget(Txt104, 1, 1);
    // The row of the caption takes the spare height, which pushes the power box down to the bottom
    // edge of the settings beside it.
    power->setRowStretch(0, 1);

    auto *lower = new QHBoxLayout;
    lower->addLayout(settings);
    lower->addStretch(1);
    lower->addLayout(power);

    auto *frame = new QVBoxLayout(Frame1);
    // Narrow margins leave the longest caption whole on the smallest screen.
    const QMargins m = frame->contentsMargins();
    // Only the sides are narrowed. The top margin stays as the style gives it, because the title
    // of the group box needs that room.
    frame->setContentsMargins(6, m.top(), 6, m.bottom());
    // The list is the one part with a stretch, so extra height shows more chambers rather than
    // wider gaps between the rows.
    frame->addLayout(listRow, 1);
    frame->addLayout(rows);
    frame->addLayout(lower);

    // The name box of a saved workbook has a line of its own when it shows.
    auto *name = new QHBoxLayout;
    name->addWidget(Txt_FName, 1);
    name->addWidget(Cmd_FName);

    auto *reports = new QHBoxLayout;
    for (QPushButton *b : {Cmd_PrevS, Cmd_PrintS, Cmd_XL, Cmd_Client})
        reports->addWidget(b);
    // While the bar is hidden, the stretch after it alone keeps the report buttons apart from the
    // two on the right. When it shows, bar and stretch share that width.
    reports->addWidget(BLKpbar1, 1);
    reports->addStretch(1);
    reports->addWidget(Cmd_Stat);
    reports->addWidget(Cmd_Exit);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 8);
    outer->addWidget(Frame1, 1);
    outer->addLayout(name);
    outer->addLayout(reports);
    outer->addWidget(Label4);

    // itemSelectionChanged is also raised when code selects entries, possibly once for each. While
    // m_selecting is set the handler is held back, so code that selects many chambers has to bring
    // the sums up to date itself.
    connect(LstSum, &QListWidget::itemSelectionChanged, this, [this] {
        if (!m_selecting)
            LstSum_Click();
    });
    connect(CmdALL, &QPushButton::clicked, this, [this] { CmdALL_Click(); });
    connect(CmdNONE, &QPushButton::clicked, this, [this] { CmdNONE_Click(); });
    connect(Cmd_Stat, &QPushButton::clicked, this, [this] { Cmd_Stat_Click(); });
    connect(Cmd_Exit, &QPushButton::clicked, this, [this] { Cmd_Exit_Click(); });
    // textChanged, like currentIndexChanged below, is raised by changes from code as well as by
    // the user, so these handlers also run when a box is filled or set by the program.
    connect(Txt101, &QLineEdit::textChanged, this, [this] { Txt101_Change(); });
    connect(Cmb102, &QComboBox::currentIndexChanged, this, [this] { Cmb102_Click(); });
    connect(CboTaft, &QComboBox::currentIndexChanged, this, [this] { CboTaft_Click(); });
    // Raised by Enter and by leaving the box. The result is dropped here, as the handler itself
    // deals with text it refuses.
    connect(CboTaft->lineEdit(), &QLineEdit::editingFinished, this, [this] { CboTaft_Validate(); });
    connect(Cmd_PrevS, &QPushButton::clicked, this, [this] { Cmd_PrevS_Click(); });
    connect(Cmd_PrintS, &QPushButton::clicked, this, [this] { Cmd_PrintS_Click(); });
    connect(Cmd_XL, &QPushButton::clicked, this, [this] { Cmd_XL_Click(); });
    connect(Cmd_FName, &QPushButton::clicked, this, [this] { Cmd_FName_Click(); });
    connect(Cmd_Client, &QPushButton::clicked, this, [this] { Cmd_Client_Click(); });

    // A fixed border: as large as the form wants, within the screen.
    QSize want(960, sizeHint().height());
    // On a screen with 1366 x 728 free, the limit is 1342 x 680: the width stays 960 and a form
    // taller than 680 is cut to that.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        want = want.boundedTo(screen->availableGeometry().size() - QSize(24, 48));
    // The minimum is applied last and so wins over the screen limit: controls are not squeezed
    // below their least size, even where the form then exceeds the screen.
    setFixedSize(want.expandedTo(minimumSizeHint()));
}

// The base class paints first, so that the edge is drawn over the background and not under it.
void FrmSum::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    DrawSunkenEdge(this);
}

void FrmSum::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The wait label lies across the middle of the form.
    const int h = Lbl_Wait->sizeHint().height() * 2;
    // With a text 30 high, h is 60, and on a form 600 high the label starts at 270, with 20 left
    // free on either side.
    Lbl_Wait->setGeometry(20, (height() - h) / 2, width() - 40, h);
    // The edge depends on the form's size, so the whole form is drawn again.
    update();
}

} // namespace kv
