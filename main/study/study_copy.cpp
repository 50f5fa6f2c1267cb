#include "main/study/study_copy.h"

#include "common/file_io.h"
#include "common/file_set.h"
#include "common/folder_sweep.h"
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

QList<CopyItem> BuildCopyList(const QString &sourceFolder, const QStringList &studyNames,
                              QList<JournalNote> *kept)
{
    QList<CopyItem> out;
    const QString dir = SlashPath(sourceFolder);
    for (const QString &name : studyNames) {
        const QString study = dir + name;
        if (!QFileInfo(study).isFile())
            continue;
        // A save of the study that was interrupted is finished or undone
        // first, so that a whole study is copied.
        if (const IoStatus s = RecoverFileSet(StudyJournalPath(study)); !s && kept)
            MergeNotes(*kept, s.notes);
        out.append({study, name, QFileInfo(study).size()});
        if (!HasExtension(study, kStudyExtension))
            continue;
        const QString base = StudyBase(name);
        for (const QString &ext : {kSimilarityExtension, kPackagingExtension, kAirTempsExtension}) {
            const QString found = FindCompanion(dir + base + ext);
            if (!found.isEmpty())
                out.append({found, base + ext, QFileInfo(found).size()});
        }
    }
    return out;
}

namespace {

// The bytes of a study's file to copy, within the bound of its kind.
Result<QByteArray> ReadStudyFile(const CopyItem &item)
{
    const QString ext = QLatin1Char('.') + QFileInfo(item.targetName).suffix();
    return ReadFileBytesAtMost(item.source, StudyFileKind(ext));
}

} // namespace

IoStatus CopyStudyFile(const CopyItem &item, const QString &destFolder)
{
    if (!QDir().mkpath(destFolder))
        return IoStatus::Fail(IoError::WriteFailed,
                              QStringLiteral("cannot make the folder %1").arg(destFolder),
                              IoCause::InputOutput, destFolder);
    const Result<QByteArray> bytes = ReadStudyFile(item);
    if (!bytes)
        return bytes.status;
    return ReplaceFile(SlashPath(destFolder) + item.targetName, *bytes);
}

IoStatus CopyStudy(const QList<CopyItem> &items, const QString &destFolder)
{
    if (items.isEmpty())
        return {};
    if (!HasExtension(items.first().targetName, kStudyExtension)) {
        for (const CopyItem &item : items)
            if (IoStatus s = CopyStudyFile(item, destFolder); !s)
                return s;
        return {};
    }
    if (!QDir().mkpath(destFolder))
        return IoStatus::Fail(IoError::WriteFailed,
                              QStringLiteral("cannot make the folder %1").arg(destFolder),
                              IoCause::InputOutput, destFolder);
    const QString dir = SlashPath(destFolder);
    const QString study = dir + items.first().targetName;
    FileSet set(StudyJournalPath(study));
    QStringList written;
    for (const CopyItem &item : items) {
        const Result<QByteArray> bytes = ReadStudyFile(item);
        if (!bytes)
            return bytes.status;
        set.replace(dir + item.targetName, *bytes);
        written << item.targetName;
    }
    // What the destination holds of the study besides: a companion the study
    // has not (it would go with the wrong chambers), or one spelt in other
    // letters (the open might take it). One of another study there ("WALK"
    // beside "walk") is that study's, and stays.
    const QString base = QFileInfo(StudyBase(study)).fileName();
    const QStringList names =
        QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        if (written.contains(name))
            continue;
        for (const QString &ext :
             {kStudyExtension, kSimilarityExtension, kPackagingExtension, kAirTempsExtension})
            if (name.compare(base + ext, Qt::CaseInsensitive) == 0 &&
                IsOwnSpelling(destFolder, base, name))
                set.remove(dir + name);
    }
    return set.commit();
}

IoStatus RecoverCopyDestination(const QString &destFolder)
{
    return SweepFolder(destFolder);
}

} // namespace kv
