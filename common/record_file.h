#pragma once

#include "common/file_io.h"

#include <QByteArray>
#include <QString>

namespace kv {

// A file of fixed-length records without header, record n (1-based) at
// offset (n - 1) * length. A file whose length is not a whole number of
// records counts whole records only; its tail is left alone. It is read
// through the one read step of common/file_io.h: only when a plain file (a
// pipe or a device of that name is refused, never waited on) of at most
// `maximumRecords` records, its bound; a larger one is damaged.
//
// A file whose records have a mark for "nothing stored here yet" names the
// record that stands where none was written (`GapRecord`, of the record's
// number): every write past the end fills the records before it with that
// one, whoever writes, and a record that cannot be read is that one. Without
// it the gap is zero bytes and such a record an empty buffer.
class RecordFile
{
public:
    using GapRecord = QByteArray (*)(int n);

    RecordFile(QString path, int recordLength, int maximumRecords = kMaxRecords,
               GapRecord gap = nullptr)
        : m_path(std::move(path)), m_len(recordLength), m_max(maximumRecords), m_gap(gap)
    {
    }

    const QString &path() const { return m_path; }
    int recordLength() const { return m_len; }
    int maximumRecords() const { return m_max; }
    // The most bytes the file may hold.
    qint64 maximumSize() const { return RecordFileMaximum(m_max, m_len); }

    [[nodiscard]] bool exists() const;
    // Whole records in the file; 0 when the file is missing. A file past its
    // bound counts as its most records (none past them can be read).
    [[nodiscard]] int count() const;
    // Record n; past the end (or a missing file, or one that cannot be read)
    // gives the gap record, else an empty buffer, which the record decoders
    // read as zeros. For a caller that must tell a failed read from a
    // record of zeros, readRecord.
    [[nodiscard]] QByteArray read(int n) const;
    // Record n, or why it cannot be had: Missing (no file), Unreadable (a
    // folder, a pipe or a device of that name, no permission), Damaged (past
    // its bound), Short (past the last whole record).
    Result<QByteArray> readRecord(int n) const;
    // Every whole record, read at once, as the records' bytes; the errors of
    // ReadFileBytesAtMost.
    Result<QByteArray> readAllBytes() const;
    // Writes record n, creating the file and extending it as needed (the
    // whole records of a gap before n are gap records, else zero bytes). A
    // link in the file's place is never written through: the write is
    // refused, as is one to a folder or anything else that is no plain file,
    // and one to a file that has another name (a hard link), which would
    // change under that name too.
    // WriteFailed with a message that names the file, its cause and `reason`.
    IoStatus writeRecord(int n, const QByteArray &record) const;
    // The same (a shorter name).
    IoStatus write(int n, const QByteArray &record) const { return writeRecord(n, record); }
    // Appends after the last whole record.
    IoStatus append(const QByteArray &record) const { return write(count() + 1, record); }
    // Removes the file; ok when there is none. A folder of that name is
    // refused (NotPlainFile), a link removed itself (never what it leads
    // to); WriteFailed naming the file when the system refuses.
    IoStatus remove() const;

private:
    QString m_path;
    int m_len;
    int m_max;
    GapRecord m_gap = nullptr;
};

// Why a write to `path` is refused when a link stands in its place.
QString LinkNotWrittenText(const QString &path);
// The same without the file's name.
QString LinkNotWrittenReason();

// What stands at `path` that writeRecord refuses to write in place: a link
// (Link), a folder or anything else that is no plain file (NotPlainFile), a
// file with another name (SecondName); None for a plain file of one name or
// none at all. For a check before anything is written; a write's own status
// carries its cause.
IoCause WriteObstacle(const QString &path);

// ReplaceFile (common/file_io.h), without a companion name.
IoStatus ReplaceFileContents(const QString &path, const QByteArray &contents);
// ReplaceKeptFile, for a file the programs keep, without a companion name.
IoStatus ReplaceKeptFileContents(const QString &path, const QByteArray &contents);

} // namespace kv
