// New study, exit, back to data, deleting a chamber, printing, machinery.
#include "main/commands/commands.h"

#include "common/common_state.h"
#include "common/folder_sweep.h"
#include "common/program_folder.h"
#include "main/calc/results_file.h"
#include "main/commands/command_support.h"
#include "main/dataform/catalogue_lists.h"
#include "main/dataform/entry_validation.h"
#include "main/dataform/frm_data.h"
#include "main/dataform/new_chamber.h"
#include "main/dataform/show_chamber.h"
#include "main/dataform/store_chamber.h"
#include "main/dialogs/delete_chamber.h"
#include "main/dialogs/packaging.h"
#include "main/dialogs/record_writes.h"
#include "main/dialogs/similar_chambers.h"
#include "main/project/project_services.h"
#include "main/records/working_files.h"
#include "main/results/frm_reslt.h"
#include "main/state/program_state.h"
#include "main/window/mdi_form1.h"
#include "main/window/startup.h"
#include "platform/msgbox.h"
#include "platform/sound.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace kv {

// Asks about saving, removes the working files, resets the state and then rebuilds the form as
// chamber 1. The order matters: until the chamber file is gone nothing of the old study is reset,
// so an early return leaves the user in it.
void NewProject()
{
    FrmData *form = DataForm();
    if (!form)
        return;
    ProgramState &s = State();
    if (s.SoundsOn)
        PlayAlertSound();
    // A user who backs out here keeps files, state and form as they were.
    if (!AskSaveBeforeLeaving())
        return;

    // The chambers go first, unless a journal that stays still names them:
    // then no new study begins over them, and the journal that waits is told.
    if (const IoStatus removed = RemoveWorkingFiles(ProgramFolder(), {kChamberFileName});
        !removed) {
        TellJournalsKept(removed);
        return;
    }
    static const QStringList others = {
        kChamberSnapshotFileName,       QStringLiteral("RESULTS.@@@"),
        QStringLiteral("PRNFILE.@@@"),  QStringLiteral("TEMP.TMP"),
        QStringLiteral("SAMES.TMP"),    QStringLiteral("NEWSAMES.TMP"),
        QStringLiteral("TW.TMP"),       QStringLiteral("DAT1FILE.TMP"),
        QStringLiteral("RES1FILE.TMP"), QStringLiteral("RS.DKV"),
        QStringLiteral("LD.KVX"),       QStringLiteral("TRDATA.KVH"),
        QStringLiteral("AIRDATA.KVA"),  QStringLiteral("PRODATA.KVP"),
        QStringLiteral("PROSYSK.TMP"),  QStringLiteral("AIRTEMPS.TMP")};
    // The rest of the study's files; one that stays is told.
    TellJournalsKept(RemoveWorkingFiles(ProgramFolder(), others));
    s.DataChanged = kFalse;
    // Must be false before FillCatalogueLists, which otherwise goes on to preselect entries from
    // the chamber record.
    s.ChamberSaved = kFalse;
    // The number stays 0 while the record is cleared and the lists are refilled; it becomes 1 just
    // before StartNewChamber.
    s.CurrentChamber = 0;
    ClearChamberRecord();
    FillCatalogueLists(*form);
    s.CurrentChamber = 1;
    s.ChamberCount = 0;
    StartNewChamber(*form);
    // No chamber is stored yet, as at the start of the program.
    form->Lbl_TOTD->clear();
    s.EventLock = kFalse;
    // With this list empty, the similarity button has no earlier name to compare with and does not
    // take the new chamber for a renamed one.
    s.OriginalFieldValues.clear();
    form->Txt11->setFocus();
    if (form->ChkUpd)
        form->ChkUpd->hide();

    form->Txt100->setText(kDefaultProjectTitle);
    BringDataFormToFront(*form);
    RefreshSimilarityIndicator();
    if (form->Shape_Sysk)
        form->Shape_Sysk->hide();
    if (form->Cmd_Sysk)
        form->Cmd_Sysk->setToolTip(kPackagingNoneTip);
    // The path of the earlier study must not stay with the new one.
    s.StudyPath.clear();
}

// The working files go only after the save question is passed, and the change flag is dropped
// before the program ends.
void ExitApplication()
{
    if (!AskSaveBeforeLeaving())
        return;
    TellJournalsKept(KillWorkFiles());
    State().DataChanged = kFalse;
    EndProgram(0);
}

