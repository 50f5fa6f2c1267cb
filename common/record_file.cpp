/*
 * Maps record numbers to byte offsets in a file of equal-length records, and reads, writes or
 * deletes through that mapping. Each call works from the path afresh and keeps no descriptor or
 * size, so two calls in a row may see different files. Reads go through the shared bounded reader,
 * while a write opens the file itself, so that its checks and its bytes concern the same
 * descriptor. Failures come back as a status, except in the plain read and the count, which fold
 * them into a default value.
 */
#include "common/record_file.h"

#include "common/file_io.h"
#include "common/file_io_internal.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    // The minimum is taken in 64 bits before narrowing to int. With records of 100 bytes, a file
    // of 250 bytes counts 2.
    return static_cast<int>(std::min<qint64>(fi.size() / m_len, m_max));
}

QByteArray RecordFile::read(int n) const
{
    const Result<QByteArray> rec = readRecord(n);
    if (rec)
        return *rec;
    // The status is dropped here, so a missing, damaged or too short file all look alike. The gap
    // function gets n unchecked, even below 1.
    return m_gap ? m_gap(n) : QByteArray();
}

Result<QByteArray> RecordFile::readRecord(int n) const
{
    using R = Result<QByteArray>;
    if (n < 1 || n > m_max || m_len <= 0)
        return R::Fail(IoError::Short, QStringLiteral("%1 has no record %2").arg(m_path).arg(n),
                       IoCause::Absent, m_path);
    // The bound leaves room for a broken tail: 32767 records of 51 bytes may take 1671117 + 50
    // bytes.
    const Result<FileReader> f = FileReader::OpenWithin(m_path, maximumSize());
    if (!f)
        return R::Fail(f.status);
    // The cast comes before the multiplication, so the offset cannot overflow an int. Record 3 of
    // 51 bytes starts at 102 and needs a file of at least 153.
    const qint64 pos = static_cast<qint64>(n - 1) * m_len;
    if (pos + m_len > f->size())
        return R::Fail(IoError::Short, QStringLiteral("%1 has no record %2").arg(m_path).arg(n),
                       IoCause::Absent, m_path);
    QByteArray rec;
    if (IoStatus s = f->read(pos, m_len, rec); !s)
        return R::Fail(std::move(s));
    return R::Of(std::move(rec));
}

Result<QByteArray> RecordFile::readAllBytes() const
{
    return fileio::ReadFileWithin(m_path, maximumSize());
}

