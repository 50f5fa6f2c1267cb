/*
 * Carries the behaviour shared by the print dialogs: making the common controls, asking before a
 * workbook is written, choosing a printer and refusing commands during a run. A derived dialog
 * calls the make helpers first, then connectRunButtons, and its own handlers call confirmWorkbook,
 * setBusy and choosePrinter in the course of a run. While m_busy is set, Cancel, the manager list,
 * Shift+Esc and closing do nothing. Answers and the print mode pass through the shared
 * ProgramState, so their order of use matters.
 */
#include "main/print/print_dialog_base.h"

#include "common/common_state.h"
#include "common/paths.h"
#include "common/widgets/blk_pbar.h"
#include "common/widgets/form_helpers.h"
#include "main/managers/forms/manager_guard.h"
#include "main/managers/manager_list.h"
#include "main/print/print_state.h"
#include "main/print/reports/report_build.h"
#include "main/print/reports/report_kinds.h"
#include "main/print/workbook_path_dialog.h"
#include "main/state/program_state.h"
#include "main/window/mdi_form1.h"
#include "platform/msgbox.h"
#include "platform/platform_state.h"
#include "platform/printers.h"
#include "platform/sound.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kv {

namespace {

// One hook for all dialogs, created at first use. While it is empty, askWorkbookPath opens the
// real dialog.
PrintDialogBase::SaveDialogHook &SaveHook()
{
    static PrintDialogBase::SaveDialogHook hook;
    return hook;
}

} // namespace

// The toolbar height comes in pixels and is scaled to twips. Without a main window it is 0.
int DataToolbarTwips()
{
    MDIForm1 *main = MainWindow();
    return main ? main->toolbarHeight(WhichToolbar::Data) * kTwipsPerPixel : 0;
}

PrintDialogBase::PrintDialogBase(QWidget *parent) : SunkenEdgeDialog(parent)
{
}

// Covers a dialog that is destroyed without passing through done().
PrintDialogBase::~PrintDialogBase()
{
    putBackProgramPrinter();
}

// Called from both done() and the destructor; m_unloaded lets only the first call act.
// PrinterChanged is cleared so that a later dialog does not apply the same change again.
void PrintDialogBase::putBackProgramPrinter()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    PlatformState &p = Platform();
    if (p.PrinterChanged) {
        ApplyChosenPrinter();
        p.PrinterChanged = 0;
    }
}

void PrintDialogBase::makePrinterBox(const QString &title)
{
    Frame2 = named(new QGroupBox(title), "Frame2");
    Label6 = named(new QLabel(QStringLiteral("Printer : ")), "Label6");
    Cbo_Printers = named(new QComboBox, "Cbo_Printers");
    // It shows the printer; the printer is chosen in the printer dialog.
    Cbo_Printers->setEditable(true);
    // An editable box can show a name that is not among its items, and showDefaultPrinter leaves
    // the item list empty. Read-only keeps the user from typing there.
    Cbo_Printers->lineEdit()->setReadOnly(true);
}

void PrintDialogBase::makeExcelOption()
{
    Chk_XL = named(new QCheckBox(QStringLiteral("Δημιουργία Αρχείου του < Microsoft Excel >")),
                   "Chk_XL");
    Chk_XL->hide();
}

void PrintDialogBase::makeWaitLabel(const QString &text, bool wordWrap)
{
    m_waitText = text;
    LblWait = named(new QLabel(text), "LblWait");
    QFont bold = LblWait->font();
    bold.setBold(true);
    LblWait->setFont(bold);
    LblWait->setStyleSheet(QStringLiteral("color: #C00000;"));
    LblWait->setAlignment(Qt::AlignCenter);
    LblWait->setWordWrap(wordWrap);
    LblWait->hide();
    BLKpbar1 = new BLKpbar;
    BLKpbar1->hide();
}

void PrintDialogBase::resetWaitText()
{
    LblWait->setText(m_waitText);
}