// Drops the results file, hides the results form, puts the data toolbar back and shows the chamber
// again from its stored record.
void BackToData()
{
    FrmData *form = DataForm();
    if (!form)
        return;
    ProgramState &s = State();
    if (s.SoundsOn)
        PlayAlertSound();
    TellJournalsKept(RemoveWorkingFiles(ProgramFolder(), {kResultsFileName}));
    // The flag is up only while the form is being hidden and has to be lowered straight after.
    s.UnloadingResults = kTrue;
    HideResultsForm();
    s.UnloadingResults = kFalse;

    if (MDIForm1 *main = MainWindow()) {
        main->showToolbar(WhichToolbar::Data);
        main->setDataToolbarAtBottom(s.ToolbarAtBottom != 0);
    }
    // The option on the form is made to agree with the toolbar position just set from the same
    // value.
    if (s.ToolbarAtBottom) {
        if (form->Opt_ErgDn)
            form->Opt_ErgDn->setChecked(true);
    } else if (form->Opt_ErgUp) {
        form->Opt_ErgUp->setChecked(true);
    }

    // The chamber whose results were shown.
    s.CurrentChamber = s.ChamberRec.SpaceNumber > 0 ? s.ChamberRec.SpaceNumber : 1;
    s.ChamberCount = CountChambers();
    // A number above the count has no stored record; the buffer is then shown as it stands.
    if (s.CurrentChamber <= s.ChamberCount)
        s.ChamberRec = ReadChamber(s.CurrentChamber);
    ShowChamber(*form);
    // Follows ShowChamber, so that the snapshot is taken of the chamber now on the form.
    SnapshotChamberFields();
    BringDataFormToFront(*form);
    RefreshSimilarityIndicator();
}

// Expects the number the chamber had before it was deleted. Without a link file there is nothing
// to renumber.
void RenumberSimilarities(int deleted)
{
    if (!SimilarityWorkFile().exists())
        return;
    const Result<QList<SimilarityRecord>> read = ReadSimilarityLinks();
    // Links that cannot be read are left as they are, never written over.
    if (!read)
        return;
    const QList<SimilarityRecord> &links = *read;
    // Links of the deleted chamber and of the chambers that followed it go;
    // the numbers above it move down with the chambers.
    const QList<SimilarityRecord> kept = LinksAfterChamberDeleted(links, deleted);
    // Compares counts only: links that merely move to lower numbers do not raise the flag here.
    if (kept.size() != links.size())
        State().DataChanged = kTrue;
    // Written even when no link was dropped, because the numbers may have moved.
    if (const IoStatus w = WriteSimilarityLinks(kept); !w)
        TellWriteFailed(QStringLiteral("The Similarity of the Chambers has NOT BEEN STORED"),
                        w.message, w,
                        QStringLiteral("The Similarity Links stay as they were: Check them"));
}

// Handles two cases: a stored chamber, whose record is deleted, and one still being entered,
// numbered above the count, which has no chamber record to delete. Both end in renumbering the
// links and showing the form afresh.
void DeleteChamberCommand()
{
    FrmData *form = DataForm();
    if (!form)
        return;
    ProgramState &s = State();
    CommonState &c = Common();
    if (s.SoundsOn)
        PlayAlertSound();
    const bool exists = ChamberWorkFile().exists();
    s.ChamberCount = CountChambers();
    // One stored chamber cannot be deleted while it is shown, but with chamber 2 begun and not
    // stored (count 1, current 2) the command goes on and drops chamber 2.
    if (!exists || s.ChamberCount == 0 || (s.ChamberCount == 1 && s.CurrentChamber == 1)) {
        Beeps(4);
        MsgBox(QStringLiteral("!!  THIS SELECTION HAS NO MEANING FOR THE ONE AND ONLY CHAMBER  "
                              "!!\n   Change its Data, or select < New Project >"),
               vbInformation, QStringLiteral("!!  ATTENTION  !!"));
        return;
    }
    // Both numbers are kept from before the deletion: the count to see whether it happened, the
    // chamber number for the similarity links.
    const int d = s.CurrentChamber;
    const int n = s.ChamberCount;
    if (d <= n) {
        DeleteCurrentChamber();
        // The count is the only sign used here; if it has not changed, links and form are left
        // alone.
        if (CountChambers() == n)
            return; // not confirmed
    } else {
        ConfirmDeleteChamber();
        // The answer comes back through the shared AbortFlag, which is cleared here so that it
        // does not reach the next command.
        if (c.AbortFlag != 0) {
            c.AbortFlag = 0;
            return;
        }
        // The last stored chamber takes the buffer: with 3 stored and chamber 4 dropped, record 3
        // is read.
        s.ChamberRec = ReadChamber(n);
        // Packaging is written by chamber number alone, so a chamber never stored may already have
        // some. A failure is told and the command goes on.
        if (const IoStatus w = DeletePackagingRecord(d, n); !w)
            TellPackagingNotDeleted(d, w);
        ShowChamber(*form);
        RefreshSimilarityIndicator();
    }
    RenumberSimilarities(d);
    ShowChamber(*form);
    SnapshotChamberFields();
    RefreshSimilarityIndicator();
}

// Only tells that the selection is not available; the button the user presses makes no difference.
void SelectMachinery()
{
    if (State().SoundsOn)
        PlayAlertSound();
    DoubleBeep();
    MsgBox(QStringLiteral("The selection of compressors, evaporators, condensers and "
                          "psychrotechnic accessories\nis not available in this program."),
           vbInformation | vbOKCancel,
           QStringLiteral("... SELECT MACHMERY AND PSYCHTROTECHNICAL ACCESSORIES ..."));
}

} // namespace kv
