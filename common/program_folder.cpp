#include "common/program_folder.h"

#include "common/file_io.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace kv {

namespace {

QString &cachedFolder()
{
    static QString folder;
    return folder;
}

bool isWritableFolder(const QString &path)
{
    QFileInfo fi(path);
    return fi.isDir() && fi.isWritable();
}

// Copies the shipped files that are not yet in the user's folder, each whole
// or not at all: a copy cut short would never be seeded again.
void seedFrom(const QString &share, const QString &target)
{
    QDir src(share);
    if (!src.exists())
        return;
    const auto files = src.entryInfoList(QDir::Files);
    for (const QFileInfo &f : files) {
        const QString dest = target + QLatin1Char('/') + f.fileName();
        if (QFileInfo::exists(dest))
            continue;
        if (const Result<QByteArray> bytes = ReadFileBytes(f.absoluteFilePath()))
            ReplaceFile(dest, *bytes);
    }
}

} // namespace

QString ProgramFolder()
{
    QString &folder = cachedFolder();
    if (!folder.isEmpty())
        return folder;

    const QString env = qEnvironmentVariable("KELVARA_HOME");
    if (!env.isEmpty()) {
        QDir().mkpath(env);
        folder = QDir(env).absolutePath();
        return folder;
    }
    const QString exeDir =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    if (isWritableFolder(exeDir)) {
        folder = exeDir;
        return folder;
    }
    const QString home = QDir::homePath() + QStringLiteral("/.local/share/Kelvara");
    QDir().mkpath(home);
    seedFrom(QDir(exeDir).absoluteFilePath(QStringLiteral("../share/kelvara")), home);
    folder = home;
    return folder;
}

void ResetProgramFolder()
{
    cachedFolder().clear();
}

QString ProgramFile(const QString &name)
{
    return ProgramFolder() + QLatin1Char('/') + name;
}

} // namespace kv
