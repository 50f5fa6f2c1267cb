// Moving over the chambers on the data form.
#include "main/commands/commands.h"

#include "common/common_state.h"
#include "common/number_text.h"
#include "common/record_file.h"
#include "main/commands/command_support.h"
#include "main/dataform/chamber_dialogs.h"
#include "main/dataform/entry_validation.h"
#include "main/dataform/frm_data.h"
#include "main/dataform/new_chamber.h"
#include "main/dataform/show_chamber.h"
#include "main/dataform/store_chamber.h"
#include "main/dialogs/packaging.h"
#include "main/dialogs/record_writes.h"
#include "main/dialogs/similar_chambers.h"
#include "main/project/project_services.h"
#include "main/records/working_files.h"
#include "main/state/program_state.h"
#include "platform/msgbox.h"
#include "platform/sound.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace kv {

namespace {

enum class Stored { Yes, Discarded, Cancelled };

// The packaging of a chamber not stored, which goes with it, cut from the
// packaging file; a cut that fails is told, the records past the stored
// chambers staying in the file.
void TrimPackagingOfUnstored()
{
    if (const IoStatus w = TrimPackagingFile(); !w)
        TellWriteFailed(QStringLiteral("The Packaging of the Chamber NOT STORED has NOT BEEN "
                                       "CLEARED"),
                        w.message, w,
                        QStringLiteral("The Packaging File keeps its Record after the stored "
                                       "Chambers"));
}

// Taking the record of a chamber that has none yet from the form also writes
// its packaging and surrounding-temperature records; an unstored chamber keeps
// neither, so its temperatures are asked for before it is stored.
void RecordOfUnstoredChamber(FrmData &form)
{
    ProgramState &s = State();
    // Only the record is wanted: the companion records written on the way
    // are cut again at once, so a failure to write them changes nothing.
    // The companions' own failures are passed over for the same reason.
    static_cast<void>(FormToChamberRecord(form));
    s.ChamberCount = CountChambers();
    TrimPackagingOfUnstored();
    const AirTempsFile air = AirTempsWorkFile();
    if (air.count() > s.ChamberCount) {
        // A file that cannot be read is left as it is, never cut to nothing.
        const Result<QByteArray> all = air.records().readAllBytes();
        const IoStatus cut =
            all ? ReplaceKeptFile(air.path(), all->left(s.ChamberCount * kAirTempsRecordLength))
                : all.status;
        if (!cut)
            TellWriteFailed(QStringLiteral("The Surrounding Temperatures of the Chamber NOT "
                                           "STORED have NOT BEEN CLEARED"),
                            cut.message, cut,
                            QStringLiteral("The Surrounding Temperatures File keeps its Record "
                                           "after the stored Chambers"));
    }
}

// The new chamber on the form gets the defaults again and its snapshot from
// them, so nothing of a discarded chamber stays behind.
void RefillWithDefaults(FrmData &form)
{
    StartNewChamber(form);
    RecordOfUnstoredChamber(form);
    SnapshotChamberFields();
    State().EventLock = kFalse;
}

} // namespace

