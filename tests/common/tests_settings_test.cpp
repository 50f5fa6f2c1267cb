#include "tests/support/test_folder.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

namespace kv {
namespace {

// The settings file of the user's own, as it is without the tests' folder.
QString UsersQtProjectSettings()
{
    const passwd *user = ::getpwuid(::getuid());
    const QString home = user ? QFile::decodeName(user->pw_dir) : QDir::homePath();
    return home + QStringLiteral("/.config/QtProject.conf");
}

QByteArray BytesOrNothing(const QString &path)
{
    return test::ReadTestFile(path).value.value_or(QByteArray("(no file)"));
}

// A file dialog a test opens keeps its history of folders (QtProject.conf)
// in the run's own folder: a test run leaves the user's settings as they were.
TEST(TestsSettings, AFileDialogsHistoryIsKeptInTheRunsFolderNotTheUsers)
{
    const QString root = qEnvironmentVariable("KV_TEST_TEMP_ROOT");
    ASSERT_FALSE(root.isEmpty());
    const QString users = UsersQtProjectSettings();
    const QByteArray before = BytesOrNothing(users);

    QTemporaryDir visited;
    ASSERT_TRUE(visited.isValid());
    {
        QFileDialog dialog(nullptr, QStringLiteral("Save As"), visited.path());
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.selectFile(visited.filePath(QStringLiteral("plant.xlsx")));
        dialog.show();
        static_cast<QDialog &>(dialog).accept(); // as Save does
    }                                            // the dialog keeps its history as it goes

    const QString kept = QSettings(QSettings::UserScope, QStringLiteral("QtProject")).fileName();
    EXPECT_TRUE(kept.startsWith(root + QLatin1Char('/'))) << kept.toStdString();
    EXPECT_TRUE(BytesOrNothing(kept).contains(QFile::encodeName(visited.path())))
        << kept.toStdString();
    EXPECT_EQ(BytesOrNothing(users), before) << users.toStdString();
}

} // namespace
} // namespace kv
