/*
 * Carries the chamber on the form into State().ChamberRec and the working files, and finds out
 * whether the form differs from what was stored. StoreShownChamber runs SaveCurrentChamber, which
 * has FormToChamberRecord fill the record and write the packaging and air-temperature records
 * before the chamber record itself is written. Because the chamber record comes last, its failure
 * means putting the earlier air temperatures back. The change check rests on a list of texts in a
 * fixed order: SnapshotChamberFields fills it and IsChamberChanged compares the form with it slot
 * by slot, so both must be changed together.
 */
#include "main/dataform/store_chamber.h"

#include "main/dataform/frm_data.h"
#include "main/dataform/product_selection.h"
#include "main/dataform/show_chamber.h"
#include "main/dialogs/similar_chambers.h"
#include "main/records/working_files.h"
#include "main/state/program_state.h"

#include "common/common_state.h"
#include "common/number_text.h"
#include "common/record_bytes.h"
#include "platform/msgbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace kv {

namespace {

float Num(const QString &text)
{
    return static_cast<float>(CeeDbl(text));
}

// A write of record `record` that failed, told with the file and its
// reason; its cause and the path it concerns are the write's.
IoStatus NotWritten(int record, const IoStatus &status)
{
    return IoStatus::Fail(IoError::WriteFailed, RecordNotWrittenText(record, status), status.cause,
                          status.path);
}

// Air-temperature record of the chamber: entering air and surrounding mean
// from the form. Whatever else the record holds (the surroundings and the
// forced U-value the dialogs wrote) stays.
IoStatus StoreAirTemps(FrmData &form)
{
    ProgramState &s = State();
    const AirTempsFile air = AirTempsWorkFile();
    const int16_t entering = ToInteger(CeeDbl(form.CboTin->currentText()));
    const float mean = Num(form.TxtMean->text());
    // The stored record is read first and only four of its fields are replaced below, which is how
    // its other fields survive the write.
    AirTempsRecord a = AirTempsOrUnset(air, s.CurrentChamber);
    // The first chamber of an empty project (CurrentChamber 1, ChamberCount 0) skips this block:
    // the count is not raised and its temperatures do not set DataChanged. With 3 chambers and
    // CurrentChamber 4 the count becomes 4 here, until SaveCurrentChamber takes it from the file
    // again.
    if (!(s.CurrentChamber > s.ChamberCount && s.ChamberCount == 0)) {
        if (s.CurrentChamber > s.ChamberCount)
            s.ChamberCount = s.CurrentChamber;
        // The comparison needs the old values, so it has to stand before the assignments to `a`.
        if (entering != a.EnteringAirTemp || mean != a.MeanTemp)
            s.DataChanged = kTrue;
    }
    a.ChamberNo = static_cast<int16_t>(s.CurrentChamber);
    a.ChamberNo2 = static_cast<int16_t>(s.CurrentChamber);
    a.EnteringAirTemp = entering;
    a.MeanTemp = mean;
    if (const IoStatus w = WriteRecordOf(air, s.CurrentChamber, a); !w)
        return NotWritten(s.CurrentChamber, w);
    // The form's own copy follows only after a successful write, so it does not run ahead of the
    // file.
    form.AirTempsRec = a;
    return {};
}

} // namespace

QString CenteredTitle(const QString &title)
{
    // The title is cut to the width first, so `spare` cannot be negative. An odd space goes to the
    // left: 5 characters leave 73 spaces, 37 before the title and 36 after, and the result is 78
    // characters long in each case.
    const QString t = title.trimmed().left(kThemaWidth);
    const int spare = kThemaWidth - static_cast<int>(t.size());
    const int right = spare / 2;
    return QString(spare - right, QLatin1Char(' ')) + t + QString(right, QLatin1Char(' '));
}

