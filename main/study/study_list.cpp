/*
 * Keeps an index of the stored studies of one folder as fixed-length records in a file of the
 * program folder. Making it lists and sorts the folder's study files, takes each title from the
 * study itself, encodes one record a study and replaces the whole index at once. Reading it cuts
 * the file back into records and decodes them, without looking at the studies again. The encoder
 * and the decoder share one byte layout, so a change of an offset or width has to be made in both.
 */
#include "main/study/study_list.h"

#include "common/code_page.h"
#include "common/file_io.h"
#include "common/file_times.h"
#include "common/paths.h"
#include "common/program_folder.h"
#include "common/record_bytes.h"
#include "common/record_file.h"
#include "main/records/chamber_record.h"
#include "main/study/stored_study.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <limits>

namespace kv {

namespace {
constexpr int kTitleWidth = 120;
constexpr int kFolderWidth = 264;
constexpr int kFileNameWidth = 100;
constexpr int kDateWidth = 12;
constexpr int kTimeWidth = 10;

// A folder or file name that the code page cannot hold is kept in UTF-8
// after this byte; the code page text of the older index never begins with
// it, so older indexes read as they always did.
constexpr char kUtf8Mark = '\x01';

void PutName(RecordWriter &w, int offset, int width, const QString &text)
{
    if (CharactersOutsideCodePage(text).isEmpty()) {
        w.putText(offset, width, text);
        return;
    }
    // The mark takes the first byte of the field, so a folder field of 264 bytes has 263 left for
    // the UTF-8 text. Padding to the full width keeps the copy below from reading past the end of
    // a shorter name.
    QByteArray b = kUtf8Mark + text.toUtf8();
    if (b.size() < width)
        b.append(QByteArray(width - b.size(), ' '));
    std::memcpy(w.data() + offset, b.constData(), static_cast<size_t>(width));
}

QString NameAt(const QByteArray &bytes, const RecordReader &r, int offset, int width)
{
    // The mark is looked for in the raw bytes, before any code page decoding; a record that ends
    // before the field goes to the reader too.
    if (bytes.size() <= offset || bytes.at(offset) != kUtf8Mark)
        return r.text(offset, width);
    QByteArray b = bytes.mid(offset + 1, width - 1);
    while (!b.isEmpty() && (b.endsWith(' ') || b.endsWith('\0')))
        b.chop(1);
    return QString::fromUtf8(b);
}
} // namespace

QByteArray EncodeStudyListRecord(const StudyListRecord &rec)
{
    // Fields up to the time adjoin: the title fills bytes 2 to 121, so the folder starts at 122,
    // and 122 + 264 = 386 starts the file name.
    RecordWriter w(kStudyListRecordLength);
    w.putI16(0, rec.Number);
    w.putText(2, kTitleWidth, rec.Title);
    PutName(w, 122, kFolderWidth, rec.Folder);
    PutName(w, 386, kFileNameWidth, rec.FileName);
    w.putText(486, kDateWidth, rec.FileDate);
    w.putText(498, kTimeWidth, rec.FileTime);
    w.putI16(520, rec.HasResults);
    return w.bytes();
}

StudyListRecord DecodeStudyListRecord(const QByteArray &bytes)
{
    const RecordReader r(bytes, kStudyListRecordLength);
    StudyListRecord rec;
    rec.Number = r.i16(0);
    rec.Title = r.text(2, kTitleWidth);
    rec.Folder = NameAt(bytes, r, 122, kFolderWidth);
    rec.FileName = NameAt(bytes, r, 386, kFileNameWidth);
    rec.FileDate = r.text(486, kDateWidth);
    rec.FileTime = r.text(498, kTimeWidth);
    rec.HasResults = r.i16(520);
    return rec;
}

QString StudiesIndexPath()
{
    return SlashPath(ProgramFolder()) + QStringLiteral("Studies.std");
}

QStringList StudyFilesOf(const QString &folder)
{
    QDir dir(folder);
    QStringList out;
    const QStringList names = dir.entryList(QDir::Files);
    // The length test drops a file named just ".KVT", which has no base name.
    for (const QString &n : names)
        if (HasExtension(n, kStudyExtension) && n.size() > kStudyExtension.size())
            out << n;
    QCollator c;
    c.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(out.begin(), out.end(),
              [&](const QString &a, const QString &b) { return c.compare(a, b) < 0; });
    return out;
}

QString ReadStudyTitle(const QString &studyPath)
{
    if (!QFileInfo(studyPath).isFile())
        return {};
    const RecordFile f(studyPath, kChamberRecordLength);
    const QByteArray rec = f.read(1);
    // An empty or unreadable first record gives an empty title, and the study is still listed.
    if (rec.isEmpty())
        return {};
    return DecodeChamberRecord(rec).Thema.trimmed();
}

IoStatus MakeCurrentStudiesFile(const QString &folder)
{
    const QString dir = SlashPath(folder);
    QByteArray all;
    const QStringList names = StudyFilesOf(dir);
    for (int i = 0; i < names.size(); ++i) {
        StudyListRecord rec;
        // Numbers follow the sorted order from 1, so they can change whenever the index is made
        // again.
        rec.Number = static_cast<int16_t>(i + 1);
        rec.Title = ReadStudyTitle(dir + names[i]);
        rec.Folder = dir;
        rec.FileName = names[i];
        FileDateTimeText(dir + names[i], rec.FileDate, rec.FileTime);
        all += EncodeStudyListRecord(rec);
    }
    return ReplaceKeptFile(StudiesIndexPath(), all);
}

Result<QList<StudyListRecord>> ReadStudiesFile()
{
    // Read only up to a record for every study number there can be.
    static_assert(ReadBound(ReadKind::StudiesIndex) ==
                  qint64(std::numeric_limits<int16_t>::max()) * kStudyListRecordLength);
    const Result<QByteArray> bytes =
        ReadFileBytesAtMost(StudiesIndexPath(), ReadKind::StudiesIndex);
    if (!bytes)
        return Result<QList<StudyListRecord>>::Fail(bytes.status);
    QList<StudyListRecord> out;
    // Only whole records are taken: a file of two and a half records gives two, an empty one an
    // empty list.
    for (qsizetype at = 0; at + kStudyListRecordLength <= bytes->size();
         at += kStudyListRecordLength)
        out << DecodeStudyListRecord(bytes->mid(at, kStudyListRecordLength));
    return Result<QList<StudyListRecord>>::Of(std::move(out));
}

} // namespace kv