QPushButton *PrintDialogBase::makeButton(const char *name, const QString &text,
                                         QStyle::StandardPixmap icon)
{
    auto *b = named(new QPushButton(text), name);
    b->setIcon(style()->standardIcon(icon));
    b->setMinimumHeight(34);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then start
    // a print.
    b->setAutoDefault(false);
    return b;
}

void PrintDialogBase::makeRunButtons(const QString &cancelText, QStyle::StandardPixmap cancelIcon)
{
    CmdOK = makeButton("CmdOK", QStringLiteral("  Print  "), QStyle::SP_DialogOkButton);
    CmdPreview =
        makeButton("CmdPreview", QStringLiteral("  Preview  "), QStyle::SP_FileDialogContentsView);
    CmdCANCEL = makeButton("CmdCANCEL", cancelText, cancelIcon);
    connect(CmdCANCEL, &QPushButton::clicked, this, &PrintDialogBase::CmdCANCEL_Click);
}

void PrintDialogBase::makeManagerButton(const QString &text)
{
    Cmd_Client = makeButton("Cmd_Client", text, QStyle::SP_FileDialogDetailedView);
    // Without the list the button would do nothing.
    Cmd_Client->setEnabled(QFileInfo::exists(ClientsListPath()));
    connect(Cmd_Client, &QPushButton::clicked, this, &PrintDialogBase::Cmd_Client_Click);
}

void PrintDialogBase::showDefaultPrinter()
{
    Cbo_Printers->clear();
    // A default of "Office,driver,port" gives "Office"; a name without a comma is taken whole.
    Platform().ChosenPrinterName = DefaultPrinterName().section(QLatin1Char(','), 0, 0);
    Cbo_Printers->setEditText(Platform().ChosenPrinterName);
}

void PrintDialogBase::TakeStudyManagerName()
{
    State().ManagerName = ReportManagerName();
}

// Controls the dialog has not made are null and skipped. The manager button is not disabled here,
// so its handler tests m_busy itself.
void PrintDialogBase::setBusy(bool busy)
{
    m_busy = busy;
    for (QWidget *w : {m_busyArea, static_cast<QWidget *>(CmdOK),
                       static_cast<QWidget *>(CmdPreview), static_cast<QWidget *>(CmdCANCEL)})
        if (w)
            w->setEnabled(!busy);
}

// cancelled() runs before the dialog closes, so a derived dialog can still show a message over it.
void PrintDialogBase::CmdCANCEL_Click()
{
    if (m_busy)
        return;
    cancelled();
    reject();
}

void PrintDialogBase::Cmd_Client_Click()
{
    if (m_busy)
        return;
    ShowProjectManagers(this);
}

// The password is asked only to show the option; hiding it needs none, and showing it again asks
// anew.
void PrintDialogBase::ShiftEscape()
{
    if (m_busy || !State().PrintByExcel)
        return;
    if (Chk_XL->isHidden()) {
        if (PassListPassword(this))
            Chk_XL->show();
    } else {
        Chk_XL->hide(); // its tick stays, but counts only while shown
    }
}

void PrintDialogBase::SetSaveDialogHookForTests(SaveDialogHook hook)
{
    SaveHook() = std::move(hook);
}

QString PrintDialogBase::askWorkbookPath()
{
    ProgramState &s = State();
    // The study path is kept whole: only its bare name is proposed.
    QString path = s.StudyPath;
    OnlyTheFileName(path, s.BareStudyName);
    const QString folder = ReportsFolder();
    const QString chosen = SaveHook() ? SaveHook()(folder, s.BareStudyName)
                                      : AskWorkbookPath(this, folder, s.BareStudyName);
    // A cancel reads as "NoFileAtAll" in DialogAnswer but as an empty string in the return value;
    // callers must test the one they use.
    s.DialogAnswer = chosen.isEmpty() ? QStringLiteral("NoFileAtAll") : chosen;
    return chosen;
}

void PrintDialogBase::setWorkbookQuestions(const QString &create, const QString &replaceTail)
{
    m_createQuestion = create;
    m_replaceTail = replaceTail;
}

