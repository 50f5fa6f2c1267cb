/*
 * Hooks up the walls editor; the parent window is looked up at each call.
 */
#include "editors/walls/install/install_walls_editor.h"

#include "editors/walls/frm_plinth.h"
#include "main/state/hooks.h"

#include <QApplication>

namespace kv {

void InstallWallsEditor()
{
    AppHooks().ShowWallsEditor = [] { ShowWallsEditorDialog(QApplication::activeWindow()); };
}

} // namespace kv
