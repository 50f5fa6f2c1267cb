/*
 * Checks the conversions between date and time texts, SystemTime and FileTime values, and the last
 * change of real files. The text tests need no disk: they run tables of input and expected text,
 * then turn points in time into texts and back. The file test works in a temporary program folder,
 * where one file's last change is set, read, turned into texts, and those texts are applied to a
 * second file. Expected texts carry Greek month names and 24-hour times.
 */
#include "common/file_times.h"
#include "tests/support/test_folder.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(FileTimeTexts, TwelveHourAndMonthFirstTextsConvert)
{
    // Hour 12 is the odd one: with πμ it becomes 00, with μμ it stays 12. Other μμ hours gain 12,
    // so 3 gives 15.
    const std::pair<const char *, const char *> times[] = {
        {"9:05:07 πμ", "09:05:07"},  {"3:05:07 μμ", "15:05:07"}, {"12:05:07 πμ", "00:05:07"},
        {"12:05:07 μμ", "12:05:07"}, {"0:05:07 πμ", "00:05:07"}, {"11:59:59 μμ", "23:59:59"},
        {"10:00:00 πμ", "10:00:00"},
    };
    for (const auto &[in, out] : times)
        EXPECT_EQ(TimeText24(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;

    // The month comes first in the input and the day first in the output, padded to two digits:
    // 3/5 is 5 March.
    const std::pair<const char *, const char *> dates[] = {
        {"3/5/2024", "05-Μαρ-2024"},
        {"12/25/2024", "25-Δεκ-2024"},
        {"6/1/2024", "01-Ιουν-2024"},
        {"13/1/2024", "01-13-2024"}, // no such month: the digits stay
    };
    for (const auto &[in, out] : dates)
        EXPECT_EQ(DateTextGreek(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
    // The size counts characters, not UTF-8 bytes: 2 + 1 + 4 + 1 + 4. Ιουν has four letters, so
    // these texts have no fixed width.
    EXPECT_EQ(DateTextGreek(QStringLiteral("6/1/2024")).size(), 12);

    // The parts swap only when the first cannot be a month: 25/12 turns round, while the ambiguous
    // 5/3 stays as it is.
    const std::pair<const char *, const char *> swaps[] = {
        {"25/12/2024", "12/25/2024"},
        {"5/3/2024", "5/3/2024"},
        {"12/13/2024", "12/13/2024"},
    };
    for (const auto &[in, out] : swaps)
        EXPECT_EQ(SwapDateParts(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
}

TEST(FileTimeTexts, DateAndTimeTextsOfAPointInTime)
{
    struct Case
    {
        QTime time;
        const char *timeText;
    };
    const Case cases[] = {{QTime(14, 5, 7), "14:05:07"},
                          {QTime(0, 5, 7), "00:05:07"},
                          {QTime(12, 30, 0), "12:30:00"}};
    for (const Case &c : cases) {
        QString date, time;
        DateTimeTexts(QDateTime(QDate(2024, 3, 5), c.time, Qt::LocalTime), date, time);
        EXPECT_EQ(date, QStringLiteral("05-Μαρ-2024"));
        EXPECT_EQ(time, QString::fromLatin1(c.timeText));
        EXPECT_EQ(DateTimeFromTexts(date, time),
                  QDateTime(QDate(2024, 3, 5), c.time, Qt::LocalTime));
    }
    // Day 28 exists in every month, so a failure here points to a month name that is not read back
    // as written.
    for (int m = 1; m <= 12; ++m) {
        QString date, time;
        DateTimeTexts(QDateTime(QDate(2023, m, 28), QTime(1, 2, 3), Qt::LocalTime), date, time);
        EXPECT_EQ(DateTimeFromTexts(date, time).date(), QDate(2023, m, 28)) << m;
    }
    // Well formed, but no such day: the result must be invalid, not rolled over into March.
    EXPECT_FALSE(
        DateTimeFromTexts(QStringLiteral("31-Φεβ-2024"), QStringLiteral("10:00:00")).isValid());
    EXPECT_FALSE(DateTimeFromTexts(QStringLiteral("garbage"), QStringLiteral("10:00")).isValid());
}

TEST(FileTimes, SystemAndFileTimesRoundTrip)
{
    SystemTime st;
    st.wYear = 2024;
    st.wMonth = 3;
    st.wDay = 5;
    st.wHour = 14;
    st.wMinute = 5;
    st.wSecond = 7;
    st.wMilliseconds = 900; // dropped by SystemTimeToDate
    const QDateTime dt = SystemTimeToDate(st);
    EXPECT_EQ(dt.time(), QTime(14, 5, 7));
    const FileTime ft = DateToFileTime(dt);
    // 100-ns units since 1601: 1970-01-01 is 116444736000000000.
    EXPECT_EQ(DateToFileTime(QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC)),
              116444736000000000ULL);
    EXPECT_EQ(FileTimeToDate(ft), dt);
    const SystemTime back = FileTimeToSystemTime(ft);
    EXPECT_EQ(back.wDayOfWeek, 2); // a Tuesday
    EXPECT_EQ(back.wMilliseconds, 0);
}

TEST(FileTimes, ReadAndSetTheLastChangeOfAFile)
{
    test::TestProgramFolder home;
    home.writeFile(QStringLiteral("a.kvt"), "a");
    home.writeFile(QStringLiteral("b.kvt"), "b");
    const QString a = home.file(QStringLiteral("a.kvt"));
    const QString b = home.file(QStringLiteral("b.kvt"));

    const QDateTime when(QDate(2024, 3, 5), QTime(14, 5, 7), Qt::LocalTime);
    ASSERT_EQ(SetFileModifiedTime(a, when, true), 0);
    QDateTime created, accessed, modified;
    ASSERT_EQ(GetFileTimes(a, created, accessed, modified, true), 0);
    EXPECT_EQ(modified.date(), when.date());
    EXPECT_EQ(modified.time(), when.time());
    ASSERT_EQ(GetFileTimes(a, created, accessed, modified, false), 0);
    // Compared as seconds since the epoch, so the check does not depend on the time zone the
    // returned value is expressed in.
    EXPECT_EQ(modified.toSecsSinceEpoch(), when.toSecsSinceEpoch());

    QString date, time;
    ASSERT_TRUE(FileDateTimeText(a, date, time));
    EXPECT_EQ(date, QStringLiteral("05-Μαρ-2024"));
    EXPECT_EQ(time, QStringLiteral("14:05:07"));
    // The texts of one file give another the same last change, to the second.
    ASSERT_TRUE(SetFileDateTimeFromText(b, date, time));
    ASSERT_EQ(GetFileTimes(b, created, accessed, modified, false), 0);
    EXPECT_EQ(modified.toSecsSinceEpoch(), when.toSecsSinceEpoch());

    const QString missing = home.file(QStringLiteral("missing"));
    // A failed read must leave the caller's values alone; this date would show an overwrite.
    QDateTime untouched(QDate(2000, 1, 1), QTime(0, 0));
    QDateTime c2 = untouched, a2 = untouched, m2 = untouched;
    EXPECT_EQ(GetFileTimes(missing, c2, a2, m2, true), -1);
    EXPECT_EQ(m2, untouched);
    EXPECT_EQ(SetFileModifiedTime(missing, when, true), -1);
    EXPECT_FALSE(FileDateTimeText(missing, date, time));
    // File b exists, so this refusal can come only from the date text.
    EXPECT_FALSE(SetFileDateTimeFromText(b, QStringLiteral("xx"), time));
    EXPECT_EQ(SetFileDateTimeFromText(missing, date, time).cause, IoCause::Absent);
}

} // namespace
} // namespace kv
