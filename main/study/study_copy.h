#pragma once

#include "common/file_io.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kv {

// One file of a copy of stored studies.
struct CopyItem
{
    QString source;     // full path
    QString targetName; // the name the open looks for
    qint64 size = 0;
};

// The destination folder of the copy dialog below a chosen folder.
QString CopyDestinationFolder(const QString &chosen);

// The files of the chosen studies of `sourceFolder`, in order: each study
// file followed by its similarity, packaging and air-temperature companions
// when they exist (found without regard to case, named as the open expects).
// An interrupted save of a chosen study is finished or undone first.
QList<CopyItem> BuildCopyList(const QString &sourceFolder, const QStringList &studyNames);

// Copies one file into `destFolder` (made when missing), replacing a file of
// that name whole (ReplaceFile); on failure the file there is as it was.
IoStatus CopyStudyFile(const CopyItem &item, const QString &destFolder);

} // namespace kv
