/*
 * Fills the results form from the chamber record held in the program state, and carries what the
 * form shows back into the chamber and results files. CalcChamberTotals does the complete fill
 * and, after a calculation, also applies the shown settings to the chambers; ShowResultsInUnits
 * rewrites just the load figures and their unit captions. Percentage, hours and hourly power are
 * read back from the form's own controls, so the form must be filled before anything is stored
 * from it. Stores report failure through an IoStatus whose message is ready for the user.
 */
#include "main/results/results_totals.h"

#include "common/common_state.h"
#include "common/number_text.h"
#include "common/program_folder.h"
#include "common/record_bytes.h"
#include "editors/defaults/files/defaults_files.h"
#include "main/calc/calculate_all.h"
#include "main/calc/chamber_totals.h"
#include "main/calc/results_file.h"
#include "main/records/working_files.h"
#include "main/results/frm_reslt.h"
#include "main/state/program_state.h"
#include "platform/msgbox.h"
#include "platform/sound.h"

#include <cmath>

namespace kv {

namespace {

// Row k of the list holds HoursOfEntry(k), which is what allows a row index to serve as the hours
// entry elsewhere. Clearing first keeps repeated fills from adding the entries again.
void FillHoursList(QComboBox *list)
{
    list->clear();
    for (int k = 0; k < kHoursEntries; ++k)
        list->addItem(QString::number(HoursOfEntry(k)));
}

// Turns a percentage increase into a multiplier: "10" gives 1 + 10 / 100 = 1.1, and 0 leaves the
// load as it is.
float FactorOf(const QString &percentText)
{
    return static_cast<float>(1.0 + CeeDbl(percentText) / 100.0);
}

// A write of the results form that failed: what was not stored, and why.
void TellNotStored(const QString &text)
{
    DoubleBeep();
    MsgBox(QStringLiteral("!! ") + text + QStringLiteral(" !!"), vbExclamation,
           QStringLiteral("!!  ATTENTION  !!"));
}

// `written` as `text` tells it, with its cause and path.
IoStatus NotStored(const IoStatus &written, const QString &text)
{
    // The user's text becomes the message, while the error code stays as it was and the
    // lower-level message moves to `reason`.
    IoStatus s = IoStatus::Fail(written.error, text, written.cause, written.path);
    s.reason = written.message;
    return s;
}

} // namespace

void TellResultsNotStored(const IoStatus &why)
{
    TellNotStored(why.message);
}

IoStatus ApplyShownSettingsToAllChambers(const QString &percentText, int shownEntry,
                                         bool shownIsNineHourKind)
{
    const AfterCalculationPass pass(percentText, shownEntry, shownIsNineHourKind, ReadDefaults());
    return ApplyAfterCalculationPass(pass);
}

IoStatus WriteShownChamber()
{
    const ProgramState &s = State();
    if (const IoStatus written = WriteChamber(s.CurrentChamber, s.ChamberRec); !written)
        return NotStored(
            written,
            QStringLiteral("CHAMBER %1 : ITS PERCENTAGE AND HOURS CANNOT BE WRITTEN TO \"%2\"")
                .arg(s.CurrentChamber)
                .arg(kChamberFileName));
    return {};
}

namespace {

QString CoolingTimeCaption(const QString &product)
{
    // The match is case-sensitive and may fall anywhere in the name. This test comes first, so a
    // name containing both phrases gets the pre-chamber caption.
    if (product.contains(QLatin1String("PRE-CHAMBER")))
        return QStringLiteral("Pre-Chamber Cooling Down Time, in [h]:");
    if (product.contains(QLatin1String("LOW TEMPERATURE AC")))
        return QStringLiteral("Chamber's Cooling Down Time, in [h]:");
    return QStringLiteral("Product Cooling Down Time, in [h]:");
}

} // namespace

// Sets captions alone and changes no program state. The count in Lbl_TOTR is written here and not
// by CalcChamberTotals, so a complete form needs both calls.
void ShowChamberCaptions(FrmReslt &form, int chamber, const ChamberRecord &rec, int chambers)
{
    form.LblSpaceNo->setText(TrimStr(chamber));
    form.LblRH->setText(TrimStr(rec.SpaceRH));
    form.Lbl22->setText(CoolingTimeCaption(rec.ProdName.trimmed()));
    form.Lbl_TOTR->setText(TrimStr(chambers));
}

void CalcChamberTotals(FrmReslt &form)
{
    ProgramState &s = State();
    // Held while the controls are being filled and released on the last line. A return added in
    // between would have to release it too.
    s.EventLock = kTrue;
    // A reference, so changes to `rec` below change the program's current record, and rereading
    // the record further down changes what `rec` shows.
    ChamberRecord &rec = s.ChamberRec;

    form.LblSpaceNo->setText(TrimStr(s.CurrentChamber));
    form.Txt11->setText(rec.SpaceName);
    form.Txt71->setText(TrimStr(rec.SpaceTemp));
    form.LblRH->setText(TrimStr(rec.SpaceRH));
    form.Txt31->setText(FormatNumberGrouped(rec.SpaceArea, 0, 2));
    form.Txt32->setText(FormatNumberGrouped(rec.SpaceVolume, 0, 2));
    const QString product = rec.ProdName.trimmed();
    form.Txt61->setText(product);
    form.Lbl22->setText(CoolingTimeCaption(product));
    form.Txt81->setText(TrimStr(rec.CoolingTime));
    form.Txt21->setText(TrimStr(rec.OutAirDBTemp));
    form.Txt22->setText(TrimStr(rec.OutAirRH));
    form.Txt23->setText(TrimStr(rec.Fluctuat));

    const UnitFlags flags = CurrentUnitFlags();
    const LoadUnit unit = DisplayUnit(flags);
    auto load24 = [unit](double kcal) {
        return FormatNumberGrouped(ToUnitExact(kcal, unit), 2, 2);
    };
    form.Txt91->setText(load24(rec.WallHeatGain));
    form.Txt93->setText(load24(rec.PLEHeatGain));
    form.Txt95->setText(load24(rec.AirHeatGain));
    form.Txt97->setText(load24(rec.ProHeatGain));

    // No packaging load: the box stays empty (a unit change shows 0.00).
    const float packaging = ChamberPackagingLoad(s.CurrentChamber);
    if (packaging != 0.0f)
        form.Txt99->setText(load24(packaging));
    else
        form.Txt99->clear();
    // Kept in the state as well, and used below as the packaging part of the hourly load.
    s.PackagingLoad = static_cast<float>(packaging);

    const QString caption24 = TotalsCaption24h(unit);
    for (QLineEdit *c : {form.Txt92, form.Txt94, form.Txt96, form.Txt98, form.Txt99a})
        c->setText(caption24);

    const std::optional<QStringList> defaults = ReadDefaults();
    const ShownSettings shown = SettingsFor(rec, defaults);
    form.Txt101->setText(shown.percentText);
    // Changes the record in memory only; nothing is written to the file by this line.
    rec.Percentage = shown.percentage;
    // The entries must exist before the index is set, since an index outside the list would select
    // nothing.
    FillHoursList(form.Cmb102);
    form.Cmb102->setCurrentIndex(shown.hoursEntry);

    // Factor and hours are taken from the controls just filled, so the hourly load agrees with the
    // settings on screen.
    const float factor = FactorOf(form.Txt101->text());
    const int hours = ToInteger(CeeDbl(form.Cmb102->currentText()));
    const double hourly = HourlyLoad(rec, factor, s.PackagingLoad, hours);
    form.Txt103->setText(FormatNumberGrouped(ToUnitExact(hourly, unit), 2, 2));
    if (AnyUnitFlag(flags))
        form.Txt104->setText(TotalsCaptionHourly(unit));

    // Runs once per calculation: the flag is cleared below whether or not the write succeeded, so
    // later fills skip this block.
    if (s.LoadsCalculated) {
        if (const IoStatus written = ApplyShownSettingsToAllChambers(
                form.Txt101->text(), form.Cmb102->currentIndex(), IsNineHourKind(rec.ProdName));
            !written)
            TellNotStored(QStringLiteral("THE CHAMBERS KEEP THEIR OWN PERCENTAGE AND HOURS: "
                                         "\"%1\" CANNOT BE REWRITTEN (%2)")
                              .arg(kChamberFileName, written.message));
        s.ChamberCount = CountChambers();
        // The pass works on the stored chambers, so the copy in memory is read again. The range
        // test leaves the record alone when the study is empty or the current number is past its
        // end.
        if (s.CurrentChamber >= 1 && s.CurrentChamber <= s.ChamberCount)
            s.ChamberRec = ReadChamber(s.CurrentChamber);
        s.LoadsCalculated = kFalse;
    }
    s.EventLock = kFalse;
}

void ShowResultsInUnits(FrmReslt &form)
{
    ProgramState &s = State();
    if (s.SoundsOn)
        PlayAlertSound();
    const UnitFlags flags = CurrentUnitFlags();
    const LoadUnit unit = DisplayUnit(flags);
    const ChamberRecord &rec = s.ChamberRec;
    const float packaging = ChamberPackagingLoad(s.CurrentChamber);
    // With no unit chosen, the figures and captions stay as they are.
    if (!AnyUnitFlag(flags))
        return;
    auto load24 = [unit](double kcal) {
        return FormatNumberGrouped(ToUnitExact(kcal, unit), 2, 2);
    };
    form.Txt91->setText(load24(rec.WallHeatGain));
    form.Txt93->setText(load24(rec.PLEHeatGain));
    form.Txt95->setText(load24(rec.AirHeatGain));
    form.Txt97->setText(load24(rec.ProHeatGain));
    form.Txt99->setText(load24(packaging));
    const QString caption24 = UnitChangeCaption24h(unit);
    for (QLineEdit *c : {form.Txt92, form.Txt94, form.Txt96, form.Txt98, form.Txt99a})
        c->setText(caption24);

    const float factor = FactorOf(form.Txt101->text());
    const float hours = static_cast<float>(CeeDbl(form.Cmb102->currentText()));
    // Without positive hours there is nothing to divide the daily load by, so the power box is
    // emptied instead of showing a figure.
    if (hours > 0) {
        const double hourly = HourlyLoad(rec, factor, packaging, hours);
        form.Txt103->setText(FormatNumberGrouped(ToUnitExact(hourly, unit), 2, 2));
    } else {
        form.Txt103->clear();
    }
    form.Txt104->setText(UnitChangeCaptionHourly(unit));
}

// Works back from the text in Txt103 instead of computing the load again, so the stored power has
// the precision shown. The unit flags must still be those the box was filled with, or the
// conversion to Watts uses the wrong unit.
IoStatus StoreResultValue(FrmReslt &form)
{
    ProgramState &s = State();
    QString shown = form.Txt103->text().trimmed();
    CleanNumberText(shown);
    const double watts = WattsFromShownValue(CeeDbl(shown), CurrentUnitFlags());
    int count = 0;
    const IoStatus stored = StorePowerWatts(s.CurrentChamber, watts, &count);
    // A count of 0 means none was reported, and the known number of chambers is kept.
    if (count > 0)
        s.ChamberCount = count;
    if (stored || stored.error == IoError::Missing)
        return {};
    return NotStored(stored,
                     QStringLiteral("CHAMBER %1 : ITS POWER CANNOT BE WRITTEN TO \"%2\" (%3)")
                         .arg(s.CurrentChamber)
                         .arg(kResultsFileName, stored.message));
}

IoStatus StoreShownSettings(FrmReslt &form, float packaging)
{
    ProgramState &s = State();
    s.ChamberCount = CountChambers();
    ChamberRecord &rec = s.ChamberRec;
    const QString percentText = form.Txt101->text();
    const double hours = ToInteger(CeeDbl(form.Cmb102->currentText()));
    // Leaves before the record is touched, though the chamber count has already been refreshed.
    if (!(hours > 0))
        return {}; // no hours to divide by: nothing to store
    rec.Percentage = ToInteger(CeeDbl(percentText));
    rec.CompressorTime = static_cast<int16_t>(hours);
    // The factor uses the percentage as typed: "12.5" gives 1.125, whatever whole number the
    // record takes. If the write below fails, the new values remain in the record in memory.
    rec.HourlyLoad = HourlyLoad(rec, FactorOf(percentText), packaging, hours);
    return WriteShownChamber();
}

} // namespace kv
