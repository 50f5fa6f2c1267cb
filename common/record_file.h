#pragma once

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
    // Writes record n, creating the file and extending it as needed
    // (a gap before n is filled with zero bytes). False on an I/O failure.
    bool write(int n, const QByteArray &record) const;
    // Appends after the last whole record.
    bool append(const QByteArray &record) const { return write(count() + 1, record); }
    bool remove() const;

private:
    QString m_path;
    int m_len;
};

// Writes `contents` to a companion file beside `path` and renames it over the
// old file, so a crash never leaves the file missing. False on failure (the
// old file is then unchanged).
bool ReplaceFileContents(const QString &path, const QByteArray &contents);

// Reads a whole file; empty when missing.
QByteArray ReadWholeFile(const QString &path);

} // namespace kv