bool NewChamberTouched(FrmData &form)
{
    ProgramState &s = State();
    const int n = s.CurrentChamber;
    if (AirTempsWorkFile().count() >= n)
        return true;
    if (const auto p = PackagingWorkFile().readExisting(n); p && !p->Material.trimmed().isEmpty())
        return true;
    const QStringList &snap = s.OriginalFieldValues;
    // The snapshot of a fresh start is all empty texts, not the defaults the
    // form was filled with: it tells nothing of what the user did.
    const bool noSnapshot =
        snap.size() <= kSnapshotFields ||
        std::all_of(snap.cbegin(), snap.cend(), [](const QString &t) { return t.isEmpty(); });
    if (noSnapshot) {
        // No snapshot: what differs from the form as the chamber started,
        // else (never started here) what the defaults leave empty.
        if (!s.NewChamberStart.isEmpty())
            return NewChamberTexts(form) != s.NewChamberStart;
        for (const QLineEdit *box : {form.Txt11, form.Txt31, form.Txt32, form.Txt33, form.Txt61})
            if (!box->text().trimmed().isEmpty())
                return true;
        return false;
    }
    auto textDiffers = [&snap](int i, const QString &t) { return t.trimmed() != snap.at(i); };
    // Numbers by value: "0.6" on the form is ".6" in the snapshot.
    auto valueDiffers = [&snap](int i, const QString &t) {
        return static_cast<float>(CeeDbl(RemoveThousandsSep(t))) !=
               static_cast<float>(CeeDbl(snap.at(i)));
    };
    if (textDiffers(2, form.Txt11->text()) || textDiffers(9, form.Cmb41->currentText()) ||
        textDiffers(10, form.Cmb42->currentText()))
        return true;
    if (const QComboBox *list = form.visibleProductList();
        list && textDiffers(20, list->currentText()))
        return true;
    const std::pair<int, QString> values[] = {
        {3, form.Txt21->text()},         {4, form.Txt22->text()},
        {5, form.Cmb21->currentText()},  {6, form.Txt31->text()},
        {7, form.Txt32->text()},         {8, form.Txt33->text()},
        {11, form.Cmb43->currentText()}, {12, form.Cmb44->currentText()},
        {13, form.Txt51->text()},        {14, form.Txt52->text()},
        {15, form.Txt53->text()},        {16, form.Txt54->text()},
        {17, form.Txt55->text()},        {18, form.Txt56->text()},
        {21, form.Txt61->text()},        {22, form.Txt62->text()},
        {23, form.Txt71->text()},        {24, form.LblRH->text()},
        {25, form.Txt81->text()}};
    for (const auto &[i, text] : values)
        if (valueDiffers(i, text))
            return true;
    const float use = static_cast<float>(CeeDbl(snap.at(19)));
    return (form.Opt91->isChecked() && use != 2.0f) || (form.Opt92->isChecked() && use != 1.3f) ||
           (form.Opt93->isChecked() && use != 0.6f);
}

namespace {

// The answer to the question about the new chamber, "YES", "NO" or "CANCEL".
QString AskAboutNewChamber(LeaveCommand command)
{
    ProgramState &s = State();
    if (command == LeaveCommand::Last) {
        AskSaveCurrentRecord(1);
    } else {
        Beeps(4);
        const int a = MsgBox(IncompleteNewChamberQuestion(command, s.ChamberCount),
                             vbYesNoCancel | vbQuestion | vbDefaultButton3,
                             QStringLiteral("  ! !   ATTENTION   ! ! "));
        s.DialogAnswer = a == vbYes  ? QStringLiteral("YES")
                         : a == vbNo ? QStringLiteral("NO")
                                     : QStringLiteral("CANCEL");
    }
    const QString answer = s.DialogAnswer;
    s.DialogAnswer.clear();
    return answer;
}

// Appends the new chamber on the form; its snapshot is then the stored record.
// False when it could not be stored (the user has been told).
bool AppendNewChamber(FrmData &form)
{
    if (!SaveCurrentChamber(form))
        return false;
    SnapshotChamberFields();
    State().DataChanged = kTrue;
    return true;
}

// Stores the chamber on the form before it is left. A stored chamber is
// written in place; a complete new chamber is appended, except that Last
// asks first. A new chamber left incomplete is asked about when the user put
// anything into it, and discarded when not. A chamber that cannot be
// written stays on the form as typed (Cancelled).
Stored StoreChamberShown(FrmData &form, LeaveCommand command, LeaveCheck check)
{
    ProgramState &s = State();
    s.ChamberCount = CountChambers();
    if (s.CurrentChamber <= s.ChamberCount)
        return SaveCurrentChamber(form) ? Stored::Yes : Stored::Cancelled;
    bool store = check == LeaveCheck::Passed && command != LeaveCommand::Last;
    if (!store && (check == LeaveCheck::Passed || NewChamberTouched(form))) {
        const QString answer = AskAboutNewChamber(command);
        if (answer == QLatin1String("CANCEL"))
            return Stored::Cancelled;
        store = answer == QLatin1String("YES");
        // Stored incomplete, it still needs its surrounding temperatures.
        if (store && check == LeaveCheck::IncompleteNew && !MeanTempSetOrAsked(form, command))
            return Stored::Cancelled;
    }
    if (store)
        return AppendNewChamber(form) ? Stored::Yes : Stored::Cancelled;
    // Not stored: any packaging made for it goes with it.
    TrimPackagingOfUnstored();
    RefillWithDefaults(form);
    return Stored::Discarded;
}

void EndOnBound(FrmData &form)
{
    form.Txt11->setFocus();
}

// The template's changes into its similar chambers when ChkUpd is ticked;
// a carrying that fails is told, and the command stays on the template.
IoStatus Propagate(FrmData &form, LeaveCommand command)
{
    if (form.ChkUpd && form.ChkUpd->isChecked()) {
        if (IoStatus carried = PropagateTemplateChanges(); !carried)
            return carried;
        if (command == LeaveCommand::First || command == LeaveCommand::GoTo)
            form.ChkUpd->setChecked(false);
    }
    return {};
}

void MoveAndShow(FrmData &form, LeaveCommand command, int target)
{
    ProgramState &s = State();
    CommonState &c = Common();
    s.CurrentChamber = target;
    IsChamberChanged(form);
    if (c.AbortFlag == -1) {
        c.AbortFlag = 0;
    } else {
        StartNewChamber(form);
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
        RecordOfUnstoredChamber(form);
        SnapshotChamberFields();
    }
    s.EventLock = kFalse;
    form.Txt11->setFocus();
    BringDataFormToFront(form);
    RefreshSimilarityIndicator();
}

void Navigate(LeaveCommand command)
{
    FrmData *form = DataForm();
    if (!form)
        return;
    ProgramState &s = State();
    const LeaveCheck check = RunLeaveChamberChecks(*form, command);
    if (check == LeaveCheck::Failed)
        return;
    if (StoreChamberShown(*form, command, check) == Stored::Cancelled)
        return;

    s.ChamberCount = CountChambers();
    int target = 0;
    switch (command) {
    case LeaveCommand::First:
        if (s.CurrentChamber <= 1)
            return EndOnBound(*form);
        target = 1;
        break;
    case LeaveCommand::Prev:
        if (s.CurrentChamber <= 1)
            return EndOnBound(*form);
        target = s.CurrentChamber - 1;
        break;
    case LeaveCommand::Next:
        target = s.CurrentChamber + 1;
        break;
    case LeaveCommand::Last:
        if (s.CurrentChamber == s.ChamberCount || s.ChamberCount == 0)
            return EndOnBound(*form);
        target = s.ChamberCount;
        break;
    default:
        return;
    }
    // A target beyond the new chamber after the last does not exist.
    if (target > s.ChamberCount + 1)
        target = s.ChamberCount + 1;
    if (!Propagate(*form, command))
        return;
    MoveAndShow(*form, command, target);
}

} // namespace

