#include "common/program_folder.h"

#include "common/file_io.h"
#include "common/program_folder_internal.h"

#include <QDir>
#include <QFileInfo>

namespace kv {

namespace {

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
                ReadFileBytesAtMost(f.absoluteFilePath(), ReadKind::ShippedFile))
            static_cast<void>(ReplaceKeptFile(dest, *bytes));
    }
}

} // namespace

QString ProgramFolder()
{
    const QString folder = fileio::FoundProgramFolder();
    if (const QString share = fileio::TakeSeedSource(); !share.isEmpty())
        seedFrom(share, folder);
    return folder;
}

QString ProgramFolderRefusal()
{
    ProgramFolder();
    return fileio::FoundProgramFolderRefusal();
}

QString ProgramFile(const QString &name)
{
    return ProgramFolder() + QLatin1Char('/') + name;
}

} // namespace kv
