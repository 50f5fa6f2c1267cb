#include "common/widgets/wheel_guard.h"
#include "platform/sound.h"
#include "tests/support/fifo_writer.h"
#include "tests/support/unanswered_modals.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

namespace {

// Every temporary file and folder of a test program, and of the programs it
// starts, is made in one folder of the program's own in the system's
// temporary folder (TMPDIR), removed as the program ends: a death test's
// child that ends with _Exit, or a child killed at a step, leaves there what
// it made (until then every run left four "KelvaraTests-*" folders in /tmp,
// those of the sound's death tests: a copy of echo.wav, a socket). A death
// test's child, started anew, keeps to the folder of the program that
// started it.
constexpr char kTempRootVariable[] = "KV_TEST_TEMP_ROOT";

// The folder made, or "" when this process keeps to its starter's.
QString MakeTempRoot()
{
    if (qEnvironmentVariableIsSet(kTempRootVariable)) {
        qputenv("TMPDIR", qgetenv(kTempRootVariable));
        return {};
    }
    QByteArray root = QFile::encodeName(QDir::tempPath()) + "/KelvaraTests-run-XXXXXX";
    if (!::mkdtemp(root.data()))
        return {}; // the system's temporary folder, as before
    // As open as the system's own: a test's child that runs as another user
    // makes its files there too.
    ::chmod(root.constData(), 01777);
    qputenv(kTempRootVariable, root);
    qputenv("TMPDIR", root);
    // The user's settings are the user's: what Qt keeps of the tests' file
    // dialogs (QtProject.conf, the history of the tests' folders) and any
    // other setting a test's code or child writes goes to the run's folder.
    const QByteArray config = root + "/config";
    ::mkdir(config.constData(), 0700);
    qputenv("XDG_CONFIG_HOME", config);
    return QFile::decodeName(root);
}

// The writers of a test's FIFOs go as the test ends.
class FifoWritersStop : public ::testing::EmptyTestEventListener
{
    void OnTestEnd(const ::testing::TestInfo &) override { kv::test::StopFifoWriters(); }
};

void RemoveTempRoot(const QString &root)
{
    if (root.isEmpty())
        return;
    // A folder a test left without the owner's rights is opened first.
    QDirIterator folders(root, QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (folders.hasNext()) {
        const QString folder = folders.next();
        if (!folders.fileInfo().isSymLink())
            ::chmod(QFile::encodeName(folder).constData(), 0700);
    }
    QDir(root).removeRecursively();
}

} // namespace

int main(int argc, char **argv)
{
    // Tests never need a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
    const QString tempRoot = MakeTempRoot();
    int rc = 0;
    {
        QApplication app(argc, argv);
        QApplication::setApplicationName(QStringLiteral("KelvaraTests"));
        // As in the programs: the wheel turns only the control with the focus.
        kv::InstallWheelGuard();
        // A box or form no handler answers fails its test instead of hanging the run.
        kv::test::InstallUnansweredModalGuard();
        ::testing::InitGoogleTest(&argc, argv);
        ::testing::UnitTest::GetInstance()->listeners().Append(new FifoWritersStop);
        rc = RUN_ALL_TESTS();
        kv::CloseAlertSound();
    }
    RemoveTempRoot(tempRoot);
    return rc;
}
