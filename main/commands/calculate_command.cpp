// Calculate: every chamber of the study, then the results form.
#include "main/commands/commands.h"

#include "main/calc/calculate_all.h"
#include "main/commands/command_support.h"
#include "main/dataform/frm_data.h"
#include "main/dataform/store_chamber.h"
#include "main/records/working_files.h"
#include "main/results/frm_reslt.h"
#include "main/state/program_state.h"
#include "platform/msgbox.h"
#include "platform/sound.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace kv {

namespace {

// The box of the data form where a stopped calculation can be mended, by
// what stopped it.
QWidget *BoxForStop(FrmData &form, CalculationResult::Cause cause)
{
    using Cause = CalculationResult::Cause;
    switch (cause) {
    case Cause::Wall:
        return form.Cmb41;
    case Cause::Insulation:
        return form.Cmb42;
    case Cause::CoolingTime:
        return form.Txt81;
    case Cause::Surroundings:
        return form.CmdMean;
    case Cause::Product:
    case Cause::ProductsCatalogue:
        return form.visibleProductList();
    case Cause::None:
    case Cause::AirChangeTable:
    case Cause::AirHeatTable:
    case Cause::Defaults:
    case Cause::WorkingFile:
    case Cause::BadValue:
    case Cause::Write:
        break;
    }
    return form.Txt11;
}

void RestoreBanner(FrmData &form)
{
    if (form.LblWait)
        form.LblWait->hide();
    if (form.Image1)
        form.Image1->show();
}

} // namespace

void CalculateAllChambers()
{
    FrmData *form = DataForm();
    if (!form)
        return;
    ProgramState &s = State();
    if (RunLeaveChamberChecks(*form, LeaveCommand::Calculate) != LeaveCheck::Passed)
        return;
    if (!StoreShownChamber(*form))
        return;
    if (s.SoundsOn)
        PlayAlertSound();

    if (!ChamberWorkFile().exists())
        return;
    s.ChamberCount = CountChambers();

    // The wait label stands in for the banner while the calculation runs.
    if (form->Image1)
        form->Image1->hide();
    if (form->LblWait) {
        form->LblWait->show();
        form->LblWait->repaint();
    }

    const int16_t changedBefore = s.DataChanged;
    // The results form opens on chamber 1, whose percentage and hours every
    // chamber takes: the calculation does that pass in memory and writes it
    // with its outputs, so that a kill leaves every record old or every one new.
    const CalculationResult result = CalculateAllChambersCore(AfterCalculation::AsResultsFormOpens);
    if (!result.ok) {
        RestoreBanner(*form);
        s.LoadsCalculated = kFalse;
        if (result.status == CalculationResult::Status::NoStudy)
            return;
        if (result.status == CalculationResult::Status::Stopped)
            s.DataChanged = changedBefore; // nothing was written
        DoubleBeep();
        MsgBox(result.message, vbExclamation, QStringLiteral("!!  ATTENTION  !!"));
        // The chamber that stopped the calculation goes on the form to be mended.
        if (result.chamber >= 1 && result.chamber <= CountChambers() &&
            result.chamber != s.CurrentChamber)
            PutStoredChamberOnForm(*form, result.chamber);
        if (result.chamber >= 1) {
            if (QWidget *box = BoxForStop(*form, result.cause))
                box->setFocus();
        }
        return;
    }

    // The form of the last results, kept hidden since, shows these: a
    // Calculate builds no form at the click. A journal of the calculation
    // that stays keeps it closed (told): the data form stays as it was.
    if (!LoadResultsForm())
        RestoreBanner(*form);
}

} // namespace kv
