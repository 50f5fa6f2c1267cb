/*
 * An empty refusal text lets the caller go on; any other is shown first, and true follows once
 * MsgBox returns.
 */
#include "platform/program_folder_check.h"

#include "common/program_folder.h"
#include "platform/msgbox.h"

namespace kv {

bool RefusedForProgramFolder()
{
    const QString refusal = ProgramFolderRefusal();
    if (refusal.isEmpty())
        return false;
    MsgBox(refusal, vbOKOnly | vbCritical, QStringLiteral("  ! !   ATTENTION   ! ! "));
    return true;
}

} // namespace kv
