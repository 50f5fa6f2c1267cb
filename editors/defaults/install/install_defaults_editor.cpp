#include "editors/defaults/install/install_defaults_editor.h"

#include "editors/defaults/editor/frm_def.h"
#include "main/state/hooks.h"
#include "main/state/program_state.h"
#include "platform/modal.h"

#include <QApplication>

namespace kv {

void ShowDefaultsEditor(QWidget *parent)
{
    FrmDef form(DefaultsBuild::MainProgram, parent,
                [](bool on) { State().LoadsCalculated = on ? kTrue : kFalse; });
    if (!form.loaded())
        return; // refused, the reason told
    ShowModal(form);
}

void InstallDefaultsEditor()
{
    // The data form is hidden while the editor is open; the editor stands
    // over the main window.
    AppHooks().ShowDefaultsEditor = [] { ShowDefaultsEditor(QApplication::activeWindow()); };
}

} // namespace kv
