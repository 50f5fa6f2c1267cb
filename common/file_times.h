#pragma once

#include "common/file_io.h"

#include <QDateTime>
#include <QString>

#include <cstdint>

namespace kv {

// The system time of the file-time routines: each field 16-bit.
struct SystemTime
{
    int16_t wYear = 0;
    int16_t wMonth = 0;
    int16_t wDayOfWeek = 0;
    int16_t wDay = 0;
    int16_t wHour = 0;
    int16_t wMinute = 0;
    int16_t wSecond = 0;
    int16_t wMilliseconds = 0;
};

// File time: 100-nanosecond units since 1601-01-01 UTC.
using FileTime = uint64_t;

// Points in time are QDateTime values to the whole second. The conversions
// below keep the fields as they are (no time-zone shift).
QDateTime SystemTimeToDate(const SystemTime &st);
SystemTime DateToSystemTime(const QDateTime &dt);
FileTime DateToFileTime(const QDateTime &dt);
QDateTime FileTimeToDate(FileTime ft);
SystemTime FileTimeToSystemTime(FileTime ft);
FileTime SystemTimeToFileTime(const SystemTime &st);

// 0 after reading the three times (UTC, or local with local true), -1 on
// failure (the three results then stay untouched). Where the file system
// keeps no creation time, created is the last change of the file's status.
int GetFileTimes(const QString &path, QDateTime &created, QDateTime &accessed, QDateTime &modified,
                 bool local);

// 0 after setting the last-write time only, -1 on failure. With local true the
// point in time is local time.
int SetFileModifiedTime(const QString &path, const QDateTime &when, bool local);

// The date text ("05-Μαρ-2024") and time text ("14:05:07") of the file's last
// change in local time; false (texts untouched) when the times can't be read.
// platform/file_dates.h adds the message boxes of the forms.
bool FileDateTimeText(const QString &path, QString &dateText, QString &timeText);
// Sets the last-write time from the two texts as FileDateTimeText writes
// them; Failed when the texts can't be read, else why the time can't be set
// (no such file, no plain file, refused by the system).
IoStatus SetFileDateTimeFromText(const QString &path, const QString &dateText,
                                 const QString &timeText);

// The two texts for one local point in time, and the reverse (invalid
// QDateTime when the texts are malformed).
void DateTimeTexts(const QDateTime &local, QString &dateText, QString &timeText);
QDateTime DateTimeFromTexts(const QString &dateText, const QString &timeText);

// Greek month abbreviation of a month 1..12, "" otherwise.
QString GreekMonthAbbreviation(int month);

// "m/d/yyyy" -> "dd-Μμμ-yyyy".
QString DateTextGreek(const QString &text);
// "h:mm:ss πμ|μμ" -> "hh:mm:ss".
QString TimeText24(const QString &text);
// "a/b/yyyy" -> "b/a/yyyy" when a > 12, else unchanged.
QString SwapDateParts(const QString &text);

} // namespace kv
