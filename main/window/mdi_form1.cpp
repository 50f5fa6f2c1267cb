#include "main/window/mdi_form1.h"

#include "main/project/project_services.h"
#include "main/state/hooks.h"
#include "main/state/program_state.h"
#include "main/window/child_form_area.h"

#include "common/common_state.h"
#include "common/widgets/form_helpers.h"
#include "platform/screen.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLayout>
#include <QLocale>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

namespace kv {

namespace {

MDIForm1 *g_main = nullptr;

// A Clock tick lands this much after the second turns, so that a timer a
// little early still shows the new second.
constexpr int kClockTickLateMs = 5;

void Run(const std::function<void()> &hook)
{
    if (hook)
        hook();
}

ClockLabel *Clock(QWidget *parent, const char *name)
{
    auto *l = named(new ClockLabel(parent), name);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00 PM")) + 16);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

void ScrollIntoSight(QScrollArea *holder, QWidget *control)
{
    QWidget *form = holder->widget();
    if (!form || !form->isAncestorOf(control))
        return;
    // The whole control, with a little room around it (a line edit alone
    // would only bring its cursor into sight).
    const QRect r(control->mapTo(form, QPoint(0, 0)), control->size());
    holder->ensureVisible(r.center().x(), r.center().y(), r.width() / 2 + 8, r.height() / 2 + 8);
}

MDIForm1 *MainWindow()
{
    return g_main;
}

MDIForm1::MDIForm1(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MDIForm1"));
    setWindowTitle(
        QStringLiteral("Cold Stores / Freezers Loads Calculations Program  < Kelvara >"));
    g_main = this;

    m_stack = new ChildFormArea(this);
    m_stack->setObjectName(QStringLiteral("ChildForms"));
    setCentralWidget(m_stack);

    using SP = QStyle::StandardPixmap;
    m_dataBar = named(new QToolBar(QStringLiteral("Chamber Data"), this), "Toolbar1");
    m_resultsBar = named(new QToolBar(QStringLiteral("Results"), this), "Toolbar2");
    for (QToolBar *t : {m_dataBar, m_resultsBar}) {
        t->setMovable(false);
        t->setFloatable(false);
        t->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        t->setIconSize(QSize(22, 22));
        addToolBar(Qt::TopToolBarArea, t);
    }

    Cmd_New = addButton(m_dataBar, "Cmd_New", QStringLiteral("New"),
                        QStringLiteral(" New Project "), SP::SP_FileIcon);
    Cmd_Open = addButton(m_dataBar, "Cmd_Open", QStringLiteral("Open"),
                         QStringLiteral(" Open File "), SP::SP_DialogOpenButton);
    Cmd_SaveAsD = addButton(m_dataBar, "Cmd_SaveAsD", QStringLiteral("Save As"),
                            QStringLiteral(" File Save As... "), SP::SP_DialogSaveButton);
    Cmd_PrintD = addButton(m_dataBar, "Cmd_PrintD", QStringLiteral("Print"),
                           QStringLiteral(" Print Data "), SP::SP_FileDialogDetailedView);
    m_dataBar->addSeparator();
    Cmd_FirstD = addButton(m_dataBar, "Cmd_FirstD", QStringLiteral("First"),
                           QStringLiteral(" First Chamber "), SP::SP_MediaSkipBackward);
    Cmd_PrevD = addButton(m_dataBar, "Cmd_PrevD", QStringLiteral("Previous"),
                          QStringLiteral(" Previous Chamber "), SP::SP_MediaSeekBackward);
    Cmd_NextD = addButton(m_dataBar, "Cmd_NextD", QStringLiteral("Next"),
                          QStringLiteral(" Next Chamber "), SP::SP_MediaSeekForward);
    Cmd_LastD = addButton(m_dataBar, "Cmd_LastD", QStringLiteral("Last"),
                          QStringLiteral(" Last Chamber "), SP::SP_MediaSkipForward);
    Cmd_GoToD = addButton(m_dataBar, "Cmd_GoToD", QStringLiteral("Go To"),
                          QStringLiteral(" GoTo Chamber No... "), SP::SP_ArrowRight);
    Cmd_Del = addButton(m_dataBar, "Cmd_Del", QStringLiteral("Delete"),
                        QStringLiteral(" Delete Current Chamber "), SP::SP_TrashIcon);
    m_dataBar->addSeparator();
    Cmd_Calc = addButton(m_dataBar, "Cmd_Calc", QStringLiteral("Calculate"),
                         QStringLiteral(" LOADS CALCULATIONS  "), SP::SP_DialogApplyButton);
    Cmd_ExitD = addButton(m_dataBar, "Cmd_ExitD", QStringLiteral("Exit"),
                          QStringLiteral(" Exit Program "), SP::SP_DialogCloseButton);
    m_dataBar->addSeparator();
    CmdSounds_On = addButton(m_dataBar, "CmdSounds_On", QStringLiteral("Sounds On"),
                             QStringLiteral(" Soundsι-On "), SP::SP_MediaVolume);
    CmdSounds_Off = addButton(m_dataBar, "CmdSounds_Off", QStringLiteral("Sounds Off"),
                              QStringLiteral(" Ήχοι-Off "), SP::SP_MediaVolumeMuted);
    LblWatch_D = Clock(m_dataBar, "LblWatch_D");
    m_dataBar->addWidget(LblWatch_D);

    Cmd_Back = addButton(m_resultsBar, "Cmd_Back", QStringLiteral("Data"),
                         QStringLiteral(" Back to Data "), SP::SP_ArrowBack);
    Cmd_SaveAsR = addButton(m_resultsBar, "Cmd_SaveAsR", QStringLiteral("Save As"),
                            QStringLiteral(" File Save As... "), SP::SP_DialogSaveButton);
    Cmd_PrintR = addButton(m_resultsBar, "Cmd_PrintR", QStringLiteral("Print"),
                           QStringLiteral(" Print Results "), SP::SP_FileDialogDetailedView);
    m_resultsBar->addSeparator();
    Cmd_FirstR = addButton(m_resultsBar, "Cmd_FirstR", QStringLiteral("First"),
                           QStringLiteral(" First Chamber "), SP::SP_MediaSkipBackward);
    Cmd_PrevR = addButton(m_resultsBar, "Cmd_PrevR", QStringLiteral("Previous"),
                          QStringLiteral(" Previous Chamber "), SP::SP_MediaSeekBackward);
    Cmd_NextR = addButton(m_resultsBar, "Cmd_NextR", QStringLiteral("Next"),
                          QStringLiteral(" Next Chamber "), SP::SP_MediaSeekForward);
    Cmd_LastR = addButton(m_resultsBar, "Cmd_LastR", QStringLiteral("Last"),
                          QStringLiteral(" Last Chamber "), SP::SP_MediaSkipForward);
    Cmd_GoToR = addButton(m_resultsBar, "Cmd_GoToR", QStringLiteral("Go To"),
                          QStringLiteral(" GoTo Chamber No... "), SP::SP_ArrowRight);
    m_resultsBar->addSeparator();
    Cmd_Mach = addButton(m_resultsBar, "Cmd_Mach", QStringLiteral("Machinery"),
                         QStringLiteral(" SELECT MACHINERY AND ACCESSORIES "), SP::SP_ComputerIcon);
    Cmd_ExitR = addButton(m_resultsBar, "Cmd_ExitR", QStringLiteral("Exit"),
                          QStringLiteral(" Exit Program "), SP::SP_DialogCloseButton);
    m_resultsBar->addSeparator();
    Cmd_Sounds_On = addButton(m_resultsBar, "Cmd_Sounds_On", QStringLiteral("Sounds On"),
                              QStringLiteral(" Soundsι-On "), SP::SP_MediaVolume);
    Cmd_Sounds_Off = addButton(m_resultsBar, "Cmd_Sounds_Off", QStringLiteral("Sounds Off"),
                               QStringLiteral(" Ήχοι-Off "), SP::SP_MediaVolumeMuted);
    LblWatch_R = Clock(m_resultsBar, "LblWatch_R");
    m_resultsBar->addWidget(LblWatch_R);

    Hooks &h = AppHooks();
    auto wire = [](QToolButton *b, std::function<void()> f) {
        QObject::connect(b, &QToolButton::clicked, b, [f] { f(); });
    };
    wire(Cmd_New, [&h] { Run(h.NewProject); });
    wire(Cmd_Open, [] { OpenStudyCommand(); });
    // The data side stores the chamber shown first, as the commands that
    // leave it do; the results side's chambers are stored already.
    wire(Cmd_SaveAsD, [&h] {
        if (h.SaveStudyAs)
            h.SaveStudyAs();
        else
            SaveProjectAs();
    });
    wire(Cmd_PrintD, [&h] { Run(h.PrintChamberData); });
    wire(Cmd_FirstD, [&h] { Run(h.FirstChamberData); });
    wire(Cmd_PrevD, [&h] { Run(h.PrevChamberData); });
    wire(Cmd_NextD, [&h] { Run(h.NextChamberData); });
    wire(Cmd_LastD, [this, &h] {
        Run(h.LastChamberData);
        // Enabled again when the chamber-name box gets the focus.
        Cmd_LastD->setEnabled(false);
    });
    wire(Cmd_GoToD, [&h] { Run(h.GoToChamberData); });
    wire(Cmd_Del, [&h] { Run(h.DeleteChamberCommand); });
    wire(Cmd_Calc, [&h] { Run(h.CalculateAllChambers); });
    wire(Cmd_ExitD, [&h] { Run(h.ExitApplication); });
    wire(Cmd_Back, [&h] { Run(h.BackToData); });
    wire(Cmd_SaveAsR, [] { SaveProjectAs(); });
    wire(Cmd_PrintR, [&h] { Run(h.PrintChamberResults); });
    wire(Cmd_FirstR, [&h] { Run(h.FirstChamberResults); });
    wire(Cmd_PrevR, [&h] { Run(h.PrevChamberResults); });
    wire(Cmd_NextR, [&h] { Run(h.NextChamberResults); });
    wire(Cmd_LastR, [&h] { Run(h.LastChamberResults); });
    wire(Cmd_GoToR, [&h] { Run(h.GoToChamberResults); });
    wire(Cmd_Mach, [&h] { Run(h.SelectMachinery); });
    wire(Cmd_ExitR, [&h] { Run(h.ExitApplication); });
    wire(CmdSounds_On, [this] { SoundsOn_Click(CmdSounds_On); });
    wire(Cmd_Sounds_On, [this] { SoundsOn_Click(Cmd_Sounds_On); });
    wire(CmdSounds_Off, [this] { SoundsOff_Click(CmdSounds_Off); });
    wire(Cmd_Sounds_Off, [this] { SoundsOff_Click(Cmd_Sounds_Off); });

    // The Clock shows whole seconds: it ticks as each second turns, and only
    // while a Clock is on the screen, so that an idle program sleeps.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setTimerType(Qt::PreciseTimer);
    connect(Timer1, &QTimer::timeout, this, &MDIForm1::Timer1_Timer);
    LblWatch_D->installEventFilter(this);
    LblWatch_R->installEventFilter(this);

    m_resultsBar->hide();
    showSoundState();
    refreshCommandButtons();
    Timer1_Timer();

    // A control that gets the focus is scrolled into sight: on a small
    // screen the form is larger than the window, and Tab or a check's
    // message may take the focus to a box out of view.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (!now)
            return;
        for (auto it = m_holders.cbegin(); it != m_holders.cend(); ++it)
            if (it.key()->isAncestorOf(now)) {
                ScrollIntoSight(static_cast<QScrollArea *>(it.value()), now);
                return;
            }
    });

