#include "main/study/study_copy.h"

#include "common/file_io.h"
#include "common/paths.h"
#include "main/study/stored_study.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
        // A save of the study that was interrupted is finished or undone
        // first, so that a whole study is copied.
        RecoverFileSet(StudyJournalPath(study));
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

IoStatus CopyStudyFile(const CopyItem &item, const QString &destFolder)
{
    if (!QDir().mkpath(destFolder))
        return IoStatus::Fail(IoError::WriteFailed,
                              QStringLiteral("cannot make the folder %1").arg(destFolder));
    const Result<QByteArray> bytes = ReadFileBytes(item.source);
    if (!bytes)
        return bytes.status;
    return ReplaceFile(SlashPath(destFolder) + item.targetName, *bytes);
}

} // namespace kv
