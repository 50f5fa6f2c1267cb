#include "common/program_folder.h"
#include "common/program_folder_internal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <utility>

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

// The install's data folder the found folder is still to be seeded from.
QString &seedSource()
{
    static QString share;
    return share;
}

bool isWritableFolder(const QString &path)
{
    QFileInfo fi(path);
    return fi.isDir() && fi.isWritable();
}

} // namespace

namespace fileio {

QString FoundProgramFolder()
{
    QString &folder = cachedFolder();
    if (!folder.isEmpty())
        return folder;

    const QString env = qEnvironmentVariable("KELVARA_HOME");
    if (!env.isEmpty()) {
        QDir().mkpath(env);
        folder = QDir(env).absolutePath();
        refusalText().clear();
        seedSource().clear();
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
        seedSource() = installed;
    }
    folder = choice.folder;
    refusalText() = choice.refusal;
    return folder;
}

QString FoundProgramFolderRefusal()
{
    FoundProgramFolder();
    return refusalText();
}

QString TakeSeedSource()
{
    return std::exchange(seedSource(), QString());
}

} // namespace fileio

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

void ResetProgramFolder()
{
    cachedFolder().clear();
    refusalText().clear();
    seedSource().clear();
}

bool IsProgramFolder(const QString &folder)
{
    struct stat given, program;
    if (::stat(QFile::encodeName(folder).constData(), &given) != 0 || !S_ISDIR(given.st_mode))
        return false;
    // Named as it is found, it is itself.
    const QString found = fileio::FoundProgramFolder();
    return folder == found || (::stat(QFile::encodeName(found).constData(), &program) == 0 &&
                               given.st_dev == program.st_dev && given.st_ino == program.st_ino);
}

} // namespace kv
