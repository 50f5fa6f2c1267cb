#include "main/dataform/new_chamber.h"

#include "main/dataform/chamber_defaults.h"
#include "main/dataform/frm_data.h"
#include "main/records/working_files.h"
#include "main/state/program_state.h"

#include "common/number_text.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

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
    s.EventLock = kFalse;
}

} // namespace kv
