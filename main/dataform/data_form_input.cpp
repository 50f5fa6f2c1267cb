/*
 * Makes a data form ready for input, once per form: a property on the form marks the work as done,
 * then the boxes and menus are wired and the validation hooks set.
 */
#include "main/dataform/data_form_input.h"

#include "main/dataform/data_form_menus.h"
#include "main/dataform/entry_boxes.h"
#include "main/dataform/entry_validation.h"
#include "main/dataform/frm_data.h"
#include "main/state/hooks.h"

#include <QVariant>

namespace kv {

namespace {
constexpr const char *kInstalledMark = "kvDataFormInput";
} // namespace

void InstallDataFormInput(FrmData &form)
{
    if (form.property(kInstalledMark).toBool())
        return;
    form.setProperty(kInstalledMark, true);

    InstallEntryBoxes(form);
    InstallDataFormMenus(form);

    // The commands reach the checks through the one data form there is.
    Hooks &h = AppHooks();
    // The form is looked up at each call, so without a form the hook does nothing.
    h.CheckMissingData = [] {
        if (FrmData *f = DataForm())
            CheckMissingData(*f);
    };
    h.MessagesMissingData = [] { MessagesMissingData(); };
    h.AskSaveCurrentRecord = [](int kind) { AskSaveCurrentRecord(static_cast<int16_t>(kind)); };
}

} // namespace kv
