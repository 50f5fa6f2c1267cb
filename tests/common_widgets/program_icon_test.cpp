#include "data/icons/program_icon.h"

#include <QImage>

#include <gtest/gtest.h>

namespace kv {
namespace {

// Each program's windows show the icon the install puts in the icon theme's
// folders: the same pictures, at every size the build drew.
TEST(ProgramIcon, EachProgramsWindowsShowTheIconOfTheIconTheme)
{
    const int sizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
    for (const char *name : {"kelvara", "vintora", "plinthor", "defaults_nimbo"}) {
        SCOPED_TRACE(name);
        const QIcon icon = ProgramIcon(QLatin1String(name));
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.availableSizes().size(), std::size(sizes));
        for (const int size : sizes) {
            const QString theme = QStringLiteral(KV_ICONS_DIR "/%1x%1/apps/").arg(size) +
                                  QLatin1String(name) + QStringLiteral(".png");
            const QImage drawn(theme);
            ASSERT_FALSE(drawn.isNull()) << theme.toStdString();
            EXPECT_EQ(icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32),
                      drawn.convertToFormat(QImage::Format_ARGB32))
                << size;
        }
    }
    EXPECT_TRUE(ProgramIcon(QStringLiteral("no such program")).isNull());
}

} // namespace
} // namespace kv
