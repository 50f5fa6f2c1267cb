/*
 * Puts the list password check in front of the names dialog and other guarded actions, and reports
 * list file failures.
 */
#include "main/managers/forms/manager_guard.h"

#include "main/managers/forms/frm_cl_pass.h"
#include "main/managers/forms/frm_client.h"
#include "main/managers/forms/messages_cl.h"
#include "main/managers/manager_list.h"
#include "platform/modal.h"

namespace kv {

bool PassListPassword(QWidget *parent)
{
    const GuardOutcome out = GuardWithListPassword(
        ClientsListPath(), CurrentListKey(), [parent] { return AskListPassword(parent, false); });
    // A pass and a failure can coincide: after a pass the failure is reported as a write,
    // otherwise as a read.
    if (!out.status)
        ListFileFailedMessage(out.status, out.passed);
    return out.passed;
}

void ShowProjectManagers(QWidget *parent)
{
    if (!PassListPassword(parent))
        return;
    FrmCLient dlg(parent);
    if (dlg.hasList())
        ShowModal(dlg);
}

} // namespace kv
