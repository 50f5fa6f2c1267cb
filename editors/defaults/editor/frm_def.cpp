#include "editors/defaults/editor/frm_def.h"

#include "editors/defaults/editor/lock_image.h"
#include "editors/defaults/files/defaults_files.h"
#include "editors/walls/catalogue/wall_catalogue.h"

#include "common/common_state.h"
#include "common/file_io.h"
#include "common/number_text.h"
#include "common/paths.h"
#include "common/program_folder.h"
#include "common/widgets/form_helpers.h"
#include "common/widgets/sunken_edge.h"
#include "platform/msgbox.h"
#include "platform/sound.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

float g_flashSeconds = 0.5f;

const QChar kCR(13);

// The set of the form's files is journalled beside them.
QString JournalPath()
{
    return ProgramFile(QStringLiteral("DEFAULTS.KVSET"));
}

QStringList EntriesOf(const QComboBox *list)
{
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries.append(list->itemText(i));
    return entries;
}

bool AllDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// "007" is written as "7"; a run of zeros as "0".
QString WithoutLeadingZeros(const QString &digits)
{
    qsizetype i = 0;
    while (i + 1 < digits.size() && digits[i] == u'0')
        ++i;
    return digits.mid(i);
}

// The focus moves within the form; a popup or another window taking it
// is no visit of the box.
bool RealFocusChange(QEvent *event)
{
    const Qt::FocusReason r = static_cast<QFocusEvent *>(event)->reason();
    return r != Qt::PopupFocusReason && r != Qt::ActiveWindowFocusReason;
}

void SetBackground(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, c);
    p.setColor(QPalette::Button, c);
    w->setPalette(p);
}

QFont BoldFont(const QWidget *w)
{
    QFont f = w->font();
    f.setBold(true);
    return f;
}

const QColor kBoxColour(200, 255, 255);   // cyan
const QColor kListColour(200, 245, 200);  // green
const QColor kLambdaColour(255, 255, 190); // yellow
const QColor kUnitsColour(255, 222, 180);  // light orange

} // namespace

void FrmDef::SetFlashSeconds(float seconds)
{
    g_flashSeconds = seconds;
}

FrmDef::FrmDef(DefaultsBuild build, QWidget *parent, std::function<void(bool)> loadsCalculated)
    : QDialog(parent), m_build(build), m_loadsCalculated(std::move(loadsCalculated))
{
    setObjectName(QStringLiteral("FrmDef"));
    setWindowTitle(FrmDefCaption());
    // A small face, as the form was drawn for: it fits a screen of 800 x 600.
    QFont small = font();
    small.setPointSizeF(std::min(small.pointSizeF(), 9.0));
    setFont(small);
    buildControls();
    wireHandlers();
    Form_Load();
}

FrmDef::~FrmDef() = default;

