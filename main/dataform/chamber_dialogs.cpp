/*
 * Connects the buttons of the data form to their dialogs and carries what the user accepts back to
 * the form, the working files and the program state. InstallChamberDialogs does the wiring and has
 * to run before the buttons respond. Results return in two ways: some dialogs are asked directly
 * after closing, while the similarity choice comes through ProgramState, which is why it is
 * cleared around the dialog. Chamber and packaging records are written at once under the current
 * chamber number, and a failed write is told to the user.
 */
#include "main/dataform/chamber_dialogs.h"

#include "common/common_state.h"
#include "common/number_text.h"
#include "common/widgets/sunken_edge.h"
#include "main/dataform/entry_validation.h"
#include "main/dataform/frm_data.h"
#include "main/dataform/show_chamber.h"
#include "main/dataform/store_chamber.h"
#include "main/dialogs/frm_forced_k.h"
#include "main/dialogs/frm_goto.h"
#include "main/dialogs/frm_mean_t.h"
#include "main/dialogs/frm_people.h"
#include "main/dialogs/frm_same.h"
#include "main/dialogs/frm_sysk.h"
#include "main/dialogs/frm_vers.h"
#include "main/dialogs/packaging.h"
#include "main/dialogs/record_writes.h"
#include "main/dialogs/similar_chambers.h"
#include "main/records/working_files.h"
#include "main/state/hooks.h"
#include "main/state/program_state.h"
#include "platform/modal.h"
#include "platform/msgbox.h"
#include "platform/sound.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdlib>

