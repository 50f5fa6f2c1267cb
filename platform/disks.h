#pragma once

#include <QString>

#include <cstdint>

namespace kv {

// Free and total bytes of the file system holding the path; -1 when it can't
// be queried.
int64_t DiskFreeBytes(const QString &rootPath);
int64_t DiskTotalBytes(const QString &rootPath);

} // namespace kv
