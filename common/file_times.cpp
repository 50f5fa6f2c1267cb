/*
 * Converts points in time between QDateTime, a record of 16-bit fields, 100-nanosecond file times
 * and texts with Greek month names, and reads or sets the times of files. Reading runs from the
 * file's status through GetFileTimes to DateTimeTexts; writing goes back through DateTimeFromTexts
 * to SetModifiedTime, which both public setters share. The conversions between records and file
 * times carry the fields over unshifted, so the caller has to know which zone they are in. The
 * last three functions rearrange text alone. Nothing is kept between calls.
 */
#include "common/file_times.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTimeZone>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace kv {

namespace {

// Milliseconds from 1601-01-01 to 1970-01-01.
constexpr qint64 kEpochDiffMs = 11644473600000LL;

// Used for writing and, by exact comparison, for reading back: after a change of spelling, texts
// written with the old one are no longer read.
const char16_t *const kMonths[12] = {u"Ιαν",  u"Φεβ", u"Μαρ", u"Απρ", u"Μαΐ", u"Ιουν",
                                     u"Ιουλ", u"Αυγ", u"Σεπ", u"Οκτ", u"Νοε", u"Δεκ"};

QString Two(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

// The fields of a point in time, read as they stand.
QDateTime Naive(const QDateTime &dt, Qt::TimeSpec timeSpec)
{
    // Rebuilding the time from three fields drops the milliseconds. The zone is only a label here,
    // so any shift has to be made before the call.
    QTime t = dt.time();
    t = QTime(t.hour(), t.minute(), t.second());
    return QDateTime(dt.date(), t, timeSpec);
}

} // namespace

// The UTC label keeps daylight saving from altering the fields, even when they hold local time.
// Milliseconds and weekday are left out.
QDateTime SystemTimeToDate(const SystemTime &st)
{
    return QDateTime(QDate(st.wYear, st.wMonth, st.wDay), QTime(st.wHour, st.wMinute, st.wSecond),
                     Qt::UTC);
}

// Weekday and milliseconds stay 0; FileTimeToSystemTime fills them in afterwards.
SystemTime DateToSystemTime(const QDateTime &dt)
{
    SystemTime st;
    const QDate d = dt.date();
    const QTime t = dt.time();
    st.wYear = static_cast<int16_t>(d.year());
    st.wMonth = static_cast<int16_t>(d.month());
    st.wDay = static_cast<int16_t>(d.day());
    st.wHour = static_cast<int16_t>(t.hour());
    st.wMinute = static_cast<int16_t>(t.minute());
    st.wSecond = static_cast<int16_t>(t.second());
    return st;
}

FileTime SystemTimeToFileTime(const SystemTime &st)
{
    const QDateTime dt(QDate(st.wYear, st.wMonth, st.wDay),
                       QTime(st.wHour, st.wMinute, st.wSecond, st.wMilliseconds), Qt::UTC);
    // A record left at its defaults has month 0, which is no date, and gives 0.
    if (!dt.isValid())
        return 0;
    const qint64 ms = dt.toMSecsSinceEpoch() + kEpochDiffMs;
    // A time before 1601 is negative here and would wrap to a huge unsigned value, so it becomes
    // 0. For 1970-01-01 00:00, ms is 11644473600000 and the result 116444736000000000.
    return ms < 0 ? 0 : static_cast<FileTime>(ms) * 10000ULL;
}

SystemTime FileTimeToSystemTime(FileTime ft)
{
    // The division drops what is below a millisecond. File time 0 gives -11644473600000, which is
    // 1601-01-01 00:00 UTC.
    const qint64 ms = static_cast<qint64>(ft / 10000ULL) - kEpochDiffMs;
    const QDateTime dt = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
    SystemTime st = DateToSystemTime(dt);
    // Qt counts Monday 1 to Sunday 7; the remainder changes only Sunday.
    st.wDayOfWeek = static_cast<int16_t>(dt.date().dayOfWeek() % 7); // Sunday 0
    st.wMilliseconds = static_cast<int16_t>(dt.time().msec());
    return st;
}

FileTime DateToFileTime(const QDateTime &dt)
{
    return SystemTimeToFileTime(DateToSystemTime(dt));
}

QDateTime FileTimeToDate(FileTime ft)
{
    return SystemTimeToDate(FileTimeToSystemTime(ft));
}

int GetFileTimes(const QString &path, QDateTime &created, QDateTime &accessed, QDateTime &modified,
                 bool local)
{
    const QFileInfo fi(path);
    if (!fi.exists() || !fi.isFile())
        return -1;
    QDateTime c = fi.birthTime();
    if (!c.isValid())
        c = fi.metadataChangeTime();
    const QDateTime a = fi.lastRead();
    const QDateTime m = fi.lastModified();
    // All three are checked before any result is assigned, so a failure leaves the caller's values
    // as they were.
    if (!c.isValid() || !a.isValid() || !m.isValid())
        return -1;
    // The shift to the wanted zone comes first; Naive then only cuts to the second and labels the
    // fields.
    auto convert = [local](const QDateTime &t) {
        const QDateTime x = local ? t.toLocalTime() : t.toUTC();
        return Naive(x, local ? Qt::LocalTime : Qt::UTC);
    };
    created = convert(c);
    accessed = convert(a);
    modified = convert(m);
    return 0;
}

namespace {

// The last-write time of `path` set to `when`, or why it cannot be.
IoStatus SetModifiedTime(const QString &path, const QDateTime &when, bool local)
{
    // Only the fields of `when` count, not its own zone: 14:05 marked UTC, passed with `local`
    // true, sets 14:05 local time. An invalid value goes on unchanged to the check below.
    const QDateTime t = when.isValid() ? Naive(when, local ? Qt::LocalTime : Qt::UTC) : when;
    if (!t.isValid())
        return IoStatus::Fail(IoError::Failed,
                              QStringLiteral("%1: the time to set is no time").arg(path));
    const QFileInfo fi(path);
    if (!fi.exists())
        return IoStatus::Fail(IoError::Missing, QStringLiteral("%1 does not exist").arg(path),
                              IoCause::Absent, path);
    if (!fi.isFile())
        return IoStatus::Fail(
            IoError::WriteFailed,
            QStringLiteral("%1 cannot be changed: it is not a plain file").arg(path),
            IoCause::NotPlainFile, path);
    const qint64 secs = t.toSecsSinceEpoch();
    // utimensat takes the access time first and the modification time second.
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT; // last access stays
    times[1].tv_sec = static_cast<time_t>(secs);
    times[1].tv_nsec = 0;
    const QByteArray native = QFile::encodeName(path);
    if (::utimensat(AT_FDCWD, native.constData(), times, 0) != 0)
        return IoStatus::Fail(IoError::WriteFailed,
                              QStringLiteral("%1 cannot be changed: %2")
                                  .arg(path, QString::fromLocal8Bit(std::strerror(errno))),
                              IoCause::InputOutput, path);
    return {};
}

} // namespace

// The reason for a failure is lost here; SetFileDateTimeFromText returns it.
int SetFileModifiedTime(const QString &path, const QDateTime &when, bool local)
{
    return SetModifiedTime(path, when, local) ? 0 : -1;
}

QString GreekMonthAbbreviation(int month)
{
    if (month < 1 || month > 12)
        return QString();
    return QString::fromUtf16(kMonths[month - 1]);
}

// An invalid date has month 0, so its month text is empty: "00--0000", which DateTimeFromTexts
// refuses.
void DateTimeTexts(const QDateTime &local, QString &dateText, QString &timeText)
{
    const QDate d = local.date();
    const QTime t = local.time();
    dateText = Two(d.day()) + u'-' + GreekMonthAbbreviation(d.month()) + u'-' +
               QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
    timeText = Two(t.hour()) + u':' + Two(t.minute()) + u':' + Two(t.second());
}

QDateTime DateTimeFromTexts(const QString &dateText, const QString &timeText)
{
    const QStringList d = dateText.trimmed().split(u'-');
    const QStringList t = timeText.trimmed().split(u':');
    if (d.size() != 3 || t.size() != 3)
        return QDateTime();
    bool ok = false;
    const int day = d[0].trimmed().toInt(&ok);
    if (!ok)
        return QDateTime();
    int month = 0;
    const QString m = d[1].trimmed();
    for (int i = 1; i <= 12; ++i)
        if (m == GreekMonthAbbreviation(i))
            month = i;
    // No abbreviation matched, so the month may be a number: "05-3-2024" reads like "05-Μαρ-2024".
    if (month == 0) {
        month = m.toInt(&ok);
        if (!ok)
            return QDateTime();
    }
    const int year = d[2].trimmed().toInt(&ok);
    if (!ok)
        return QDateTime();
    int hms[3];
    for (int i = 0; i < 3; ++i) {
        hms[i] = t[i].trimmed().toInt(&ok);
        if (!ok)
            return QDateTime();
    }
    const QDate date(year, month, day);
    const QTime time(hms[0], hms[1], hms[2]);
    // Both are checked apart because QDateTime turns an invalid time beside a valid date into
    // midnight.
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time, Qt::LocalTime);
}

