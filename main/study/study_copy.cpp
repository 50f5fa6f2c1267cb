#include "main/study/study_copy.h"

#include "common/paths.h"
#include "main/study/stored_study.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>

namespace kv {

QString CopyDestinationFolder(const QString &chosen)
{
    return SlashPath(chosen) + QStringLiteral("VELTRA-KRYALIS/KVFiles/");
}

QList<CopyItem> BuildCopyList(const QString &sourceFolder, const QStringList &studyNames)
{
    QList<CopyItem> out;
    const QString dir = SlashPath(sourceFolder);
    for (const QString &name : studyNames) {
        const QString study = dir + name;
        if (!QFileInfo(study).isFile())
            continue;
        out.append({study, name, QFileInfo(study).size()});
        if (!HasExtension(study, kStudyExtension))
            continue;
        const QString base = StudyBase(name);
        for (const QString &ext : {kSimilarityExtension, kPackagingExtension, kAirTempsExtension}) {
            const QString found = FindFileNoCase(dir + base + ext);
            if (!found.isEmpty())
                out.append({found, base + ext, QFileInfo(found).size()});
        }
    }
    return out;
}

bool CopyStudyFile(const CopyItem &item, const QString &destFolder, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!QDir().mkpath(destFolder))
        return fail(QStringLiteral("cannot make the folder %1").arg(destFolder));
    const QString target = SlashPath(destFolder) + item.targetName;
    const QString staged = target + QStringLiteral(".kvcopy~");
    std::error_code ec;
    std::filesystem::copy_file(item.source.toStdString(), staged.toStdString(),
                               std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) {
        QFile::remove(staged);
        return fail(QString::fromStdString(ec.message()));
    }
    std::filesystem::rename(staged.toStdString(), target.toStdString(), ec);
    if (ec) {
        QFile::remove(staged);
        return fail(QString::fromStdString(ec.message()));
    }
    return true;
}

} // namespace kv
