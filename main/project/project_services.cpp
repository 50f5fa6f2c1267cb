#include "main/project/project_services.h"

#include "common/common_state.h"
#include "common/folder_sweep.h"
#include "common/paths.h"
#include "common/program_folder.h"
#include "common/start_sweep.h"
#include "main/project/frm_copy.h"
#include "main/project/frm_ff.h"
#include "main/project/frm_file_os.h"
#include "main/project/frm_open_save.h"
#include "main/project/frm_rec_files_s.h"
#include "main/records/working_files.h"
#include "main/state/hooks.h"
#include "main/state/program_state.h"
#include "main/study/recent_files.h"
#include "main/study/stored_study.h"
#include "main/study/studies_folder.h"
#include "platform/modal.h"
#include "platform/msgbox.h"
#include "platform/sound.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kv {

namespace {

const QString kEscape = QStringLiteral("Escape");
const QString kAttention = QStringLiteral("  ! !   ATTENTION   ! ! ");

void CallHook(const std::function<void()> &hook)
{
    if (hook)
        hook();
}

void clearChamberRecord()
{
    if (AppHooks().ClearChamberRecord)
        AppHooks().ClearChamberRecord();
    else
        State().ChamberRec = ClearedChamberRecord(State().ChamberRec);
}

QWidget *DialogParent()
{
    return QApplication::activeWindow();
}

// A new chamber typed on the data form counts as unsaved data.
bool TypedChamberNoted()
{
    const auto &note = AppHooks().NoteTypedNewChamber;
    return note && note();
}

} // namespace

QString CentredQuestion(const QString &firstLine, const QString &question)
{
    // The first line counts with its carriage return, less one.
    const qsizetype n = qAbs(firstLine.size() - question.size()) / 2;
    return firstLine + QLatin1Char('\r') + QString(n, QLatin1Char(' ')) + question;
}

IoStatus KillWorkFiles()
{
    return DeleteWorkFiles();
}

void TellJournalsKept(const IoStatus &removed)
{
    if (!removed)
        MsgBox(SweepFailureText(removed.message), vbExclamation,
               QStringLiteral("A T T E N T I O N"));
}

void AskSaveData(bool chamberOnForm)
{
    if (!chamberOnForm && !QFileInfo::exists(ProgramFile(kChamberFileName)))
        return;
    DoubleBeep();
    const QString prompt = CentredQuestion(QStringLiteral("!! Data has NOT BEEN SAVED !!"),
                                           QStringLiteral("Do you want to Save Data ?"));
    const int buttons = State().Exiting != kFalse ? vbYesNo : vbYesNoCancel;
    const int answer = MsgBox(prompt, buttons | vbCritical, kAttention);
    if (answer == vbYes) {
        // As Save As does: a chamber on the data form is checked and stored
        // with the study, and when its checks refuse it nothing is saved.
        if (AppHooks().SaveStudyAs)
            AppHooks().SaveStudyAs();
        else
            SaveProjectAs();
    } else if (answer == vbNo)
        State().DataChanged = kFalse;
    else
        State().DialogAnswer = QStringLiteral("CANCEL");
}

bool AskSaveBeforeLeaving()
{
    ProgramState &s = State();
    const bool typed = TypedChamberNoted();
    if (s.DataChanged == kFalse)
        return true;
    // Only this question's answer and the save it starts may stop the
    // caller: an earlier cancelled question or Save As left theirs.
    s.DialogAnswer.clear();
    Common().AbortFlag = 0;
    AskSaveData(typed);
    if (s.DialogAnswer == QLatin1String("CANCEL")) {
        s.DialogAnswer.clear();
        return false;
    }
    if (Common().AbortFlag != 0) {
        // The save did not complete (the user has been told): the study stays.
        Common().AbortFlag = 0;
        return false;
    }
    return true;
}

void ConfirmReplaceFile()
{
    Beeps(4);
    const QString prompt = CentredQuestion(QStringLiteral("!! File already EXISTS !!"),
                                           QStringLiteral("Do you want to Replace it ?"));
    const int answer = MsgBox(prompt, vbYesNo | vbCritical | vbDefaultButton2,
                              QStringLiteral("  ! !   ΠΡΟΣΟΧΗ   ! ! "));
    Common().AbortFlag = answer == vbYes ? 10 : -1;
}

