#pragma once

#include "common/file_io.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace kv {

// The study browser's index "Studies.std" (program folder): one record per
// study file of the studies folder, 526 bytes. The texts are in the code
// page; a folder or file name it cannot hold is kept in UTF-8 instead, after
// a byte 1, so that the browser opens the study it listed whatever letters
// its path holds.
inline constexpr int kStudyListRecordLength = 526;

struct StudyListRecord
{
    int16_t Number = 0;
    QString Title;    // 120: Thema of the study's first chamber
    QString Folder;   // 264: ends in "/"
    QString FileName; // 100
    QString FileDate; // 12
    QString FileTime; // 10
    int16_t HasResults = 0;

    bool operator==(const StudyListRecord &) const = default;
};

QByteArray EncodeStudyListRecord(const StudyListRecord &rec);
StudyListRecord DecodeStudyListRecord(const QByteArray &bytes);

QString StudiesIndexPath();

// The study files of a folder (extension matched without regard to case),
// in name order.
QStringList StudyFilesOf(const QString &folder);

// The title of a study: Thema of its first chamber, trimmed; "" when the file
// cannot be read. Never creates the file.
QString ReadStudyTitle(const QString &studyPath);

// Rebuilds "Studies.std" from the study files of `folder`. A study that
// cannot be read is listed with an empty title. Why the index cannot be
// written (it is then as it was).
IoStatus MakeCurrentStudiesFile(const QString &folder);
// The records of "Studies.std" (whole records only), or why it cannot be had
// (Missing, Unreadable).
Result<QList<StudyListRecord>> ReadStudiesFile();

} // namespace kv