void FrmDef::buildControls()
{
    const QFont bold = BoldFont(this);
    auto box = [&](QWidget *parent, const char *name) {
        auto *e = new QLineEdit(parent);
        e->setObjectName(QLatin1String(name));
        e->setAlignment(Qt::AlignCenter);
        e->setFont(bold);
        e->setFixedWidth(72);
        SetBackground(e, kBoxColour);
        return e;
    };
    auto list = [&](QWidget *parent, const char *name, const QColor &colour, int width) {
        auto *c = new QComboBox(parent);
        c->setObjectName(QLatin1String(name));
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setCompleter(nullptr); // typed text stays as typed
        // Leaving the field after typing an entry's text would pick that
        // entry; typing runs no choice rule here.
        QObject::disconnect(c->lineEdit(), SIGNAL(editingFinished()), c, nullptr);
        c->setFont(bold);
        c->setMaxVisibleItems(12);
        if (width > 0)
            c->setFixedWidth(width);
        SetBackground(c, colour);
        return c;
    };
    auto frame = [&](const char *name, const QString &title) {
        auto *f = new QGroupBox(title, this);
        f->setObjectName(QLatin1String(name));
        f->setStyleSheet(QStringLiteral("QGroupBox { font-weight: bold; }"));
        return f;
    };
    auto label = [](QWidget *parent, const QString &text) {
        auto *l = new QLabel(text, parent);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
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
        QGridLayout *g = grid(Frame1);
        g->addWidget(label(Frame1, QStringLiteral("Dry Bulb (DB) Temperature, [°C] : ")), 0, 0);
        g->addWidget(Txt11, 0, 1);
        g->addWidget(label(Frame1, QStringLiteral("Relative Humidity, % : ")), 0, 2);
        g->addWidget(Txt12, 0, 3);
        g->addWidget(
            label(Frame1, QStringLiteral("Daily Dry-Bulb Temperature Fluctuation, [°C] : ")), 1,
            0);
        g->addWidget(Cmb11, 1, 1);
        g->setColumnStretch(0, 1);
        g->setColumnStretch(2, 1);
    }

    Frame2 = frame("Frame2", QStringLiteral(" Data for People Presence - Lights - Appliances  "));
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
        g->addWidget(label(Frame2, QStringLiteral("Power of Lights in Chamber, [Watts] : ")), 1,
                     0);
        g->addWidget(Txt23, 1, 1);
        g->addWidget(label(Frame2, QStringLiteral("Power of Appliances, [Watts] : ")), 2, 0);
        g->addWidget(Txt25, 2, 1);
        g->addWidget(
            label(Frame2, QStringLiteral("Daily Presence of People in Chamber, [Hours] : ")), 0,
            2);
        g->addWidget(Txt22, 0, 3);
        g->addWidget(label(Frame2, QStringLiteral("Lights Operation Time (Daily), [Hours] : ")),
                     1, 2);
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
        g->addWidget(Cmb31, 0, 1, 1, 3);
        g->addWidget(label(Frame3, QStringLiteral("Walls Thickness, [cm] : ")), 1, 0);
        g->addWidget(Cmb32, 1, 1);
        g->addWidget(
            label(Frame3, QStringLiteral("Coefficient \"λ\" of Wallw, [Kcal/h.m.°C] : ")), 1, 2);
        g->addWidget(Cmb33, 1, 3);
        g->setColumnStretch(2, 1);
    }

    Frame4 = frame("Frame4", QStringLiteral(" Insulation Kind "));
    Cmb41 = list(Frame4, "Cmb41", kListColour, 0);
    Cmb42 = list(Frame4, "Cmb42", kListColour, 90);
    Cmb51 = list(Frame4, "Cmb51", kListColour, 72);
    Label14 = label(Frame4, QStringLiteral("Insulation Thickness, [mm] : "));
    Label14->setObjectName(QStringLiteral("Label14"));
    {
        QGridLayout *g = grid(Frame4);
        g->addWidget(label(Frame4, QStringLiteral("Insulation Kind : ")), 0, 0);
        g->addWidget(Cmb41, 0, 1);
        g->addWidget(label(Frame4, QStringLiteral("Coefficient \"λ\", [Kcal/h.m.°C] : ")), 0, 2);
        g->addWidget(Cmb42, 0, 3);
        g->addWidget(Label14, 1, 0);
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
            label(Frame8, QStringLiteral("Hours of Compressor's Operation (Daily), [h] : ")), 1,
            2);
        g->addWidget(Cmb84, 1, 3);
        // The pre-chamber's label is long in both builds: its row goes alone.
        auto *last = new QHBoxLayout;
        last->setSpacing(6);
        last->addWidget(Label16);
        last->addWidget(Txt85);
        last->addStretch();
        last->addWidget(Label17);
        last->addWidget(CboUnits);
        g->addLayout(last, 2, 0, 1, 4);
        g->setColumnStretch(0, 1);
        g->setColumnStretch(2, 1);
    }

    auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // Enter in a box never presses a button.
        b->setAutoDefault(false);
        b->setDefault(false);
        return b;
    };
    CmdRemove = button("CmdRemove", QStringLiteral("< -- >"));
    CmdRemove->setFixedWidth(64);
    auto dot = [this](const char *name) {
        auto *d = new QLabel(this);
        d->setObjectName(QLatin1String(name));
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
        auto *l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        l->setFont(bold);
        l->setAlignment(Qt::AlignCenter);
        l->setAutoFillBackground(true);
        QPalette p = l->palette();
        p.setColor(QPalette::Window, colour);
        l->setPalette(p);
        l->setFrameStyle(QFrame::Panel | QFrame::Raised);
        return l;
    };
    LblDef1 = flashLabel("LblDef1", DefaultsFlashText(), QColor(255, 255, 120));
    LblDef2 = flashLabel("LblDef2", DefaultsFlashText(), QColor(255, 255, 120));
    LblUpd1 = flashLabel("LblUpd1", UpdatedFlashText(m_build), QColor(140, 230, 140));
    LblUpd2 = flashLabel("LblUpd2", UpdatedFlashText(m_build), QColor(140, 230, 140));
    Image1 = new LockImage(this);
    Image1->setObjectName(QStringLiteral("Image1"));

    // Hidden controls keep their place, so nothing moves when they show.
    for (QWidget *w : std::initializer_list<QWidget *>{CmdRemove, Shp1, Shp2, Shp3, LblDef1,
                                                       LblDef2, LblUpd1, LblUpd2}) {
        QSizePolicy sp = w->sizePolicy();
        sp.setRetainSizeWhenHidden(true);
        w->setSizePolicy(sp);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(5);
    for (QGroupBox *f : {Frame1, Frame2, Frame3, Frame4, Frame8})
        layout->addWidget(f);
    auto *removeRow = new QHBoxLayout;
    removeRow->setSpacing(6);
    removeRow->addStretch();
    removeRow->addWidget(Shp1, 0, Qt::AlignVCenter);
    removeRow->addWidget(CmdRemove);
    removeRow->addWidget(Shp2, 0, Qt::AlignVCenter);
    removeRow->addWidget(Shp3, 0, Qt::AlignVCenter);
    removeRow->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(CmdUpdate, 2);
    buttons->addLayout(removeRow, 1);
    buttons->addWidget(CmdMakeDef, 4);
    buttons->addSpacing(12);
    buttons->addWidget(CmdQuit, 2);
    layout->addLayout(buttons);
    auto *flashes = new QGridLayout;
    flashes->setHorizontalSpacing(10);
    flashes->addWidget(LblUpd1, 0, 0);
    flashes->addWidget(LblDef1, 0, 0);
    flashes->addWidget(Image1, 0, 1, Qt::AlignCenter);
    flashes->addWidget(LblUpd2, 0, 2);
    flashes->addWidget(LblDef2, 0, 2);
    flashes->setColumnStretch(0, 1);
    flashes->setColumnStretch(2, 1);
    layout->addLayout(flashes);
    // A fixed window, as big as its contents.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    RemoveMaximizeBox(this);

    for (QLabel *l : {LblDef1, LblDef2, LblUpd1, LblUpd2})
        l->hide();

    const QList<QWidget *> order = {Txt11, Txt12, Cmb11, Txt21, Txt23, Txt25, Txt22,
                                    Txt24, Txt26, Cmb31, Cmb32, Cmb33, Cmb41, Cmb42,
                                    Cmb51, Txt81, Txt82, Txt83, Cmb84, Txt85, CboUnits,
                                    CmdUpdate, CmdMakeDef, CmdQuit};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void FrmDef::wireHandlers()
{
    for (QLineEdit *b :
         {Txt11, Txt12, Txt21, Txt22, Txt23, Txt24, Txt25, Txt26, Txt81, Txt82, Txt83, Txt85})
        b->installEventFilter(this);
    for (QComboBox *c : {Cmb11, Cmb31, Cmb32, Cmb33, Cmb41, Cmb42, Cmb51, Cmb84, CboUnits}) {
        c->installEventFilter(this);
        c->lineEdit()->installEventFilter(this);
    }
    for (QLabel *l : {Label14, Label16, Label17, LblDef1, LblDef2, LblUpd1, LblUpd2})
        l->installEventFilter(this);

    // A pick from a list runs its choice rule.
    for (QComboBox *c : {Cmb31, Cmb32, Cmb33, Cmb41, Cmb42, Cmb51})
        connect(c, &QComboBox::activated, this, [this, c](int w) { runChoiceRule(c, w); });
    // The files cannot carry a double quote, pasted or typed.
    for (QLineEdit *e : {Txt85, CboUnits->lineEdit(), Cmb31->lineEdit(), Cmb41->lineEdit()})
        connect(e, &QLineEdit::textEdited, this, [e](const QString &text) {
            if (text.contains(u'"')) {
                QString t = text;
                e->setText(t.remove(u'"'));
            }
        });

    connect(CmdMakeDef, &QPushButton::clicked, this, [this] { CmdMakeDef_Click(); });
    connect(CmdQuit, &QPushButton::clicked, this, [this] { CmdQuit_Click(); });
    connect(CmdUpdate, &QPushButton::clicked, this, [this] { CmdUpdate_Click(); });
    connect(CmdRemove, &QPushButton::clicked, this, [this] { CmdRemove_Click(); });
    connect(Image1, &LockImage::pressed, this, [this](int b) { Image1_MouseDown(b); });
    connect(Image1, &LockImage::clicked, this, [this](int) { Image1_Click(); });
    connect(Image1, &LockImage::doubleClicked, this, [this](int) { Image1_DblClick(); });
}

void FrmDef::Form_Load()
{
    EditLocked = true;
    if (m_loadsCalculated)
        m_loadsCalculated(true);
    for (QWidget *w : std::initializer_list<QWidget *>{Shp1, Shp2, Shp3, CmdRemove})
        w->hide();
    CmdRemove->setEnabled(false);
    SetCentral();
    m_decimal = QChar(static_cast<char16_t>(Common().DecimalSign));

    // A set of files that a kill interrupted is finished first.
    RecoverFileSet(JournalPath());
    RemoveFocusFile();

    const QStringList hours = CompHList();
    const std::optional<QStringList> fluct = ReadShortList(FluctFilePath());
    const QList<InsulationEntry> insulation = ReadInsulationCatalogue();
    const QStringList thicknesses = InsMMList();
    const QList<WallEntry> walls = ReadWallCatalogue();
    const QString marker = PanelMarker(m_build);
    m_panelWall.clear();
    QStringList wallNames, wallCm, wallLambda;
    for (const WallEntry &w : walls) {
        m_panelWall.append(w.Name.contains(marker));
        wallNames.append(w.Name);
        wallCm.append(w.Thickness);
        wallLambda.append(ShownWallLambda(w.Lambda, m_decimal));
    }
    QStringList insNames, insLambda;
    for (const InsulationEntry &e : insulation) {
        insNames.append(e.Name);
        insLambda.append(e.Lambda);
    }
    const QStringList items = ReadDefaults().value_or(QStringList(kDefaultsItemCount));

    fillList(Cmb11, fluct.value_or(DefaultFluctList()));
    if (!fluct)
        Cmb11->setCurrentIndex(kDefaultFluctPosition);
    fillList(Cmb31, wallNames);
    fillList(Cmb32, wallCm);
    fillList(Cmb33, wallLambda);
    fillList(Cmb41, insNames);
    fillList(Cmb42, insLambda);
    fillList(Cmb51, thicknesses);
    fillList(Cmb84, hours);
    fillList(CboUnits, LoadUnitWords());
    CboUnits->setCurrentIndex(
        static_cast<int>(LoadUnitWords().indexOf(EditorUnitChoice(ReadUnitWord()))));

    // The stored positions chain as picks would.
    BusyWriting = false;
    applyItems(items);
    if (m_loadsCalculated)
        m_loadsCalculated(false);
}

void FrmDef::SetCentral()
{
    adjustSize();
    QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    const QRect r = s->geometry();
    move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
}

void FrmDef::fillList(QComboBox *list, const QStringList &entries)
{
    list->clear();
    list->addItems(entries);
    list->setCurrentIndex(-1);
    list->setEditText(QString());
}

int FrmDef::ChosenPosition(const QComboBox *list)
{
    const QString text = list->currentText().trimmed();
    if (text.isEmpty())
        return -1;
    const int i = list->currentIndex();
    if (i >= 0 && list->itemText(i).trimmed() == text)
        return i;
    for (int k = 0; k < list->count(); ++k)
        if (list->itemText(k).trimmed() == text)
            return k;
    return -1;
}

bool FrmDef::isPanelWall(int position) const
{
    return position >= 0 && position < m_panelWall.size() && m_panelWall[position];
}

void FrmDef::setSelection(QComboBox *list, int position)
{
    if (position < 0 || position >= list->count())
        position = -1;
    if (ChosenPosition(list) == position)
        return; // nothing changes: the chain ends here
    list->setCurrentIndex(position);
    list->setEditText(position >= 0 ? list->itemText(position) : QString());
    runChoiceRule(list, position);
}

void FrmDef::runChoiceRule(QComboBox *list, int w)
{
    if (BusyWriting)
        return;
    const bool inside = isPanelWall(ChosenPosition(Cmb31));
    if (list == Cmb31) {
        if (inside) {
            setSelection(Cmb32, w);
            setSelection(Cmb41, 0);
            setSelection(Cmb42, 0);
            panelThicknessRule();
        } else {
            setSelection(Cmb33, w);
        }
        setSelection(Cmb32, w);
    } else if (list == Cmb32) {
        panelThicknessRule();
        setSelection(Cmb31, w);
        setSelection(Cmb33, w);
    } else if (list == Cmb41) {
        if (inside)
            setSelection(Cmb41, 0);
        else
            setSelection(Cmb42, w);
    } else if (list == Cmb42) {
        if (inside)
            setSelection(Cmb42, 0);
        else
            setSelection(Cmb41, w);
    } else if (list == Cmb51) {
        if (inside)
            panelThicknessRule();
    }
}

void FrmDef::panelThicknessRule()
{
    const std::optional<double> mm =
        PanelInsulationMm(NumberOfText(Cmb32->currentText(), m_decimal));
    if (!mm)
        return;
    // The entry of that many mm, wherever it stands; none leaves the list.
    const int at = EntryWithValue(EntriesOf(Cmb51), *mm, m_decimal);
    if (at >= 0)
        setSelection(Cmb51, at);
}

void FrmDef::applyItems(const QStringList &items)
{
    auto item = [&](int n) { return n - 1 < items.size() ? items[n - 1] : QString(); };
    auto text = [&](QLineEdit *box, int n) { box->setText(BoxNumberText(item(n), m_decimal)); };
    auto choice = [&](QComboBox *list, int n) {
        const std::optional<int> p = DefaultsListPosition(item(n));
        if (!p) {
            // An empty item: the fluctuation list keeps what it shows.
            if (list != Cmb11) {
                list->setCurrentIndex(-1);
                list->setEditText(QString());
            }
            return;
        }
        setSelection(list, *p);
    };
    text(Txt11, 1);
    text(Txt12, 2);
    choice(Cmb11, 3);
    text(Txt21, 4);
    text(Txt23, 5);
    text(Txt25, 6);
    text(Txt22, 7);
    text(Txt24, 8);
    text(Txt26, 9);
    choice(Cmb31, 10);
    choice(Cmb32, 11);
    choice(Cmb33, 12);
    choice(Cmb41, 13);
    choice(Cmb42, 14);
    choice(Cmb51, 15);
    text(Txt81, 16);
    text(Txt82, 17);
    text(Txt83, 18);
    choice(Cmb84, 19);
    text(Txt85, 20);
}

QStringList FrmDef::currentItems() const
{
    auto text = [this](const QLineEdit *box) {
        QString t = FileNumberText(box->text(), m_decimal);
        return t.remove(u'"');
    };
    auto position = [](const QComboBox *list) { return QString::number(ChosenPosition(list)); };
    return {text(Txt11),     text(Txt12),     position(Cmb11), text(Txt21),     text(Txt23),
            text(Txt25),     text(Txt22),     text(Txt24),     text(Txt26),     position(Cmb31),
            position(Cmb32), position(Cmb33), position(Cmb41), position(Cmb42), position(Cmb51),
            text(Txt81),     text(Txt82),     text(Txt83),     position(Cmb84), text(Txt85)};
}

FrmDef::ThicknessChoice FrmDef::thicknessChoice() const
{
    ThicknessChoice c;
    const QString text = Cmb51->currentText().trimmed();
    if (text.isEmpty())
        return c;
    c.entry = ChosenPosition(Cmb51);
    if (c.entry >= 0 || !AllDigits(text))
        return c;
    // "060" is the entry "60" when there is one.
    const QString value = WithoutLeadingZeros(text);
    c.entry = EntryWithValue(EntriesOf(Cmb51), NumberOfText(value, m_decimal), m_decimal);
    if (c.entry < 0)
        c.added = value;
    return c;
}

void FrmDef::Messages(int code)
{
    QLineEdit *box = code == kMsgHumidity         ? Txt12
                     : code == kMsgProductCooling ? Txt81
                     : code == kMsgPreChamberCooling ? Txt85
                                                     : nullptr;
    DoubleBeep();
    MsgBox(WrongEntryText(code) + kCR, vbOKOnly | vbCritical, WrongEntryTitle());
    if (box)
        box->setFocus(Qt::OtherFocusReason);
}

void FrmDef::refuseList(QComboBox *list, const QString &text)
{
    DoubleBeep();
    MsgBox(text + kCR, vbOKOnly | vbCritical, WrongEntryTitle());
    list->setFocus(Qt::OtherFocusReason);
}

bool FrmDef::checkEntries()
{
    const double rh = CeeDbl(Txt12->text());
    if (rh == 0 || rh > 100) {
        Messages(kMsgHumidity);
        return false;
    }
    if (CeeDbl(Txt81->text()) == 0) {
        Messages(kMsgProductCooling);
        return false;
    }
    if (CeeDbl(Txt85->text()) == 0) {
        Messages(kMsgPreChamberCooling);
        return false;
    }
    return checkListTexts();
}

bool FrmDef::checkListTexts()
{
    // A typed value that is no entry would be stored nowhere.
    for (QComboBox *list : {Cmb11, Cmb31, Cmb32, Cmb33, Cmb41, Cmb42, Cmb84}) {
        if (!list->currentText().trimmed().isEmpty() && ChosenPosition(list) < 0) {
            refuseList(list, NotInListText(list->currentText()));
            return false;
        }
    }
    const QString thickness = Cmb51->currentText().trimmed();
    if (!thickness.isEmpty() && ChosenPosition(Cmb51) < 0 && !AllDigits(thickness)) {
        refuseList(Cmb51, NotAThicknessText(thickness));
        return false;
    }
    return true;
}

bool FrmDef::writeFiles(const PendingWrite &w)
{
    FileSet set(JournalPath());
    if (w.defaults)
        set.replace(DefaultsFilePath(), DefaultsBytes(*w.defaults));
    set.replace(UnitsFilePath(), UnitWordBytes(w.unit));
    if (w.insMM)
        set.replace(InsMMFilePath(), ShortListBytes(*w.insMM));
    const IoStatus status = set.commit();
    if (status)
        return true;
    DoubleBeep();
    MsgBox(WriteFailedText(status.message) + kCR, vbOKOnly | vbCritical, WriteFailedTitle());
    return false;
}

void FrmDef::refillThicknesses(const QStringList &entries, const QString &shownText)
{
    fillList(Cmb51, entries);
    Cmb51->setEditText(shownText);
}

void FrmDef::flash(QLabel *a, QLabel *b)
{
    a->show();
    b->show();
    a->raise();
    b->raise();
    Delay(g_flashSeconds);
    a->hide();
    b->hide();
}

bool FrmDef::makeDefaults(const std::optional<QStringList> &thicknessesAfterRemove)
{
    if (!checkEntries())
        return false;
    BusyWriting = true;
    if (Txt11->text().isEmpty())
        Txt11->setText(QStringLiteral("0"));
    if (Txt82->text().isEmpty())
        Txt82->setText(QStringLiteral("0"));

    PendingWrite w;
    w.unit = CboUnits->currentText().trimmed();
    QStringList items = currentItems();
    const ThicknessChoice thickness = thicknessChoice();
    std::optional<ThicknessInsert> insert;
    if (!thickness.added.isEmpty()) {
        // The thickness typed is the default: it is stored where it lands.
        insert = InsertThickness(EntriesOf(Cmb51), thickness.added, m_decimal);
        items[14] = QString::number(insert->newPosition);
        w.insMM = insert->entries;
    } else {
        if (thickness.entry >= 0)
            items[14] = QString::number(thickness.entry);
        w.insMM = thicknessesAfterRemove;
    }
    w.defaults = items;
    if (!writeFiles(w)) {
        BusyWriting = false;
        return false;
    }
    if (insert)
        refillThicknesses(insert->entries, thickness.added);
    if (const std::optional<QStringList> stored = ReadDefaults())
        applyItems(*stored);
    flash(LblUpd1, LblUpd2);
    flash(LblDef1, LblDef2);
    BusyWriting = false;
    if (m_build == DefaultsBuild::MainProgram)
        accept();
    return true;
}

void FrmDef::CmdMakeDef_Click()
{
    makeDefaults(std::nullopt);
}

void FrmDef::CmdUpdate_Click()
{
    if (!checkListTexts())
        return;
    BusyWriting = true;
    PendingWrite w;
    w.unit = CboUnits->currentText().trimmed();
    std::optional<QStringList> stored = ReadDefaults();
    const ThicknessChoice thickness = thicknessChoice();
    std::optional<ThicknessInsert> insert;
    if (!thickness.added.isEmpty()) {
        insert = InsertThickness(EntriesOf(Cmb51), thickness.added, m_decimal);
        w.insMM = insert->entries;
        // The stored thickness keeps naming the same value.
        if (stored) {
            const std::optional<int> p = DefaultsListPosition(stored->at(14));
            if (p && RemapPosition(*p, insert->movedTo) != *p) {
                (*stored)[14] = QString::number(RemapPosition(*p, insert->movedTo));
                w.defaults = stored;
            }
        }
    }
    if (!writeFiles(w)) {
        BusyWriting = false;
        return;
    }
    if (insert)
        refillThicknesses(insert->entries, thickness.added);
    if (stored)
        applyItems(*stored);
    flash(LblUpd1, LblUpd2);
    BusyWriting = false;
}

void FrmDef::CmdRemove_Click()
{
    std::optional<int> code = ReadFocusCode();
    if (!code && m_unwrittenFocusCode)
        code = *m_unwrittenFocusCode;
    FocusOnCode = static_cast<int16_t>(code.value_or(0));
    if (FocusOnCode != 51 || LastFocusId != 51 || Cmb51->count() == 0)
        return;
    const int removed = FindListIndex(FocusOnCode, Cmb51->currentText(), -1);
    if (removed < 0)
        return; // a typed thickness: nothing to remove
    // Checked before anything changes; the list and the defaults are then
    // written together.
    if (!checkEntries())
        return;

    const QStringList before = EntriesOf(Cmb51);
    const int indexBefore = Cmb51->currentIndex();
    const QString textBefore = Cmb51->currentText();
    QStringList after = before;
    after.removeAt(removed);
    fillList(Cmb51, after);
    setSelection(Cmb51, PositionAfterRemove(removed, static_cast<int>(before.size())));

    if (!makeDefaults(after)) {
        BusyWriting = true;
        fillList(Cmb51, before);
        Cmb51->setCurrentIndex(indexBefore);
        Cmb51->setEditText(textBefore);
        BusyWriting = false;
        return;
    }
    FocusOnCode = 0;
    m_unwrittenFocusCode.reset();
    RemoveFocusFile();
    showRemoveButton(false);
}

void FrmDef::CmdQuit_Click()
{
    RemoveFocusFile();
    m_unwrittenFocusCode.reset();
    reject();
}

int FrmDef::FindListIndex(int code, const QString &text, int position) const
{
    if (code != 51)
        return position;
    const QString wanted = text.trimmed();
    for (int i = 0; i < Cmb51->count(); ++i)
        if (Cmb51->itemText(i).trimmed() == wanted)
            return i;
    return position;
}

void FrmDef::Image1_MouseDown(int button)
{
    LockImageButton = static_cast<int16_t>(button);
}

void FrmDef::Image1_Click()
{
    EditLocked = true;
    for (QLabel *d : {Shp1, Shp2, Shp3})
        d->hide();
}

void FrmDef::Image1_DblClick()
{
    if (LockImageButton != 2)
        return;
    EditLocked = false;
    for (QLabel *d : {Shp1, Shp2, Shp3})
        d->show();
}

void FrmDef::showRemoveButton(bool on)
{
    CmdRemove->setVisible(on);
    CmdRemove->setEnabled(on);
}

void FrmDef::leaveThicknessList()
{
    if (WriteFocusCode(FocusOnCode))
        m_unwrittenFocusCode.reset();
    else
        m_unwrittenFocusCode = FocusOnCode; // Remove still knows the visit
    FocusOnCode = 0;
}

std::optional<KeyRule> FrmDef::keyRuleOf(const QObject *w) const
{
    if (w == Txt11 || w == Txt81 || w == Txt83 || w == Cmb11)
        return KeyRule::DigitsDecimal;
    if (w == Txt82)
        return KeyRule::DigitsDecimalMinus;
    if (w == Txt12 || w == Txt21 || w == Txt22 || w == Txt23 || w == Txt24 || w == Txt25 ||
        w == Txt26 || w == Cmb51)
        return KeyRule::Digits;
    if (w == Txt85 || w == CboUnits)
        return KeyRule::AnyButQuote;
    if (w == Cmb84)
        return KeyRule::Nothing;
    if (w == Cmb31 || w == Cmb41)
        return EditLocked ? KeyRule::Nothing : KeyRule::AnyButQuote;
    if (w == Cmb32 || w == Cmb33 || w == Cmb42)
        return EditLocked ? KeyRule::Nothing : KeyRule::DigitsDecimal;
    return std::nullopt;
}

int16_t FrmDef::focusIdOf(const QObject *w) const
{
    static const struct
    {
        QLineEdit *FrmDef::*box;
        int16_t id;
    } kBoxes[] = {{&FrmDef::Txt11, 11}, {&FrmDef::Txt12, 12}, {&FrmDef::Txt21, 21},
                  {&FrmDef::Txt23, 23}, {&FrmDef::Txt25, 25}, {&FrmDef::Txt22, 22},
                  {&FrmDef::Txt24, 24}, {&FrmDef::Txt26, 26}, {&FrmDef::Txt81, 810},
                  {&FrmDef::Txt82, 82}, {&FrmDef::Txt83, 83}};
    static const struct
    {
        QComboBox *FrmDef::*list;
        int16_t id;
    } kLists[] = {{&FrmDef::Cmb11, 110}, {&FrmDef::Cmb31, 31}, {&FrmDef::Cmb32, 32},
                  {&FrmDef::Cmb33, 33},  {&FrmDef::Cmb41, 41}, {&FrmDef::Cmb42, 42},
                  {&FrmDef::Cmb51, 51},  {&FrmDef::Cmb84, 84}};
    for (const auto &b : kBoxes)
        if (this->*b.box == w)
            return b.id;
    for (const auto &l : kLists)
        if (this->*l.list == w)
            return l.id;
    return 0;
}

bool FrmDef::eventFilter(QObject *object, QEvent *event)
{
    // A list's edit field stands for the list.
    QObject *watched = object;
    if (auto *edit = qobject_cast<QLineEdit *>(object))
        if (auto *list = qobject_cast<QComboBox *>(edit->parentWidget()))
            watched = list;
    switch (event->type()) {
    case QEvent::KeyPress: {
        const std::optional<KeyRule> rule = keyRuleOf(watched);
        if (!rule)
            break;
        const QString text = static_cast<QKeyEvent *>(event)->text();
        if (text.isEmpty())
            break; // not a character: arrows, function keys
        const QChar c = text.at(0);
        if (c == u'\t' || c == QChar(27) || c == QChar(127))
            break; // moving on, Esc and Delete are no typed characters
        if (c == u'\r' || c == u'\n')
            return true; // Enter adds nothing to a box or list
        if (!KeyPasses(*rule, c, m_decimal))
            return true; // dropped without a sound
        break;
    }
    case QEvent::FocusIn: {
        if (!RealFocusChange(event))
            break;
        if (auto *box = qobject_cast<QLineEdit *>(watched);
            box && !qobject_cast<QComboBox *>(box->parentWidget())) {
            box->selectAll();
            if (const int16_t id = focusIdOf(box))
                LastFocusId = id;
        } else if (const int16_t id = focusIdOf(watched)) {
            LastFocusId = id;
            if (watched == Cmb51)
                FocusOnCode = 51;
        }
        break;
    }
    case QEvent::FocusOut:
        if (watched == Cmb51 && RealFocusChange(event))
            leaveThicknessList();
        break;
    case QEvent::MouseButtonDblClick:
        if (watched == Cmb51) {
            showRemoveButton(true);
            FocusOnCode = 51;
        } else if (watched == Label14 || watched == Label16 || watched == Label17) {
            showRemoveButton(true);
            return true; // not the form's background as well
        } else if (watched == LblDef1 || watched == LblDef2 || watched == LblUpd1 ||
                   watched == LblUpd2) {
            showRemoveButton(false);
            return true;
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(object, event);
}

void FrmDef::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    DrawSunkenEdge(this);
}

void FrmDef::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    update();
}

void FrmDef::mouseDoubleClickEvent(QMouseEvent *event)
{
    showRemoveButton(false);
    QDialog::mouseDoubleClickEvent(event);
}

void FrmDef::keyPressEvent(QKeyEvent *event)
{
    // The form closes by its buttons and its close box, not by Esc.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace kv