void AddToRecentFiles()
{
    if (const IoStatus s = AddToRecentList(State().StudyPath); !s)
        MsgBox(RecentListNotChangedText(s), vbExclamation, kAttention);
}

FileChoice AskProjectFileName(FileDialogMode mode)
{
    ProgramState &s = State();
    FrmFileOS dlg(mode, DialogParent());
    ShowModal(dlg);
    s.StudyPath = dlg.chosenPath();
    if (dlg.switchedToBrowser()) {
        s.StudyPath = kEscape;
        return FileChoice::SwitchedToBrowser;
    }
    if (s.StudyPath == kEscape || s.StudyPath.isEmpty()) {
        s.StudyPath = kEscape;
        return FileChoice::Cancelled;
    }
    if (!HasExtension(s.StudyPath, kStudyExtension))
        s.StudyPath += kStudyExtension;
    // A study named goes into the list once its open has succeeded
    // (OpenProjectFiles) or its save has committed (SaveProjectFiles), never
    // where its name is chosen.
    return FileChoice::Chosen;
}

void AskProjectFileName()
{
    AskProjectFileName(State().DataChanged != kFalse ? FileDialogMode::SaveAs
                                                     : FileDialogMode::Open);
}

void SaveProjectFiles()
{
    ProgramState &s = State();
    if (const IoStatus saved = SaveWorkFilesToStudy(s.StudyPath); !saved) {
        Common().AbortFlag = -1;
        DoubleBeep();
        MsgBox(QStringLiteral("!! The Study has NOT been Saved !!\r") + saved.message +
                   QStringLiteral("\r... The stored files are unchanged ..."),
               vbCritical, kAttention);
        return;
    }
    s.StudyPath = StudyFileForSave(s.StudyPath);
    s.DataChanged = kFalse;
    Common().AbortFlag = 0;
    AddToRecentFiles();
}

void SaveProjectAs()
{
    ProgramState &s = State();
    const QString previous = s.StudyPath;
    if (AskProjectFileName(FileDialogMode::SaveAs) != FileChoice::Chosen) {
        // Nothing saved: the open study keeps its name.
        s.StudyPath = previous;
        Common().AbortFlag = -1;
        return;
    }
    SaveProjectFiles();
    if (Common().AbortFlag != 0)
        s.StudyPath = previous;
}

QString OpenRefusedText(const QString &why, bool openJournalStays)
{
    QString text = QStringLiteral("... The Study was NOT Opened ...\r") + why;
    if (openJournalStays)
        text += QStringLiteral("\r... No Study can be Opened while < ") +
                ProgramFile(kOpenSetFileName) +
                QStringLiteral(" > stays : once nobody needs it (ask whoever else uses the "
                               "Program Folder), delete it by hand and Open again ...");
    return text + QStringLiteral("\r... The Study open before stays as it was ...");
}

OpenOutcome OpenProjectFiles()
{
    ProgramState &s = State();
    if (s.StudyPath == kEscape || s.StudyPath.isEmpty())
        return OpenOutcome::Nothing;
    // The open puts the study in the place of the working files as one set
    // (and deletes them when it fails), once nothing refuses it.
    const OpenedStudy r = LoadStudyIntoWorkFiles(s.StudyPath);
    if (r.refused) {
        MsgBox(OpenRefusedText(r.error, r.openJournalStays), vbCritical,
               QStringLiteral(" !!... ATTENTION ...!! "));
        Common().AbortFlag = -1;
        return OpenOutcome::Refused;
    }
    s.DataChanged = kFalse;
    if (!r.ok) {
        MsgBox(QStringLiteral("... Missing Project Files ...\r") + r.error, vbCritical,
               QStringLiteral(" !!... ATTENTION ...!! "));
        Common().AbortFlag = -1;
        return OpenOutcome::Failed;
    }
    // Only a study that was opened goes into the recent files.
    if (s.RecallingRecent == kFalse)
        AddToRecentFiles();
    s.ChamberCount = r.chamberCount;
    // A journal of the calculation that stays is no reason to refuse the
    // study; that it stays is said, as the start says it.
    TellJournalsKept(r.journals);
    const QString company = QStringLiteral("VELTRA-KRYALIS S.A.");
    if (r.chamberTempsClamped) {
        s.DataChanged = kTrue;
        MsgBox(QStringLiteral("Acceptable Chamber Temperatures, from -40 °C upto +15 °C"),
               vbInformation, company);
    }
    if (r.airTempsClamped) {
        s.DataChanged = kTrue;
        MsgBox(QStringLiteral("Acceptable Air Inlet Temperatures, from +5 °C upto +40 °C"),
               vbInformation, company);
    }
    if (!r.badValues.isEmpty()) {
        s.DataChanged = kTrue;
        MsgBox(QStringLiteral("... The Study holds values that are not numbers ...\r") +
                   BadStoredValuesText(r.badValues),
               vbExclamation, company);
    }
    if (r.airTempsDefaulted)
        s.DataChanged = kTrue;
    s.StudyPath = r.lastPath;
    if (AppHooks().ShowPackagingMarker)
        AppHooks().ShowPackagingMarker(r.hasPackaging);
    return OpenOutcome::Opened;
}

