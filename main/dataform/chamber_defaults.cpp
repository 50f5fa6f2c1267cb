#include "main/dataform/chamber_defaults.h"

#include "main/dataform/frm_data.h"
#include "main/dataform/product_selection.h"
#include "main/dataform/show_chamber.h"
#include "main/state/program_state.h"

#include "common/number_text.h"
#include "editors/defaults/files/defaults_files.h"
#include "editors/products/catalogue/products_catalogue.h"
#include "platform/msgbox.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <cmath>

namespace kv {

namespace {

// A list position of the defaults; an empty, unreadable or too large one
// leaves the list without a selection.
void Choose(QComboBox *c, std::optional<int> position)
{
    int p = position.value_or(-1);
    if (p < 0 || p >= c->count())
        p = -1;
    c->setCurrentIndex(p);
}

// The catalogue humidity of the default product as the defaults show it:
// "." as decimal point, a leading blank when not negative.
QString DefaultHumidityText(float rh)
{
    if (!IsGiven(rh))
        rh = 90.0f; // the catalogue gives none
    const QString t = GeneralNumberText(rh, 7);
    return rh < 0 ? t : QStringLiteral(" ") + t;
}

} // namespace

bool ApplyUnitWord(const QString &word)
{
    ProgramState &s = State();
    int16_t *flags[] = {&s.UnitWatts, &s.UnitKw, &s.UnitKcalH, &s.UnitBtuH, &s.UnitRT};
    const QString words[] = {QStringLiteral("Watts"), QStringLiteral("Kw"),
                             QStringLiteral("Kcal/h"), QStringLiteral("Btu/h"),
                             QStringLiteral("RT")};
    int chosen = -1;
    for (int i = 0; i < 5; ++i)
        if (word == words[i])
            chosen = i;
    if (chosen < 0)
        return false;
    for (int i = 0; i < 5; ++i)
        *flags[i] = i == chosen ? kTrue : kFalse;
    return true;
}

void ApplyDefaults(FrmData &form)
{
    ProgramState &s = State();
    s.EventLock = kTrue;

    // A defaults file that is there but cannot be read is told: the chamber
    // starts without its values, which are not taken for none.
    const Result<QStringList> read = ReadDefaultsFile(DefaultsFilePath());
    QStringList items = read ? *read : QStringList();
    while (items.size() < kDefaultsItemCount)
        items.append(QString());
    auto item = [&](int n) { return items.at(n - 1); };
    // The file's numbers carry "."; the boxes show the locale's sign.
    auto number = [&](int n) { return ShownNumberText(item(n)); };
    if (const auto unit = ReadUnitWord())
        ApplyUnitWord(*unit);

    form.LblSpaceNo->setText(TrimStr(s.CurrentChamber));
    form.Txt11->clear();
    form.Txt21->setText(number(1));
    form.Txt22->setText(number(2));
    Choose(form.Cmb21, static_cast<int>(std::nearbyint(CeeDbl(item(3)))));
    form.Txt31->clear();
    form.Txt32->clear();
    form.Txt33->clear();
    form.TxtArea->setText(QStringLiteral("0"));
    form.Txt51->setText(number(4));
    form.Txt52->setText(number(5));
    form.Txt53->setText(number(6));
    form.Txt54->setText(number(7));
    form.Txt55->setText(number(8));
    form.Txt56->setText(number(9));
    form.Opt92->setChecked(true);
    form.Txt61->clear();
    form.Txt62->clear();
    form.Txt71->setText(number(17));
    form.Txt81->setText(number(16));
    form.LblRH->clear();
    ForgetUnlistedEntries(form);
    Choose(form.Cmb41, DefaultsListPosition(item(10)));
    Choose(form.Cmb42, DefaultsListPosition(item(13)));
    Choose(form.Cmb43, DefaultsListPosition(item(11)));
    Choose(form.Cmb44, DefaultsListPosition(item(15)));
    // A default wall or insulation whose catalogue line is gone (the walls
    // editor marks it so) is said, not replaced by another line.
    QStringList gone;
    const struct
    {
        int item;
        const QComboBox *list;
        const char *what;
        const char *file;
    } lines[] = {{10, form.Cmb41, "Kind of Walls", "WALLS.CMB"},
                 {11, form.Cmb43, "Walls Thickness", "WALLS.CMB"},
                 {13, form.Cmb42, "Insulation Kind", "INSUL.CMB"}};
    // A catalogue that could not be read (told as it was) has lost no line.
    for (const auto &l : lines)
        if (read && !form.UnreadCatalogues.contains(QLatin1String(l.file)) &&
            DefaultsEntryMissing(item(l.item), l.list->count()))
            gone.append(DefaultsGoneLine(QLatin1String(l.what), QLatin1String(l.file)));
    Choose(form.Cmb61, 0);

    if (const auto p = FindCatalogueProduct(form.Cmb61->currentText()))
        form.LblRH->setText(DefaultHumidityText(p->FREStorageRH));

    for (QLineEdit *b : {form.Txt61, form.Txt62, form.Txt81}) {
        b->setEnabled(true);
        ResetBoxBackground(b);
    }
    form.CboTin->setCurrentIndex(20);
    form.TxtMean->setText(form.Txt21->text());
    const QString cr(QLatin1Char('\r'));
    if (!read && read.error() != IoError::Missing)
        MsgBox(QStringLiteral("!! The Default Values (DEFAULT_NIMBO.DEF) CANNOT be READ !!") + cr +
                   read.message() + cr + QStringLiteral("... Chamber No < ") +
                   TrimStr(s.CurrentChamber) +
                   QStringLiteral(" > starts without them: Put the File right, or Set the "
                                  "Default Values again ..."),
               vbExclamation, QStringLiteral("!!  ATTENTION  !!"));
    if (!gone.isEmpty()) {
        MsgBox(QStringLiteral("!! Default Values of DEFAULT_NIMBO.DEF NO LONGER EXIST !!") + cr +
                   gone.join(cr) + cr + QStringLiteral("... Chamber No < ") +
                   TrimStr(s.CurrentChamber) +
                   QStringLiteral(" > starts without them: Select from the Lists, or Set the "
                                  "Default Values again ..."),
               vbExclamation, QStringLiteral("!!  ATTENTION  !!"));
    }
    s.EventLock = kFalse;
}

} // namespace kv
