#pragma once

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace kv::test {

// Runs `check` in a child test process started anew with the screen ratio
// QT_SCALE_FACTOR = `ratio` (a ratio is read once, as the program starts),
// and expects it to find nothing wrong: `check` returns "" or what it found,
// which the failure shows.
template <typename Check> void ExpectFaultlessAtRatio(const char *ratio, Check check)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SCOPED_TRACE(ratio);
    const QByteArray old = qgetenv("QT_SCALE_FACTOR");
    qputenv("QT_SCALE_FACTOR", ratio);
    EXPECT_EXIT(
        {
            const QString fault = check();
            std::fprintf(stderr, "%s\n", qPrintable(fault));
            std::fflush(stderr);
            std::_Exit(fault.isEmpty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    if (old.isEmpty())
        qunsetenv("QT_SCALE_FACTOR");
    else
        qputenv("QT_SCALE_FACTOR", old);
}

} // namespace kv::test
