// Moving over the chambers on the data form.
#include "main/commands/commands.h"

#include "common/common_state.h"
#include "common/record_file.h"
#include "main/commands/command_support.h"
#include "main/dataform/chamber_defaults.h"
#include "main/dataform/chamber_dialogs.h"
#include "main/dataform/entry_validation.h"
#include "main/dataform/frm_data.h"
#include "main/dataform/show_chamber.h"
#include "main/dataform/store_chamber.h"
#include "main/dialogs/packaging.h"
#include "main/dialogs/similar_chambers.h"
#include "main/records/working_files.h"
#include "main/state/program_state.h"
#include "platform/sound.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace kv {

namespace {

enum class Stored { Yes, Discarded, Cancelled };

// Taking the record of a chamber that has none yet from the form also writes
// its packaging and surrounding-temperature records; an unstored chamber keeps
// neither, so its temperatures are asked for before it is stored.
void recordOfUnstoredChamber(FrmData &form)
{
    ProgramState &s = State();
    FormToChamberRecord(form);
    s.ChamberCount = CountChambers();
    TrimPackagingFile();
    const AirTempsFile air = AirTempsWorkFile();
    if (air.count() > s.ChamberCount) {
        const QByteArray kept =
            ReadWholeFile(air.path()).left(s.ChamberCount * kAirTempsRecordLength);
        ReplaceFileContents(air.path(), kept);
    }
}

// The new chamber on the form gets the defaults again and its snapshot from
// them, so nothing of a discarded chamber stays behind.
void refillWithDefaults(FrmData &form)
{
    ApplyDefaults(form);
    recordOfUnstoredChamber(form);
    SnapshotChamberFields();
    State().EventLock = kFalse;
}

// Stores the chamber on the form before it is left. A stored chamber is
// written in place. A new chamber is never stored unasked: except for Next,
// which moves on to the chamber after it, the commands ask as Last does, and
// a new chamber left with required fields missing is discarded.
Stored storeChamberShown(FrmData &form, LeaveCommand command, LeaveCheck check)
{
    ProgramState &s = State();
    s.ChamberCount = CountChambers();
    if (s.CurrentChamber <= s.ChamberCount) {
        SaveCurrentChamber(form);
        return Stored::Yes;
    }
    if (check == LeaveCheck::Passed && command == LeaveCommand::Next) {
        SaveCurrentChamber(form);
        return Stored::Yes;
    }
    if (check == LeaveCheck::Passed) {
        AskSaveCurrentRecord(1);
        const QString answer = s.DialogAnswer;
        s.DialogAnswer.clear();
        if (answer == QLatin1String("CANCEL"))
            return Stored::Cancelled;
        if (answer == QLatin1String("YES")) {
            SaveCurrentChamber(form);
            SnapshotChamberFields();
            return Stored::Yes;
        }
    }
    // Not stored: any packaging made for it goes with it.
    TrimPackagingFile();
    refillWithDefaults(form);
    return Stored::Discarded;
}

void endOnBound(FrmData &form)
{
    form.Txt11->setFocus();
}

void propagate(FrmData &form, LeaveCommand command)
{
    if (form.ChkUpd && form.ChkUpd->isChecked()) {
        PropagateTemplateChanges();
        if (command == LeaveCommand::First || command == LeaveCommand::GoTo)
            form.ChkUpd->setChecked(false);
    }
}

void moveAndShow(FrmData &form, LeaveCommand command, int target)
{
    ProgramState &s = State();
    CommonState &c = Common();
    s.CurrentChamber = target;
    IsChamberChanged(form);
    if (c.AbortFlag == -1) {
        c.AbortFlag = 0;
    } else {
        ApplyDefaults(form);
        s.EventLock = kFalse;
    }
    s.ChamberCount = CountChambers();
    const bool read = s.CurrentChamber <= s.ChamberCount;
    if (read)
        s.ChamberRec = ReadChamber(s.CurrentChamber);
    if (command == LeaveCommand::Next) {
        s.PackagingDataExists = kFalse;
        if (form.Shape_Sysk)
            form.Shape_Sysk->hide();
        if (form.Cmd_Sysk)
            form.Cmd_Sysk->setToolTip(kPackagingNoneTip);
    }
    if (read) {
        ShowChamber(form);
    } else {
        // The new chamber after the last: the defaults, and a snapshot of them.
        s.CurrentChamber = target;
        recordOfUnstoredChamber(form);
        SnapshotChamberFields();
    }
    s.EventLock = kFalse;
    form.Txt11->setFocus();
    BringDataFormToFront(form);
    RefreshSimilarityIndicator();
}

void navigate(LeaveCommand command)
{
    FrmData *form = DataForm();
    if (!form)
        return;
    ProgramState &s = State();
    const LeaveCheck check = RunLeaveChamberChecks(*form, command);
    if (check == LeaveCheck::Failed)
        return;
    if (storeChamberShown(*form, command, check) == Stored::Cancelled)
        return;

    s.ChamberCount = CountChambers();
    int target = 0;
    switch (command) {
    case LeaveCommand::First:
        if (s.CurrentChamber <= 1)
            return endOnBound(*form);
        target = 1;
        break;
    case LeaveCommand::Prev:
        if (s.CurrentChamber <= 1)
            return endOnBound(*form);
        target = s.CurrentChamber - 1;
        break;
    case LeaveCommand::Next:
        target = s.CurrentChamber + 1;
        break;
    case LeaveCommand::Last:
        if (s.CurrentChamber == s.ChamberCount || s.ChamberCount == 0)
            return endOnBound(*form);
        target = s.ChamberCount;
        break;
    default:
        return;
    }
    // A target beyond the new chamber after the last does not exist.
    if (target > s.ChamberCount + 1)
        target = s.ChamberCount + 1;
    propagate(*form, command);
    moveAndShow(*form, command, target);
}

} // namespace

void FirstChamberData()
{
    navigate(LeaveCommand::First);
}

void PrevChamberData()
{
    navigate(LeaveCommand::Prev);
}

void NextChamberData()
{
    navigate(LeaveCommand::Next);
}

void LastChamberData()
{
    navigate(LeaveCommand::Last);
}

void GoToChamberData()
{
    FrmData *form = DataForm();
    if (!form)
        return;
    ProgramState &s = State();
    const LeaveCheck check = RunLeaveChamberChecks(*form, LeaveCommand::GoTo);
    if (check == LeaveCheck::Failed)
        return;
    if (storeChamberShown(*form, LeaveCommand::GoTo, check) == Stored::Cancelled)
        return;
    propagate(*form, LeaveCommand::GoTo);
    if (form->ChkUpd)
        form->ChkUpd->setChecked(false);

    if (s.SoundsOn)
        PlayAlertSound();
    const int before = s.CurrentChamber;
    ShowGoToDialog();
    s.ChamberCount = CountChambers();
    if (s.CurrentChamber == before || s.ChamberCount <= 0)
        return;
    PutStoredChamberOnForm(*form, s.CurrentChamber);
}

} // namespace kv