QString IncompleteNewChamberQuestion(LeaveCommand command, int count)
{
    QString then;
    switch (command) {
    case LeaveCommand::First:
        then = QStringLiteral(", and then the FIRST Chamber is shown ...");
        break;
    case LeaveCommand::Prev:
        then = QStringLiteral(", and then its PREVIOUS Chamber is shown ...");
        break;
    default:
        then = QStringLiteral(", before you Go To another Chamber ...");
        break;
    }
    return QStringLiteral("... Upto NOW The number of Chambers, is : ") + TrimStr(count) +
           QStringLiteral(" ...\r        \r") +
           QStringLiteral("... The Data of Current Record are NOT complete : Do you want them to "
                          "be Saved ?? ...\r") +
           QStringLiteral("... If < Yes >, then Current Record, will be Chamber No ") +
           TrimStr(count + 1) + then + QStringLiteral("\r... If < No >, they are discarded ...\r");
}

void SaveStudyAsFromData()
{
    // Behind the results form the data form is hidden and no chamber is
    // being typed: its chambers are stored already.
    if (FrmData *form = DataForm(); form && !form->isHidden()) {
        ProgramState &s = State();
        s.ChamberCount = CountChambers();
        // A new chamber the user put nothing into is not one of the study's.
        const bool untouchedNew = s.CurrentChamber > s.ChamberCount && !NewChamberTouched(*form);
        if (!untouchedNew) {
            if (RunLeaveChamberChecks(*form, LeaveCommand::SaveAs) != LeaveCheck::Passed ||
                !StoreShownChamber(*form)) {
                // Nothing is saved; the checks or the store have told why.
                Common().AbortFlag = -1;
                return;
            }
            // The form now shows a stored chamber.
            SnapshotChamberFields();
        }
    }
    SaveProjectAs();
}

void FirstChamberData()
{
    Navigate(LeaveCommand::First);
}

void PrevChamberData()
{
    Navigate(LeaveCommand::Prev);
}

void NextChamberData()
{
    Navigate(LeaveCommand::Next);
}

void LastChamberData()
{
    Navigate(LeaveCommand::Last);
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
    if (StoreChamberShown(*form, LeaveCommand::GoTo, check) == Stored::Cancelled)
        return;
    if (!Propagate(*form, LeaveCommand::GoTo))
        return;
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
