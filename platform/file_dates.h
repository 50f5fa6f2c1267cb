#pragma once

#include "common/file_io.h"

#include <QString>

namespace kv {

// The date and time texts of a file's last change ("05-Μαρ-2024",
// "14:05:07"); a failure shows "Error" and leaves both texts empty.
void GetFileDateTimeText(const QString &path, QString &dateText, QString &timeText);
// Sets the last change from the two texts; a failure shows
// "... Error setting last modification time ..." titled with the path, and
// its status is returned.
IoStatus SetFileDateTime(const QString &path, const QString &dateText, const QString &timeText);

} // namespace kv