namespace kv {

namespace {

// Makes the current chamber a copy of another one. Pending changes of the name are saved first,
// then the dialog runs, and only a valid choice leads to copying the chamber record and its air
// temperatures.
void Command1_Click(FrmData &f)
{
    ProgramState &st = State();
    CheckSimilarityAllowed();
    // The check answers through the shared AbortFlag, which is reset here so that no later command
    // takes it for its own.
    if (Common().AbortFlag == -1) {
        Common().AbortFlag = 0;
        return;
    }
    ClickSound();
    const ChamberFile chambers = ChamberWorkFile();
    st.ChamberCount = chambers.count();
    // With no chamber stored there is nothing to be similar to, so the user is asked about saving
    // this one instead.
    if (st.ChamberCount == 0) {
        AskSaveCurrentRecord(2);
        return;
    }
    const QString name = f.Txt11->text().trimmed();
    // Applies to a stored chamber only. Entry 2 holds the name as last stored, and the size is
    // checked because a new study empties the list.
    if (st.CurrentChamber <= st.ChamberCount && st.OriginalFieldValues.size() > 2 &&
        name != st.OriginalFieldValues[2]) {
        if (!SaveCurrentChamber(f))
            return;
        // Without this the same name would count as changed and be saved again at the next click.
        st.OriginalFieldValues[2] = name;
    }

    // An older choice must not survive, or closing the dialog without choosing would copy that
    // chamber.
    st.SimilarChoice = 0;
    {
        FrmSame same(&f);
        ShowModal(same);
    }
    GetSimilarityState();
    ApplyChkUpdDisplayRule(*f.ChkUpd, st.SimilarityState);
    f.Txt11->setFocus();

    // Closing the dialog in any way but a choice copies nothing.
    const int choice = st.SimilarChoice;
    st.SimilarChoice = 0;
    const int current = st.CurrentChamber;
    // The choice is checked against a fresh count, as records may have been added since the first
    // one.
    st.ChamberCount = chambers.count();
    if (choice < 1 || choice == current || choice > st.ChamberCount)
        return;

    // The whole record is taken over, then its numbers and name are put back: copying chamber 2
    // into 5 leaves record 5 with number 5 and the name on the form.
    ChamberRecord rec = chambers.read(choice);
    rec.RecordNumber = rec.SpaceNumber = static_cast<int16_t>(current);
    rec.SpaceName = f.Txt11->text();
    const QString copied =
        QStringLiteral("Chamber No %1 has NOT BEEN MADE SIMILAR to Chamber No %2")
            .arg(current)
            .arg(choice);
    // Ends before DataChanged is set and before the air temperatures are touched, so a failed copy
    // does not go halfway.
    if (const IoStatus w = WriteRecordOf(chambers, current, rec); !w) {
        TellNotWritten(copied, RecordNotWrittenText(current, w), w);
        return;
    }
    st.DataChanged = kTrue;
    const AirTempsFile air = AirTempsWorkFile();
    // A source without such a record copies nothing, and the current chamber keeps what it has.
    if (auto a = air.readExisting(choice)) {
        a->ChamberNo = a->ChamberNo2 = static_cast<int16_t>(current);
        // The copied values were never on the form: what stays is the
        // chamber's own record of them.
        if (const IoStatus w = WriteRecordOf(air, current, *a); !w)
            TellWriteFailed(QStringLiteral("The Surrounding Temperatures of Chamber No %1 have NOT "
                                           "BEEN COPIED to Chamber No %2")
                                .arg(choice)
                                .arg(current),
                            RecordNotWrittenText(current, w), w,
                            QStringLiteral("Chamber No %1 keeps its own Surrounding Temperatures")
                                .arg(current));
    }
    // The buffer holds the chamber shown, which is now the copy; a new
    // chamber so stored counts among those the form shows stored.
    st.ChamberRec = chambers.read(current);
    st.ChamberCount = chambers.count();
    ShowChamber(f);
    GetSimilarityState();
    ApplyChkUpdDisplayRule(*f.ChkUpd, st.SimilarityState);
}

// Opens the packaging dialog, except for two kinds of product, whose packaging is cleared with a
// blank record instead.
void Cmd_Sysk_Click(FrmData &f)
{
    ProgramState &st = State();
    // The product the user sees: the by-category list keeps its earlier
    // choice while the A-to-Z list is shown.
    const QComboBox *list = f.visibleProductList();
    const QString product = list ? list->currentText() : f.Cmb61->currentText();
    if (product.contains(QLatin1String("LOW TEMPERATURE AC")) ||
        product.contains(QLatin1String("PRE-CHAMBER"))) {
        const IoStatus w = WritePackagingRecord(
            st.CurrentChamber, BlankPackagingRecord(static_cast<int16_t>(st.CurrentChamber)));
        // Nothing of it is on the form: the stored record stays.
        if (!w)
            TellWriteFailed(QStringLiteral("The Packaging of Chamber No %1 has NOT BEEN CLEARED")
                                .arg(st.CurrentChamber),
                            RecordNotWrittenText(st.CurrentChamber, w), w,
                            QStringLiteral("The Packaging of Chamber No %1 keeps what it held")
                                .arg(st.CurrentChamber));
        return;
    }
    // Asks isHidden rather than isVisible, as Qt also reports a widget as not visible while its
    // parent is hidden.
    FrmSysk sysk(!f.Shape_Sysk->isHidden(), &f);
    if (ShowModal(sysk) == QDialog::Accepted) {
        f.Shape_Sysk->setVisible(sysk.indicatorShown());
        f.Cmd_Sysk->setToolTip(sysk.indicatorShown() ? kPackagingThereTip : kPackagingNoneTip);
    }
    // A write that fails is told, and the copying stops there.
    if (f.ChkUpd->isChecked() && st.SimilarityState == kSimilarityTemplate &&
        !CopyTemplatePackagingToMembers(st.CurrentChamber))
        return;
}

void CmdMean_Click(FrmData &f)
{
    // The mean needs all three dimensions, so one that reads as 0 ends the command before the
    // dialog opens.
    if (CeeDbl(f.Txt31->text()) == 0 || CeeDbl(f.Txt32->text()) == 0 ||
        CeeDbl(f.Txt33->text()) == 0) {
        MsgBox(QStringLiteral("... YOU MUST HAVE SET ALL THREE DIMENSIONS ...") + kLineBreak +
                   QStringLiteral("... TO BE ABLE TO USE THIS FUNCTION ..."),
               vbCritical, QStringLiteral("!!... ATTENTION ...!!"));
        return;
    }
    ProgramState &st = State();
    // The ambient value is remembered before the dialog, so that the comparison at the end marks
    // the data as changed only if it moved.
    f.AmbientBeforeMean = st.AmbientOnFocus;
    FrmMeanT mean({f.Txt21->text(), f.Txt31->text(), f.Txt32->text(), f.Txt33->text(),
                   f.CboTin->currentText()},
                  &f);
    if (ShowModal(mean) == QDialog::Accepted)
        f.TxtMean->setText(mean.meanText());
    if (st.AmbientOnFocus != f.AmbientBeforeMean)
        st.DataChanged = kTrue;
}

void CmdOtherThanDef_Click(FrmData &f)
{
    const QFileInfo chambers(ChamberWorkFile().path());
    // An empty file does not count as data, since leaving the fluctuation list creates one before
    // any chamber is stored.
    if (chambers.exists() && chambers.size() > 0) {
        MsgBox(QStringLiteral("... YOU CANNOT SET THE LOAD PER PERSON  ...") + kLineBreak +
                   QStringLiteral("... WHILE CHAMBERS DATA EXIST ..."),
               vbCritical, QStringLiteral("!!... ATTENTION ...!!"));
        return;
    }
    FrmPeople people(&f);
    // Without a tip to show, the old ones stay on both widgets.
    if (ShowModal(people) == QDialog::Accepted && !people.totalTip().isEmpty()) {
        f.Lbl12->setToolTip(people.totalTip());
        f.Txt51->setToolTip(people.totalTip());
    }
}

void CmdForced_k_Click(FrmData &f)
{
    // The dialog gets the texts as they are now; only its caption comes back, and only when
    // accepted.
    FrmForced_k forced({f.Cmb41->currentText(), f.Cmb42->currentText(), f.Cmb43->currentText(),
                        f.Cmb44->currentText(), f.CboTin->currentText()},
                       &f);
    if (ShowModal(forced) == QDialog::Accepted)
        f.CmdForced_k->setText(forced.caption());
}

} // namespace

// Returns whether a chamber was picked. GoToChamberResults ignores this and compares the chamber
// number before and after.
bool ShowGoToDialog()
{
    FrmGoTo go(DataForm());
    ShowModal(go);
    return go.picked();
}

void InstallChamberDialogs(FrmData &form)
{
    // The lambdas copy this pointer. The hook below is not tied to the form's life, so the form
    // must exist whenever the hook is called.
    FrmData *f = &form;
    SetChkUpdBox(form.ChkUpd);
    AppHooks().GetSimilarityState = [f] {
        GetSimilarityState();
        ApplyChkUpdDisplayRule(*f->ChkUpd, State().SimilarityState);
    };
    // Passing the form as context makes Qt drop these connections when it is destroyed.
    QObject::connect(form.Command1, &QPushButton::clicked, f, [f] { Command1_Click(*f); });
    QObject::connect(form.Cmd_Sysk, &QPushButton::clicked, f, [f] { Cmd_Sysk_Click(*f); });
    QObject::connect(form.CmdMean, &QPushButton::clicked, f, [f] { CmdMean_Click(*f); });
    QObject::connect(form.CmdOtherThanDef, &QPushButton::clicked, f,
                     [f] { CmdOtherThanDef_Click(*f); });
    QObject::connect(form.CmdForced_k, &QPushButton::clicked, f, [f] { CmdForced_k_Click(*f); });
}

} // namespace kv
