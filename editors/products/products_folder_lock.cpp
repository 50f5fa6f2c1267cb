#include "editors/products/products_folder_lock.h"

#include "editors/products/vintora_messages.h"

#include "common/file_lock.h"
#include "common/program_folder.h"
#include "platform/msgbox.h"
#include "platform/single_instance.h"

namespace kv {

QString ProductsFolderInUseText(const QString &folder, const QString &holder)
{
    return QStringLiteral(
               "< Vintora > Program is already running on this Program Folder !...\r< ") +
           folder + QStringLiteral(" >\r") +
           (holder.isEmpty() ? QStringLiteral("by another User, or on another Computer")
                             : QStringLiteral("by ") + holder) +
           QStringLiteral("\rYou cannot run it twice on the same Folder !...");
}

std::unique_ptr<SingleInstance> TakeProductsFolder()
{
    const QString folder = ProgramFolder();
    auto lock = std::make_unique<SingleInstance>(ProductsEditorLockName(), folder);
    switch (lock->state()) {
    case SingleInstance::State::Held:
        return lock;
    case SingleInstance::State::Busy:
        MsgBox(ProductsFolderInUseText(folder, lock->holder()), vbCritical, kAttentionTitle);
        break;
    case SingleInstance::State::NotWritable:
        MsgBox(QStringLiteral("!!  The Program Folder cannot be WRITTEN  !!\r") + lock->failure() +
                   QStringLiteral("\r... < Vintora > keeps its Working Files there, and cannot "
                                  "run ..."),
               vbCritical, kAttentionTitle);
        break;
    case SingleInstance::State::LockFailed:
        MsgBox(LockFailedText(QStringLiteral("Vintora"), lock->failure()), vbCritical,
               kAttentionTitle);
        break;
    }
    return nullptr;
}

} // namespace kv