void ShowOpenedStudy()
{
    ProgramState &s = State();
    s.ChamberCount = CountChambers();
    if (s.ChamberCount == 0) {
        // A study without chambers shows the new chamber 1.
        ResetFormAsNewStudy();
        return;
    }
    s.ChamberRec = ReadChamber(1);
    s.CurrentChamber = 1;
    s.EventLock = kTrue;
    CallHook(AppHooks().ShowChamber);
    s.EventLock = kFalse;
    CallHook(AppHooks().SnapshotChamberFields);
    CallHook(AppHooks().GetSimilarityState);
    CallHook(AppHooks().FocusChamberName);
}

void ResetFormAsNewStudy()
{
    ProgramState &s = State();
    s.ChamberCount = CountChambers();
    s.CurrentChamber = s.ChamberCount + 1;
    clearChamberRecord();
    CallHook(AppHooks().ApplyDefaults);
    s.EventLock = kFalse;
    CallHook(AppHooks().SnapshotChamberFields);
    CallHook(AppHooks().GetSimilarityState);
    if (AppHooks().ShowPackagingMarker)
        AppHooks().ShowPackagingMarker(QFileInfo::exists(ProgramFile(kPackagingFileName)));
    CallHook(AppHooks().FocusChamberName);
}

OpenOutcome OpenStudyAtPath(const QString &path)
{
    ProgramState &s = State();
    const QString before = s.StudyPath;
    const int16_t changed = s.DataChanged;
    s.DataChanged = kFalse;
    s.StudyPath = path;
    Common().AbortFlag = 0;
    const OpenOutcome outcome = OpenProjectFiles();
    if (outcome == OpenOutcome::Refused) {
        // Nothing was changed (told): the study open before stays, as the
        // form shows it.
        s.StudyPath = before;
        s.DataChanged = changed;
        Common().AbortFlag = 0;
        return outcome;
    }
    clearChamberRecord();
    if (Common().AbortFlag == -1) {
        s.StudyPath.clear();
        ResetFormAsNewStudy();
        return OpenOutcome::Failed;
    }
    ShowOpenedStudy();
    return OpenOutcome::Opened;
}

bool OpenStudyAt(const QString &path)
{
    return OpenStudyAtPath(path) == OpenOutcome::Opened;
}

void ShowStudyBrowser()
{
    FrmOpenSave dlg(DialogParent());
    ShowModal(dlg);
    const QString chosen = dlg.chosenPath();
    if (dlg.switchedToClassic()) {
        OpenProjectClassic();
        return;
    }
    if (!chosen.isEmpty())
        OpenStudyAt(chosen);
}

void OpenStudyCommand()
{
    if (!AskSaveBeforeLeaving())
        return;
    ShowStudyBrowser();
}

void OpenProjectClassic()
{
    ProgramState &s = State();
    if (s.SoundsOn != kFalse)
        PlayAlertSound();
    if (!AskSaveBeforeLeaving())
        return;
    const QString before = s.StudyPath;
    const FileChoice c = AskProjectFileName(FileDialogMode::Open);
    if (c == FileChoice::SwitchedToBrowser) {
        ShowStudyBrowser();
        return;
    }
    if (c != FileChoice::Chosen)
        s.StudyPath.clear();
    else if (OpenStudyAtPath(s.StudyPath) == OpenOutcome::Refused)
        s.StudyPath = before; // nothing was changed
    CallHook(AppHooks().FocusChamberName);
}