IoStatus FormToChamberRecord(FrmData &form)
{
    ProgramState &s = State();
    ChamberRecord &rec = s.ChamberRec;

    // SpaceNumber is the chamber's position in the file, while RecordNumber is whatever the form's
    // label shows; the two are set independently.
    rec.SpaceNumber = static_cast<int16_t>(s.CurrentChamber);
    rec.RecordNumber = ToInteger(CeeDbl(form.LblSpaceNo->text()));
    s.ProjectTitle = CenteredTitle(form.Txt100->text());
    rec.Thema = s.ProjectTitle;
    rec.SpaceName = form.Txt11->text().left(53);
    rec.OutAirDBTemp = Num(form.Txt21->text());
    rec.OutAirRH = Num(form.Txt22->text());
    rec.Fluctuat = Num(form.Cmb21->currentText());
    rec.FluctuatListIndex = static_cast<int16_t>(form.Cmb21->currentIndex());
    rec.SpaceLength = Num(form.Txt31->text());
    rec.SpaceWidth = Num(form.Txt32->text());
    rec.SpaceHeight = Num(form.Txt33->text());
    // The volume is built on the area just computed: 5 by 4 by 3 gives an area of 20 and a volume
    // of 60.
    rec.SpaceArea = rec.SpaceWidth * rec.SpaceLength;
    rec.SpaceVolume = rec.SpaceArea * rec.SpaceHeight;
    // For a wall kind that is in no catalogue the answer comes from ChamberRec itself, so the
    // record must not be emptied before this line. The same holds for the insulation below. The
    // list index is stored beside the name and is -1 when the list has no current entry.
    rec.WallKind = ShownWallKind(form).trimmed();
    rec.WallListIndex = static_cast<int16_t>(form.Cmb41->currentIndex());
    // Read leniently: an empty or odd thickness is 0, not a failure.
    rec.WallCM = Num(form.Cmb43->currentText());
    rec.Insulation = ShownInsulation(form).trimmed();
    rec.InsulationListIndex = static_cast<int16_t>(form.Cmb42->currentIndex());
    rec.InsulMM = Num(form.Cmb44->currentText());
    rec.People = ToInteger(CeeDbl(form.Txt51->text()));
    rec.Light = Num(form.Txt52->text());
    rec.Appliances = Num(form.Txt53->text());
    rec.PeopleTime = Num(form.Txt54->text());
    rec.LightTime = Num(form.Txt55->text());
    rec.AppliTime = Num(form.Txt56->text());
    // With none of the three options checked the coefficient keeps its former value.
    // IsChamberChanged compares with these same three constants, so a changed value must be
    // changed there too.
    if (form.Opt91->isChecked())
        rec.UsageCoef = 2.0f;
    else if (form.Opt92->isChecked())
        rec.UsageCoef = 1.3f;
    else if (form.Opt93->isChecked())
        rec.UsageCoef = 0.6f;
    rec.SpaceTemp = Num(form.Txt71->text());
    rec.SpaceRH = Num(form.LblRH->text());

    // The product by name; a name no catalogue record has leaves the
    // chamber's product as it was.
    if (const QComboBox *list = form.visibleProductList()) {
        if (const auto p = FindCatalogueProduct(list->currentText())) {
            // The product's data are copied into the chamber record, not just its number, so the
            // record carries the values the catalogue had when the chamber was stored.
            rec.ProdRecNo = p->RecordNumber;
            rec.ProdCategory = p->Category;
            rec.ProdName = p->ProdName;
            rec.ProdFreezingPoint = p->FreezingPoint;
            rec.ProdSHAboveFP = p->SHaboveFP;
            rec.ProdSHBelowFP = p->SHbelowFP;
            rec.ProdLatentHeat = p->LatentHeat;
            rec.ProdSHRespiration = p->SHrespiration;
            rec.ProdFREStorageTemp = p->FREStorageTemp;
            rec.ProdFREStorageRH = p->FREStorageRH;
            rec.ProdFREStorageLife = p->FREStorageLife;
            rec.ProdFROStorageTemp = p->FROStorageTemp;
            rec.ProdFROStorageRH = p->FROStorageRH;
            rec.ProdFROStorageLife = p->FROStorageLife;
        }
    }
    rec.DailyKG = Num(form.Txt61->text());
    rec.ProdInsertTemp = Num(form.Txt62->text());
    rec.CoolingTime = Num(form.Txt81->text());

    // Packaging: the chamber gets at least a blank record.
    IoStatus cleared;
    // This call also sets PackagingDataExists, which the test below reads, so it has to come
    // first. Passing `cleared` leaves the telling of a failure to the caller of this method.
    const int packagingCount = CheckChamberPackaging(form, s.CurrentChamber, &cleared);
    const PackagingFile packaging = PackagingWorkFile();
    if (!cleared) {
        // The failure must name a path for the message told later; the packaging file's own path
        // stands in when the status has none.
        if (cleared.path.isEmpty())
            cleared.path = packaging.path();
        return cleared;
    }
    IoStatus packagingWritten;
    // Only a chamber at or past the last packaging record, and without packaging data, gets a
    // blank one. With 3 records, chamber 3 or 4 is written here while chamber 2 is left alone.
    if (s.CurrentChamber >= packagingCount && !s.PackagingDataExists) {
        form.Cmd_Sysk->setToolTip(kPackagingNoneTip);
        form.Shape_Sysk->hide();
        packagingWritten =
            WriteRecordOf(packaging, s.CurrentChamber,
                          BlankPackagingRecord(static_cast<int16_t>(s.CurrentChamber)));
    }
    // Reset before the failure is looked at, so the flag is false whether or not the blank record
    // could be written.
    s.PackagingDataExists = kFalse;
    if (!packagingWritten)
        return NotWritten(s.CurrentChamber, packagingWritten);

    // The air temperatures are written last, so a packaging failure returns before they are
    // touched.
    return StoreAirTemps(form);
}

