#include "common/widgets/wheel_guard.h"
#include "platform/sound.h"
#include "tests/support/unanswered_modals.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // Tests never need a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KelvaraTests"));
    // As in the programs: the wheel turns only the control with the focus.
    kv::InstallWheelGuard();
    // A box or form no handler answers fails its test instead of hanging the run.
    kv::test::InstallUnansweredModalGuard();
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    kv::CloseAlertSound();
    return rc;
}