bool RecallRecentStudy(int row)
{
    ProgramState &s = State();
    const QStringList entries = ReadRecentFiles();
    if (row < 1 || row > entries.size())
        return false;
    if (!AskSaveBeforeLeaving())
        return false;
    s.DataChanged = kFalse;
    s.RecallingRecent = kTrue;
    const QString study = entries[row - 1];
    const OpenOutcome outcome = OpenStudyAtPath(study);
    s.RecallingRecent = kFalse;
    // The rest of the working files go with the open, never with one
    // refused before anything changed.
    if (outcome != OpenOutcome::Refused)
        TellJournalsKept(RemoveWorkingFiles(
            ProgramFolder(), {QStringLiteral("WALLS.TMP"), QStringLiteral("NEWWALLS.TMP"),
                              QStringLiteral("FINWALLS.TMP"), QStringLiteral("TMPWALLS.TMP"),
                              QStringLiteral("NEWDATA.TMP"), QStringLiteral("FINDATA.TMP")}));
    if (outcome != OpenOutcome::Opened) {
        Common().AbortFlag = 0;
        return false;
    }
    s.StudyPath = study;
    s.PrevStudyPath = study;
    QString bare = study;
    OnlyTheFileName(bare, s.BareStudyName);
    if (const IoStatus moved = MoveRecentToTop(row); !moved)
        MsgBox(RecentListNotChangedText(moved), vbExclamation, kAttention);
    return true;
}

void ShowRecentFiles()
{
    int16_t exists = 0;
    int32_t length = 0;
    FileExistsLen(RecentFilesPath(), exists, length);
    if (exists == 0) {
        MsgBox(QStringLiteral("... No Recent Files found ..."), vbInformation);
        return;
    }
    if (length == 0) {
        QFile::remove(RecentFilesPath());
        return;
    }
    FrmRecFiles_S dlg(DialogParent());
    if (!dlg.hasEntries()) {
        // Only empty values: no list.
        QFile::remove(RecentFilesPath());
        return;
    }
    ShowModal(dlg);
}

QString StudiesFolderForDialogs(QWidget *parent)
{
    Q_UNUSED(parent);
    const StudiesFolder f = UsableStudiesFolder();
    // Told only when another folder takes the setting's place: a set folder
    // that is made on first use (the default one) is simply used.
    if (f.fellBack && !f.rejected.isEmpty() && !f.folder.isEmpty() &&
        QDir::cleanPath(f.rejected) != QDir::cleanPath(f.folder)) {
        MsgBox(QStringLiteral("... The Folder for Saving Projects Files < ") + f.rejected +
                   QStringLiteral(" > is not available ...\r... Using the Folder < ") + f.folder +
                   QStringLiteral(" > ..."),
               vbExclamation, QStringLiteral("!!  ATTENTION  !!"));
    }
    // The default folder serves, but the setting still names the old one.
    if (!f.settingWrite)
        MsgBox(StudiesFolderNotStoredText(f.settingWrite), vbExclamation,
               QStringLiteral("!!  ATTENTION  !!"));
    if (f.folder.isEmpty())
        MsgBox(QStringLiteral("... The Folder for Saving Projects Files cannot be used : ") +
                   DefaultStudiesFolder() + QStringLiteral(" ..."),
               vbCritical, QStringLiteral("!!  ATTENTION  !!"));
    return f.folder;
}

void ShowStudiesFolder()
{
    FrmFF dlg(DialogParent());
    ShowModal(dlg);
}

void ShowCopyStudies()
{
    FrmCopy dlg(DialogParent());
    ShowModal(dlg);
}

void InstallProjectHooks()
{
    Hooks &h = AppHooks();
    h.ShowStudyBrowser = [] {
        // Reached after the save question: an unsaved study whose save
        // did not complete is not given up.
        if (State().DataChanged != kFalse && QFileInfo::exists(ProgramFile(kChamberFileName)))
            return;
        ShowStudyBrowser();
    };
    h.ShowCopyStudies = [] { ShowCopyStudies(); };
    h.ShowStudiesFolder = [] { ShowStudiesFolder(); };
    if (!h.OpenProjectClassic)
        h.OpenProjectClassic = [] { OpenProjectClassic(); };
}

} // namespace kv
