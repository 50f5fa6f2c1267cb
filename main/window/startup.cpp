#include "main/window/startup.h"

#include "main/study/studies_folder.h"

#include "main/calc/results_file.h"
#include "main/state/program_end.h"

#include "main/dataform/catalogue_lists.h"
#include "main/dataform/chamber_defaults.h"
#include "main/dataform/data_form_input.h"
#include "main/dataform/entry_boxes.h"
#include "main/dataform/frm_data.h"
#include "main/dataform/new_chamber.h"
#include "main/project/project_services.h"
#include "main/records/working_files.h"
#include "main/state/hooks.h"
#include "main/state/program_state.h"
#include "main/study/stored_study.h"
#include "main/study/studies_folder.h"
#include "main/window/frm_old_study.h"
#include "main/window/frm_title.h"
#include "main/window/mdi_form1.h"
#include "main/window/open_old_study.h"

#include "common/common_state.h"
#include "common/file_io.h"
#include "common/file_journal.h"
#include "common/folder_sweep.h"
#include "common/number_text.h"
#include "common/paths.h"
#include "common/program_folder.h"
#include "common/quoted_text.h"
#include "common/start_sweep.h"
#include "common/widgets/form_helpers.h"
#include "platform/modal.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "platform/settings.h"
#include "platform/sound.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <utility>

