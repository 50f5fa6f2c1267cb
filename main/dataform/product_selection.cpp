#include "main/dataform/product_selection.h"

#include "main/dataform/frm_data.h"
#include "main/dataform/show_chamber.h"
#include "main/records/working_files.h"
#include "main/state/program_state.h"

#include "common/number_text.h"
#include "editors/defaults/files/defaults_files.h"
#include "editors/products/catalogue/products_catalogue.h"
#include "platform/msgbox.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace kv {

namespace {

constexpr float kHumidityNotGiven = 90.0f;

const QString kProklima = QStringLiteral("PROKLIMA");
const QString kPreChamber = QStringLiteral("PRE-CHAMBER");
const QString kLowTempAC = QStringLiteral("LOW TEMPERATURE AC");

QString DefaultCoolingTime()
{
    const auto items = ReadDefaults();
    if (!items || items->size() < 16)
        return QString();
    return ShownNumberText(items->at(15));
}

} // namespace

std::optional<ProductRecord> FindCatalogueProduct(const QString &listText)
{
    const ProductsCatalogue c = ProductsCatalogue::Current();
    const int k = c.findByName(listText);
    if (k <= 0)
        return std::nullopt;
    return c.read(k);
}

float ProductHumidity(const ProductRecord &p, float t)
{
    const float rh = t >= p.FreezingPoint ? p.FREStorageRH : p.FROStorageRH;
    return IsGiven(rh) ? rh : kHumidityNotGiven;
}

void ProductChosen(FrmData &form, QComboBox &list)
{
    ProgramState &s = State();
    if (s.SuppressProductClick)
        return;
    const bool byCategory = &list == form.Cmb61;
    const auto product = FindCatalogueProduct(list.currentText());
    if (product) {
        const float t = static_cast<float>(CeeDbl(form.Txt71->text()));
        form.LblRH->setText(TrimStr(ProductHumidity(*product, t)));
    }
    // A text no catalogue record has counts as an ordinary product.
    const QString name = product ? product->ProdName : list.currentText();
    const bool preChamber = name.contains(kPreChamber);
    const bool lowTempAC = name.contains(kLowTempAC);

    // The cool-down time is the chamber's own when it was typed for it, or
    // shown with the stored chamber; the fixed hour of a special kind is not.
    const QColor was = BoxBackground(form.Txt81);
    const bool fixedHour = was == kSpecialKindYellow || was == kSpecialKindGreen;
    const bool stored = s.CurrentChamber >= 1 && s.CurrentChamber <= s.ChamberCount;
    const bool ownCoolingTime =
        !fixedHour && !form.Txt81->text().trimmed().isEmpty() && (form.CoolingTimeTyped || stored);

    if (preChamber || lowTempAC) {
        for (QLineEdit *b : {form.Txt61, form.Txt62}) {
            b->clear();
            b->setEnabled(false);
            SetBoxBackground(b, kSpecialKindYellow);
        }
        if (byCategory) {
            form.Txt81->setEnabled(false);
            SetBoxBackground(form.Txt81, kSpecialKindYellow);
        } else {
            form.Txt81->clear();
            SetBoxBackground(form.Txt81, kSpecialKindGreen);
            form.Txt81->setText(QStringLiteral("1"));
        }
    } else {
        for (QLineEdit *b : {form.Txt61, form.Txt62, form.Txt81}) {
            b->setEnabled(true);
            ResetBoxBackground(b);
        }
        // Only a box without the chamber's own time takes the default.
        if (!ownCoolingTime)
            form.Txt81->setText(DefaultCoolingTime());
    }
    if (preChamber) {
        form.Txt71->setText(QStringLiteral("0"));
        form.Txt81->setText(QStringLiteral("1"));
    } else if (lowTempAC) {
        form.Txt71->setText(QStringLiteral("12"));
        form.Txt81->setText(QStringLiteral("1"));
    }
    if (preChamber || lowTempAC)
        form.ProductKindMarker = kProklima;

    // The other list follows; its own handling runs when its choice changes.
    QComboBox &other = byCategory ? *form.Cmb61S : *form.Cmb61;
    const QString text = list.currentText();
    for (int i = 0; i < other.count(); ++i) {
        if (other.itemText(i) == text) {
            other.setCurrentIndex(i);
            break;
        }
    }

    // The warning belongs to the choice of a special kind: once shown, a later
    // choice or another chamber does not bring it back.
    if (byCategory && form.ProductKindMarker == kProklima) {
        form.ProductKindMarker.clear();
        const QString cr = QStringLiteral("\r");
        MsgBox(QStringLiteral("... Target Temperature and Time Available for Cooling Down, have "
                              "been Changed ...") +
                   cr + QStringLiteral("... being Equal to < Default > Time ...") + cr +
                   QStringLiteral(" ") + cr + QStringLiteral("... Check Accordingly ..."),
               vbCritical, QStringLiteral("...!! ATTENTION !!..."));
    }
}

void ProductListTextChanged(FrmData &, QComboBox &list)
{
    ProgramState &s = State();
    if (s.CurrentChamber == 0 && s.ChamberCount == 0)
        return;
    if (s.CurrentChamber > s.ChamberCount || s.EventLock)
        return;
    if (s.OriginalFieldValues.size() <= 20)
        return; // no snapshot to compare with
    if (list.currentText().trimmed() != s.OriginalFieldValues.at(20))
        s.DataChanged = kTrue;
}

void ProductListLostFocus(FrmData &form, QComboBox &list)
{
    if (const auto product = FindCatalogueProduct(list.currentText())) {
        const float rh = IsGiven(product->FREStorageRH) ? product->FREStorageRH : kHumidityNotGiven;
        form.LblRH->setText(TrimStr(rh));
    }
}

namespace {
// The entry of the list whose text is `name`, blanks aside; -1 when none is.
int ProductEntry(const QComboBox &list, const QString &name)
{
    const QString wanted = name.trimmed();
    for (int i = 0; i < list.count(); ++i)
        if (list.itemText(i).trimmed() == wanted)
            return i;
    return -1;
}
} // namespace

int ProductListPosition(const QComboBox &list, const QString &name)
{
    return std::max(ProductEntry(list, name), 0);
}

namespace {
int StoredChamberPosition(const QComboBox &list)
{
    ProgramState &s = State();
    s.ChamberCount = CountChambers();
    // A chamber not stored yet keeps its record buffer.
    const bool stored = s.CurrentChamber >= 1 && s.CurrentChamber <= s.ChamberCount;
    if (stored)
        s.ChamberRec = ReadChamber(s.CurrentChamber);
    // A stored chamber's product that the catalogue does not have is not
    // replaced by the first one.
    return stored ? ProductEntry(list, s.ChamberRec.ProdName)
                  : ProductListPosition(list, s.ChamberRec.ProdName);
}
} // namespace

int SelectChamberProduct(FrmData &form)
{
    return StoredChamberPosition(*form.Cmb61S);
}

int SelectChamberCategory(FrmData &form)
{
    return StoredChamberPosition(*form.Cmb61);
}

} // namespace kv
