// The commands of the group sums form: loading the chambers, the selection
// and its sums, the power, the reports, the save controls, the keys and the
// closing.

#include "main/stats/forms/frm_sum.h"

#include "common/common_state.h"
#include "common/folder_sweep.h"
#include "common/number_text.h"
#include "common/paths.h"
#include "common/program_folder.h"
#include "common/quoted_text.h"
#include "common/widgets/blk_pbar.h"
#include "common/widgets/form_helpers.h"
#include "main/calc/load_units.h"
#include "main/dialogs/frm_vers.h"
#include "main/dialogs/record_writes.h"
#include "main/managers/forms/manager_guard.h"
#include "main/print/report_runner.h"
#include "main/print/reports/report_build.h"
#include "main/print/reports/report_kinds.h"
#include "main/records/working_files.h"
#include "main/state/program_state.h"
#include "main/stats/forms/frm_kelvara_stats.h"
#include "main/stats/forms/stats_report.h"
#include "main/stats/forms/stats_texts.h"
#include "main/stats/group_sums.h"
#include "main/window/mdi_form1.h"
#include "platform/launcher.h"
#include "platform/modal.h"
#include "platform/msgbox.h"
#include "platform/platform_state.h"
#include "platform/printers.h"
#include "platform/settings.h"
#include "platform/sound.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>

