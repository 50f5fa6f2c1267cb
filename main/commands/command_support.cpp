/*
 * Keeps the program state and the data form in step: the chambers are counted afresh before
 * CurrentChamber is judged against the count, and the form, its snapshot and the similarity
 * display then follow from that state.
 */
#include "main/commands/command_support.h"

#include "common/common_state.h"
#include "main/dataform/frm_data.h"
#include "main/dataform/show_chamber.h"
#include "main/dataform/store_chamber.h"
#include "main/dialogs/similar_chambers.h"
#include "main/project/project_services.h"
#include "main/records/working_files.h"
#include "main/state/program_state.h"
#include "main/window/mdi_form1.h"

#include <QCheckBox>

namespace kv {

void PutStoredChamberOnForm(FrmData &form, int n)
{
    ProgramState &s = State();
    s.ChamberCount = CountChambers();
    s.CurrentChamber = n;
    // An n outside 1..ChamberCount leaves ChamberRec as it was, although CurrentChamber is already
    // n.
    if (n >= 1 && n <= s.ChamberCount)
        s.ChamberRec = ReadChamber(n);
    ShowChamber(form);
    SnapshotChamberFields();
    RefreshSimilarityIndicator();
}

void RefreshSimilarityIndicator()
{
    GetSimilarityState();
    ApplyChkUpdDisplayRule();
}

void BringDataFormToFront(FrmData &form)
{
    if (MDIForm1 *main = MainWindow())
        main->showChild(&form);
    form.show();
}

bool NoteTypedNewChamber()
{
    FrmData *form = DataForm();
    if (!form || form->isHidden())
        return false;
    ProgramState &s = State();
    s.ChamberCount = CountChambers();
    // With 3 chambers stored, chamber 3 gives false at once, while 4 is new and counts once
    // touched.
    if (s.CurrentChamber <= s.ChamberCount || !NewChamberTouched(*form))
        return false;
    s.DataChanged = kTrue;
    return true;
}

} // namespace kv