namespace {

// Writes all of `bytes` at `offset`; errno is set when it fails.
bool WriteAllAt(int fd, const char *bytes, qint64 size, qint64 offset)
{
    // A single pwrite may take only part of the bytes, so pointer, size and offset advance
    // together until none remain.
    while (size > 0) {
        const ssize_t n =
            ::pwrite(fd, bytes, static_cast<size_t>(size), static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        size -= n;
        offset += n;
    }
    return true;
}

QString ErrnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

QString LinkNotWrittenReason()
{
    return QStringLiteral("it is a link to another file, which this program does not write "
                          "through");
}

QString LinkNotWrittenText(const QString &path)
{
    return QStringLiteral("%1 cannot be written: %2").arg(path, LinkNotWrittenReason());
}

IoCause WriteObstacle(const QString &path)
{
    struct stat st;
    // lstat looks at the link itself, where stat would describe its target. A path that cannot be
    // examined also gives None, so None does not promise that a write succeeds.
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return IoCause::None;
    // This test comes first because a link is not a regular file either and would otherwise be
    // told as NotPlainFile.
    if (S_ISLNK(st.st_mode))
        return IoCause::Link;
    if (!S_ISREG(st.st_mode))
        return IoCause::NotPlainFile;
    if (st.st_nlink > 1)
        return IoCause::SecondName;
    return IoCause::None;
}

IoStatus RecordFile::writeRecord(int n, const QByteArray &record) const
{
    const auto fail = [this](const QString &why, IoCause cause = IoCause::InputOutput) {
        IoStatus s = IoStatus::Fail(IoError::WriteFailed,
                                    QStringLiteral("%1 cannot be written: %2").arg(m_path, why),
                                    cause, m_path);
        s.reason = why;
        return s;
    };
    if (n < 1 || m_len <= 0)
        return fail(QStringLiteral("it has no record %1").arg(n), IoCause::Absent);
    // Opened without following a link: a link in the file's place fails the
    // open itself, so that nothing outside is written, whatever it leads to.
    // Non-blocking, so that a pipe of that name cannot hang the open.
    const QByteArray name = QFile::encodeName(m_path);
    const int fd =
        ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0666);
    CountFileWork(1, 0, 0);
    if (fd < 0) {
        if (errno == ELOOP)
            return fail(LinkNotWrittenReason(), IoCause::Link);
        if (errno == EISDIR)
            return fail(QStringLiteral("it is a folder, not a file"), IoCause::NotPlainFile);
        return fail(ErrnoText());
    }
    // Closes the descriptor on every return below. The status is built before the destructor runs,
    // so close cannot disturb the errno it reports.
    struct Close
    {
        int fd;
        ~Close() { ::close(fd); }
    } closer{fd};
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return fail(ErrnoText());
    if (!S_ISREG(st.st_mode))
        return fail(QStringLiteral("it is not a plain file"), IoCause::NotPlainFile);
    // Written in place, a file of two names would change under the other
    // one too (a working file that is a catalogue's second name).
    if (st.st_nlink > 1)
        return fail(HasAnotherNameReason(), IoCause::SecondName);
    const qint64 pos = static_cast<qint64>(n - 1) * m_len;
    // With 100-byte records, a size of 250 and n = 5, pos is 400. A gap function makes the fill
    // start at 200, replacing the 50-byte tail with records 3 and 4; without one, zeros fill 250
    // to 399 and the tail stays.
    if (st.st_size < pos) {
        // With a gap record, the records from the first one begun (a broken
        // tail is no record) to n - 1 are written whole.
        const qint64 from = m_gap ? st.st_size / m_len * m_len : st.st_size;
        QByteArray gap;
        // Each gap record is cut or zero-padded to the record length, since one of another size
        // would shift those after it.
        if (m_gap) {
            gap.reserve(static_cast<qsizetype>(pos - from));
            for (qint64 k = from / m_len + 1; k < n; ++k)
                gap += m_gap(static_cast<int>(k)).leftJustified(m_len, '\0', true);
        } else {
            gap = QByteArray(static_cast<qsizetype>(pos - from), '\0');
        }
        if (!WriteAllAt(fd, gap.constData(), gap.size(), from))
            return fail(ErrnoText());
    }
    // Exactly one record length is written, so a longer buffer cannot spill into the next record
    // and a shorter one leaves no old bytes behind.
    QByteArray r = record.left(m_len);
    if (r.size() < m_len)
        r.append(QByteArray(m_len - r.size(), '\0'));
    CountFileWork(0, 0, m_len);
    if (!WriteAllAt(fd, r.constData(), r.size(), pos))
        return fail(ErrnoText());
    return {};
}

IoStatus RecordFile::remove() const
{
    struct stat st;
    const QByteArray name = QFile::encodeName(m_path);
    if (m_path.isEmpty() || ::lstat(name.constData(), &st) != 0)
        return {}; // nothing there
    const auto fail = [this](const QString &why, IoCause cause) {
        IoStatus s = IoStatus::Fail(IoError::WriteFailed,
                                    QStringLiteral("%1 cannot be removed: %2").arg(m_path, why),
                                    cause, m_path);
        s.reason = why;
        return s;
    };
    if (S_ISDIR(st.st_mode))
        return fail(QStringLiteral("it is a folder, not a file"), IoCause::NotPlainFile);
    // ENOENT counts as success: the file went away after the lstat, which is the result wanted.
    if (::unlink(name.constData()) != 0 && errno != ENOENT)
        return fail(ErrnoText(), IoCause::InputOutput);
    return {};
}

IoStatus ReplaceFileContents(const QString &path, const QByteArray &contents)
{
    return ReplaceFile(path, contents);
}

IoStatus ReplaceKeptFileContents(const QString &path, const QByteArray &contents)
{
    return ReplaceKeptFile(path, contents);
}

} // namespace kv
