/*
 * Prepares the data form for input: entry boxes, menus and the three hooks for the missing-data
 * checks and the save question. A property on the form makes a second call do nothing.
 */
#include "main/window/data_form_input.h"

#include "main/state/hooks.h"
#include "main/window/data_form_menus.h"
#include "main/window/entry_boxes.h"
#include "main/window/entry_validation.h"
#include "main/window/frm_data.h"

#include <QVariant>

namespace kv {

namespace {
constexpr const char *kInstalledMark = "kvDataFormInput";
} // namespace

void InstallDataFormInput(FrmData &form)
{
    if (form.property(kInstalledMark).toBool())
        return;
    // Marked before the installers run, so a call made from within them would return at once.
    form.setProperty(kInstalledMark, true);

    InstallEntryBoxes(form);
    InstallDataFormMenus(form);

    // The commands reach the checks through the one data form there is.
    Hooks &h = AppHooks();
    h.CheckMissingData = [] {
        if (FrmData *f = DataForm())
            CheckMissingData(*f);
    };
    h.MessagesMissingData = [] { MessagesMissingData(); };
    h.AskSaveCurrentRecord = [](int kind) { AskSaveCurrentRecord(static_cast<int16_t>(kind)); };
}

} // namespace kv
