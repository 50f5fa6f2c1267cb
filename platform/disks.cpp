/*
 * Answers disk-space questions through QStorageInfo; both queries share one helper, so they treat
 * an empty path alike, as the root "/".
 */
#include "platform/disks.h"

#include <QStorageInfo>

namespace kv {

namespace {
QStorageInfo Storage(const QString &rootPath)
{
    QStorageInfo info(rootPath.isEmpty() ? QStringLiteral("/") : rootPath);
    info.refresh();
    return info;
}
} // namespace

int64_t DiskFreeBytes(const QString &rootPath)
{
    const QStorageInfo info = Storage(rootPath);
    if (!info.isValid() || !info.isReady())
        return -1;
    // Space the current user may use, which can be less than all free blocks.
    return info.bytesAvailable();
}

int64_t DiskTotalBytes(const QString &rootPath)
{
    const QStorageInfo info = Storage(rootPath);
    if (!info.isValid() || !info.isReady())
        return -1;
    return info.bytesTotal();
}

} // namespace kv