namespace kv {

namespace {

double g_splashSeconds = 1.5;

// Files a new study starts without (after the journals of the calculation
// and the power store, RemoveWorkSetJournals, which keeps one that stays).
const QStringList kNewStudyDeletes = {
    QStringLiteral("DATARES.TMP"),  QStringLiteral("DATAONE.ARX"),  QStringLiteral("RESULTS.@@@"),
    QStringLiteral("PRNFILE.@@@"),  QStringLiteral("SAMES.TMP"),    QStringLiteral("NEWSAMES.TMP"),
    QStringLiteral("TEMP.TMP"),     QStringLiteral("TW.TMP"),       QStringLiteral("RESPINAX.TMP"),
    QStringLiteral("DAT1FILE.TMP"), QStringLiteral("RES1FILE.TMP"), QStringLiteral("RS.DKV"),
    QStringLiteral("LD.KVX"),       QStringLiteral("TRDATA.KVH"),   QStringLiteral("AIRDATA.KVA"),
    QStringLiteral("PRODATA.KVP"),  QStringLiteral("PROSYSK.TMP"),  QStringLiteral("AIRTEMPS.TMP")};

// What the removal of the working files of a new study left: a file that a
// journal which stays names, or a folder held by another, was told with the
// start's sweep.
void TellNewStudyRemoval(const IoStatus &removed)
{
    if (!removed && removed.cause != IoCause::JournalStays &&
        removed.cause != IoCause::HeldByAnother)
        MsgBox(removed.message, vbExclamation, QStringLiteral("A T T E N T I O N"));
}

// The journals of the working files that still wait after the start's
// sweep (the open's, the calculation's): the working files beside them may
// be one study's in part and another's in part.
QStringList WaitingWorkSetJournals()
{
    QStringList waiting;
    for (const QString &name : {kOpenSetFileName, kCalculationSetFileName}) {
        const QFileInfo journal(ProgramFile(name));
        if (!journal.exists() && !journal.isSymLink())
            continue;
        // One that records the files it was written beside and finds other
        // files there (a study typed or opened since it stayed) changed
        // none of these: they are one study's, offered as ever, and the
        // sweep said that the journal stays and why.
        if (const Result<fileio::Journal> j = fileio::ReadJournal(journal.filePath());
            j && j->identified && !fileio::StaleEntry(ProgramFolder(), *j.value).isEmpty())
            continue;
        waiting << journal.filePath();
    }
    return waiting;
}

// Waits on a timer in an event loop of its own: the splash keeps painting,
// input waits, and the process sleeps between events instead of polling.
void SplashWait(double seconds)
{
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * 1000), Qt::PreciseTimer, &loop,
                       &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// The main window's load: the continue question when the working file holds
// chambers.
void MainWindowLoad(MDIForm1 &w)
{
    ProgramState &s = State();
    w.fitToScreen();
    // A calculation killed while it put its outputs in place is finished or
    // undone before anything reads the working files; a set under way in
    // the folder is waited for (shown) rather than passed by.
    const IoStatus recovered = RecoverCalculationOutputs();
    // What a program killed before this start left behind (any of the four
    // programs or the tools): the sets of the program, studies and reports
    // folders finished or undone, the staging files and backups that no
    // running program holds, the scratch folders of report saves. A journal
    // that cannot be recovered, or that names files it may not, stays (the
    // open or save that needs it refuses with the same words): told here,
    // with those of the calculation, each once.
    const IoStatus swept = SweepProgramFolders();
    IoStatus told = recovered;
    TakeSweep(told, swept);
    if (const QString text = SweepText(told); !text.isEmpty())
        MsgBox(text, vbExclamation, QStringLiteral("A T T E N T I O N"));
    // A settings store that cannot be read is kept, unread and unwritten.
    if (const IoStatus store = SettingsStoreStatus(); !store)
        MsgBox(QStringLiteral("!! The Settings of the Program CANNOT be READ !!\r") + store.message,
               vbExclamation, QStringLiteral("A T T E N T I O N"));
    const ChamberFile file = ChamberWorkFile();
    if (file.exists()) {
        const QStringList linked = LinkedWorkFiles();
        // A chamber file that is there but cannot be read (a pipe, a device,
        // one larger than any study) is neither counted by its size nor
        // taken for an empty study, whose working files go: what becomes of
        // them is asked, and a No ends the program with every file as it is.
        const Result<FileReader> readable =
            linked.contains(kChamberFileName)
                ? Result<FileReader>::Fail(IoError::Missing, QString())
                : FileReader::Open(file.path(), ReadKind::ChamberRecords);
        if (!readable && readable.error() != IoError::Missing) {
            s.ChamberCount = 0;
            s.ContinueOldStudy = kFalse;
            if (MsgBox(OldStudyCannotBeReadQuestionText(readable.message()),
                       vbYesNo | vbExclamation | vbDefaultButton2,
                       QStringLiteral("!!  ATTENTION  !!")) != vbYes) {
                EndProgram(0);
                return;
            }
            TellJournalsKept(KillWorkFiles());
            RemoveMaximizeBox(&w);
            return;
        }
        s.ChamberCount = file.count();
        const QStringList waiting = WaitingWorkSetJournals();
        if (s.ChamberCount > 0 && !waiting.isEmpty()) {
            // An open or a calculation cut short, whose journal stays: the
            // working files may be one study's in part and another's in
            // part, and are never offered as the old study. The journal is
            // named (the sweep told why it stays); the study is opened again.
            s.ChamberCount = 0;
            s.ContinueOldStudy = kFalse;
            // The working files go only on a Yes: a No ends the program with
            // every file as it is, for the user to look at them and at the
            // journal first (a journal that could still be carried out keeps
            // what it names either way, and no new study begins over it).
            if (MsgBox(OldStudyWaitsText(waiting), vbYesNo | vbExclamation | vbDefaultButton2,
                       QStringLiteral("!!  ATTENTION  !!")) != vbYes) {
                EndProgram(0);
                return;
            }
            // The journals that stay were named just above; a working file
            // that cannot be removed is told.
            const IoStatus removed = KillWorkFiles();
            if (!removed && removed.cause != IoCause::JournalStays)
                MsgBox(removed.message, vbExclamation, QStringLiteral("A T T E N T I O N"));
        } else if (s.ChamberCount == 0) {
            // A working file of no chamber goes; one that cannot is told.
            if (const IoStatus removed = RemoveWorkingFiles(ProgramFolder(), {kChamberFileName});
                !removed)
                MsgBox(removed.message, vbExclamation, QStringLiteral("A T T E N T I O N"));
        } else if (linked.contains(kChamberFileName)) {
            // The chambers are in the file the link leads to, which stays;
            // every write of the study would go through the link into it:
            // the study is not taken up, and its working files go as after
            // a No (the links, never what they lead to). Its files that are
            // no links go only when the user says so; else the program ends
            // and leaves every file as it is.
            s.ChamberCount = 0;
            s.ContinueOldStudy = kFalse;
            const QStringList plain = PlainStudyFilesBesideLinks(linked);
            if (plain.isEmpty()) {
                MsgBox(OldStudyLinkedText(linked), vbExclamation,
                       QStringLiteral("!!  ATTENTION  !!"));
            } else if (MsgBox(OldStudyLinkedQuestionText(linked, plain),
                              vbYesNo | vbExclamation | vbDefaultButton2,
                              QStringLiteral("!!  ATTENTION  !!")) != vbYes) {
                EndProgram(0);
                return;
            }
            TellJournalsKept(KillWorkFiles());
        } else {
            // The chambers are here: only the links go (never what they lead
            // to), and the study is offered as ever.
            if (!linked.isEmpty()) {
                const IoStatus removed = RemoveWorkingFiles(ProgramFolder(), linked);
                MsgBox(OldStudyLinksRemovedText(linked), vbExclamation,
                       QStringLiteral("!!  ATTENTION  !!"));
                if (!removed)
                    MsgBox(removed.message, vbExclamation, QStringLiteral("A T T E N T I O N"));
            }
            // A set cut short is told before the question: revived, it shows
            // the default air temperatures (the stored study keeps its own).
            const QStringList missing = MissingWorkSetMembers();
            if (!missing.isEmpty())
                MsgBox(OldStudyNotCompleteText(missing), vbExclamation,
                       QStringLiteral("!!  ATTENTION  !!"));
            // So is a file of it that cannot be read, never waited on nor
            // rewritten: revived, the study goes on without what it holds.
            if (const QStringList unread = UnreadableWorkFiles(); !unread.isEmpty())
                MsgBox(OldStudyUnreadableText(unread), vbExclamation,
                       QStringLiteral("!!  ATTENTION  !!"));
            // Closing the question unanswered asks again: neither the study
            // nor the files are given up without a Yes or a No.
            FrmOldStudy q(&w);
            do {
                ShowModal(q);
            } while (q.answer() == FrmOldStudy::Answer::None);
        }
    }
    RemoveMaximizeBox(&w);
}

// The studies-folder setting, the lists, the defaults and the working files
// of the data form's load.
void DataFormLoad(MDIForm1 &w, FrmData &form, const QString &commandLineFolder)
{
    ProgramState &s = State();
    QApplication::processEvents();
    FrmTitle splash(&w);
    splash.show();
    QApplication::processEvents();
    splash.Form_Activate();
    QElapsedTimer shown;
    shown.start();
    for (int i = 0; i < 3; ++i)
        splash.progressStep();

    FillEnteringAirList(form);

    const QString folder = StartupFolder(commandLineFolder);
    QDir::setCurrent(folder);
    if (const IoStatus set = PrepareStudiesFolderSetting(folder); !set)
        MsgBox(StudiesFolderNotStoredText(set), vbExclamation, QStringLiteral("A T T E N T I O N"));
    s.StudyFilePattern = QStringLiteral("*.KVT");

    if (!s.ContinueOldStudy) {
        s.OriginalFieldValues = QStringList();
        for (int i = 0; i <= 25; ++i)
            s.OriginalFieldValues << QString();
        // A chamber file that stays (a journal that waits names it, or its
        // folder is held by another program) is never taken for the new
        // study's: the program ends with every file as it is.
        if (const IoStatus chambers = RemoveWorkingFiles(ProgramFolder(), {kChamberFileName});
            !chambers) {
            splash.close();
            MsgBox(NewStudyCannotBeginText(chambers.message), vbExclamation,
                   QStringLiteral("!!  ATTENTION  !!"));
            EndProgram(0);
            return;
        }
        splash.progressStep();
        FillCatalogueLists(form);
        splash.progressStep();
        ApplyDefaults(form);
        s.CurrentChamber = 1;
        form.LblSpaceNo->setText(QStringLiteral("1"));
        if (AppHooks().GetSimilarityState)
            AppHooks().GetSimilarityState();
        // A journal that stays was told at the start.
        [[maybe_unused]] const IoStatus told =
            RemoveWorkSetJournals({kCalculationSetFileName, kPowerStoreJournalName});
        TellNewStudyRemoval(RemoveWorkingFiles(ProgramFolder(), kNewStudyDeletes));
        s.NewChamberStart = NewChamberTexts(form);
    } else {
        splash.progressStep();
        splash.fillBar();
    }

    const double left = g_splashSeconds - shown.elapsed() / 1000.0;
    if (left > 0)
        SplashWait(left);
    splash.close();

    w.showToolbar(WhichToolbar::Data);
    form.Lbl_TOTD->clear();
    s.SoundsOn = kTrue;
    w.showSoundState();
    OpenAlertSound();

    if (s.ContinueOldStudy) {
        s.ChamberCount = 0;
        FillCatalogueLists(form);
        form.Cmb61->show();
        form.Cmb61S->hide();
        OpenAnOldStudy();
    }

    // An air-temperatures file that is there but cannot be read (a pipe or a
    // folder in its place, one larger than any of ours: told before the old
    // study was offered) is never waited on; the surrounding temperature is
    // then the ambient one.
    const AirTempsFile air = AirTempsWorkFile();
    const Result<AirTempsRecord> first = air.readRecord(1);
    const bool unread =
        !first && first.error() != IoError::Missing && first.error() != IoError::Short;
    if (air.exists() && !unread) {
        const AirTempsRecord a = first ? *first : air.read(1);
        form.TxtMean->setText(TrimStr(a.MeanTemp));
        s.AmbientOnFocus = a.MeanTemp;
    } else {
        form.TxtMean->setText(form.Txt21->text());
        s.AmbientOnFocus = static_cast<float>(CeeDbl(form.Txt21->text()));
    }
    // A continued study shows its first chamber's floor area, as every
    // chamber shown does; a new one starts empty.
    if (s.ContinueOldStudy)
        form.TxtArea->setText(
            FloorAreaText(CeeDbl(form.Txt31->text()), CeeDbl(form.Txt32->text())));
    else
        form.TxtArea->clear();
}

// Runs `work` a while after the window was first drawn on the screen. Run
// at once, it would come before the drawing (the window manager maps the
// window some milliseconds after it is shown) and keep the data form from
// the screen and from its first key for as long as it takes; a tenth of a
// second after the drawing, a key typed as the form appears is taken first,
// and the work is done long before a user's first click.
constexpr int kAfterDrawingMs = 100;

class FirstDrawingWatch : public QObject
{
public:
    FirstDrawingWatch(QWidget &window, std::function<void()> work)
        : QObject(&window), m_window(window), m_work(std::move(work))
    {
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        // The window draws itself as it takes the event that exposes it:
        // a timer started here runs after that drawing.
        if (event->type() == QEvent::Expose && m_window.windowHandle()->isExposed())
            startWork();
        return false;
    }

