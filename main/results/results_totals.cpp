#include "main/results/results_totals.h"

#include "common/common_state.h"
#include "common/number_text.h"
#include "common/program_folder.h"
#include "common/record_bytes.h"
#include "editors/defaults/files/defaults_files.h"
#include "main/calc/chamber_totals.h"
#include "main/calc/results_file.h"
#include "main/records/working_files.h"
#include "main/results/frm_reslt.h"
#include "main/state/program_state.h"
#include "platform/sound.h"

#include <cmath>

namespace kv {

namespace {

QString defaultsItem(const std::optional<QStringList> &defaults, int item)
{
    if (!defaults || item < 1 || item > defaults->size())
        return QString();
    return defaults->at(item - 1);
}

int clampEntry(double entry)
{
    const int e = ToInteger(entry);
    return e < 0 ? 0 : (e > kHoursEntries - 1 ? kHoursEntries - 1 : e);
}

void fillHoursList(QComboBox *list)
{
    list->clear();
    for (int k = 0; k < kHoursEntries; ++k)
        list->addItem(QString::number(HoursOfEntry(k)));
}

float factorOf(const QString &percentText)
{
    return static_cast<float>(1.0 + CeeDbl(percentText) / 100.0);
}

} // namespace

QString FormatNumberGrouped(double value, int minDecimals, int maxDecimals)
{
    if (!std::isfinite(value))
        return QString();
    const double scale = std::pow(10.0, maxDecimals);
    const double rounded = std::round(std::fabs(value) * scale) / scale;
    QString text = QString::number(rounded, 'f', maxDecimals);
    QString intPart = text;
    QString fracPart;
    const int dot = text.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        intPart = text.left(dot);
        fracPart = text.mid(dot + 1);
    }
    while (fracPart.size() > minDecimals && fracPart.endsWith(QLatin1Char('0')))
        fracPart.chop(1);
    const QChar group(static_cast<char16_t>(Common().ThousandsSign));
    const QChar decimal(static_cast<char16_t>(Common().DecimalSign));
    QString grouped;
    const int n = intPart.size();
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            grouped += group;
        grouped += intPart.at(i);
    }
    QString out = grouped;
    if (!fracPart.isEmpty())
        out += decimal + fracPart;
    if (value < 0 && rounded != 0.0)
        out.prepend(QLatin1Char('-'));
    return out;
}

void CleanNumberText(QString &text)
{
    const QChar decimal(static_cast<char16_t>(Common().DecimalSign));
    QString kept;
    for (const QChar c : std::as_const(text)) {
        const ushort code = c.unicode();
        if (c == decimal || code == 45 || (code >= 48 && code <= 59))
            kept += c;
    }
    text = kept;
}

bool IsNineHourKind(const QString &prodName)
{
    const QString name = prodName.trimmed();
    return name == QLatin1String("LOW TEMPERATURE AC") || name == QLatin1String("PRE-CHAMBER");
}

ShownSettings SettingsFor(const ChamberRecord &rec, const std::optional<QStringList> &defaults)
{
    ShownSettings s;
    if (rec.Percentage == 0) {
        s.percentText = ShownNumberText(defaultsItem(defaults, 18));
        s.percentage = ToInteger(CeeDbl(s.percentText));
    } else {
        s.percentText = TrimStr(rec.Percentage);
        s.percentage = rec.Percentage;
    }
    if (rec.CompressorTime == 0)
        s.unforcedEntry = clampEntry(CeeDbl(defaultsItem(defaults, 19)));
    else
        s.unforcedEntry = clampEntry(kHoursEntries - rec.CompressorTime);
    s.hoursEntry = IsNineHourKind(rec.ProdName) ? kNineHoursEntry : s.unforcedEntry;
    return s;
}

void ApplyShownSettingsToAllChambers(const QString &percentText, int shownEntry,
                                     bool shownIsNineHourKind)
{
    const std::optional<QStringList> defaults = ReadDefaults();
    const float factor = factorOf(percentText);
    const int16_t percentage = ToInteger(CeeDbl(percentText));
    const int n = CountChambers();
    for (int i = 1; i <= n; ++i) {
        ChamberRecord rec = ReadChamber(i);
        int entry = shownEntry;
        if (IsNineHourKind(rec.ProdName))
            entry = kNineHoursEntry;
        else if (shownIsNineHourKind)
            // The shown chamber's forced hours are its own; this one keeps its hours.
            entry = SettingsFor(rec, defaults).unforcedEntry;
        const int hours = HoursOfEntry(entry);
        rec.Percentage = percentage;
        rec.CompressorTime = static_cast<int16_t>(hours);
        rec.HourlyLoad = HourlyLoad(rec, factor, ChamberPackagingLoad(i), hours);
        WriteChamber(i, rec);
    }
}

