/*
 * Wraps the general folder-lock helpers, supplying this program's name, lock name and message
 * title.
 */
#include "main/window/program_folder_lock.h"

#include "platform/single_instance.h"

namespace kv {

QString ProgramFolderInUseText(const QString &folder, const QString &holder)
{
    return FolderInUseText(QStringLiteral("Kelvara"), folder, holder);
}

QString ProgramFolderNotWritableText(const QString &why)
{
    return FolderNotWritableText(QStringLiteral("Kelvara"), why);
}

std::unique_ptr<SingleInstance> TakeProgramFolder()
{
    // Nothing is kept here: the hold, or nullptr, passes straight to the caller.
    return TakeFolderLock(MainProgramLockName(), QStringLiteral("Kelvara"),
                          QStringLiteral("A T T E N T I O N"));
}

} // namespace kv