    Hooks &installed = AppHooks();
    installed.SetDataToolbarAtBottom = [this](bool bottom) { setDataToolbarAtBottom(bottom); };
    installed.RefreshDataNavigation = [this] {
        const Hooks &hooks = AppHooks();
        Cmd_FirstD->setEnabled(static_cast<bool>(hooks.FirstChamberData));
        Cmd_PrevD->setEnabled(static_cast<bool>(hooks.PrevChamberData));
        Cmd_NextD->setEnabled(static_cast<bool>(hooks.NextChamberData));
        Cmd_LastD->setEnabled(static_cast<bool>(hooks.LastChamberData));
    };
}

MDIForm1::~MDIForm1()
{
    if (g_main == this) {
        g_main = nullptr;
        Hooks &h = AppHooks();
        h.SetDataToolbarAtBottom = nullptr;
        h.RefreshDataNavigation = nullptr;
    }
}

QToolButton *MDIForm1::addButton(QToolBar *bar, const char *name, const QString &text,
                                 const QString &tip, int icon)
{
    auto *b = named(new QToolButton(bar), name);
    b->setText(text);
    b->setToolTip(tip);
    // The picture at the size the toolbar shows it, scaled once here: the
    // results toolbar is first drawn as Calculate shows the results. Both
    // bars show their pictures at one size; a picture is made once for it.
    const QSize size = bar->iconSize();
    ToolIcon &kept = m_toolIcons[icon];
    if (kept.icon.isNull() || kept.size != size) {
        const QIcon standard = style()->standardIcon(static_cast<QStyle::StandardPixmap>(icon));
        kept = {size, QIcon(standard.pixmap(size))};
    }
    b->setIcon(kept.icon);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setMinimumWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("Previous")) + 12);
    m_actions.insert(b, bar->addWidget(b));
    return b;
}