void TellNotWritten(const QString &what, const QString &why, const IoStatus &status)
{
    TellWriteFailed(what, why, status, QStringLiteral("The Values stay on the Form"),
                    QStringLiteral("to be Stored again"));
}

IoStatus SaveCurrentChamber(FrmData &form)
{
    ProgramState &s = State();
    const int chamber = s.CurrentChamber;
    const AirTempsFile air = AirTempsWorkFile();
    // Read before FormToChamberRecord overwrites the record, since this is the only copy to put
    // back if the chamber write fails. It is empty when the chamber had no such record yet.
    const std::optional<AirTempsRecord> airBefore = air.readExisting(chamber);
    const ChamberFile file = ChamberWorkFile();
    // Common end of a failed store: the count is taken from the file again, because StoreAirTemps
    // may already have raised it for a chamber that was not stored. The status is handed back so
    // that the caller can return it.
    auto fail = [&](const IoStatus &why) {
        s.ChamberCount = file.count();
        TellNotWritten(QStringLiteral("Chamber No %1 has NOT BEEN STORED").arg(chamber),
                       why.message, why);
        return why;
    };
    if (const IoStatus companions = FormToChamberRecord(form); !companions)
        return fail(companions);
    // The count before the write shows whether the record was appended: writing chamber 4 into a
    // file of 3 makes it 4, and the project then counts as changed even if no temperature
    // differed.
    const int before = file.count();
    if (const IoStatus w = WriteRecordOf(file, chamber, s.ChamberRec); !w) {
        // The chamber keeps the surroundings it had with its stored values.
        const IoStatus restored = airBefore ? WriteRecordOf(air, chamber, *airBefore) : IoStatus();
        // The chamber's failure is told first and is the status returned; a failed putting back is
        // told as a second message. Without an earlier air record nothing is put back and
        // `restored` counts as a success.
        const IoStatus told = fail(NotWritten(chamber, w));
        if (!restored)
            TellWriteFailed(QStringLiteral("The Surrounding Temperatures of Chamber No %1 have "
                                           "NOT BEEN PUT BACK")
                                .arg(chamber),
                            RecordNotWrittenText(chamber, restored), restored,
                            QStringLiteral("They stay as stored now, with the Values the Chamber "
                                           "had before: Check them"));
        return told;
    }
    s.ChamberCount = file.count();
    if (s.ChamberCount != before)
        s.DataChanged = kTrue;
    s.ChamberSaved = kTrue;
    form.Lbl_TOTD->setText(TrimStr(s.ChamberCount));
    return {};
}

IoStatus StoreShownChamber(FrmData &form)
{
    if (IoStatus stored = SaveCurrentChamber(form); !stored)
        return stored;
    // ChkUpd can be null, so it is tested before it is asked. Changes are carried to the similar
    // chambers only once the chamber itself is stored.
    if (form.ChkUpd && form.ChkUpd->isChecked())
        return PropagateTemplateChanges();
    return {};
}

void SnapshotChamberFields()
{
    // The names are trimmed in ChamberRec itself, not only in the list, because IsChamberChanged
    // compares them as text with trimmed form texts, and padding would count as a change.
    ProgramState &s = State();
    ChamberRecord &r = s.ChamberRec;
    r.SpaceName = r.SpaceName.trimmed();
    r.WallKind = r.WallKind.trimmed();
    r.Insulation = r.Insulation.trimmed();
    r.ProdName = r.ProdName.trimmed();
    // Slot 0 is a filler, so the fields have slots 1 to 25 (kSnapshotFields) and the list holds 26
    // entries. The order is relied on by number in IsChamberChanged: 9 and 10 are names, 19 the
    // usage coefficient, 20 the product.
    s.OriginalFieldValues = QStringList{QString(),
                                        TrimStr(r.SpaceNumber),
                                        r.SpaceName,
                                        TrimStr(r.OutAirDBTemp),
                                        TrimStr(r.OutAirRH),
                                        TrimStr(r.Fluctuat),
                                        TrimStr(r.SpaceLength),
                                        TrimStr(r.SpaceWidth),
                                        TrimStr(r.SpaceHeight),
                                        r.WallKind,
                                        r.Insulation,
                                        TrimStr(r.WallCM),
                                        TrimStr(r.InsulMM),
                                        TrimStr(r.People),
                                        TrimStr(r.Light),
                                        TrimStr(r.Appliances),
                                        TrimStr(r.PeopleTime),
                                        TrimStr(r.LightTime),
                                        TrimStr(r.AppliTime),
                                        TrimStr(r.UsageCoef),
                                        r.ProdName,
                                        TrimStr(r.DailyKG),
                                        TrimStr(r.ProdInsertTemp),
                                        TrimStr(r.SpaceTemp),
                                        TrimStr(r.SpaceRH),
                                        TrimStr(r.CoolingTime)};
}

