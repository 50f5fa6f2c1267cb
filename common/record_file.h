#pragma once

#include "common/file_io.h"

#include <QByteArray>
#include <QString>

namespace kv {

// A file of fixed-length records without header, record n (1-based) at
// offset (n - 1) * length. A file whose length is not a whole number of
// records counts whole records only; its tail is left alone.
class RecordFile
{
public:
    RecordFile(QString path, int recordLength) : m_path(std::move(path)), m_len(recordLength) {}

    const QString &path() const { return m_path; }
    int recordLength() const { return m_len; }

    bool exists() const;
    // Whole records in the file; 0 when the file is missing.
    int count() const;
    // Record n; past the end (or a missing file) gives an empty buffer,
    // which the record decoders read as zeros.
    QByteArray read(int n) const;
    // Record n, or why it cannot be had: Missing (no file), Unreadable (a
    // folder of that name, no permission), Short (past the last whole record).
    Result<QByteArray> readRecord(int n) const;
    // Writes record n, creating the file and extending it as needed
    // (a gap before n is filled with zero bytes). A link in the file's place
    // is never written through: the write is refused, as is one to a folder
    // or anything else that is no plain file, and one to a file that has
    // another name (a hard link), which would change under that name too.
    // WriteFailed with a message that names the file.
    IoStatus writeRecord(int n, const QByteArray &record) const;
    // The same as a yes or no.
    bool write(int n, const QByteArray &record) const { return writeRecord(n, record).ok(); }
    // Appends after the last whole record.
    bool append(const QByteArray &record) const { return write(count() + 1, record); }
    bool remove() const;

private:
    QString m_path;
    int m_len;
};

// Why a write to `path` is refused when a link stands in its place.
QString LinkNotWrittenText(const QString &path);

// What stands at `path` that writeRecord refuses to write in place: a link
// (Link), a folder or anything else that is no plain file (NotPlainFile), a
// file with another name (SecondName); None for a plain file of one name or
// none at all. For a caller that has no status of the write to ask.
IoCause WriteObstacle(const QString &path);

// ReplaceFile (common/file_io.h) as a yes or no.
bool ReplaceFileContents(const QString &path, const QByteArray &contents);
// ReplaceKeptFile, for a file the programs keep, as a yes or no.
bool ReplaceKeptFileContents(const QString &path, const QByteArray &contents);

} // namespace kv
