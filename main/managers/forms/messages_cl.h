#pragma once

#include "common/file_io.h"

#include <QByteArray>
#include <QString>

namespace kv {

// The list key of the ListKey setting, as the scrambler takes it.
QByteArray CurrentListKey();

// Message n (1 to 7) of the project-manager list, after two beeps. A
// question sets DialogAnswer to "YES" or "NO" and gives true on Yes; the
// notices leave DialogAnswer alone and give false. Message 7 names
// `selectedProjectManager`.
bool MessagesCL(int n, const QString &selectedProjectManager = QString());

// A typed name holds letters (`lacking`) that the code page of the list and
// of the studies has not.
void NameNotStoredMessage(const QString &lacking);

// The list file could not be written (the message says the list is as it
// was) or read; names the file and the cause.
void ListFileFailedMessage(const IoStatus &status, bool writing = true);

} // namespace kv
