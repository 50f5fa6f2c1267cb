/*
 * Wraps the text-based file time functions with message boxes, so that a failure reaches the user
 * as well as the caller.
 */
#include "platform/file_dates.h"

#include "common/file_times.h"
#include "platform/msgbox.h"

#include <QGuiApplication>

namespace kv {

void GetFileDateTimeText(const QString &path, QString &dateText, QString &timeText)
{
    if (FileDateTimeText(path, dateText, timeText))
        return;
    // Nothing was read: the texts hold no stale date.
    dateText.clear();
    timeText.clear();
    // With no status returned, the emptied texts are the caller's only sign of failure.
    MsgBox(QStringLiteral("Error"), vbCritical, QGuiApplication::applicationDisplayName());
}

IoStatus SetFileDateTime(const QString &path, const QString &dateText, const QString &timeText)
{
    IoStatus set = SetFileDateTimeFromText(path, dateText, timeText);
    if (!set)
        MsgBox(QStringLiteral("... Error setting last modification time ..."), vbCritical, path);
    return set;
}

} // namespace kv
