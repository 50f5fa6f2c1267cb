#include "common/record_file.h"

#include "common/file_io.h"

#include <QFile>
#include <QFileInfo>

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
    CountFileWork(1, 0, 0);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const qint64 pos = static_cast<qint64>(n - 1) * m_len;
    if (pos + m_len > f.size())
        return {};
    f.seek(pos);
    QByteArray rec = f.read(m_len);
    CountFileWork(0, rec.size(), 0);
    return rec;
}

Result<QByteArray> RecordFile::readRecord(int n) const
{
    using R = Result<QByteArray>;
    if (n < 1)
        return R::Fail(IoError::Short, QStringLiteral("%1 has no record %2").arg(m_path).arg(n));
    const QFileInfo fi(m_path);
    if (!fi.exists())
        return R::Fail(IoError::Missing, QStringLiteral("%1 does not exist").arg(m_path));
    if (fi.isDir())
        return R::Fail(IoError::Unreadable,
                       QStringLiteral("%1 is a folder, not a file").arg(m_path));
    QFile f(m_path);
    CountFileWork(1, 0, 0);
    if (!f.open(QIODevice::ReadOnly))
        return R::Fail(IoError::Unreadable,
                       QStringLiteral("%1 cannot be read: %2").arg(m_path, f.errorString()));
    const qint64 pos = static_cast<qint64>(n - 1) * m_len;
    if (pos + m_len > f.size())
        return R::Fail(IoError::Short, QStringLiteral("%1 has no record %2").arg(m_path).arg(n));
    f.seek(pos);
    QByteArray rec = f.read(m_len);
    CountFileWork(0, rec.size(), 0);
    if (rec.size() != m_len)
        return R::Fail(IoError::Unreadable,
                       QStringLiteral("%1 cannot be read: %2").arg(m_path, f.errorString()));
    return R::Of(std::move(rec));
}

bool RecordFile::write(int n, const QByteArray &record) const
{
    if (n < 1)
        return false;
    QFile f(m_path);
    CountFileWork(1, 0, 0);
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
    CountFileWork(0, 0, m_len);
    return f.write(r) == m_len && f.flush();
}

bool RecordFile::remove() const
{
    return !exists() || QFile::remove(m_path);
}

bool ReplaceFileContents(const QString &path, const QByteArray &contents)
{
    return ReplaceFile(path, contents).ok();
}

} // namespace kv
