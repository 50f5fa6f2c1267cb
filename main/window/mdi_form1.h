#pragma once

#include "main/window/clock_label.h"

#include <QHash>
#include <QIcon>
#include <QMainWindow>

class QAction;
class QLabel;
class QScrollArea;
class QTimer;
class QToolBar;
class QToolButton;

namespace kv {

class ChildFormArea;

// The toolbars of the main window: the data toolbar (Toolbar1) in data mode,
// the results toolbar (Toolbar2) in results mode, none while a results
// dialog stands over the window.
enum class WhichToolbar { None, Data, Results };

// The main window: the data toolbar Toolbar1, the results toolbar Toolbar2,
// the clock, and a central stack holding the data form and, in results mode,
// the results form. Buttons are public members named as the program names
// them; each runs its command from AppHooks() and is disabled while the hook
// is empty.
class MDIForm1 : public QMainWindow
{
    Q_OBJECT
public:
    explicit MDIForm1(QWidget *parent = nullptr);
    ~MDIForm1() override;

    ClockLabel *LblWatch_D = nullptr;
    ClockLabel *LblWatch_R = nullptr;
    QTimer *Timer1 = nullptr;

    // Toolbar1.
    QToolButton *Cmd_New = nullptr;
    QToolButton *Cmd_Open = nullptr;
    QToolButton *Cmd_SaveAsD = nullptr;
    QToolButton *Cmd_PrintD = nullptr;
    QToolButton *Cmd_FirstD = nullptr;
    QToolButton *Cmd_PrevD = nullptr;
    QToolButton *Cmd_NextD = nullptr;
    QToolButton *Cmd_LastD = nullptr;
    QToolButton *Cmd_GoToD = nullptr;
    QToolButton *Cmd_Del = nullptr;
    QToolButton *Cmd_Calc = nullptr;
    QToolButton *Cmd_ExitD = nullptr;
    QToolButton *CmdSounds_On = nullptr;
    QToolButton *CmdSounds_Off = nullptr;

    // Toolbar2.
    QToolButton *Cmd_Back = nullptr;
    QToolButton *Cmd_SaveAsR = nullptr;
    QToolButton *Cmd_PrintR = nullptr;
    QToolButton *Cmd_FirstR = nullptr;
    QToolButton *Cmd_PrevR = nullptr;
    QToolButton *Cmd_NextR = nullptr;
    QToolButton *Cmd_LastR = nullptr;
    QToolButton *Cmd_GoToR = nullptr;
    QToolButton *Cmd_Mach = nullptr;
    QToolButton *Cmd_ExitR = nullptr;
    QToolButton *Cmd_Sounds_On = nullptr;
    QToolButton *Cmd_Sounds_Off = nullptr;

    // Puts a child form (the data form, the results form) into the window
    // and brings it to the front, the focus inside it (focusChild); adding
    // one that is there only shows it.
    void showChild(QWidget *form);
    // Unless the focus is on a control of the form in front already, gives
    // it to the control of the form that had it last, else to the form
    // itself, so that the form's keys work without a click.
    void focusChild(QWidget *form);
    // Puts a child form into the window behind the one in front, laid out
    // at the size it is to be shown at, so that showChild only brings it to
    // the front; returns its holder.
    QWidget *prepareChild(QWidget *form);
    // Hides a child form with its holder, the form itself left shown in
    // it, so that showChild shows it again as one drawing of the holder
    // (a form hidden by itself is drawn twice as it is shown again: once
    // alone and once beneath its controls).
    void hideChild(QWidget *form);
    // Takes a child form out again (it is not deleted).
    void removeChild(QWidget *form);
    // The child form in front, or nullptr.
    QWidget *currentChild() const;

    // A toolbar button is hidden and shown through its toolbar action;
    // QWidget::setVisible does not work on toolbar widgets.
    void setButtonShown(QToolButton *button, bool shown);
    bool isButtonShown(const QToolButton *button) const;

    // The window with its frame fills the screen's available area (the
    // screen less panels and docks).
    void fitToScreen();
    // The scroll area that holds a child form, or nullptr.
    QScrollArea *holderOf(const QWidget *form) const;

    // Shows the toolbar named and hides the other one; None hides both.
    void showToolbar(WhichToolbar which);
    // Data toolbar at the top (false) or the bottom (true); keeps
    // ToolbarAtBottom and whether the toolbar is shown.
    void setDataToolbarAtBottom(bool bottom);
    // Results toolbar at the top (false) or the bottom (true). The results
    // form keeps ToolbarAtBottom itself.
    void setResultsToolbarAtBottom(bool bottom);
    // The height of a toolbar in pixels, shown or not; 0 for None.
    int toolbarHeight(WhichToolbar which) const;

    // Enables every command button whose hook is installed, disables the rest.
    void refreshCommandButtons();

    // Clock tick: both clock labels show the time of day; the next tick is
    // at the next second's turn while a clock is shown.
    void Timer1_Timer();
    // The sound pairs of both toolbars.
    void SoundsOn_Click(QToolButton *clicked);
    void SoundsOff_Click(QToolButton *clicked);
    // Shows the sound pair of both toolbars that matches SoundsOn.
    void showSoundState();

    // Query before closing: true when the window may close. Working files are
    // deleted only when the study was saved or given up.
    bool QueryUnload();

protected:
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void moveEvent(QMoveEvent *e) override;
    void changeEvent(QEvent *e) override;
    // A clock label that is shown ticks at once and starts the clock again.
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    QWidget *holderFor(QWidget *form);
    // A clock label is on the screen.
    bool clockShown() const;
    QToolButton *addButton(QToolBar *bar, const char *name, const QString &text, const QString &tip,
                           int icon);
    QToolBar *m_dataBar = nullptr;    // Toolbar1, data mode
    QToolBar *m_resultsBar = nullptr; // Toolbar2, results mode
    ChildFormArea *m_stack = nullptr;
    QHash<const QToolButton *, QAction *> m_actions;
    // The toolbars' pictures, each made once for the size the bars show it
    // (the two bars share most of them): the standard picture, looked up in
    // the icon theme and read from its files at each call.
    struct ToolIcon
    {
        QSize size;
        QIcon icon;
    };
    QHash<int, ToolIcon> m_toolIcons;
    QHash<QWidget *, QWidget *> m_holders; // form -> its scroll holder
    bool m_fitted = false;                 // fitToScreen was asked for
    bool m_awaitingFrame = false;          // shown, and fitted again once the frame is known
    QMargins m_fittedFrame;                // the frame the last fit left room for
};

// Scrolls the holder of a child form so that the whole control is in sight.
void ScrollIntoSight(QScrollArea *holder, QWidget *control);

// The one main window of the program (nullptr while none exists).
MDIForm1 *MainWindow();

} // namespace kv
