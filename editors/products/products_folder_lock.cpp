/*
 * Takes the products editor's hold on the program folder through the common folder lock, supplying
 * the lock name, program name and box title.
 */
#include "editors/products/products_folder_lock.h"

#include "editors/products/vintora_messages.h"

#include "common/file_lock.h"
#include "platform/single_instance.h"

namespace kv {

QString ProductsFolderInUseText(const QString &folder, const QString &holder)
{
    return FolderInUseText(QStringLiteral("Vintora"), folder, holder);
}

std::unique_ptr<SingleInstance> TakeProductsFolder()
{
    return TakeFolderLock(ProductsEditorLockName(), QStringLiteral("Vintora"), kAttentionTitle);
}

} // namespace kv