QWidget *MDIForm1::holderFor(QWidget *form)
{
    if (QWidget *holder = m_holders.value(form))
        return holder;
    // The form keeps its own size; a small screen scrolls it.
    auto *scroll = new QScrollArea(m_stack);
    scroll->setObjectName(form->objectName() + QStringLiteral("_Holder"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(form);
    m_stack->addWidget(scroll);
    m_holders.insert(form, scroll);
    return scroll;
}

void MDIForm1::showChild(QWidget *form)
{
    QWidget *holder = holderFor(form);
    form->show();
    m_stack->setCurrentWidget(holder);
    focusChild(form);
}

void MDIForm1::focusChild(QWidget *form)
{
    // The form sees every key before its controls, so its keys work from
    // the moment it is in front only when the focus is inside it: the stack
    // hands the focus to the holder, a scroll area that keeps the keys.
    const QWidget *now = focusWidget();
    if (now && (now == form || form->isAncestorOf(now)) && now->isVisible() && now->isEnabled())
        return;
    // The control it had last, else the form itself.
    QWidget *last = form->focusWidget();
    if (last && last != form && form->isAncestorOf(last) && last->isVisible() && last->isEnabled())
        last->setFocus(Qt::OtherFocusReason);
    else
        form->setFocus(Qt::OtherFocusReason);
}

QWidget *MDIForm1::prepareChild(QWidget *form)
{
    QWidget *holder = holderFor(form);
    // The size the area gives the form it shows, so that showing it later
    // lays nothing out again.
    holder->setGeometry(m_stack->rect());
    form->show(); // shown with its holder
    return holder;
}

void MDIForm1::hideChild(QWidget *form)
{
    if (QWidget *holder = m_holders.value(form))
        holder->hide();
    else
        form->hide();
}

void MDIForm1::removeChild(QWidget *form)
{
    QWidget *holder = m_holders.take(form);
    if (!holder)
        return;
    auto *scroll = static_cast<QScrollArea *>(holder);
    scroll->takeWidget();
    form->setParent(nullptr);
    m_stack->removeWidget(scroll);
    delete scroll;
}

QScrollArea *MDIForm1::holderOf(const QWidget *form) const
{
    return static_cast<QScrollArea *>(m_holders.value(const_cast<QWidget *>(form)));
}

void MDIForm1::fitToScreen()
{
    const QScreen *s = screen();
    if (!s)
        return;
    m_fitted = true;
    const QRect room = s->availableGeometry();
    // The frame is known once the window is shown; before that it counts as
    // none and the fit is made again after the first show.
    QMargins frame;
    if (const QWindow *w = windowHandle(); w && isVisible())
        frame = w->frameMargins();
    m_fittedFrame = frame;
    setGeometry(room.marginsRemoved(frame));
}

QWidget *MDIForm1::currentChild() const
{
    QWidget *holder = m_stack->currentWidget();
    for (auto it = m_holders.cbegin(); it != m_holders.cend(); ++it)
        if (it.value() == holder)
            return it.key();
    return nullptr;
}

void MDIForm1::setButtonShown(QToolButton *button, bool shown)
{
    if (QAction *a = m_actions.value(button))
        a->setVisible(shown);
}

bool MDIForm1::isButtonShown(const QToolButton *button) const
{
    const QAction *a = m_actions.value(button);
    return a && a->isVisible();
}

void MDIForm1::showToolbar(WhichToolbar which)
{
    // The other one goes first, so that the two are never shown together.
    if (which != WhichToolbar::Data)
        m_dataBar->hide();
    if (which != WhichToolbar::Results)
        m_resultsBar->hide();
    if (which == WhichToolbar::Data)
        m_dataBar->show();
    else if (which == WhichToolbar::Results)
        m_resultsBar->show();
}

void MDIForm1::setDataToolbarAtBottom(bool bottom)
{
    State().ToolbarAtBottom = bottom ? kTrue : kFalse;
    const bool shown = !m_dataBar->isHidden();
    removeToolBar(m_dataBar);
    addToolBar(bottom ? Qt::BottomToolBarArea : Qt::TopToolBarArea, m_dataBar);
    m_dataBar->setVisible(shown);
}

void MDIForm1::setResultsToolbarAtBottom(bool bottom)
{
    // Added again where it is, the bar would be taken out of the window's
    // layout and put back at every Calculate.
    const Qt::ToolBarArea area = bottom ? Qt::BottomToolBarArea : Qt::TopToolBarArea;
    if (toolBarArea(m_resultsBar) != area)
        addToolBar(area, m_resultsBar);
}

int MDIForm1::toolbarHeight(WhichToolbar which) const
{
    switch (which) {
    case WhichToolbar::Data:
        return m_dataBar->height();
    case WhichToolbar::Results:
        return m_resultsBar->height();
    case WhichToolbar::None:
        break;
    }
    return 0;
}

void MDIForm1::refreshCommandButtons()
{
    const Hooks &h = AppHooks();
    const std::pair<QToolButton *, bool> buttons[] = {
        {Cmd_New, bool(h.NewProject)},
        {Cmd_PrintD, bool(h.PrintChamberData)},
        {Cmd_FirstD, bool(h.FirstChamberData)},
        {Cmd_PrevD, bool(h.PrevChamberData)},
        {Cmd_NextD, bool(h.NextChamberData)},
        {Cmd_LastD, bool(h.LastChamberData)},
        {Cmd_GoToD, bool(h.GoToChamberData)},
        {Cmd_Del, bool(h.DeleteChamberCommand)},
        {Cmd_Calc, bool(h.CalculateAllChambers)},
        {Cmd_ExitD, bool(h.ExitApplication)},
        {Cmd_Back, bool(h.BackToData)},
        {Cmd_PrintR, bool(h.PrintChamberResults)},
        {Cmd_FirstR, bool(h.FirstChamberResults)},
        {Cmd_PrevR, bool(h.PrevChamberResults)},
        {Cmd_NextR, bool(h.NextChamberResults)},
        {Cmd_LastR, bool(h.LastChamberResults)},
        {Cmd_GoToR, bool(h.GoToChamberResults)},
        {Cmd_Mach, bool(h.SelectMachinery)},
        {Cmd_ExitR, bool(h.ExitApplication)},
    };
    for (const auto &[b, installed] : buttons)
        b->setEnabled(installed);
}

void MDIForm1::Timer1_Timer()
{
    // The locale's time of day with seconds, without the time zone.
    static const QString format =
        QLocale().timeFormat(QLocale::LongFormat).remove(QLatin1Char('t')).trimmed();
    const QTime time = QTime::currentTime();
    const QString now = QLocale().toString(time, format);
    LblWatch_D->setText(now);
    LblWatch_R->setText(now);
    // The next tick comes just after the next second turns; none while no
    // Clock is shown (a hidden toolbar, a minimized window): showing one
    // ticks again.
    if (clockShown())
        Timer1->start(1000 - time.msec() + kClockTickLateMs);
    else
        Timer1->stop();
}

bool MDIForm1::clockShown() const
{
    return !isMinimized() && (LblWatch_D->isVisible() || LblWatch_R->isVisible());
}

bool MDIForm1::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::Show && (watched == LblWatch_D || watched == LblWatch_R))
        Timer1_Timer();
    return QMainWindow::eventFilter(watched, e);
}

