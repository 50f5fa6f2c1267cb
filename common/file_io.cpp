#include "common/file_io.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {

namespace {

QByteArray Native(const QString &path)
{
    return QFile::encodeName(path);
}

QString SystemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Syncs the folder that holds `path`, so a rename in it survives a power cut.
void SyncFolderOf(const QString &path)
{
    const QByteArray dir = Native(QFileInfo(path).absolutePath());
    const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool IsLink(const QString &path)
{
    struct stat st;
    return ::lstat(Native(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool Exists(const QString &path)
{
    struct stat st;
    return ::lstat(Native(path).constData(), &st) == 0;
}

void RemoveEntry(const QString &path)
{
    ::unlink(Native(path).constData());
}

QString BackupPath(const QString &target)
{
    return target + QStringLiteral(".kvold~");
}

} // namespace

Result<QByteArray> ReadFileBytes(const QString &path, qint64 minimumSize)
{
    using R = Result<QByteArray>;
    const QFileInfo fi(path);
    if (!fi.exists())
        return R::Fail(IoError::Missing, QStringLiteral("%1 does not exist").arg(path));
    if (fi.isDir())
        return R::Fail(IoError::Unreadable, QStringLiteral("%1 is a folder, not a file").arg(path));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return R::Fail(IoError::Unreadable,
                       QStringLiteral("%1 cannot be read: %2").arg(path, f.errorString()));
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return R::Fail(IoError::Unreadable,
                       QStringLiteral("%1 cannot be read: %2").arg(path, f.errorString()));
    if (bytes.size() < minimumSize)
        return R::Fail(IoError::Short, QStringLiteral("%1 is too short (%2 bytes, %3 needed)")
                                           .arg(path)
                                           .arg(bytes.size())
                                           .arg(minimumSize));
    return R::Of(std::move(bytes));
}

QString StagingPath(const QString &path, const QString &companionName)
{
    if (companionName.isEmpty())
        return path + QStringLiteral(".kvnew~");
    return QFileInfo(path).absoluteDir().filePath(companionName);
}

IoStatus WriteNewFile(const QString &path, const QByteArray &bytes)
{
    const QByteArray name = Native(path);
    // A leftover of an interrupted write (or a link planted in its place) is
    // removed, never written through.
    if (Exists(path) && !QFileInfo(path).isDir() && ::unlink(name.constData()) != 0)
        return IoStatus::Fail(IoError::WriteFailed,
                              QStringLiteral("cannot remove %1: %2").arg(path, SystemError()));
    const int fd =
        ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return IoStatus::Fail(IoError::WriteFailed,
                              QStringLiteral("cannot create %1: %2").arg(path, SystemError()));
    const char *p = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const QString why = SystemError();
            ::close(fd);
            ::unlink(name.constData());
            return IoStatus::Fail(IoError::WriteFailed,
                                  QStringLiteral("cannot write %1: %2").arg(path, why));
        }
        p += n;
        left -= n;
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const QString why = SystemError();
        ::unlink(name.constData());
        return IoStatus::Fail(IoError::WriteFailed,
                              QStringLiteral("cannot write %1: %2").arg(path, why));
    }
    return {};
}

IoStatus RenameOver(const QString &from, const QString &to)
{
    if (std::rename(Native(from).constData(), Native(to).constData()) != 0)
        return IoStatus::Fail(IoError::WriteFailed,
                              QStringLiteral("cannot replace %1: %2").arg(to, SystemError()));
    SyncFolderOf(to);
    return {};
}

IoStatus ReplaceFile(const QString &path, const QByteArray &bytes, const QString &companionName)
{
    if (QFileInfo(path).isDir())
        return IoStatus::Fail(IoError::WriteFailed,
                              QStringLiteral("cannot replace %1: it is a folder").arg(path));
    const QString staging = StagingPath(path, companionName);
    if (IoStatus s = WriteNewFile(staging, bytes); !s)
        return s;
    if (IoStatus s = RenameOver(staging, path); !s) {
        RemoveEntry(staging);
        return s;
    }
    return {};
}

// ---- file sets ----

namespace {

constexpr auto kJournalHeader = "KVSET 1";

struct Journal
{
    bool committed = false;
    struct Line
    {
        QString target;
        QString staging; // empty: removed with the set
        bool backedUp = false;
    };
    QList<Line> lines;
};

QByteArray Encode(const QString &s)
{
    return QUrl::toPercentEncoding(s);
}

QString Decode(const QByteArray &b)
{
    return QUrl::fromPercentEncoding(b);
}

QByteArray EncodeJournal(const Journal &j)
{
    QByteArray out = kJournalHeader;
    out += '\n';
    out += j.committed ? "commit\n" : "prepare\n";
    for (const Journal::Line &l : j.lines) {
        out += l.staging.isEmpty() ? "D " : "R ";
        out += l.backedUp ? "B " : "- ";
        out += Encode(l.target);
        if (!l.staging.isEmpty())
            out += ' ' + Encode(l.staging);
        out += '\n';
    }
    return out;
}

std::optional<Journal> DecodeJournal(const QByteArray &bytes)
{
    const QList<QByteArray> rows = bytes.split('\n');
    if (rows.size() < 2 || rows[0] != kJournalHeader)
        return std::nullopt;
    Journal j;
    if (rows[1] == "commit")
        j.committed = true;
    else if (rows[1] != "prepare")
        return std::nullopt;
    for (qsizetype i = 2; i < rows.size(); ++i) {
        if (rows[i].isEmpty())
            continue;
        const QList<QByteArray> f = rows[i].split(' ');
        if (f.size() < 3 || (f[0] != "R" && f[0] != "D") || (f[0] == "R" && f.size() < 4))
            return std::nullopt;
        Journal::Line l;
        l.backedUp = f[1] == "B";
        l.target = Decode(f[2]);
        if (f[0] == "R")
            l.staging = Decode(f[3]);
        j.lines.append(l);
    }
    return j;
}

// Keeps the old target beside it until the set is done: a hard link where the
// file system has them, else a copy.
bool MakeBackup(const QString &target)
{
    const QString backup = BackupPath(target);
    RemoveEntry(backup);
    if (::link(Native(target).constData(), Native(backup).constData()) == 0)
        return true;
    const Result<QByteArray> old = ReadFileBytes(target);
    return old && WriteNewFile(backup, *old).ok();
}

void DropLeftovers(const Journal &j)
{
    for (const Journal::Line &l : j.lines) {
        if (!l.staging.isEmpty())
            RemoveEntry(l.staging);
        RemoveEntry(BackupPath(l.target));
    }
}

// Puts every backed-up target back and removes what the set created; for a
// committed set only (the backup marks are complete from the commit on).
void RollBack(const Journal &j)
{
    for (const Journal::Line &l : j.lines) {
        if (l.backedUp && Exists(BackupPath(l.target)))
            std::rename(Native(BackupPath(l.target)).constData(), Native(l.target).constData());
        else if (!l.backedUp && !l.staging.isEmpty() && !Exists(l.staging))
            RemoveEntry(l.target); // new in this set, and already renamed in
    }
    DropLeftovers(j);
}

// Renames the staged files into place (those not yet renamed) and removes
// the targets the set removes; on a failure the set is undone.
IoStatus RollForward(const Journal &j)
{
    for (const Journal::Line &l : j.lines) {
        if (l.staging.isEmpty()) {
            if (Exists(l.target) && ::unlink(Native(l.target).constData()) != 0) {
                const QString why = SystemError();
                RollBack(j);
                return IoStatus::Fail(IoError::WriteFailed,
                                      QStringLiteral("cannot remove %1: %2").arg(l.target, why));
            }
            continue;
        }
        if (!Exists(l.staging))
            continue; // renamed before the interruption
        if (std::rename(Native(l.staging).constData(), Native(l.target).constData()) != 0) {
            const QString why = SystemError();
            RollBack(j);
            return IoStatus::Fail(IoError::WriteFailed,
                                  QStringLiteral("cannot replace %1: %2").arg(l.target, why));
        }
    }
    for (const Journal::Line &l : j.lines)
        SyncFolderOf(l.target);
    DropLeftovers(j);
    return {};
}

} // namespace

void FileSet::replace(const QString &target, const QByteArray &bytes, const QString &companionName)
{
    m_entries.append({target, StagingPath(target, companionName), bytes});
}

void FileSet::remove(const QString &target)
{
    m_entries.append({target, QString(), QByteArray()});
}

IoStatus FileSet::commit()
{
    if (IoStatus s = RecoverFileSet(m_journal); !s)
        return s;

    // A folder in the place of a target would stop its rename half-way
    // through the set; refuse before anything changes.
    for (const Entry &e : m_entries) {
        const QFileInfo fi(e.target);
        if (fi.isDir() && !IsLink(e.target))
            return IoStatus::Fail(
                IoError::WriteFailed,
                QStringLiteral("cannot replace %1: it is a folder").arg(e.target));
    }

    Journal j;
    for (const Entry &e : m_entries)
        j.lines.append({e.target, e.staging, false});
    // Before the commit point no target has been touched.
    auto abandon = [&](IoStatus s) {
        DropLeftovers(j);
        RemoveEntry(m_journal);
        SyncFolderOf(m_journal);
        return s;
    };
    if (IoStatus s = ReplaceFile(m_journal, EncodeJournal(j)); !s)
        return s;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const Entry &e = m_entries[i];
        if (Exists(e.target)) {
            if (!MakeBackup(e.target))
                return abandon(
                    IoStatus::Fail(IoError::WriteFailed,
                                   QStringLiteral("cannot keep a copy of %1").arg(e.target)));
            j.lines[i].backedUp = true;
        }
        if (!e.staging.isEmpty())
            if (IoStatus s = WriteNewFile(e.staging, e.bytes); !s)
                return abandon(s);
    }
    j.committed = true;
    if (IoStatus s = ReplaceFile(m_journal, EncodeJournal(j)); !s)
        return abandon(s);
    // Past this point the set is new: a kill is finished by RecoverFileSet.
    const IoStatus done = RollForward(j);
    RemoveEntry(m_journal);
    SyncFolderOf(m_journal);
    return done;
}

IoStatus RecoverFileSet(const QString &journalPath)
{
    RemoveEntry(StagingPath(journalPath)); // a journal that was being written
    if (!Exists(journalPath))
        return {};
    const Result<QByteArray> bytes = ReadFileBytes(journalPath);
    if (!bytes)
        return bytes.status;
    const std::optional<Journal> j = DecodeJournal(*bytes);
    IoStatus result;
    if (!j)
        result =
            IoStatus::Fail(IoError::Unreadable,
                           QStringLiteral("%1 is damaged; it was left as it is").arg(journalPath));
    else if (j->committed)
        result = RollForward(*j);
    else
        DropLeftovers(*j); // prepared only: no target was touched
    if (j) {
        RemoveEntry(journalPath);
        SyncFolderOf(journalPath);
    }
    return result;
}

} // namespace kv