bool FileDateTimeText(const QString &path, QString &dateText, QString &timeText)
{
    QDateTime c, a, m;
    if (GetFileTimes(path, c, a, m, true) != 0)
        return false;
    DateTimeTexts(m, dateText, timeText);
    return true;
}

IoStatus SetFileDateTimeFromText(const QString &path, const QString &dateText,
                                 const QString &timeText)
{
    const QDateTime when = DateTimeFromTexts(dateText, timeText);
    if (!when.isValid())
        return IoStatus::Fail(
            IoError::Failed,
            QStringLiteral("%1: \"%2 %3\" is no date and time").arg(path, dateText, timeText));
    return SetModifiedTime(path, when, true);
}

// The month comes first and the last four characters are the year: "3/5/2024" gives "05-Μαρ-2024".
// A month that is not a number from 1 to 12 is kept as written.
QString DateTextGreek(const QString &text)
{
    const QString year = text.right(4).trimmed();
    const qsizetype first = text.indexOf(u'/');
    const qsizetype second = first < 0 ? -1 : text.indexOf(u'/', first + 1);
    QString month = first < 0 ? text : text.left(first).trimmed();
    QString day = second < 0 ? QString() : text.mid(first + 1, second - first - 1).trimmed();
    if (day.size() == 1)
        day.prepend(u'0');
    bool ok = false;
    const int m = month.toInt(&ok);
    if (ok && m >= 1 && m <= 12)
        month = GreekMonthAbbreviation(m);
    return day + u'-' + month + u'-' + year;
}

