#include "main/dataform/show_chamber.h"

#include "main/dataform/entry_boxes.h"
#include "main/dataform/frm_data.h"
#include "main/dataform/greek_products.h"
#include "main/dataform/product_selection.h"
#include "main/dialogs/frm_mean_t.h"
#include "main/dialogs/record_writes.h"
#include "main/records/working_files.h"
#include "main/state/program_end.h"
#include "main/state/program_state.h"

#include "common/common_state.h"
#include "common/number_text.h"
#include "common/program_folder.h"
#include "common/record_bytes.h"
#include "editors/products/catalogue/products_catalogue.h"
#include "platform/msgbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cmath>
#include <optional>

namespace kv {

namespace {

void Choose(QComboBox *c, int position)
{
    if (position < 0 || position >= c->count())
        position = -1;
    c->setCurrentIndex(position);
}

int ClampAirPosition(int p)
{
    return std::clamp(p, 0, 35);
}

QString PlainNumber(float v)
{
    return QLocale().toString(static_cast<double>(v), 'g', 7);
}

// The name a list shows greyed while it chooses none; empty: none.
void ShowUnlisted(QComboBox *c, const QString &name)
{
    if (c->lineEdit())
        c->lineEdit()->setPlaceholderText(name);
    else
        c->setPlaceholderText(name);
}

// The line of the stored wall: the lines of its name; where several share
// the name, those of its thickness when there are any; of them the stored
// one, else the first. -1 when no line has the name.
int StoredWallLine(const FrmData &form, const ChamberRecord &rec)
{
    const QString name = rec.WallKind.trimmed();
    QList<int> named;
    QList<int> sameThickness;
    for (int i = 0; i < form.Cmb41->count(); ++i) {
        if (form.Cmb41->itemText(i).trimmed() != name)
            continue;
        named.append(i);
        if (i < form.Cmb43->count() &&
            static_cast<float>(CeeDbl(form.Cmb43->itemText(i))) == rec.WallCM)
            sameThickness.append(i);
    }
    const QList<int> &lines = named.size() > 1 && !sameThickness.isEmpty() ? sameThickness : named;
    if (lines.isEmpty())
        return -1;
    return lines.contains(rec.WallListIndex) ? rec.WallListIndex : lines.first();
}

// The line of the stored insulation by its name, the stored one of equals.
int StoredInsulationLine(const FrmData &form, const ChamberRecord &rec)
{
    const QString name = rec.Insulation.trimmed();
    int first = -1;
    for (int i = 0; i < form.Cmb42->count(); ++i) {
        if (form.Cmb42->itemText(i).trimmed() != name)
            continue;
        if (i == rec.InsulationListIndex)
            return i;
        if (first < 0)
            first = i;
    }
    return first;
}

// One line of the message about a chamber's unlisted entries, told once a
// study, chamber and entry.
void NoteUnlisted(FrmData &form, QStringList &lines, const QString &what, const QString &name,
                  const QString &line)
{
    const ProgramState &s = State();
    const QString key = s.StudyPath + QLatin1Char('\n') + TrimStr(s.CurrentChamber) +
                        QLatin1Char('\n') + what + QLatin1Char('\n') + name;
    if (form.UnlistedTold.contains(key))
        return;
    form.UnlistedTold.insert(key);
    lines.append(line);
}

} // namespace

QString ShownWallKind(const FrmData &form)
{
    if (form.UnlistedWall && form.Cmb41->currentText().trimmed().isEmpty())
        return State().ChamberRec.WallKind;
    return form.Cmb41->currentText();
}

QString ShownInsulation(const FrmData &form)
{
    if (form.UnlistedInsulation && form.Cmb42->currentText().trimmed().isEmpty())
        return State().ChamberRec.Insulation;
    return form.Cmb42->currentText();
}

QString ShownProductName(const FrmData &form, const QComboBox &list)
{
    if (form.UnlistedProduct && list.currentText().trimmed().isEmpty())
        return State().ChamberRec.ProdName;
    return list.currentText();
}

void ForgetUnlistedEntries(FrmData &form)
{
    form.UnlistedWall = form.UnlistedInsulation = form.UnlistedProduct = false;
    for (QComboBox *c : {form.Cmb41, form.Cmb42, form.Cmb61, form.Cmb61S})
        ShowUnlisted(c, QString());
}

QString FormatGrouped(double value, int minDigits)
{
    const double r = std::round(value); // halves away from zero
    const bool negative = r < 0;
    QString digits = QString::number(static_cast<long long>(std::fabs(r)));
    if (digits.size() < minDigits)
        digits = QString(minDigits - digits.size(), QLatin1Char('0')) + digits;
    const QChar sep(static_cast<char16_t>(Common().ThousandsSign));
    QString out;
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += sep;
        out += digits[i];
    }
    return negative ? QStringLiteral("-") + out : out;
}