void CalcChamberTotals(FrmReslt &form)
{
    ProgramState &s = State();
    s.EventLock = kTrue;
    ChamberRecord &rec = s.ChamberRec;

    form.LblSpaceNo->setText(TrimStr(s.CurrentChamber));
    form.Txt11->setText(rec.SpaceName);
    form.Txt71->setText(TrimStr(rec.SpaceTemp));
    form.LblRH->setText(TrimStr(rec.SpaceRH));
    form.Txt31->setText(FormatNumberGrouped(rec.SpaceArea, 0, 2));
    form.Txt32->setText(FormatNumberGrouped(rec.SpaceVolume, 0, 2));
    const QString product = rec.ProdName.trimmed();
    form.Txt61->setText(product);
    if (product.contains(QLatin1String("PRE-CHAMBER")))
        form.Lbl22->setText(QStringLiteral("Pre-Chamber Cooling Down Time, in [h]:"));
    else if (product.contains(QLatin1String("LOW TEMPERATURE AC")))
        form.Lbl22->setText(QStringLiteral("Chamber's Cooling Down Time, in [h]:"));
    else
        form.Lbl22->setText(QStringLiteral("Product Cooling Down Time, in [h]:"));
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

    const float packaging = ChamberPackagingLoad(s.CurrentChamber);
    form.Txt99->setText(load24(packaging));
    s.PackagingLoad = static_cast<float>(packaging);

    const QString caption24 = TotalsCaption24h(unit);
    for (QLineEdit *c : {form.Txt92, form.Txt94, form.Txt96, form.Txt98, form.Txt99a})
        c->setText(caption24);

    const std::optional<QStringList> defaults = ReadDefaults();
    const ShownSettings shown = SettingsFor(rec, defaults);
    form.Txt101->setText(shown.percentText);
    rec.Percentage = shown.percentage;
    fillHoursList(form.Cmb102);
    form.Cmb102->setCurrentIndex(shown.hoursEntry);

    const float factor = factorOf(form.Txt101->text());
    const int hours = ToInteger(CeeDbl(form.Cmb102->currentText()));
    const double hourly = HourlyLoad(rec, factor, s.PackagingLoad, hours);
    form.Txt103->setText(FormatNumberGrouped(ToUnitExact(hourly, unit), 2, 2));
    if (AnyUnitFlag(flags))
        form.Txt104->setText(TotalsCaptionHourly(unit));

    if (s.LoadsCalculated) {
        ApplyShownSettingsToAllChambers(form.Txt101->text(), form.Cmb102->currentIndex(),
                                        IsNineHourKind(rec.ProdName));
        s.ChamberCount = CountChambers();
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

    const float factor = factorOf(form.Txt101->text());
    const float hours = static_cast<float>(CeeDbl(form.Cmb102->currentText()));
    if (hours > 0) {
        const double hourly = HourlyLoad(rec, factor, packaging, hours);
        form.Txt103->setText(FormatNumberGrouped(ToUnitExact(hourly, unit), 2, 2));
    } else {
        form.Txt103->clear();
    }
    form.Txt104->setText(UnitChangeCaptionHourly(unit));
}

void StoreResultValue(FrmReslt &form)
{
    ProgramState &s = State();
    QString shown = form.Txt103->text().trimmed();
    CleanNumberText(shown);
    const double watts = WattsFromShownValue(CeeDbl(shown), CurrentUnitFlags());
    int count = 0;
    StorePowerWatts(s.CurrentChamber, watts, &count);
    if (count > 0)
        s.ChamberCount = count;
}

bool StoreShownSettings(FrmReslt &form, float packaging)
{
    ProgramState &s = State();
    s.ChamberCount = CountChambers();
    ChamberRecord &rec = s.ChamberRec;
    const QString percentText = form.Txt101->text();
    const double hours = ToInteger(CeeDbl(form.Cmb102->currentText()));
    if (!(hours > 0))
        return false;
    rec.Percentage = ToInteger(CeeDbl(percentText));
    rec.CompressorTime = static_cast<int16_t>(hours);
    rec.HourlyLoad = HourlyLoad(rec, factorOf(percentText), packaging, hours);
    return WriteChamber(s.CurrentChamber, rec);
}

} // namespace kv
