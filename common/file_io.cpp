#include "common/file_io.h"

#include "common/file_io_internal.h"
#include "common/file_lock.h"
#include "common/file_set_journal.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace kv {

namespace fileio {

QByteArray Native(const QString &path)
{
    return QFile::encodeName(path);
}

namespace {

FileStepHook &StepHook()
{
    static FileStepHook hook;
    return hook;
}

} // namespace

void Step(const char *name)
{
    if (const FileStepHook &hook = StepHook())
        hook(name);
}

std::atomic<qint64> g_opens{0};
std::atomic<qint64> g_bytesRead{0};
std::atomic<qint64> g_bytesWritten{0};

QString SystemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

void SyncFolderOf(const QString &path)
{
    const QByteArray dir = Native(QFileInfo(path).absolutePath());
    const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void SyncFoldersOf(const QStringList &paths)
{
    QStringList done;
    for (const QString &p : paths) {
        const QString folder = QFileInfo(p).absolutePath();
        if (done.contains(folder))
            continue;
        done.append(folder);
        SyncFolderOf(p);
    }
}

bool Exists(const QString &path)
{
    struct stat st;
    return ::lstat(Native(path).constData(), &st) == 0;
}

bool IsFolder(const QString &path)
{
    struct stat st;
    return ::lstat(Native(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsPlainFile(const QString &path)
{
    struct stat st;
    return ::lstat(Native(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

void RemoveEntry(const QString &path)
{
    ::unlink(Native(path).constData());
}

QString Absolute(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}

} // namespace fileio

using namespace fileio;

namespace {

// `bytes` as a source of one piece (shared, not copied).
ByteSource OnePiece(const QByteArray &bytes)
{
    auto given = std::make_shared<bool>(false);
    return [bytes, given](QByteArrayView *piece) {
        *piece = *given ? QByteArrayView() : QByteArrayView(bytes);
        *given = true;
        return IoStatus();
    };
}

// The permission bits of an existing file (through a link), to be kept by
// the file that replaces it.
std::optional<mode_t> PermissionsOf(const QString &path)
{
    struct stat st;
    if (::stat(Native(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return st.st_mode & 07777;
}

// The folder of `path` takes its name (a folder that cannot tell takes any).
bool NameFits(const QString &path)
{
    const QFileInfo info(path);
    const long limit = ::pathconf(Native(info.absolutePath()).constData(), _PC_NAME_MAX);
    return limit <= 0 || Native(info.fileName()).size() <= limit;
}

// `path`, or, where its name is longer than its folder takes, a short name
// of ours with `suffix` in the same folder that nothing there has yet (a
// report or a study may be named up to the limit).
QString FittingPath(const QString &path, const QString &suffix)
{
    if (NameFits(path))
        return path;
    const QDir folder = QFileInfo(path).absoluteDir();
    QString name;
    for (int attempt = 0; attempt < 16; ++attempt) {
        name = folder.filePath(QStringLiteral("~kv%1").arg(QRandomGenerator::global()->generate(),
                                                           8, 16, QLatin1Char('0')) +
                               suffix);
        struct stat st;
        if (::lstat(Native(name).constData(), &st) != 0)
            break;
    }
    return name;
}

// The staging file of a ReplaceFile: the target's name with a suffix of
// ours, or a short name of ours where that would be too long.
QString ReplaceStagingPath(const QString &target)
{
    return FittingPath(StagingPath(target), kStagingSuffix);
}

// The open file `fd` is still the one named `name`.
bool StillNamed(int fd, const QByteArray &name)
{
    struct stat opened, named;
    return ::fstat(fd, &opened) == 0 && opened.st_nlink > 0 &&
           ::lstat(name.constData(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

// A scratch folder of this program: "kelvara-<pid>-" and a random part.
const QRegularExpression &ScratchNamePattern()
{
    static const QRegularExpression re(QStringLiteral("^kelvara-([0-9]{1,10})-[A-Za-z0-9]{6}$"));
    return re;
}

// The process that wrote a leftover named for it is gone. Our own id counts
// as gone: the sweeps run when this process has nothing under way, so a file
// with its id is the leftover of an earlier process given the same id.
bool ProcessGone(const QString &pidText)
{
    bool ok = false;
    const qlonglong pid = pidText.toLongLong(&ok);
    if (!ok || pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return false;
    if (pid == ::getpid())
        return true;
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

} // namespace

namespace fileio {

QString BackupPath(const QString &target)
{
    return target + kBackupSuffix;
}

QString JournalFile(const QString &journal)
{
    if (NameFits(StagingPath(journal)))
        return journal;
    const QFileInfo info(journal);
    const QByteArray digest =
        QCryptographicHash::hash(Native(info.fileName()), QCryptographicHash::Sha1).toHex();
    return info.absoluteDir().filePath(QStringLiteral("~kv") +
                                       QString::fromLatin1(digest.left(16)) + kJournalSuffix);
}

void RemoveUnheldStagingFile(const QString &path)
{
    const QByteArray name = Native(path);
    // Open for writing where it may be, so that the lock holds on NFS.
    int fd = ::open(name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
        fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st;
    // Unlocked, it is no write under way; removed while we hold the lock, a
    // writer that locks it after us finds it gone and makes another.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && TryLockExclusive(fd) == 0 &&
        StillNamed(fd, name))
        ::unlink(name.constData());
    ::close(fd);
}

QString FolderLockPath(const QString &folder)
{
    return folder + QLatin1Char('/') + kFolderLockName;
}

bool NothingToLockIn(const FileLock &lock)
{
    if (!lock.openFailed())
        return false;
    switch (lock.error()) {
    case ENOENT:
    case ENOTDIR:
        return true;
    case EACCES:
    case EPERM:
    case EROFS:
        // Not a lock file this user may not open in a folder it may write
        // (one planted there would keep every start away unsaid).
        return ::access(Native(QFileInfo(lock.path()).absolutePath()).constData(), W_OK) != 0;
    default:
        return false;
    }
}

FolderHold::FolderHold() = default;

FolderHold::~FolderHold() = default;

IoStatus FolderHold::add(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (m_folders.contains(folder))
        return {};
    m_folders.append(folder);
    // Waits for a start that is clearing the folder (it never waits itself).
    auto lock = std::make_unique<FileLock>(FolderLockPath(folder), FileLock::Kind::Shared);
    if (lock->held()) {
        m_locks.push_back(std::move(lock));
        return {};
    }
    // A set in a folder that is not there, or that this user may not write,
    // fails there on its own.
    if (NothingToLockIn(*lock))
        return {};
    return IoStatus::Fail(IoError::WriteFailed, lock->failure());
}

} // namespace fileio

namespace {

// Opens a plain file for reading, with the errors of ReadFileBytes; `st`
// gets what was opened.
Result<int> OpenPlainFile(const QString &path, struct stat *st)
{
    using R = Result<int>;
    const QByteArray name = Native(path);
    if (::stat(name.constData(), st) != 0) {
        // A dangling link is as good as no file; a folder on the way that
        // cannot be searched is not.
        if (errno == ENOENT || errno == ENOTDIR)
            return R::Fail(IoError::Missing, QStringLiteral("%1 does not exist").arg(path));
        return R::Fail(IoError::Unreadable,
                       QStringLiteral("%1 cannot be read: %2").arg(path, SystemError()));
    }
    if (S_ISDIR(st->st_mode))
        return R::Fail(IoError::Unreadable, QStringLiteral("%1 is a folder, not a file").arg(path));
    // A pipe or a device of that name would block the read or never end.
    if (!S_ISREG(st->st_mode))
        return R::Fail(IoError::Unreadable, QStringLiteral("%1 is not a plain file").arg(path));
    // Non-blocking, so that a pipe put in the file's place since cannot hang
    // the open; what was opened is checked again.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    CountFileWork(1, 0, 0);
    if (fd < 0)
        return R::Fail(IoError::Unreadable,
                       QStringLiteral("%1 cannot be read: %2").arg(path, SystemError()));
    if (::fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) {
        const QString why =
            S_ISREG(st->st_mode) ? SystemError() : QStringLiteral("not a plain file");
        ::close(fd);
        return R::Fail(IoError::Unreadable, QStringLiteral("%1 cannot be read: %2").arg(path, why));
    }
    return R::Of(fd);
}

} // namespace

Result<QByteArray> ReadFileBytes(const QString &path, qint64 minimumSize)
{
    using R = Result<QByteArray>;
    struct stat st;
    const Result<int> opened = OpenPlainFile(path, &st);
    if (!opened)
        return R::Fail(opened.status);
    const int fd = *opened;
    // One byte over, so that the read that finds the end needs no more room.
    QByteArray bytes(static_cast<qsizetype>(st.st_size) + 1, Qt::Uninitialized);
    qsizetype got = 0;
    for (;;) {
        if (got == bytes.size()) // the file has grown since
            bytes.resize(bytes.size() + 64 * 1024);
        const ssize_t n = ::read(fd, bytes.data() + got, static_cast<size_t>(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const QString why = SystemError();
            ::close(fd);
            return R::Fail(IoError::Unreadable,
                           QStringLiteral("%1 cannot be read: %2").arg(path, why));
        }
        if (n == 0)
            break;
        got += n;
    }
    ::close(fd);
    CountFileWork(0, got, 0);
    bytes.resize(got);
    if (bytes.size() < minimumSize)
        return R::Fail(IoError::Short, QStringLiteral("%1 is too short (%2 bytes, %3 needed)")
                                           .arg(path)
                                           .arg(bytes.size())
                                           .arg(minimumSize));
    return R::Of(std::move(bytes));
}

FileReader::FileReader(FileReader &&other) noexcept
    : m_path(std::move(other.m_path)), m_fd(std::exchange(other.m_fd, -1)),
      m_size(std::exchange(other.m_size, 0))
{
}

FileReader &FileReader::operator=(FileReader &&other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_path = std::move(other.m_path);
        m_fd = std::exchange(other.m_fd, -1);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

FileReader::~FileReader()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

Result<FileReader> FileReader::Open(const QString &path)
{
    struct stat st;
    const Result<int> opened = OpenPlainFile(path, &st);
    if (!opened)
        return Result<FileReader>::Fail(opened.status);
    FileReader r;
    r.m_path = path;
    r.m_fd = *opened;
    r.m_size = st.st_size;
    return Result<FileReader>::Of(std::move(r));
}

IoStatus FileReader::read(qint64 offset, qsizetype length, QByteArray &into) const
{
    into.resize(length);
    qsizetype got = 0;
    while (got < length) {
        const ssize_t n = ::pread(m_fd, into.data() + got, static_cast<size_t>(length - got),
                                  static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return IoStatus::Fail(
                IoError::Unreadable,
                QStringLiteral("%1 cannot be read: %2").arg(m_path, SystemError()));
        if (n == 0)
            return IoStatus::Fail(IoError::Short,
                                  QStringLiteral("%1 was shortened while it was read").arg(m_path));
        got += n;
        CountFileWork(0, n, 0);
    }
    return {};
}

QString StagingPath(const QString &path, const QString &companionName)
{
    if (companionName.isEmpty())
        return path + QStringLiteral(".kvnew~");
    return QFileInfo(path).absoluteDir().filePath(companionName);
}

IoStatus WriteNewFile(const QString &path, const QByteArray &bytes)
{
    return WriteNewFile(path, OnePiece(bytes));
}

namespace {

// A file created new (never through an existing file or link of that name):
// written with its write-back started as it goes, so that several files
// reach the disk together, then synced and closed, or removed.
class NewFile
{
public:
    NewFile() = default;
    NewFile(const NewFile &) = delete;
    NewFile &operator=(const NewFile &) = delete;
    ~NewFile()
    {
        if (m_fd >= 0)
            discard();
    }

    // `target`, when given, is the file this one will replace: the new file
    // takes its permission bits (from the start, so that the bytes of a
    // private file are never readable by others), or those of `bitsOf` when
    // given, and failures name it, not the staging file the user never sees.
    IoStatus create(const QString &path, const QString &target = {}, const QString &bitsOf = {})
    {
        m_path = target.isEmpty() ? path : target;
        m_name = Native(path);
        // A leftover of an interrupted write (or a link planted in its place)
        // is removed, never written through; a folder of that name is refused
        // by the open.
        if (Exists(path) && !IsFolder(path) && ::unlink(m_name.constData()) != 0)
            return IoStatus::Fail(IoError::WriteFailed,
                                  QStringLiteral("cannot remove %1: %2").arg(path, SystemError()));
        const QString like = bitsOf.isEmpty() ? target : bitsOf;
        const std::optional<mode_t> keep = like.isEmpty() ? std::nullopt : PermissionsOf(like);
        // The file is locked while it is written, so that a start of another
        // program removes only the leftover of a killed write (see
        // RemoveStaleStagingFile). One removed that way between our create
        // and our lock is made again.
        for (int attempt = 0;; ++attempt) {
            m_fd = ::open(m_name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          keep ? 0600 : 0666);
            CountFileWork(1, 0, 0);
            if (m_fd < 0)
                return IoStatus::Fail(
                    IoError::WriteFailed,
                    QStringLiteral("cannot create %1: %2").arg(m_path, SystemError()));
            while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
            }
            if (StillNamed(m_fd, m_name) || attempt == 3)
                break;
            ::close(std::exchange(m_fd, -1));
        }
        if (keep && ::fchmod(m_fd, *keep) != 0)
            return fail(SystemError());
        Step("created");
        return {};
    }

    // Writes the next piece of `source`; `ended` is set when it has none.
    IoStatus writePiece(const ByteSource &source, bool *ended)
    {
        QByteArrayView piece;
        if (IoStatus s = source(&piece); !s)
            return fail(s.message);
        *ended = piece.isEmpty();
        if (*ended) {
            if (m_written > m_writeBackFrom)
                startWriteBack(m_writeBackFrom, m_written - m_writeBackFrom);
            Step("written");
            return {};
        }
        const char *p = piece.data();
        qsizetype left = piece.size();
        while (left > 0) {
            const ssize_t n = ::write(m_fd, p, static_cast<size_t>(left));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return fail(SystemError());
            if (n == 0)
                return fail(QStringLiteral("nothing could be written"));
            p += n;
            left -= n;
            m_written += n;
            CountFileWork(0, 0, n);
        }
        constexpr off_t kWriteBackStep = 1024 * 1024;
        if (m_written - m_writeBackFrom >= kWriteBackStep) {
            startWriteBack(m_writeBackFrom, m_written - m_writeBackFrom);
            m_writeBackFrom = m_written;
        }
        Step("piece written");
        return {};
    }

    IoStatus write(const ByteSource &source)
    {
        for (bool ended = false; !ended;)
            if (IoStatus s = writePiece(source, &ended); !s)
                return s;
        return {};
    }

    // Syncs and closes the file; on failure it is removed.
    IoStatus finish()
    {
        if (IoStatus s = sync(); !s)
            return s;
        return close();
    }

    // Syncs the file, which stays open; on failure it is removed.
    IoStatus sync()
    {
        if (::fsync(m_fd) != 0)
            return fail(SystemError());
        Step("synced");
        return {};
    }

    // Closes the file without a sync; on failure it is removed.
    IoStatus close()
    {
        const int fd = std::exchange(m_fd, -1);
        if (::close(fd) != 0) {
            const QString why = SystemError();
            ::unlink(m_name.constData());
            return IoStatus::Fail(IoError::WriteFailed,
                                  QStringLiteral("cannot write %1: %2").arg(m_path, why));
        }
        return {};
    }

    // Closes a file already synced and renamed (the lock goes with it).
    void closeRenamed() { ::close(std::exchange(m_fd, -1)); }

    void discard()
    {
        ::close(std::exchange(m_fd, -1));
        ::unlink(m_name.constData());
    }

private:
    // Only a hint to start writing; fsync in finish() is what counts.
    void startWriteBack(off_t from, off_t length)
    {
        ::sync_file_range(m_fd, from, length, SYNC_FILE_RANGE_WRITE);
    }

    IoStatus fail(const QString &why)
    {
        discard();
        return IoStatus::Fail(IoError::WriteFailed,
                              QStringLiteral("cannot write %1: %2").arg(m_path, why));
    }

    QString m_path;
    QByteArray m_name;
    int m_fd = -1;
    off_t m_written = 0;
    off_t m_writeBackFrom = 0; // the bytes from here on are not yet on their way
};

} // namespace

IoStatus WriteNewFile(const QString &path, const ByteSource &source)
{
    NewFile f;
    if (IoStatus s = f.create(path); !s)
        return s;
    if (IoStatus s = f.write(source); !s)
        return s;
    return f.finish();
}

namespace {

// Renames `from` over `to` as it is, and syncs the folder.
IoStatus RenameInPlace(const QString &from, const QString &to)
{
    if (std::rename(Native(from).constData(), Native(to).constData()) != 0)
        return IoStatus::Fail(IoError::WriteFailed,
                              QStringLiteral("cannot replace %1: %2").arg(to, SystemError()));
    Step("renamed");
    SyncFolderOf(to);
    return {};
}

// ReplaceFile, the new file with the permission bits of `bitsOf` when given.
IoStatus Replace(const QString &path, const QByteArray &bytes, const QString &companionName,
                 const QString &bitsOf)
{
    if (QFileInfo(path).isDir())
        return IoStatus::Fail(IoError::WriteFailed,
                              QStringLiteral("cannot replace %1: it is a folder").arg(path));
    const QString staging =
        companionName.isEmpty() ? ReplaceStagingPath(path) : StagingPath(path, companionName);
    NewFile f;
    if (IoStatus s = f.create(staging, path, bitsOf); !s)
        return s;
    if (IoStatus s = f.write(OnePiece(bytes)); !s)
        return s;
    // Synced, and still locked until it has its new name.
    if (IoStatus s = f.sync(); !s)
        return s;
    const IoStatus renamed =
        bitsOf.isEmpty() ? RenameOver(staging, path) : RenameInPlace(staging, path);
    if (!renamed) {
        f.discard();
        return renamed;
    }
    f.closeRenamed();
    return {};
}

} // namespace

IoStatus RenameOver(const QString &from, const QString &to)
{
    // The file keeps its permission bits (a private file stays private).
    if (const std::optional<mode_t> keep = PermissionsOf(to)) {
        struct stat st;
        if (::lstat(Native(from).constData(), &st) == 0 && S_ISREG(st.st_mode) &&
            (st.st_mode & 07777) != *keep)
            ::chmod(Native(from).constData(), *keep);
    }
    return RenameInPlace(from, to);
}

IoStatus ReplaceFile(const QString &path, const QByteArray &bytes, const QString &companionName)
{
    return Replace(path, bytes, companionName, QString());
}

IoStatus ReplaceFileAsCopyOf(const QString &path, const QByteArray &bytes, const QString &original)
{
    // Without the original the copy is made as any new file is.
    return Replace(path, bytes, QString(), PermissionsOf(original) ? original : QString());
}

// ---- file sets (their journal and recovery: file_set_journal.cpp) ----

namespace {

// The prepare record only serves to clean up after a kill, which leaves what
// was written in place: it is written straight to its name and not synced.
// After a power cut it may be found empty or zeroed (see RecoverFileSet).
IoStatus WritePrepareRecord(const QString &path, const Journal &j)
{
    NewFile f;
    if (IoStatus s = f.create(path); !s)
        return s;
    if (IoStatus s = f.write(OnePiece(EncodeJournal(j))); !s)
        return s;
    if (IoStatus s = f.close(); !s)
        return s;
    Step("prepared");
    return {};
}

// Keeps the old target beside it until the set is done: a hard link where the
// file system has them, else a copy.
bool MakeBackup(const QString &target, const QString &backup)
{
    RemoveEntry(backup);
    if (::link(Native(target).constData(), Native(backup).constData()) != 0) {
        const Result<QByteArray> old = ReadFileBytes(target);
        if (!old || !WriteNewFile(backup, *old))
            return false;
    }
    Step("backed up");
    return true;
}

// The staging file of a set's entry for `target` (absolute).
QString SetStagingPath(const QString &target, const QString &companionName)
{
    return companionName.isEmpty() ? ReplaceStagingPath(target)
                                   : StagingPath(target, companionName);
}

} // namespace

void FileSet::replace(const QString &target, const QByteArray &bytes, const QString &companionName)
{
    const QString t = Absolute(target);
    m_entries.removeIf([&](const Entry &e) { return e.target == t; });
    m_entries.append({t, SetStagingPath(t, companionName), bytes, {}});
}

void FileSet::replace(const QString &target, ByteSource source, const QString &companionName)
{
    const QString t = Absolute(target);
    m_entries.removeIf([&](const Entry &e) { return e.target == t; });
    m_entries.append({t, SetStagingPath(t, companionName), QByteArray(), std::move(source)});
}

void FileSet::remove(const QString &target)
{
    const QString t = Absolute(target);
    m_entries.removeIf([&](const Entry &e) { return e.target == t; });
    m_entries.append({t, QString(), QByteArray(), {}});
}

IoStatus FileSet::commit()
{
    const QString journal = JournalFile(Absolute(m_journal));
    // Every folder of the set is held until it is done, the journal's first.
    FolderHold hold;
    if (IoStatus s = hold.add(journal); !s)
        return s;
    for (const Entry &e : m_entries)
        if (IoStatus s = hold.add(e.target); !s)
            return s;
    if (IoStatus s = RecoverSet(journal, &hold); !s)
        return s;

    // A folder in the place of a target would stop its rename half-way
    // through the set; refuse before anything changes.
    for (const Entry &e : m_entries)
        if (IsFolder(e.target) || (!e.staging.isEmpty() && IsFolder(e.staging)))
            return IoStatus::Fail(IoError::WriteFailed,
                                  QStringLiteral("cannot replace %1: it is a folder")
                                      .arg(IsFolder(e.target) ? e.target : e.staging));

    Journal j;
    for (const Entry &e : m_entries)
        j.lines.append(
            {e.target, e.staging, false, FittingPath(BackupPath(e.target), kBackupSuffix)});
    // A set its own recovery would refuse is never begun.
    if (const QString why = StrayEntry(journal, j); !why.isEmpty())
        return IoStatus::Fail(IoError::WriteFailed,
                              QStringLiteral("cannot save the set of %1: it %2").arg(journal, why));
    // Before the commit point no target has been touched.
    auto abandon = [&](IoStatus s) {
        DropLeftovers(j);
        DropJournal(journal);
        return s;
    };
    if (IoStatus s = WritePrepareRecord(journal, j); !s)
        return s;
    // Every staging file is created, then written a piece of each in turn
    // (see ByteSource), and only then synced: their write-backs run together.
    // Each stays open, and so locked, until it has its new name, so that a
    // start of another program never takes it for a leftover.
    std::vector<std::unique_ptr<NewFile>> staged;
    std::vector<ByteSource> sources;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const Entry &e = m_entries[i];
        if (Exists(e.target)) {
            if (!MakeBackup(e.target, j.lines[i].backup))
                return abandon(
                    IoStatus::Fail(IoError::WriteFailed,
                                   QStringLiteral("cannot keep a copy of %1").arg(e.target)));
            j.lines[i].backedUp = true;
        }
        if (e.staging.isEmpty())
            continue;
        auto f = std::make_unique<NewFile>();
        if (IoStatus s = f->create(e.staging, e.target); !s)
            return abandon(s);
        staged.push_back(std::move(f));
        sources.push_back(e.source ? e.source : OnePiece(e.bytes));
    }
    std::vector<bool> ended(staged.size(), false);
    for (size_t left = staged.size(); left > 0;) {
        for (size_t i = 0; i < staged.size(); ++i) {
            if (ended[i])
                continue;
            bool end = false;
            if (IoStatus s = staged[i]->writePiece(sources[i], &end); !s)
                return abandon(s);
            if (end) {
                ended[i] = true;
                --left;
            }
        }
    }
    for (const std::unique_ptr<NewFile> &f : staged)
        if (IoStatus s = f->sync(); !s)
            return abandon(s);
    // The staging files and backups must be on disk before the journal says
    // they are.
    SyncFoldersOf(TargetsOf(j) << journal);
    Step("staged");
    j.phase = Phase::Committed;
    if (IoStatus s = WriteJournal(journal, j); !s)
        return abandon(s);
    Step("committed");
    // Past this point the set is new: a kill is finished by RecoverFileSet.
    // The staging files are renamed or, after an undo, removed; one that a
    // failed undo leaves is the next recovery's, and stays.
    const IoStatus done = RollForward(journal, j);
    for (const std::unique_ptr<NewFile> &f : staged)
        f->closeRenamed();
    return done;
}

void RemoveStaleStagingFile(const QString &target)
{
    RemoveUnheldStagingFile(StagingPath(Absolute(target)));
}

void RemoveStaleStagingFile(const QString &target, const QString &companionName)
{
    RemoveUnheldStagingFile(StagingPath(Absolute(target), companionName));
}

QString ScratchFolderTemplate()
{
    return QDir(QDir::tempPath()).filePath(QStringLiteral("kelvara-%1-XXXXXX").arg(::getpid()));
}

namespace {

// The file inside a scratch folder that its owner keeps locked.
const QString kScratchLockName = QStringLiteral(".kvlock");

} // namespace

ScratchFolder::ScratchFolder()
{
    QTemporaryDir dir(ScratchFolderTemplate());
    if (!dir.isValid()) {
        m_error = dir.errorString();
        return;
    }
    dir.setAutoRemove(false);
    // Locked under another name first and only then named as the lock: a
    // start never finds the lock file before it is held (it would take the
    // folder for a leftover), only the folder without one, which the pid in
    // its name keeps.
    const QString lock = QDir(dir.path()).filePath(kScratchLockName);
    const QString unnamed = lock + QStringLiteral(".new");
    const int fd = ::open(Native(unnamed).constData(),
                          O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0 ||
        std::rename(Native(unnamed).constData(), Native(lock).constData()) != 0) {
        m_error = SystemError();
        if (fd >= 0)
            ::close(fd);
        QDir(dir.path()).removeRecursively();
        return;
    }
    m_path = dir.path();
    m_lock = fd;
}

ScratchFolder::~ScratchFolder()
{
    if (m_lock < 0)
        return;
    // Removed while still held, so that no start takes it for a leftover.
    QDir(m_path).removeRecursively();
    ::close(m_lock);
}

QString ScratchFolder::path() const
{
    return m_path;
}

QString ScratchFolder::filePath(const QString &name) const
{
    return QDir(m_path).filePath(name);
}

void RemoveStaleScratchFolders(const QString &tempFolder)
{
    const QDir parent(tempFolder.isEmpty() ? QDir::tempPath() : tempFolder);
    const QStringList names = parent.entryList(QStringList{QStringLiteral("kelvara-*")},
                                               QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        const QRegularExpressionMatch m = ScratchNamePattern().match(name);
        const QString path = parent.filePath(name);
        struct stat st;
        // Only a folder of ours (not a link, and our user's) is removed.
        if (!m.hasMatch() || ::lstat(Native(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode) ||
            st.st_uid != ::getuid())
            continue;
        // Its lock tells whether it is in use; without one (an older
        // program's, or one being made this moment) its process does.
        const QByteArray lock = Native(QDir(path).filePath(kScratchLockName));
        const int fd = ::open(lock.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            struct stat ls;
            const bool free =
                ::fstat(fd, &ls) == 0 && S_ISREG(ls.st_mode) && TryLockExclusive(fd) == 0;
            if (free)
                QDir(path).removeRecursively();
            ::close(fd);
            continue;
        }
        if (ProcessGone(m.captured(1)))
            QDir(path).removeRecursively();
    }
}

namespace {

constexpr char kPatchJournalHead[] = "kv-patch 1";

QByteArray PatchJournal(const QString &path, qint64 size, qint64 offset, const QByteArray &bytes)
{
    QByteArray j = kPatchJournalHead;
    j += '\n' + QUrl::toPercentEncoding(QFileInfo(path).absoluteFilePath()) + '\n';
    j += QByteArray::number(size) + '\n' + QByteArray::number(offset) + '\n';
    j += bytes.toHex() + "\nend\n";
    return j;
}

struct PatchRecord
{
    QString path;
    qint64 size = 0;
    qint64 offset = 0;
    QByteArray bytes;
};

std::optional<PatchRecord> ParsePatchJournal(const QByteArray &journal)
{
    const QList<QByteArray> lines = journal.split('\n');
    if (lines.size() != 7 || lines[0] != kPatchJournalHead || lines[5] != "end" ||
        !lines[6].isEmpty())
        return std::nullopt;
    PatchRecord r;
    bool sizeOk = false, offsetOk = false;
    r.path = QString::fromUtf8(QByteArray::fromPercentEncoding(lines[1]));
    r.size = lines[2].toLongLong(&sizeOk);
    r.offset = lines[3].toLongLong(&offsetOk);
    r.bytes = QByteArray::fromHex(lines[4]);
    if (r.path.isEmpty() || !sizeOk || !offsetOk || r.offset < 0 || r.bytes.isEmpty() ||
        r.bytes.toHex() != lines[4] || r.offset + r.bytes.size() > r.size)
        return std::nullopt;
    return r;
}

// Writes `bytes` at `offset` of the plain file `path` and syncs it; the
// size found is given back in `size` (-1 without a file).
IoStatus WriteAt(const QString &path, qint64 offset, const QByteArray &bytes,
                 std::optional<qint64> wantedSize, qint64 *size = nullptr)
{
    const QByteArray name = Native(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    CountFileWork(1, 0, 0);
    if (fd < 0) {
        if (size)
            *size = -1;
        if (errno == ENOENT)
            return IoStatus::Fail(IoError::Missing, QStringLiteral("%1 does not exist").arg(path));
        return IoStatus::Fail(IoError::WriteFailed,
                              QStringLiteral("cannot write %1: %2").arg(path, SystemError()));
    }
    const auto fail = [&](IoError e, const QString &why) {
        ::close(fd);
        return IoStatus::Fail(e, QStringLiteral("cannot write %1: %2").arg(path, why));
    };
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return fail(IoError::WriteFailed, SystemError());
    if (!S_ISREG(st.st_mode))
        return fail(IoError::WriteFailed, QStringLiteral("not a plain file"));
    if (size)
        *size = st.st_size;
    if (st.st_size < offset + bytes.size() || (wantedSize && *wantedSize != st.st_size))
        return fail(IoError::Short, QStringLiteral("it is not the file to be changed"));
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + done,
                                   static_cast<size_t>(bytes.size() - done), offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail(IoError::WriteFailed, SystemError());
        done += n;
        CountFileWork(0, 0, n);
    }
    Step("patched");
    if (::fdatasync(fd) != 0)
        return fail(IoError::WriteFailed, SystemError());
    Step("patch synced");
    if (::close(fd) != 0)
        return IoStatus::Fail(IoError::WriteFailed,
                              QStringLiteral("cannot write %1: %2").arg(path, SystemError()));
    return {};
}

void RemovePatchJournal(const QString &journalPath)
{
    RemoveEntry(journalPath);
    SyncFolderOf(journalPath);
    Step("patch done");
}

} // namespace

IoStatus PatchFile(const QString &path, qint64 offset, const QByteArray &bytes,
                   const QString &journalPath)
{
    if (IoStatus s = RecoverPatch(journalPath, path); !s)
        return s;
    struct stat st;
    if (::stat(Native(path).constData(), &st) != 0)
        return IoStatus::Fail(IoError::Missing, QStringLiteral("%1 does not exist").arg(path));
    if (!S_ISREG(st.st_mode))
        return IoStatus::Fail(IoError::WriteFailed,
                              QStringLiteral("cannot write %1: not a plain file").arg(path));
    if (offset < 0 || st.st_size < offset + bytes.size())
        return IoStatus::Fail(IoError::Short,
                              QStringLiteral("%1 is too short to be changed").arg(path));
    if (IoStatus s = ReplaceFile(journalPath, PatchJournal(path, st.st_size, offset, bytes)); !s)
        return s;
    const IoStatus written = WriteAt(path, offset, bytes, st.st_size);
    if (!written) {
        // The file is as it was, or holds the new bytes unsynced: written
        // again by the next recovery, which the journal stays for.
        if (written.error == IoError::Short || written.error == IoError::Missing)
            RemovePatchJournal(journalPath);
        return written;
    }
    RemovePatchJournal(journalPath);
    return {};
}

IoStatus RecoverPatch(const QString &journalPath, const QString &path)
{
    if (!Exists(journalPath))
        return {};
    const Result<QByteArray> journal = ReadFileBytes(journalPath);
    if (!journal)
        return journal.status;
    const std::optional<PatchRecord> r = ParsePatchJournal(*journal);
    if (!r) {
        RemovePatchJournal(journalPath);
        return {};
    }
    // A journal is kept for one file: one that names another (planted by
    // someone else in a shared folder) is carried out in no part.
    if (r->path != QFileInfo(path).absoluteFilePath())
        return IoStatus::Fail(IoError::Damaged,
                              QStringLiteral("%1 names %2, which is not the file it is kept for "
                                             "(%3); nothing of it was carried out and it was "
                                             "left where it is")
                                  .arg(journalPath, r->path, path));
    const IoStatus written = WriteAt(r->path, r->offset, r->bytes, r->size);
    // A file that is gone or has been replaced since is not the one the
    // journal was for.
    if (!written && written.error != IoError::Short && written.error != IoError::Missing)
        return written;
    RemovePatchJournal(journalPath);
    return {};
}

void CountFileWork(qint64 opens, qint64 bytesRead, qint64 bytesWritten)
{
    g_opens.fetch_add(opens, std::memory_order_relaxed);
    g_bytesRead.fetch_add(bytesRead, std::memory_order_relaxed);
    g_bytesWritten.fetch_add(bytesWritten, std::memory_order_relaxed);
}

FileWork FileWorkDone()
{
    return {g_opens.load(std::memory_order_relaxed), g_bytesRead.load(std::memory_order_relaxed),
            g_bytesWritten.load(std::memory_order_relaxed)};
}

void SetFileStepHook(FileStepHook hook)
{
    StepHook() = std::move(hook);
}

} // namespace kv