// No is the default button, so a hasty Enter does not create or replace a file, and any answer but
// Yes counts as No. DialogAnswer is empty afterwards, so a path kept there must be copied out
// before a question is asked.
bool PrintDialogBase::ask(const QString &text, int style)
{
    DoubleBeep();
    const int answer =
        MsgBox(text, vbYesNo | style | vbDefaultButton2, QStringLiteral("  ! !  ATTENTION  ! ! "));
    // The answer passes through DialogAnswer, as the questions always did.
    ProgramState &s = State();
    s.DialogAnswer = answer == vbYes ? QStringLiteral("YES") : QStringLiteral("NO");
    const bool yes = s.DialogAnswer == QLatin1String("YES");
    s.DialogAnswer.clear();
    return yes;
}

// `path` is already filled when the replacement is refused, so only a true result means it may be
// written to.
bool PrintDialogBase::confirmWorkbook(const std::function<QString()> &target, QString &path)
{
    if (!ask(m_createQuestion, vbInformation))
        return false;
    path = target();
    if (QFile::exists(path)) {
        State().DialogAnswer = path;
        if (!ask(QStringLiteral("... File < ") + path + m_replaceTail, vbCritical))
            return false;
    }
    return true;
}

// accept() and reject() both end here, so this one test keeps the dialog open during a run. Code
// that must close it from inside a run has to clear m_busy first.
void PrintDialogBase::done(int result)
{
    if (m_busy)
        return;
    putBackProgramPrinter();
    SunkenEdgeDialog::done(result);
}

void PrintDialogBase::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Shift+Esc is the Excel-file option; Esc alone is Cancel.
        if (event->modifiers() & Qt::ShiftModifier) {
            // Shift is tested before the Cancel rule, so Ctrl+Shift+Esc also lands here and never
            // cancels.
            ShiftEscape();
            event->accept();
            return;
        }
        // With m_plainEscapeOnly set, Ctrl+Esc goes on to the base class; without it, Ctrl+Esc
        // cancels.
        if (!m_plainEscapeOnly || event->modifiers() == Qt::NoModifier) {
            CmdCANCEL_Click();
            event->accept();
            return;
        }
    }
    SunkenEdgeDialog::keyPressEvent(event);
}

void PrintDialogBase::closeEvent(QCloseEvent *event)
{
    if (m_busy) {
        event->ignore();
        return;
    }
    SunkenEdgeDialog::closeEvent(event);
}

void PrintDialogBase::connectRunButtons()
{
    // The lambdas call the virtual handlers, so the derived dialog's version runs. CmdOK,
    // CmdPreview and Chk_XL must exist by now. The option uses clicked, so a tick set from code
    // does not run its handler.
    connect(CmdOK, &QPushButton::clicked, this, [this] { CmdOK_Click(); });
    connect(CmdPreview, &QPushButton::clicked, this, [this] { CmdPreview_Click(); });
    connect(Chk_XL, &QCheckBox::clicked, this, [this] { Chk_XL_Click(); });
}

void PrintDialogBase::fitBelowDataToolbar()
{
    // Sized first, because centring depends on the final size.
    adjustSize();
    CenterForm(this, DataToolbarTwips());
}

// For a workbook the print mode is left alone, so the Save mode set by the caller survives.
bool PrintDialogBase::choosePrinter(bool toFile)
{
    Platform().ChosenPrinterName = DefaultPrinterName().section(QLatin1Char(','), 0, 0);
    QString name;
    SelectPrinterByName(this, name);
    // The cancel arrives through the shared AbortFlag. It is reset here, or the next run would
    // take the old value for a new cancel.
    if (Common().AbortFlag == kPrinterDialogCancelled) {
        Common().AbortFlag = 0;
        LblWait->hide();
        return false;
    }
    LblWait->show();
    LblWait->repaint();
    if (!toFile)
        State().PrintMode = PrintMode::Print;
    return true;
}

} // namespace kv