void SetBoxBackground(QWidget *box, const QColor &colour)
{
    QPalette p = box->palette();
    for (auto g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(g, QPalette::Base, colour);
    box->setPalette(p);
}

void ResetBoxBackground(QWidget *box)
{
    SetBoxBackground(box, QApplication::palette(box).color(QPalette::Active, QPalette::Base));
}

QColor BoxBackground(const QWidget *box)
{
    return box->palette().color(box->isEnabled() ? QPalette::Active : QPalette::Disabled,
                                QPalette::Base);
}

void ClearChamberRecord()
{
    ProgramState &s = State();
    s.ChamberRec = ClearedChamberRecord(s.ChamberRec);
}

int CheckChamberPackaging(FrmData &form, int chamber, IoStatus *notCleared)
{
    ProgramState &s = State();
    const PackagingFile file = PackagingWorkFile();
    if (!file.exists())
        return 0;
    // Once renumbered, record k is chamber k's: only that record can match.
    // A file that could not be renumbered is searched whole.
    const bool renumbered = RenumberPackagingFile().ok();
    const int count = file.count();
    const int first = renumbered ? chamber : 1;
    const int last = renumbered ? std::min(chamber, count) : count;
    for (int k = first; k <= last; ++k) {
        const PackagingRecord rec = file.read(k);
        if (rec.ChamberNo != chamber)
            continue;
        if (HasPackaging(rec)) {
            s.PackagingDataExists = kTrue;
            form.Cmd_Sysk->setToolTip(kPackagingThereTip);
            form.Shape_Sysk->show();
            break;
        }
        s.PackagingDataExists = kFalse;
        form.Cmd_Sysk->setToolTip(kPackagingNoneTip);
        form.Shape_Sysk->hide();
        const IoStatus w =
            WriteRecordOf(file, k, BlankPackagingRecord(static_cast<int16_t>(chamber)));
        if (w)
            continue;
        const QString why = RecordNotWrittenText(k, w);
        if (notCleared)
            *notCleared = IoStatus::Fail(IoError::WriteFailed, why, w.cause, w.path);
        else
            TellWriteFailed(
                QStringLiteral("The Packaging of Chamber No %1 has NOT BEEN CLEARED").arg(chamber),
                why, w, QStringLiteral("The Record keeps what it held"));
        break; // what refused this write refuses the others
    }
    return count;
}

namespace {

// The title, the chamber's name, the ambient and its dimensions.
void ShowHeadAndDimensions(FrmData &form, ChamberRecord &rec)
{
    ProgramState &s = State();
    rec.Thema = rec.Thema.trimmed();
    rec.SpaceName = rec.SpaceName.trimmed();
    s.ProjectTitle = rec.Thema;
    form.Txt100->setText(rec.Thema);
    form.Txt11->setText(rec.SpaceName);

    form.Txt21->setText(TrimStr(rec.OutAirDBTemp));
    form.Txt22->setText(TrimStr(rec.OutAirRH));
    Choose(form.Cmb21, rec.FluctuatListIndex);
    form.Txt31->setText(TrimStr(rec.SpaceLength));
    form.Txt32->setText(TrimStr(rec.SpaceWidth));
    form.Txt33->setText(TrimStr(rec.SpaceHeight));
    // Also when the texts were already there (a study opened again).
    form.TxtArea->setText(FloorAreaText(rec.SpaceLength, rec.SpaceWidth));
}

// The wall and insulation by their names: a line inserted or deleted before
// them in a catalogue moves them. One that no line has stays the chamber's,
// shown greyed, until the user chooses another. True when a stored place in
// the lists was corrected.
bool ShowWallAndInsulation(FrmData &form, ChamberRecord &rec, QStringList &unlisted)
{
    const int16_t keptWall = rec.WallListIndex;
    const int16_t keptInsulation = rec.InsulationListIndex;
    const int wall = StoredWallLine(form, rec);
    const int insulation = StoredInsulationLine(form, rec);
    form.UnlistedWall = wall < 0 && !rec.WallKind.trimmed().isEmpty();
    form.UnlistedInsulation = insulation < 0 && !rec.Insulation.trimmed().isEmpty();
    // The stored places are corrected; one that names no line stays.
    if (wall >= 0)
        rec.WallListIndex = static_cast<int16_t>(wall);
    if (insulation >= 0)
        rec.InsulationListIndex = static_cast<int16_t>(insulation);
    ShowUnlisted(form.Cmb41, form.UnlistedWall ? rec.WallKind.trimmed() : QString());
    ShowUnlisted(form.Cmb42, form.UnlistedInsulation ? rec.Insulation.trimmed() : QString());
    form.ShowingStoredWall = true;
    Choose(form.Cmb41, wall);
    form.ShowingStoredWall = false;
    if (wall < 0) {
        // No panel is shown: the insulation is the chamber's own.
        form.Cmb42->setEnabled(true);
        form.Cmb44->setEnabled(true);
    }
    Choose(form.Cmb42, insulation);
    if (form.UnlistedWall)
        NoteUnlisted(form, unlisted, QStringLiteral("WALL"), rec.WallKind.trimmed(),
                     QStringLiteral("... the Wall < ") + rec.WallKind.trimmed() +
                         QStringLiteral(" > is NOT in the Walls Catalogue (WALLS.CMB) ..."));
    if (form.UnlistedInsulation)
        NoteUnlisted(form, unlisted, QStringLiteral("INSULATION"), rec.Insulation.trimmed(),
                     QStringLiteral("... the Insulation < ") + rec.Insulation.trimmed() +
                         QStringLiteral(" > is NOT in the Insulation Catalogue (INSUL.CMB) ..."));
    form.Cmb43->setEditText(TrimStr(rec.WallCM));
    form.Cmb44->setEditText(TrimStr(rec.InsulMM));
    return rec.WallListIndex != keptWall || rec.InsulationListIndex != keptInsulation;
}

// People, lights, appliances, the kind of use and the chamber's temperature.
void ShowUseAndTemperature(FrmData &form, const ChamberRecord &rec)
{
    form.Txt51->setText(TrimStr(rec.People));
    form.Txt52->setText(TrimStr(rec.Light));
    form.Txt53->setText(TrimStr(rec.Appliances));
    form.Txt54->setText(TrimStr(rec.PeopleTime));
    form.Txt55->setText(TrimStr(rec.LightTime));
    form.Txt56->setText(TrimStr(rec.AppliTime));

    // Kinds of use other than the three leave the options as they are.
    if (rec.UsageCoef == 2.0f)
        form.Opt91->setChecked(true);
    else if (rec.UsageCoef == 1.3f)
        form.Opt92->setChecked(true);
    else if (rec.UsageCoef == 0.6f)
        form.Opt93->setChecked(true);

    form.Txt71->setText(TrimStr(rec.SpaceTemp));
    form.LblRH->setText(TrimStr(rec.SpaceRH));
}

struct ProductFound
{
    bool matched = false;       // the catalogue (or the older one) has it
    bool numberChanged = false; // found at another record than stored
};

// The product is bound to its catalogue record by name. Nullopt when there
// is no catalogue to bind it to: the program has then been ended.
std::optional<ProductFound> FindProduct(FrmData &form, ChamberRecord &rec, QStringList &unlisted)
{
    ProgramState &s = State();
    const Result<QList<ProductRecord>> catalogue = ProductsCatalogue::Current().load();
    if (!catalogue || catalogue->isEmpty()) {
        // A catalogue that is there but cannot be read (one larger than any
        // catalogue too) is named, with why.
        const QString what = !catalogue && catalogue.error() != IoError::Missing
                                 ? QStringLiteral("...! PRODUCTS DATABASE CANNOT BE READ !...") +
                                       QLatin1Char('\r') + catalogue.message()
                                 : QStringLiteral("...! PRODUCTS DATABASE IS MISSING !...");
        MsgBox(what + QLatin1Char('\r') + QStringLiteral("... Kelvara QUITS !..."), vbCritical,
               QStringLiteral("Kelvara"));
        s.EventLock = kFalse;
        EndProgram(1);
        return std::nullopt;
    }
    const int16_t keptNo = rec.ProdRecNo;
    rec.ProdName = rec.ProdName.trimmed();
    ProductFound f;
    const int found = FindProductByName(*catalogue, rec.ProdName);
    if (found > 0) {
        rec.ProdRecNo = (*catalogue)[found - 1].RecordNumber;
        f.matched = true;
        f.numberChanged = rec.ProdRecNo != keptNo;
    } else if (const GreekMapping greek = TranslateGreekProduct();
               greek.outcome == GreekMapping::Mapped) {
        f.matched = true;
        s.DataChanged = kTrue;
    } else {
        // A product the catalogue does not have stays the chamber's product.
        const QString line =
            greek.outcome == GreekMapping::AnotherProduct
                ? QStringLiteral("... the Product < ") + rec.ProdName +
                      QStringLiteral(" > of PRODUCTS_GR.PRD is Record No ") + TrimStr(greek.place) +
                      (greek.heldThere.isEmpty()
                           ? QStringLiteral(", which PRODUCTS.PRD does NOT have ...")
                           : QStringLiteral(", which in PRODUCTS.PRD is ANOTHER Product < ") +
                                 greek.heldThere + QStringLiteral(" > ..."))
                : QStringLiteral("... the Product < ") + rec.ProdName +
                      QStringLiteral(" > is NOT in the Products Catalogue (PRODUCTS.PRD) ...");
        NoteUnlisted(form, unlisted, QStringLiteral("PRODUCT"), rec.ProdName, line);
    }
    form.UnlistedProduct = !f.matched;
    return f;
}

// A stored chamber whose product or places in the lists were corrected is
// stored with them.
void StoreCorrectedPlaces(const ChamberRecord &rec, bool numberChanged, bool placesChanged)
{
    ProgramState &s = State();
    const int count = CountChambers();
    const bool stored = s.CurrentChamber >= 1 && s.CurrentChamber <= count;
    if (!numberChanged && !(placesChanged && stored))
        return;
    s.ChamberCount = count;
    const ChamberFile chambers = ChamberWorkFile();
    if (const IoStatus w = WriteRecordOf(chambers, s.CurrentChamber, rec); !w)
        TellWriteFailed(QStringLiteral("The Places in the Lists of Chamber No %1 have NOT "
                                       "BEEN STORED")
                            .arg(s.CurrentChamber),
                        RecordNotWrittenText(s.CurrentChamber, w), w,
                        QStringLiteral("The Chamber keeps the Places it had; they are found "
                                       "again by Name"));
}

// The product lists, without running their choice handling, and the
// product's boxes.
void ShowProduct(FrmData &form, const ChamberRecord &rec, bool matched)
{
    ProgramState &s = State();
    s.SuppressProductClick = kTrue;
    for (QComboBox *c : {form.Cmb61, form.Cmb61S})
        ShowUnlisted(c, matched ? QString() : rec.ProdName);
    const bool byCategory =
        FrmData::IsShown(form.Cmb61) || (s.CurrentChamber == 1 && s.ContinueOldStudy == kTrue);
    if (byCategory || !FrmData::IsShown(form.Cmb61S))
        Choose(form.Cmb61, matched ? rec.ProdRecNo - 1 : -1);
    else
        Choose(form.Cmb61S, matched ? ProductListPosition(*form.Cmb61S, rec.ProdName) : -1);
    s.SuppressProductClick = kFalse;

    if (IsChamberWithoutProduct(rec.ProdName)) {
        for (QLineEdit *b : {form.Txt61, form.Txt62}) {
            b->clear();
            b->setEnabled(false);
            SetBoxBackground(b, kSpecialKindYellow);
        }
        form.Txt81->clear();
        SetBoxBackground(form.Txt81, kSpecialKindGreen);
        form.Txt81->setText(PlainNumber(rec.CoolingTime));
    } else {
        form.Txt61->setText(FormatGrouped(rec.DailyKG));
        form.Txt62->setText(TrimStr(rec.ProdInsertTemp));
        for (QLineEdit *b : {form.Txt61, form.Txt62, form.Txt81}) {
            b->setEnabled(true);
            ResetBoxBackground(b);
        }
        form.Txt81->setText(TrimStr(rec.CoolingTime));
    }
}

// Entering air and surrounding temperature, as the calculation takes them.
void ShowSurroundings(FrmData &form, const ChamberRecord &rec)
{
    ProgramState &s = State();
    const AirTempsFile air = AirTempsWorkFile();
    AirTempsRecord &a = form.AirTempsRec;
    // Without the file the record buffer keeps what it last held.
    const bool file = air.exists();
    const std::optional<AirTempsRecord> own =
        file ? air.readExisting(s.CurrentChamber) : std::nullopt;
    if (file)
        a = own.value_or(air.read(s.CurrentChamber));
    // Only an entering air never set marks the study.
    if (a.EnteringAirTemp <= 0) {
        a.EnteringAirTemp = 5;
        s.DataChanged = kTrue;
    }
    if (file)
        form.CmdForced_k->setText(a.ForcedKappa != 0 ? TrimStr(a.ForcedKappa) : QString());
    if (!own) {
        // No file, or a chamber past its end: it is calculated with the
        // ambient temperature around it and entering it, and so shown.
        form.CboTin->setCurrentIndex(
            ClampAirPosition(ToInteger(EnteringAirTaken(own, rec.OutAirDBTemp) - 5)));
        form.TxtMean->setText(PlainNumber(MeanTempTaken(own, rec.OutAirDBTemp)));
        return;
    }
    form.CboTin->setCurrentIndex(ClampAirPosition(a.EnteringAirTemp - 5));
    // Surroundings never set show the mean they will start from, not the 0
    // of the record a forced k made.
    form.TxtMean->setText(SurroundingsSet(a)
                              ? TrimStr(a.MeanTemp)
                              : MeanTempText(form.Txt31->text(), form.Txt32->text(),
                                             form.Txt33->text(), form.Txt21->text()));
}

// The load per person, 120 and 180 kcal/h where none is stored.
void ShowLoadPerPerson(FrmData &form, ChamberRecord &rec)
{
    if (rec.SensiblePerPerson == 0)
        rec.SensiblePerPerson = 120;
    if (rec.LatentPerPerson == 0)
        rec.LatentPerPerson = 180;
    const QString tip = QStringLiteral(" TOTAL LOAD PER PERSON : ") +
                        TrimStr(rec.SensiblePerPerson + rec.LatentPerPerson) +
                        QStringLiteral(" [Kcal/h] ");
    form.Lbl12->setToolTip(tip);
    form.Txt51->setToolTip(tip);
}

} // namespace

void ShowChamber(FrmData &form)
{
    ProgramState &s = State();
    ChamberRecord &rec = s.ChamberRec;
    s.EventLock = kTrue;

    s.CurrentChamber = rec.SpaceNumber;
    form.LblSpaceNo->setText(TrimStr(s.CurrentChamber));
    ShowHeadAndDimensions(form, rec);
    QStringList unlisted;
    const bool placesChanged = ShowWallAndInsulation(form, rec, unlisted);
    ShowUseAndTemperature(form, rec);
    const std::optional<ProductFound> product = FindProduct(form, rec, unlisted);
    if (!product)
        return;
    Common().AbortFlag = 0;
    StoreCorrectedPlaces(rec, product->numberChanged, placesChanged);
    ShowProduct(form, rec, product->matched);

    // The chamber as shown, against which its changes are carried to its
    // similar chambers.
    const QString snapshot = ProgramFile(kChamberSnapshotFileName);
    if (const IoStatus w = ReplaceKeptFile(snapshot, EncodeChamberRecord(rec)); !w)
        TellWriteFailed(QStringLiteral("The Copy of Chamber No %1 as shown has NOT BEEN WRITTEN")
                            .arg(s.CurrentChamber),
                        w.message, w, QStringLiteral("The Copy last written stays"));
    form.Lbl_TOTD->setText(TrimStr(s.ChamberCount));

    const int packagingCount = CheckChamberPackaging(form, s.CurrentChamber);
    if (s.CurrentChamber > packagingCount) {
        form.Shape_Sysk->hide();
        form.Cmd_Sysk->setToolTip(kPackagingNoneTip);
    }
    ShowSurroundings(form, rec);
    ShowLoadPerPerson(form, rec);

    if (!unlisted.isEmpty()) {
        const QString cr(QLatin1Char('\r'));
        MsgBox(QStringLiteral("!! Chamber No < ") + TrimStr(s.CurrentChamber) +
                   QStringLiteral(" > holds Data that are NOT in the Catalogues !!") + cr +
                   unlisted.join(cr) + cr +
                   QStringLiteral("... The Chamber keeps them; Select from the Lists to change "
                                  "them ..."),
               vbExclamation, QStringLiteral("!!  ATTENTION  !!"));
    }
    s.EventLock = kFalse;
}

} // namespace kv
