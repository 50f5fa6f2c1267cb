#include "common/program_folder.h"

#include "common/file_io.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>

namespace kv {

namespace {

QString &cachedFolder()
{
    static QString folder;
    return folder;
}

QString &refusalText()
{
    static QString text;
    return text;
}

bool isWritableFolder(const QString &path)
{
    QFileInfo fi(path);
    return fi.isDir() && fi.isWritable();
}

// No file the programs ship (the manual the largest) comes near this size.
constexpr qint64 kShippedFileMaximum = 256 * 1024 * 1024;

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
        // A copy that fails leaves no file of that name, and the next start
        // seeds it again; whoever reads it meanwhile tells it missing.
        if (const Result<QByteArray> bytes =
                ReadFileBytesAtMost(f.absoluteFilePath(), kShippedFileMaximum))
            static_cast<void>(ReplaceKeptFile(dest, *bytes));
    }
}

} // namespace

QString UnwritableProgramFolderText(const QString &folder)
{
    const QString program =
        QCoreApplication::instance() ? QCoreApplication::applicationName() : QString();
    return QStringLiteral("!!  The Program Folder cannot be WRITTEN  !!\r< ") +
           QDir::toNativeSeparators(folder) + QStringLiteral(" >\r... < ") + program +
           QStringLiteral(" > keeps its Files there, and cannot run ...\r") +
           QStringLiteral("... Run it from a Folder you can write, or install it ...");
}

ProgramFolderChoice ChooseProgramFolder(const QString &exeDir, bool exeDirWritable,
                                        const QString &installed, const QString &userFolder)
{
    // Installed, the executables' folder holds no data: the install's data
    // folder beside it tells so, whether or not the user can write there (a
    // prefix of the user's own, ~/.local, or any prefix for root). The
    // user's own folder is filled from it; the executables' folder would
    // give a program with no catalogues, defaults or templates.
    if (QFileInfo(installed).isDir())
        return {userFolder, {}, true};
    if (exeDirWritable)
        return {exeDir, {}, false};
    return {exeDir, UnwritableProgramFolderText(exeDir), false};
}

QString ProgramFolder()
{
    QString &folder = cachedFolder();
    if (!folder.isEmpty())
        return folder;

    const QString env = qEnvironmentVariable("KELVARA_HOME");
    if (!env.isEmpty()) {
        QDir().mkpath(env);
        folder = QDir(env).absolutePath();
        refusalText().clear();
        return folder;
    }
    const QString exeDir =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    const QString installed =
        QDir::cleanPath(QDir(exeDir).absoluteFilePath(QStringLiteral("../share/kelvara")));
    const ProgramFolderChoice choice =
        ChooseProgramFolder(exeDir, isWritableFolder(exeDir), installed,
                            QDir::homePath() + QStringLiteral("/.local/share/Kelvara"));
    if (choice.seed) {
        QDir().mkpath(choice.folder);
        seedFrom(installed, choice.folder);
    }
    folder = choice.folder;
    refusalText() = choice.refusal;
    return folder;
}

QString ProgramFolderRefusal()
{
    ProgramFolder();
    return refusalText();
}

void ResetProgramFolder()
{
    cachedFolder().clear();
    refusalText().clear();
}

QString ProgramFile(const QString &name)
{
    return ProgramFolder() + QLatin1Char('/') + name;
}

bool IsProgramFolder(const QString &folder)
{
    struct stat given, program;
    return ::stat(QFile::encodeName(folder).constData(), &given) == 0 &&
           ::stat(QFile::encodeName(ProgramFolder()).constData(), &program) == 0 &&
           S_ISDIR(given.st_mode) && given.st_dev == program.st_dev &&
           given.st_ino == program.st_ino;
}

} // namespace kv