namespace kv {

namespace {

QString SumFilePath(const QString &name)
{
    return SlashPath(ProgramFolder()) + name;
}

// Removes the group sums' files `names` in the file layer; one that stays
// is told.
void RemoveSumFiles(const QStringList &names)
{
    if (const IoStatus removed = RemoveWorkingFiles(ProgramFolder(), names); !removed)
        MsgBox(removed.message, vbExclamation, QStringLiteral("A T T E N T I O N"));
}

// A name with its folder is used as it is; a bare name goes to the reports
// folder, where the other report dialogs put one.
QString SumsWorkbookPath(const QString &name)
{
    // Only a forward slash counts as a sign of a folder. "D:/jobs/plant" gives
    // "D:/jobs/plant_SUMS.xlsx", while "plant" gives "plant_SUMS.xlsx" under ReportsFolder(). The
    // name must come without its extension, which WhichFile() has already cut off.
    const QString base = name.contains(QLatin1Char('/')) ? name : ReportsFolder() + name;
    return base + QStringLiteral("_SUMS.xlsx");
}

// Decides from the first character of the key's text: digits, the minus sign and the program's
// decimal sign pass, other printable characters do not. eventFilter() swallows a refused key
// before Txt101 receives it.
bool KeyPassesIncrement(const QKeyEvent *e)
{
    const QString t = e->text();
    if (t.isEmpty() || !t.at(0).isPrint())
        return true; // not a character: navigation, Delete, shortcuts
    const QChar c = t.at(0);
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') ||
           c == QChar(static_cast<char16_t>(Common().DecimalSign));
}

} // namespace

// The filter sits on the application, so it is taken off while the form's members are still whole.
// unload() does nothing here when done() has already run it.
FrmSum::~FrmSum()
{
    qApp->removeEventFilter(this);
    unload();
}

// Runs in a fixed order: the loads are read first, because the list, the sums file and the later
// checks all work from m_loads. The entries go into LstSum in the order of m_loads, which
// selectedRecords() relies on to turn a row into a record number.
void FrmSum::Form_Load()
{
    CenterForm(this, 0);
    ProgramState &s = State();
    // The study is read once; the sums and their checks use what is held.
    // One that cannot be read is told, and the form lists no chamber of it.
    const Result<QList<ChamberLoads>> loads = ReadStudyLoads();
    // A failed read leaves an empty list, not an unset one, so the steps below still run and
    // simply produce no entries.
    m_loads = loads ? *loads : QList<ChamberLoads>();
    if (!loads)
        MsgBox(QStringLiteral("... The Group Sums cannot be prepared ...\r") + loads.message(),
               vbExclamation, QStringLiteral("A T T E N T I O N"));
    QStringList entries;
    entries.reserve(m_loads.size());
    for (const ChamberLoads &l : m_loads)
        entries.append(SumListEntry(l.spaceNumber, l.name, l.spaceTemp));
    LstSum->addItems(entries);
    MakeSumFile();
    setUnitCaptions();

    // Filling the boxes raises the same change handlers as the user's typing. The lock makes
    // recompute() return at once until all of them hold their starting values.
    s.EventLock = kTrue;
    for (QLineEdit *e : {Txt91, Txt93, Txt95, Txt97, Txt99, Txt103})
        e->clear();
    Txt101->setText(QStringLiteral("10"));
    Cmb102->clear();
    for (int h = 1; h <= 24; ++h)
        Cmb102->addItem(QString::number(h));
    // The hours start at 1 and the index at 0, so index 19 is hour 20. The concurrency list below
    // is built the same way, with index 99 for 100%.
    Cmb102->setCurrentIndex(19); // "20"
    CboTaft->clear();
    for (int c = 1; c <= 100; ++c)
        CboTaft->addItem(ConcurrencyEntry(c));
    CboTaft->setCurrentIndex(99); // " 100%"
    s.EventLock = kFalse;
}

// Labels the five daily loads, their total and the hourly power from the unit flags in force at
// this moment. It also keeps that unit's code, which FindLoads() uses for its load check and
// Cmd_Exit_Click() for setting the flags on leaving.
void FrmSum::setUnitCaptions()
{
    const SumUnit unit = SumUnitFor(CurrentUnitFlags());
    for (QLineEdit *e : {Txt92, Txt94, Txt96, Txt98, Txt99a})
        e->setText(unit.caption24h);
    Txt104->setText(unit.captionHourly);
    UnitCode = unit.code;
}

// Removes the previous sums file, then writes a new one from m_loads with the factor of the
// current unit. The same call fills m_lines, which FindLoads() adds up, so this must run before
// any chamber is chosen.
void FrmSum::MakeSumFile()
{
    RemoveSumFiles({kGroupSumFileName});
    // The kv:: is needed: inside the class the plain name means this method, which takes no
    // arguments. FindLoads() calls its namespace function in the same way.
    const IoStatus written =
        kv::MakeSumFile(m_loads, SumUnitFor(CurrentUnitFlags()).factor, &m_lines);
    if (!written)
        MsgBox(QStringLiteral("... The Group Sums cannot be prepared ...\r") + written.message,
               vbExclamation, QStringLiteral("A T T E N T I O N"));
}

// Records count from 1 by list row, so rows 0 and 2 selected give 1 and 3. This holds only while
// LstSum keeps the order of m_loads; sorting the list would point the checks and the report at
// other chambers.
QList<int> FrmSum::selectedRecords() const
{
    QList<int> records;
    for (int i = 0; i < LstSum->count(); ++i)
        if (LstSum->item(i)->isSelected())
            records.append(i + 1);
    return records;
}

// Takes the list entry at the current index, not the text in the edit field, so a half-typed value
// has no effect until CboTaft_Validate() accepts it. The entry " 100%" is trimmed to "100%", loses
// its sign and is read as 100.
double FrmSum::chosenConcurrency() const
{
    const int i = CboTaft->currentIndex();
    const QString entry = i >= 0 ? CboTaft->itemText(i) : CboTaft->currentText();
    return CeeDbl(entry.trimmed().remove(QLatin1Char('%')));
}

// Adds up the lines of the selected chambers, found by the number in each entry's text, then fills
// the boxes and works out the power. SumTotal24h is kept because recompute() starts from it
// without adding up the chambers again.
void FrmSum::FindLoads()
{
    QList<int> numbers;
    for (int i = 0; i < LstSum->count(); ++i)
        if (LstSum->item(i)->isSelected())
            numbers.append(SumListEntryNumber(LstSum->item(i)->text()));
    const GroupSums sums = kv::FindLoads(m_lines, numbers);
    SelectedCount = sums.selected;
    // A chosen chamber whose load is no number gives no sums at all: the
    // lines file would count it as 0.
    const std::optional<BadLoad> bad =
        FindBadSumLoad(m_loads, selectedRecords(), SumUnitOfCode(UnitCode).factor);
    // While this is set, recompute() leaves the cleared boxes alone, so a change of increment or
    // hours cannot show a power for sums that were refused. The next summation sets it afresh, and
    // CmdNONE_Click() clears it.
    m_badSums = bad.has_value();
    if (bad) {
        for (QLineEdit *e : {Txt91, Txt93, Txt95, Txt97, Txt99, Txt103})
            e->clear();
        SumTotal24h = 0;
        SumHourly = 0;
        TellBadLoad(*bad);
        return;
    }
    Txt91->setText(GroupedText(sums.wall, 2));
    Txt93->setText(GroupedText(sums.ple, 2));
    Txt95->setText(GroupedText(sums.air, 2));
    Txt97->setText(GroupedText(sums.product, 2));
    Txt99->setText(GroupedText(sums.packaging, 2));
    SumTotal24h = sums.total();
    const std::optional<double> power = PowerNeeded(
        CeeDbl(Txt101->text()), CeeDbl(Cmb102->currentText()), chosenConcurrency(), SumTotal24h);
    // When no power can be given the member becomes 0 but the box stays empty, so the user does
    // not take a missing result for a power of zero.
    SumHourly = power.value_or(0);
    Txt103->setText(power ? GroupedText(*power, 2) : QString());
}

void FrmSum::recompute()
{
    // The sums of the last summation stand while chambers are chosen; the
    // power follows every change of the increment, hours or concurrency.
    if (State().EventLock || SelectedCount == 0 || m_badSums)
        return;
    double percent = CeeDbl(Txt101->text());
    if (percent > 32500) {
        // Writing the box would raise its change signal and enter this method again, so signals
        // are blocked for the rest of this block. A typed 40000 is shown as 32500, and the local
        // value is lowered too, so the power below matches the box.
        const QSignalBlocker block(Txt101);
        Txt101->setText(QStringLiteral("32500"));
        percent = 32500;
    }
    const std::optional<double> power =
        PowerNeeded(percent, CeeDbl(Cmb102->currentText()), chosenConcurrency(), SumTotal24h);
    SumHourly = power.value_or(0);
    Txt103->setText(power ? GroupedText(*power, 2) : QString());
}

void FrmSum::Txt101_Change()
{
    recompute();
}

void FrmSum::Cmb102_Click()
{
    recompute();
}

void FrmSum::CboTaft_Click()
{
    recompute();
}

// Returns true when the box shows a list entry, either already or after the typed text has been
// matched to one. On false the earlier entry is back in place and the user has been told;
// commonStart() then gives up the report.
bool FrmSum::CboTaft_Validate()
{
    // The power and the report take the chosen entry, so the box never
    // keeps a text of its own.
    const int chosen = CboTaft->currentIndex();
    if (m_unloaded || chosen < 0 || CboTaft->currentText() == CboTaft->itemText(chosen))
        return true;
    const QString typed = CboTaft->currentText();
    if (const std::optional<int> percent = ConcurrencyOfText(typed)) {
        const int entry = CboTaft->findText(ConcurrencyEntry(*percent));
        // The edit text is set as well, because choosing the index that is already current may
        // leave the typed text standing. If the text is read as 100 while " 100%" is chosen, only
        // the second call restores the entry's own form.
        CboTaft->setCurrentIndex(entry); // another entry recomputes the power
        CboTaft->setEditText(CboTaft->itemText(entry));
        return true;
    }
    // The old entry is put back before the message opens. Should the message's change of focus
    // bring a second validation, it finds text and entry equal and returns true, so the message
    // does not repeat.
    CboTaft->setEditText(CboTaft->itemText(chosen));
    DoubleBeep();
    MsgBox(QStringLiteral("!!  CONCURRENCY, % : < ") + typed +
               QStringLiteral(" > IS NOT AN ENTRY OF THE LIST ( 1% to 100% )  !!"),
           vbExclamation, QStringLiteral("!!  ATTENTION  !!"));
    CboTaft->setFocus(Qt::OtherFocusReason);
    return false;
}

// Uses repaint(), which paints at once, because the work that follows keeps the event loop from
// running and a queued update would appear only after it. The form is repainted too, so the area
// under a hidden label is redrawn.
void FrmSum::showWait(bool shown)
{
    Lbl_Wait->setVisible(shown);
    if (shown)
        Lbl_Wait->raise();
    Lbl_Wait->repaint();
    repaint();
}

void FrmSum::LstSum_Click()
{
    showWait(true);
    FindLoads();
    showWait(false);
}

void FrmSum::CmdALL_Click()
{
    showWait(true);
    // Marks the selection change as the program's own while selectAll() raises its signals; the
    // sums are then made once, by the call to FindLoads() below.
    m_selecting = true;
    LstSum->selectAll();
    m_selecting = false;
    FindLoads();
    const QString copy = SumFilePath(kGroupSumCopyName);
    // The copy is replaced whole, or goes when there are no sums to copy.
    const Result<QByteArray> lines =
        ReadFileBytesAtMost(SumFilePath(kGroupSumFileName), ReadKind::QuotedText);
    const IoStatus written = lines ? ReplaceKeptFile(copy, *lines)
                                   : RemoveWorkingFiles(ProgramFolder(), {kGroupSumCopyName});
    showWait(false);
    if (!written)
        TellWriteFailed(QStringLiteral("The Copy of the Group Sums has NOT BEEN WRITTEN"),
                        written.message, written, QStringLiteral("The Sums shown stay"));
}

// Resets the totals and the count as well as the boxes. With SelectedCount at 0, recompute() stays
// idle until chambers are summed again. The increment returns to 10, but the hours and the
// concurrency keep what the user chose.
void FrmSum::CmdNONE_Click()
{
    showWait(true);
    m_selecting = true;
    LstSum->clearSelection();
    m_selecting = false;
    SumTotal24h = 0;
    SumHourly = 0;
    SelectedCount = 0;
    m_badSums = false;
    InitializeLabels();
    showWait(false);
}

void FrmSum::InitializeLabels()
{
    ProgramState &s = State();
    s.EventLock = kTrue;
    setUnitCaptions();
    for (QLineEdit *e : {Txt91, Txt93, Txt95, Txt97, Txt99, Txt103})
        e->clear();
    Txt101->setText(QStringLiteral("10"));
    s.EventLock = kFalse;
}

// The statistics form is built anew for each click and destroyed on return, so each opening reads
// the study again.
void FrmSum::Cmd_Stat_Click()
{
    FrmKelvaraStats stats(this);
    ShowModal(stats);
}

void FrmSum::Cmd_Exit_Click()
{
    if (m_busy)
        return;
    RemoveSumFiles({kGroupSumFileName});
    // Unit codes count one higher than the LoadUnit values, so code 1 becomes value 0 and code 3
    // becomes value 2.
    SetUnitFlags(static_cast<LoadUnit>(SumUnitOfCode(UnitCode).code - 1));
    done(QDialog::Accepted);
}

void FrmSum::Label4_DblClick()
{
    // A calculator that cannot be started is not reported here.
    StartCalculator();
}

// The common gate of preview, print and save: it wants a selection, a valid concurrency and usable
// loads, in that order. The first failure shows its message and stops the rest, so the user gets
// one message at a time.
bool FrmSum::commonStart()
{
    if (State().SoundsOn)
        PlayAlertSound();
    if (selectedRecords().isEmpty()) {
        MsgBox(QStringLiteral("!!  YOU HAVE NOT SELECTED ANY CHAMBER TO PRINT  !!"), vbInformation,
               QStringLiteral("!!  ATTENTION  !!"));
        return false;
    }
    // A concurrency typed just before is taken, or refused, first.
    return CboTaft_Validate() && reportLoadsUsable();
}

// Checks the selected loads with the factor of the report's unit, where FindLoads() checks with
// that of the form. FillExcelSUMS() asks again just before the job, since dialogs may have been
// open since the first check.
bool FrmSum::reportLoadsUsable()
{
    const std::optional<BadLoad> bad =
        FindBadSumLoad(m_loads, selectedRecords(), SumReportUnitFor(CurrentUnitFlags()).factor);
    if (bad)
        TellBadLoad(*bad);
    return !bad;
}

// The disabled buttons are only part of the guard. m_busy also makes done() refuse, which covers
// the close box, and keeps Shift+Esc from changing the save controls during a report.
void FrmSum::setBusy(bool busy)
{
    m_busy = busy;
    for (QPushButton *b : {Cmd_PrevS, Cmd_PrintS, Cmd_XL, Cmd_FName, Cmd_Exit, Cmd_Stat})
        b->setEnabled(!busy);
}

void FrmSum::Cmd_PrevS_Click()
{
    if (m_busy || !commonStart())
        return;
    showWait(true);
    MakeYpoSynolo_TO_Print();
    // Keeps the part before the first comma: "Office,driver,port" gives "Office", and a name
    // without a comma stays whole.
    Platform().ChosenPrinterName = DefaultPrinterName().section(QLatin1Char(','), 0, 0);
    showWait(false);
    ProgramState &s = State();
    s.PrintMode = PrintMode::Preview;
    FillExcelSUMS(s.PrintMode, QString(), 1);
    showWait(false);
    // The mode is shared program state, so it goes back to Print once the preview has returned.
    s.PrintMode = PrintMode::Print;
    if (Platform().PrinterChanged) {
        ApplyChosenPrinter();
        Platform().PrinterChanged = 0;
    }
}

void FrmSum::Cmd_PrintS_Click()
{
    if (m_busy || !commonStart())
        return;
    MakeYpoSynolo_TO_Print();
    Platform().ChosenPrinterName = DefaultPrinterName().section(QLatin1Char(','), 0, 0);
    showWait(true);
    QString name;
    SelectPrinterByName(this, name);
    // A cancelled printer dialog is reported through this shared flag. It is set back to 0 here so
    // that a later check does not find the old cancellation.
    if (Common().AbortFlag == kPrinterDialogCancelled) {
        Common().AbortFlag = 0;
        showWait(false);
        return;
    }
    ProgramState &s = State();
    s.PrintMode = PrintMode::Print;
    const int count = CurrentPrinter().copyCount();
    FillExcelSUMS(s.PrintMode, CurrentPrinterName(), static_cast<int16_t>(count < 1 ? 1 : count));
    s.PrintMode = PrintMode::Print;
    ApplyChosenPrinter();
    showWait(false);
}

void FrmSum::Cmd_XL_Click()
{
    if (m_busy || !commonStart())
        return;
    showWait(true);
    MakeYpoSynolo_TO_Print();
    ProgramState &s = State();
    QString base = Txt_FName->text().trimmed();
    if (base.isEmpty()) {
        // No name yet: the user gives one, and it is the name used.
        WhichFile();
        if (s.DialogAnswer == QLatin1String("NoFileAtAll")) {
            s.DialogAnswer.clear();
            showWait(false);
            return;
        }
        base = s.DialogAnswer;
        s.DialogAnswer.clear();
    }
    const QString target = SumsWorkbookPath(base);
    if (QFileInfo::exists(target)) {
        // DialogAnswer carries the question and the reply: the path goes in, and PRNMessages()
        // overwrites it with "YES" or "NO". It is cleared after reading because other dialogs
        // share it.
        s.DialogAnswer = target;
        int16_t question = 1;
        PRNMessages(question);
        const bool replace = s.DialogAnswer == QLatin1String("YES");
        s.DialogAnswer.clear();
        if (!replace) {
            showWait(false);
            return;
        }
    }
    m_saveTarget = target;
    s.PrintMode = PrintMode::Save;
    FillExcelSUMS(s.PrintMode, QString(), 1);
    showWait(false);
    s.PrintMode = PrintMode::Print;
}

void FrmSum::Cmd_FName_Click()
{
    WhichFile();
    ProgramState &s = State();
    if (s.DialogAnswer == QLatin1String("NoFileAtAll"))
        Txt_FName->setText(s.StudyPath);
    else
        Txt_FName->setText(s.DialogAnswer);
    s.DialogAnswer.clear();
}

void FrmSum::Cmd_Client_Click()
{
    // The list shows as current the name the report prints.
    State().ManagerName = ReportManagerName();
    ShowProjectManagers(this);
}

// Leaves its result in State().DialogAnswer: the chosen path without its extension, or
// "NoFileAtAll" on cancel. Each caller reads the answer and then clears it.
void FrmSum::WhichFile()
{
    ProgramState &s = State();
    // The reports folder, where a bare name is saved too (made when missing).
    const QString folder = ReportsFolder();
    // The study's bare name as the suggestion; StudyPath stays as it was.
    QString preset;
    if (s.StudyPath.contains(QLatin1Char('/'))) {
        // OnlyTheFileName() is handed StudyPath itself, so the full path is saved first and put
        // back once the suggestion has been taken.
        const QString kept = s.StudyPath;
        OnlyTheFileName(s.StudyPath, s.BareStudyName);
        preset = s.StudyPath;
        s.StudyPath = kept;
    }
    const QString path =
        SaveAsDialog(this, folder, QStringLiteral("Excel_Like Files (*.xlsx)"), preset);
    if (path.isEmpty()) {
        s.DialogAnswer = QStringLiteral("NoFileAtAll");
        return;
    }
    // Only the file name loses its extension; a folder with a "." stays whole.
    const QFileInfo chosen(path);
    QString name = chosen.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Cuts at the last dot only, so "plant.v2.xlsx" becomes "plant.v2". A name whose only dot
    // comes first, such as ".xlsx", is kept whole, as cutting it would leave nothing.
    if (dot > 0)
        name.truncate(dot);
    s.DialogAnswer = SlashPath(chosen.path()) + name;
}

void FrmSum::PRNMessages(int16_t &index)
{
    ProgramState &s = State();
    if (index != 1) {
        DoubleBeep();
        return;
    }
    s.DialogAnswer = AskReplaceFile(s.DialogAnswer) ? QStringLiteral("YES") : QStringLiteral("NO");
}

// Builds the job, then hands RunReport() a function that collects the figures and fills the
// workbook. That function reads the selection and the boxes when it is called, not when the job is
// made. The busy state is held for the whole run.
void FrmSum::FillExcelSUMS(PrintMode printMode, const QString &printerName, int16_t copies)
{
    Q_UNUSED(printerName); // the program's current printer is the one chosen
    if (!reportLoadsUsable()) {
        showWait(false);
        return;
    }
    PrintJob job = StatsFormJob(JobKind::GroupSums, printMode, copies);
    // The file was chosen (and its replacing agreed) before the report.
    job.outputPath = m_saveTarget;
    const auto fill = [this](xl::ReportWorkbook &book, const ReportProgressBar &bar) {
        const SumReportData data = CollectSumReport(
            m_loads, selectedRecords(), CurrentUnitFlags(), CeeDbl(Txt101->text()),
            CeeDbl(Cmb102->currentText()), chosenConcurrency(), ReportManagerName());
        bar.begin(int(data.lines.size()));
        const bool filled =
            FillGroupSumsWorkbook(book, data, [&bar](int written) { bar.step(written); });
        // The form's totals take over the report's figures whether or not the filling succeeded,
        // and recompute() carries on from this total.
        SumTotal24h = data.sums.total();
        SumHourly = data.power.value_or(0);
        return filled;
    };
    setBusy(true);
    RunReport(job, fill, {this, Lbl_Wait, BLKpbar1});
    setBusy(false);
}

// Hiding the three controls is free, while showing them asks for the password. The visibility of
// Cmd_XL stands for all three, so they must change together. Each showing puts the study path back
// in the name box, over any name typed before.
void FrmSum::toggleSaveControls()
{
    if (Cmd_XL->isVisible()) {
        Cmd_XL->setVisible(false);
        Txt_FName->setVisible(false);
        Cmd_FName->setVisible(false);
        return;
    }
    if (PassListPassword(this)) {
        Cmd_XL->setVisible(true);
        Txt_FName->setVisible(true);
        Cmd_FName->setVisible(true);
        Txt_FName->setText(State().StudyPath);
    }
}

// Sees the events of the whole application, so it first narrows them to this form and its
// children. isAncestorOf() is false for widgets in another window, so dialogs opened over the form
// keep their own keys. Returning true ends an event here.
bool FrmSum::eventFilter(QObject *watched, QEvent *event)
{
    if (watched->isWidgetType()) {
        auto *w = static_cast<QWidget *>(watched);
        const bool ours = w == this || isAncestorOf(w);
        if (ours && event->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(event);
            if (k->key() == Qt::Key_Escape && (k->modifiers() & Qt::ShiftModifier)) {
                if (!m_busy)
                    toggleSaveControls();
                return true;
            }
            if (w == Txt101 && !KeyPassesIncrement(k))
                return true;
        } else if (ours && event->type() == QEvent::FocusIn && w == Txt101) {
            // A mouse press that gives the focus also places the cursor, which would undo a
            // selection made now. The zero timer selects the text after that press has been
            // handled, and it is dropped if Txt101 no longer exists.
            QTimer::singleShot(0, Txt101, [this] { Txt101->selectAll(); });
        } else if (ours && event->type() == QEvent::MouseButtonDblClick && w == Label4) {
            Label4_DblClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FrmSum::keyPressEvent(QKeyEvent *event)
{
    // Esc alone does not close the form; its back button and close box do.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // QDialog would answer a plain Esc by rejecting the dialog. Accepting the event here ends
        // it without reaching that code.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void FrmSum::changeEvent(QEvent *event)
{
    // This event comes when the window loses activation as well as when it gains it;
    // isActiveWindow() picks out the gain.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        if (MDIForm1 *main = MainWindow())
            main->showToolbar(WhichToolbar::None);
    QDialog::changeEvent(event);
}

void FrmSum::showEvent(QShowEvent *event)
{
    if (MDIForm1 *main = MainWindow())
        main->showToolbar(WhichToolbar::None);
    QDialog::showEvent(event);
}

void FrmSum::mouseDoubleClickEvent(QMouseEvent *event)
{
    Q_UNUSED(event);
    FrmVers about(this);
    ShowModal(about);
}

// Accepting, rejecting and the close box all pass through here, so one test keeps the form open
// during a report. The cleaning up comes before the base call, so the sums files have been dealt
// with by the time the dialog ends.
void FrmSum::done(int result)
{
    if (m_busy)
        return;
    unload();
    QDialog::done(result);
}

void FrmSum::unload()
{
    if (m_unloaded)
        return;
    // Set before anything else, as both done() and the destructor call this method and removing
    // the files may open a message box. CboTaft_Validate() reads it too, and then raises no
    // complaint about a form that is closing.
    m_unloaded = true;
    if (State().SoundsOn)
        PlayAlertSound();
    RemoveSumFiles({kGroupSumFileName, kGroupSumCopyName});
    if (MDIForm1 *main = MainWindow())
        main->showToolbar(WhichToolbar::Results);
}

} // namespace kv
