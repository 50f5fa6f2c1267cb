#include "main/dataform/new_chamber.h"

#include "main/dataform/chamber_defaults.h"
#include "main/dataform/frm_data.h"
#include "main/records/working_files.h"
#include "main/state/program_state.h"

#include "common/number_text.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace kv {

namespace {

// The fluctuation entry of the study: the entry of its value, else the
// position it was stored at; -1 when neither is in the list.
int FluctuationEntry(const QComboBox &list, const ChamberRecord &study)
{
    for (int i = 0; i < list.count(); ++i)
        if (static_cast<float>(CeeDbl(list.itemText(i))) == study.Fluctuat)
            return i;
    const int stored = study.FluctuatListIndex;
    return stored >= 0 && stored < list.count() ? stored : -1;
}

} // namespace

void StartNewChamber(FrmData &form)
{
    ApplyDefaults(form);
    ProgramState &s = State();
    s.EventLock = kTrue;
    // The caption shows the forced U-value of the chamber on the form; a new
    // chamber has none.
    form.CmdForced_k->setText(QString());
    if (const int count = CountChambers(); count > 0) {
        // Every chamber holds the same study-wide values; the last one stored
        // stands for them.
        const ChamberRecord study = ReadChamber(count);
        form.Txt22->setText(TrimStr(study.OutAirRH));
        if (const int entry = FluctuationEntry(*form.Cmb21, study); entry >= 0)
            form.Cmb21->setCurrentIndex(entry);
    }
    s.NewChamberStart = NewChamberTexts(form);
    s.EventLock = kFalse;
}

QStringList NewChamberTexts(FrmData &form)
{
    QStringList texts;
    for (const QLineEdit *box :
         {form.Txt11, form.Txt21, form.Txt22, form.Txt31, form.Txt32, form.Txt33, form.Txt51,
          form.Txt52, form.Txt53, form.Txt54, form.Txt55, form.Txt56, form.Txt61, form.Txt62,
          form.Txt71, form.Txt81})
        texts << box->text().trimmed();
    for (const QComboBox *list : {form.Cmb21, form.Cmb41, form.Cmb42, form.Cmb43, form.Cmb44})
        texts << list->currentText().trimmed();
    const QComboBox *product = form.visibleProductList();
    texts << (product ? product->currentText().trimmed() : QString()) << form.LblRH->text();
    for (const QRadioButton *use : {form.Opt91, form.Opt92, form.Opt93})
        texts << QString::number(use->isChecked());
    return texts;
}

} // namespace kv
