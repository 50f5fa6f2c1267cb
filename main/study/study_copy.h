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
// An interrupted save of a chosen study is finished or undone first; a
// journal that cannot be stays as it is (the study is copied as it stands),
// its note added to `kept` when given.
QList<CopyItem> BuildCopyList(const QString &sourceFolder, const QStringList &studyNames,
                              QList<JournalNote> *kept = nullptr);

// Copies one file into `destFolder` (made when missing), replacing a file of
// that name whole (ReplaceFile); on failure the file there is as it was.
IoStatus CopyStudyFile(const CopyItem &item, const QString &destFolder);

// Copies one study into `destFolder` (made when missing): `items` are the
// study file followed by its companions, as BuildCopyList gives them. They
// go as one file set with the study's journal there (StudyJournalPath), which
// also removes a companion of an earlier copy that the study has not and
// one of its own spelt in other letters (another study's stays): after a
// failure, or a kill at any moment
// followed by RecoverCopyDestination or an open of the study there, the
// study at the destination is the earlier one or this one, whole. A list
// that is no study (its first file is no study file) is copied file by file
// with CopyStudyFile. The message names the file that failed.
IoStatus CopyStudy(const QList<CopyItem> &items, const QString &destFolder);

// What a copy into `destFolder` does first: the studies that killed copies
// left half-way there are finished or undone, and the staging files and
// backups of ours that no running program holds are removed (SweepFolder of
// that folder alone; a missing folder is nothing to do). The error is that
// of a journal that cannot be recovered, which stays: tell it (SweepText).
IoStatus RecoverCopyDestination(const QString &destFolder);

} // namespace kv