QString TimeText24(const QString &text)
{
    // The last two characters are cut off whatever they are, so the text has to end in its mark.
    const QString mark = text.right(2);
    const QString rest = text.left(text.size() - 2).trimmed();
    const qsizetype colon = rest.indexOf(u':');
    const QString minutesSeconds = colon < 0 ? QString() : rest.mid(colon + 1);
    const bool am = mark == QStringLiteral("πμ");
    const bool pm = mark == QStringLiteral("μμ");
    QString hour;
    // Twelve is handled apart: "12:05:07 πμ" becomes "00:05:07", while with μμ the hour stays 12.
    if (text.startsWith(QStringLiteral("12")) && (am || pm)) {
        hour = am ? QStringLiteral("00") : QStringLiteral("12");
    } else {
        hour = (colon < 0 ? rest : rest.left(colon)).trimmed();
        if (hour == QStringLiteral("0"))
            hour = QStringLiteral("00");
        if (am && hour.size() == 1)
            hour.prepend(u'0');
        bool ok = false;
        const int h = hour.toInt(&ok);
        // "2:05:07 μμ" gives 2 + 12, so "14:05:07"; an hour already 12 or more is not raised
        // again.
        if (pm && ok && h < 12)
            hour = Two(h + 12);
    }
    return hour + u':' + minutesSeconds;
}

QString SwapDateParts(const QString &text)
{
    const QStringList parts = text.split(u'/');
    if (parts.size() != 3)
        return text;
    bool ok = false;
    const int a = parts[0].trimmed().toInt(&ok);
    // Above 12 the first part can only be a day: "25/3/2024" becomes "3/25/2024", the order
    // DateTextGreek reads. "5/3/2024" could be either and stays.
    if (ok && a > 12)
        return parts[1] + u'/' + parts[0] + u'/' + parts[2];
    return text;
}

} // namespace kv