    void startWork()
    {
        m_window.windowHandle()->removeEventFilter(this);
        QTimer::singleShot(kAfterDrawingMs, &m_window, std::move(m_work));
        deleteLater();
    }

private:
    QWidget &m_window;
    std::function<void()> m_work;
};

void AfterFirstDrawing(QWidget &window, std::function<void()> work)
{
    auto *watch = new FirstDrawingWatch(window, std::move(work));
    if (window.windowHandle()->isExposed())
        watch->startWork();
    else
        window.windowHandle()->installEventFilter(watch);
}

} // namespace

QString OldStudyNotCompleteText(const QStringList &missing)
{
    return QStringLiteral("... ATTENTION : The OLD STUDY found is NOT COMPLETE ...\r") +
           QStringLiteral("... Missing : < ") + missing.join(QStringLiteral(" > < ")) +
           QStringLiteral(" > ...\r") +
           QStringLiteral("... If Revived, its Chambers show the Default Air Temperatures ...");
}

QString OldStudyWaitsText(const QStringList &journals)
{
    return QStringLiteral("... ATTENTION : An OPEN or a CALCULATION was CUT SHORT : its journal "
                          "WAITS ...\r... < ") +
           journals.join(QStringLiteral(" > < ")) +
           QStringLiteral(" > ...\r... The Working Files may hold Two Studies in Part : the OLD "
                          "STUDY is NOT offered ...\r... Open the Study again from its Folder "
                          "...\r... Remove the Working Files for a NEW STUDY ? ...\r"
                          "... No : the Program ends, every File as it is ...");
}

QString NewStudyCannotBeginText(const QString &why)
{
    QString text = why;
    text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    return QStringLiteral("... ATTENTION : The Working Files of the OLD STUDY STAY ...\r") + text +
           QStringLiteral("\r... No New Study begins over them : the Program ENDS, every File as "
                          "it is ...\r... Start it again once the Journal that Waits is Carried "
                          "Out, or the Folder is Free ...");
}

QString OldStudyUnreadableText(const QStringList &why)
{
    return QStringLiteral("... ATTENTION : Files of the OLD STUDY found CANNOT be READ ...\r") +
           why.join(QLatin1Char('\r')) +
           QStringLiteral("\r... They stay as they are : If Revived, the Study goes on without "
                          "what they hold ...");
}

QStringList LinkedWorkFiles()
{
    QStringList linked;
    for (const QString &name : WorkFileNames())
        if (QFileInfo(ProgramFile(name)).isSymLink())
            linked << name;
    return linked;
}

QString OldStudyLinkedText(const QStringList &linked)
{
    return QStringLiteral("... ATTENTION : The OLD STUDY found is NOT TAKEN UP ...\r") +
           QStringLiteral("... Links to other files : < ") + linked.join(QStringLiteral(" > < ")) +
           QStringLiteral(" > ...\r") +
           QStringLiteral("... This program does not write through a link : a NEW STUDY starts, "
                          "the links are removed, the files they lead to stay as they are ...");
}

QStringList PlainStudyFilesBesideLinks(const QStringList &linked)
{
    QStringList plain;
    for (const QString &name : {kSimilarityFileName, kPackagingFileName, kAirTempsFileName})
        if (!linked.contains(name) && QFileInfo(ProgramFile(name)).isFile())
            plain << name;
    return plain;
}

QString OldStudyLinkedQuestionText(const QStringList &linked, const QStringList &plain)
{
    return QStringLiteral("... ATTENTION : The OLD STUDY found is NOT TAKEN UP ...\r") +
           QStringLiteral("... Links to other files : < ") + linked.join(QStringLiteral(" > < ")) +
           QStringLiteral(" > ...\r") +
           QStringLiteral("... This program does not write through a link ...\r") +
           QStringLiteral("... Its Files < ") + plain.join(QStringLiteral(" > < ")) +
           QStringLiteral(" > are no Links : Delete them, remove the Links and start a NEW "
                          "STUDY ? ...\r") +
           QStringLiteral("... No : the Program ends and every File stays as it is ; to take the "
                          "Study up, put a Copy of the File < ") +
           kChamberFileName +
           QStringLiteral(" > leads to in the place of the Link, then start the Program "
                          "again ...");
}

QString OldStudyCannotBeReadQuestionText(const QString &why)
{
    return QStringLiteral("... ATTENTION : The OLD STUDY found CANNOT be READ ...\r") + why +
           QStringLiteral("\r... Delete its Files and start a NEW STUDY ? ...\r") +
           QStringLiteral("... No : the Program ends and every File stays as it is ...");
}

QString OldStudyLinksRemovedText(const QStringList &linked)
{
    const QStringList study = {kSimilarityFileName, kPackagingFileName, kAirTempsFileName};
    const bool ofTheStudy = std::any_of(linked.begin(), linked.end(),
                                        [&](const QString &n) { return study.contains(n); });
    return QStringLiteral("... ATTENTION : The OLD STUDY found has Links to other files ...\r") +
           QStringLiteral("... Links : < ") + linked.join(QStringLiteral(" > < ")) +
           QStringLiteral(" > ...\r") +
           QStringLiteral("... This program does not write through a link : the links are "
                          "removed, the files they lead to stay as they are ...\r") +
           (ofTheStudy
                ? QStringLiteral("... If Revived, the Study goes on without what they lead to ...")
                : QStringLiteral("... Its Chambers stay : a Calculate makes the Results anew ..."));
}

QString SecondInstanceText(const QString &folder)
{
    const QString text = QStringLiteral(
        "< Kelvara > Program is already running !... You cannot run it in multiple Windows !...");
    if (folder.isEmpty())
        return text;
    return text + QStringLiteral("\r... It runs on the Program Folder :\r< ") + folder +
           QStringLiteral(" >");
}

bool ScreenTooSmall(int width, int height)
{
    return width < 800 || height < 600;
}

void SetSplashSeconds(double seconds)
{
    g_splashSeconds = seconds;
}

QString StartupFolder(const QString &commandLineFolder)
{
    const QString given = commandLineFolder.trimmed();
    if (!given.isEmpty() && QFileInfo(given).isDir())
        return SlashPath(QDir::cleanPath(QFileInfo(given).absoluteFilePath()));
    return SlashPath(ProgramFolder());
}

IoStatus PrepareStudiesFolderSetting(const QString &startupFolder)
{
    const QString path = startupFolder + QStringLiteral("~veltra.fst");
    QuotedTextReader r;
    const IoStatus read = r.load(path, TextBytes::Utf8, ReadKind::FolderSetting);
    // One larger than any setting of ours is damaged: kept for the user, and
    // told where the studies folder is asked for.
    if (read.error == IoError::Damaged || (read && !r.atEnd() && !r.readText().isEmpty()))
        return {};
    QuotedTextWriter w(TextBytes::Utf8);
    w.text(startupFolder + QStringLiteral("KVFiles/"));
    w.endRecord();
    return w.saveKept(path);
}

MDIForm1 *StartKelvara(const QString &commandLineFolder)
{
    ProgramState &s = State();
    ResetProgramEnding();
    s.ContinueOldStudy = kFalse;
    s.CurrentChamber = 0;

    auto *w = new MDIForm1;
    // Forms are placed below the middle of the screen by where the toolbars are.
    SetToolbarAtBottomQuery([] { return State().ToolbarAtBottom != 0; });
    MainWindowLoad(*w);
    if (ProgramEnding()) {
        delete w;
        return nullptr;
    }

    Common().AbortFlag = 0;
    if (ScreenTooSmall(ScreenWidthPixels(w), ScreenHeightPixels(w))) {
        Beeps(2);
        DoubleBeep();
        MsgBox(QStringLiteral("!!  SCREEN RESOLUTION MUST BE 800 x 600 or BETTER  !!"),
               vbInformation, QStringLiteral("!!  ATTENTION  !!"));
        delete w;
        EndProgram(1);
        return nullptr;
    }

    auto *form = new FrmData;
    InstallDataFormInput(*form);
    w->showChild(form);
    w->show();
    DataFormLoad(*w, *form, commandLineFolder);
    if (ProgramEnding()) {
        delete w;
        return nullptr;
    }
    w->refreshCommandButtons();
    // The splash and the questions had the keyboard: the main window takes
    // it, also where no window manager hands it over.
    w->raise();
    w->activateWindow();
    form->Txt11->setFocus();
    // What Calculate would make at the click is made once the program is up
    // and idle, so that the click only loads and shows it; then the click
    // sound, whose first play would otherwise wait for the sound library and
    // the audio server.
    AfterFirstDrawing(*w, [w] {
        if (const auto &prepare = AppHooks().PrepareWhileIdle)
            prepare();
        QTimer::singleShot(0, w, [] {
            if (State().SoundsOn == kTrue)
                PrepareAlertSound();
        });
    });
    return w;
}

} // namespace kv
