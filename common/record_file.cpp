#include "common/record_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace kv {

bool RecordFile::exists() const
{
    return QFileInfo::exists(m_path);
}

int RecordFile::count() const
{
    QFileInfo fi(m_path);
    if (!fi.exists() || m_len <= 0)
        return 0;
    return static_cast<int>(fi.size() / m_len);
}

QByteArray RecordFile::read(int n) const
{
    if (n < 1)
        return {};
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const qint64 pos = static_cast<qint64>(n - 1) * m_len;
    if (pos + m_len > f.size())
        return {};
    f.seek(pos);
    return f.read(m_len);
}

bool RecordFile::write(int n, const QByteArray &record) const
{
    if (n < 1)
        return false;
    QFile f(m_path);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    const qint64 pos = static_cast<qint64>(n - 1) * m_len;
    if (f.size() < pos) {
        f.seek(f.size());
        if (f.write(QByteArray(static_cast<int>(pos - f.size()), '\0')) < 0)
            return false;
    }
    QByteArray r = record.left(m_len);
    if (r.size() < m_len)
        r.append(QByteArray(m_len - r.size(), '\0'));
    if (!f.seek(pos))
        return false;
    return f.write(r) == m_len && f.flush();
}

bool RecordFile::remove() const
{
    return !exists() || QFile::remove(m_path);
}

bool ReplaceFileContents(const QString &path, const QByteArray &contents)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (f.write(contents) != contents.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

QByteArray ReadWholeFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace kv
