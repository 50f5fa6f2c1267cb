#include "main/window/program_folder_lock.h"

#include "common/program_folder.h"
#include "platform/msgbox.h"
#include "platform/single_instance.h"

namespace kv {

QString ProgramFolderInUseText(const QString &folder, const QString &holder)
{
    return QStringLiteral(
               "< Kelvara > Program is already running on this Program Folder !...\r< ") +
           folder + QStringLiteral(" >\r") +
           (holder.isEmpty() ? QStringLiteral("by another User, or on another Computer")
                             : QStringLiteral("by ") + holder) +
           QStringLiteral("\rYou cannot run it twice on the same Folder !...");
}

QString ProgramFolderNotWritableText(const QString &why)
{
    return QStringLiteral("!!  The Program Folder cannot be WRITTEN  !!\r") + why +
           QStringLiteral("\r... < Kelvara > keeps its Working Files there, and cannot run ...");
}

std::unique_ptr<SingleInstance> TakeProgramFolder()
{
    const QString folder = ProgramFolder();
    auto lock = std::make_unique<SingleInstance>(MainProgramLockName(), folder);
    switch (lock->state()) {
    case SingleInstance::State::Held:
        return lock;
    case SingleInstance::State::Busy:
        MsgBox(ProgramFolderInUseText(folder, lock->holder()), vbCritical,
               QStringLiteral("A T T E N T I O N"));
        break;
    case SingleInstance::State::NotWritable:
        MsgBox(ProgramFolderNotWritableText(lock->failure()), vbCritical,
               QStringLiteral("A T T E N T I O N"));
        break;
    case SingleInstance::State::LockFailed:
        MsgBox(LockFailedText(QStringLiteral("Kelvara"), lock->failure()), vbCritical,
               QStringLiteral("A T T E N T I O N"));
        break;
    }
    return nullptr;
}

} // namespace kv