void MDIForm1::changeEvent(QEvent *e)
{
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange && !isMinimized() && !Timer1->isActive())
        Timer1_Timer();
}

void MDIForm1::SoundsOn_Click(QToolButton *clicked)
{
    ProgramState &s = State();
    if (s.SoundsOn != kTrue)
        return;
    s.SoundsOn = kFalse;
    Q_UNUSED(clicked);
    showSoundState();
}

void MDIForm1::SoundsOff_Click(QToolButton *clicked)
{
    ProgramState &s = State();
    if (s.SoundsOn == kTrue)
        return;
    s.SoundsOn = kTrue;
    Q_UNUSED(clicked);
    showSoundState();
}

void MDIForm1::showSoundState()
{
    const bool on = State().SoundsOn == kTrue;
    setButtonShown(CmdSounds_On, on);
    setButtonShown(Cmd_Sounds_On, on);
    setButtonShown(CmdSounds_Off, !on);
    setButtonShown(Cmd_Sounds_Off, !on);
}

bool MDIForm1::QueryUnload()
{
    // The question Exit asks: cancelled, or a save that did not complete,
    // and the study stays open with nothing deleted.
    if (!AskSaveBeforeLeaving())
        return false;
    TellJournalsKept(KillWorkFiles());
    State().DataChanged = kFalse;
    return true;
}

void MDIForm1::closeEvent(QCloseEvent *e)
{
    if (QueryUnload()) {
        Timer1->stop();
        e->accept();
    } else {
        e->ignore();
    }
}

void MDIForm1::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    refreshCommandButtons();
    // The window manager puts its frame around the window once it is shown:
    // the window is fitted again when that frame is known (it moves the
    // window), once, and never where no frame comes.
    if (m_fitted && !m_awaitingFrame && m_fittedFrame.isNull())
        m_awaitingFrame = true;
}

void MDIForm1::moveEvent(QMoveEvent *e)
{
    QMainWindow::moveEvent(e);
    if (!m_awaitingFrame || windowState() != Qt::WindowNoState)
        return;
    if (const QWindow *w = windowHandle(); w && w->frameMargins() != m_fittedFrame) {
        m_awaitingFrame = false;
        fitToScreen();
    }
}

} // namespace kv