bool SnapshotDiffers(int slot, const QString &shown, bool asNumber)
{
    const QStringList &snap = State().OriginalFieldValues;
    // Slot 0 is refused as well as one past the end, so an empty snapshot reports no difference.
    if (slot <= 0 || slot >= snap.size())
        return false;
    if (!asNumber)
        return shown != snap.at(slot);
    // Both sides are narrowed to float, the precision of the record fields, so digits beyond it do
    // not count as a change.
    const float value = static_cast<float>(CeeDbl(RemoveThousandsSep(shown.trimmed())));
    return value != static_cast<float>(CeeDbl(snap.at(slot)));
}

void IsChamberChanged(FrmData &form)
{
    ProgramState &s = State();
    // A blank name, daily load or insertion temperature skips the whole comparison, so such a form
    // sets no DataChanged here.
    const bool boxesFilled = !form.Txt11->text().trimmed().isEmpty() &&
                             !form.Txt61->text().trimmed().isEmpty() &&
                             !form.Txt62->text().trimmed().isEmpty();
    const QStringList &snap = s.OriginalFieldValues;
    // Slot 25 is the highest one used below, so the list needs at least 26 entries.
    if (boxesFilled && snap.size() > kSnapshotFields) {
        auto differs = [&](int index, const QString &text, bool asNumber) {
            if (SnapshotDiffers(index, text, asNumber))
                s.DataChanged = kTrue;
        };
        differs(2, form.Txt11->text().trimmed(), false);
        // The texts stand in snapshot order from slot 3: the first is slot 3, ShownWallKind (i =
        // 6) slot 9 and Txt56 (i = 15) slot 18. Inserting one here without the same step in
        // SnapshotChamberFields shifts the comparisons after it.
        const QString numbers[] = {
            form.Txt21->text(),        form.Txt22->text(),    form.Cmb21->currentText(),
            form.Txt31->text(),        form.Txt32->text(),    form.Txt33->text(),
            ShownWallKind(form),       ShownInsulation(form), form.Cmb43->currentText(),
            form.Cmb44->currentText(), form.Txt51->text(),    form.Txt52->text(),
            form.Txt53->text(),        form.Txt54->text(),    form.Txt55->text(),
            form.Txt56->text()};
        for (int i = 0; i < 16; ++i) {
            const int index = 3 + i;
            // The wall and insulation kinds are names, compared as text: a
            // comma in a name is no thousands sign. The rest are numbers.
            const bool name = index == 9 || index == 10;
            differs(index, name ? numbers[i].trimmed() : numbers[i], !name);
        }
        // The options have no text to compare, so the coefficient is checked by value. The cast to
        // float matters: 1.3 read as a double is not equal to 1.3f. With no option checked nothing
        // is compared.
        const double use = CeeDbl(snap.at(19));
        if (form.Opt91->isChecked()) {
            if (static_cast<float>(use) != 2.0f)
                s.DataChanged = kTrue;
        } else if (form.Opt92->isChecked()) {
            if (static_cast<float>(use) != 1.3f)
                s.DataChanged = kTrue;
        } else if (form.Opt93->isChecked()) {
            if (static_cast<float>(use) != 0.6f)
                s.DataChanged = kTrue;
        }
        if (const QComboBox *list = form.visibleProductList())
            differs(20, ShownProductName(form, *list).trimmed(), false);
        // These take slots 21 to 25: daily load, insertion temperature, space temperature,
        // humidity and cooling time.
        const QString more[] = {form.Txt61->text(), form.Txt62->text(), form.Txt71->text(),
                                form.LblRH->text(), form.Txt81->text()};
        for (int i = 0; i < 5; ++i)
            differs(21 + i, more[i], true);
    }

    // From here ChamberRec is replaced by the stored record, so the comparison above has to be
    // finished: the shown wall, insulation and product names may still come from the old
    // ChamberRec. When CurrentChamber lies outside 1..ChamberCount the record is kept and the new
    // snapshot is taken from it.
    s.ChamberCount = CountChambers();
    if (s.CurrentChamber >= 1 && s.CurrentChamber <= s.ChamberCount) {
        s.ChamberRec = ReadChamber(s.CurrentChamber);
        // AbortFlag is raised for blank boxes only when the chamber is on file; for one not yet
        // stored it is left as it was.
        if (!boxesFilled)
            Common().AbortFlag = kTrue;
    }
    SnapshotChamberFields();
}

} // namespace kv
