#include "common/file_io.h"

#include "common/file_io_internal.h"
#include "common/file_lock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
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

ReadCheckedHook &CheckedHook()
{
    static ReadCheckedHook hook;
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

qsizetype NameRun(QStringView name, qsizetype at, NameChars chars)
{
    const auto in = [chars](char16_t c) {
        const bool digit = c >= u'0' && c <= u'9';
        switch (chars) {
        case NameChars::Digits:
            return digit;
        case NameChars::LowerHex:
            return digit || (c >= u'a' && c <= u'f');
        case NameChars::LettersAndDigits:
            return digit || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        }
        return false;
    };
    qsizetype end = at;
    while (end < name.size() && in(name[end].unicode()))
        ++end;
    return end - at;
}

bool AtNameEnd(QStringView name, qsizetype at)
{
    return at == name.size() || (at + 1 == name.size() && name[at] == u'\n');
}

bool IsShortBase(QStringView base, int digits)
{
    const QLatin1StringView head("~kv");
    return base.startsWith(head) && NameRun(base, head.size(), NameChars::LowerHex) >= digits &&
           AtNameEnd(base, head.size() + digits);
}

namespace {

// Where a name of ours that begins with `head`, a process id of up to ten
// digits and "-" goes on after them; -1 where it does not begin so.
qsizetype PastProcessId(QStringView name, QLatin1StringView head)
{
    if (!name.startsWith(head))
        return -1;
    const qsizetype pid = NameRun(name, head.size(), NameChars::Digits);
    const qsizetype dash = head.size() + pid;
    if (pid < 1 || pid > 10 || dash >= name.size() || name[dash] != u'-')
        return -1;
    return dash + 1;
}

} // namespace

QStringView ScratchFolderPid(QStringView name)
{
    const QLatin1StringView head("kelvara-");
    const qsizetype at = PastProcessId(name, head);
    if (at < 0 || NameRun(name, at, NameChars::LettersAndDigits) < 6 || !AtNameEnd(name, at + 6))
        return {};
    return name.sliced(head.size(), at - 1 - head.size());
}

QStringView StandInStem(QStringView name)
{
    const qsizetype at = PastProcessId(name, QLatin1StringView(".kv-"));
    if (at < 0)
        return {};
    const qsizetype number = NameRun(name, at, NameChars::Digits);
    const qsizetype end = at + number;
    if (number < 1 || number > 10)
        return {};
    // The extension: "." and anything but a line feed, but for one that
    // ends the name.
    if (end < name.size() && name[end] == u'.') {
        const qsizetype feed = name.indexOf(u'\n', end);
        if (feed >= 0 && feed + 1 != name.size())
            return {};
    } else if (!AtNameEnd(name, end)) {
        return {};
    }
    return name.first(end);
}

bool NameIsText(const char *name)
{
    // ASCII is itself in every encoding of file names.
    const char *c = name;
    while (*c && static_cast<unsigned char>(*c) < 0x80)
        ++c;
    if (!*c)
        return true;
    const QByteArray bytes(name);
    return QFile::encodeName(QFile::decodeName(bytes)) == bytes;
}

QStringList NamesOfAllButFolders(const QString &dir)
{
    QStringList names;
    const QByteArray native = Native(dir);
    DIR *listing = ::opendir(native.constData());
    if (!listing)
        return names;
    const int fd = ::dirfd(listing);
    while (const dirent *e = ::readdir(listing)) {
        const char *name = e->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        // A name that is not text is none the listing gives (its text
        // names nothing there).
        if (!NameIsText(name))
            continue;
        bool folder = e->d_type == DT_DIR;
        if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
            // Followed, as the listing's filter follows a link; one that
            // leads nowhere is listed.
            struct stat st;
            folder = ::fstatat(fd, name, &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
        if (!folder)
            names << QFile::decodeName(name);
    }
    ::closedir(listing);
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace fileio

using namespace fileio;

namespace {

// The permission bits of an existing plain file, to be kept by the file that
// replaces it. A link is replaced by a file of ours, which takes nothing of
// the file it led to (that file may be anyone's, anywhere).
std::optional<mode_t> PermissionsOf(const QString &path)
{
    struct stat st;
    if (::lstat(Native(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return st.st_mode & 07777;
}

// The staging file of a ReplaceFile: the target's name with a suffix of
// ours, or a short name of ours where that would be too long.
QString ReplaceStagingPath(const QString &target)
{
    return FittingPath(StagingPath(target), kStagingSuffix);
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

// The folder of `path` takes its name (a folder that cannot tell takes any).
bool NameFits(const QString &path)
{
    const QFileInfo info(path);
    const long limit = ::pathconf(Native(info.absolutePath()).constData(), _PC_NAME_MAX);
    return limit <= 0 || Native(info.fileName()).size() <= limit;
}

// A report or a study may be named up to the limit of its folder.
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

// The open file `fd` is still the one named `name`.
bool StillNamed(int fd, const QByteArray &name)
{
    struct stat opened, named;
    return ::fstat(fd, &opened) == 0 && opened.st_nlink > 0 &&
           ::lstat(name.constData(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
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

} // namespace fileio

namespace {

// Whether a read follows a link in the file's place.
enum class ReadLinks { Followed, Refused };

// Why a file is refused by the read step, without its name: a failure of
// the step names the file first, then this (the status's reason).
QString LargerThanOursReason(qint64 size, qint64 maximumSize)
{
    return QStringLiteral("is damaged: it holds %1 bytes, more than any of ours (%2)")
        .arg(size)
        .arg(maximumSize);
}

QString GrownLargerThanOursReason(qint64 maximumSize)
{
    return QStringLiteral("is damaged: it holds more than %1 bytes, more than any of ours")
        .arg(maximumSize);
}

QString CannotBeReadReason(const QString &why)
{
    return QStringLiteral("cannot be read: %1").arg(why);
}

// What stands in the file's place when it is no plain file: a folder, a link
// (when links are refused) or anything else (a pipe, a device, a socket).
QString NotAPlainFileReason(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("is a folder, not a file");
    if (S_ISLNK(mode))
        return QStringLiteral("is a link to another file, which is not followed");
    if (S_ISFIFO(mode))
        return QStringLiteral("is not a plain file (a pipe), and is not read");
    return QStringLiteral("is not a plain file, and is not read");
}

// A failure of the read step of `path`: the message names the file, then
// `why`, which is its reason.
IoStatus ReadFailure(IoError e, const QString &path, const QString &why, IoCause cause)
{
    IoStatus s = IoStatus::Fail(e, path + QLatin1Char(' ') + why, cause, path);
    s.reason = why;
    return s;
}

// The one step every read of a file goes through: `path` opened for
// reading when it is a plain file of at most `maximumSize` bytes, with `st`
// what was opened. A pipe, a device or a folder is refused before it is
// opened, so that nothing waits on it, and again once opened (non-blocking,
// so that one put in the file's place meanwhile cannot hang the open); a
// link in the file's place is followed only when `links` says so. Missing
// when there is no file of that name (or a link to nothing), Unreadable
// when it is no plain file or cannot be opened, Damaged when it is larger
// than the bound, which is checked before a byte is read.
Result<int> OpenForReading(const QString &path, ReadLinks links, qint64 maximumSize,
                           struct stat *st)
{
    using R = Result<int>;
    const QByteArray name = Native(path);
    const bool follow = links == ReadLinks::Followed;
    if ((follow ? ::stat(name.constData(), st) : ::lstat(name.constData(), st)) != 0) {
        // A dangling link is as good as no file; a folder on the way that
        // cannot be searched is not.
        if (errno == ENOENT || errno == ENOTDIR) {
            struct stat link;
            if (follow && ::lstat(name.constData(), &link) == 0 && S_ISLNK(link.st_mode))
                return R::Fail(ReadFailure(
                    IoError::Missing, path,
                    QStringLiteral("is a link to a file that does not exist"), IoCause::Absent));
            return R::Fail(ReadFailure(IoError::Missing, path, QStringLiteral("does not exist"),
                                       IoCause::Absent));
        }
        return R::Fail(ReadFailure(IoError::Unreadable, path, CannotBeReadReason(SystemError()),
                                   IoCause::InputOutput));
    }
    if (!S_ISREG(st->st_mode))
        return R::Fail(ReadFailure(IoError::Unreadable, path, NotAPlainFileReason(st->st_mode),
                                   S_ISLNK(st->st_mode) ? IoCause::Link : IoCause::NotPlainFile));
    if (const ReadCheckedHook &hook = CheckedHook())
        hook(path);
    const int fd =
        ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | (follow ? 0 : O_NOFOLLOW));
    CountFileWork(1, 0, 0);
    if (fd < 0) {
        if (errno == ENOENT)
            return R::Fail(ReadFailure(IoError::Missing, path, QStringLiteral("does not exist"),
                                       IoCause::Absent));
        if (errno == ELOOP && !follow)
            return R::Fail(ReadFailure(IoError::Unreadable, path, NotAPlainFileReason(S_IFLNK),
                                       IoCause::Link));
        return R::Fail(ReadFailure(IoError::Unreadable, path, CannotBeReadReason(SystemError()),
                                   IoCause::InputOutput));
    }
    const auto fail = [fd, &path](IoError e, const QString &why, IoCause cause) {
        ::close(fd);
        return R::Fail(ReadFailure(e, path, why, cause));
    };
    if (::fstat(fd, st) != 0)
        return fail(IoError::Unreadable, CannotBeReadReason(SystemError()), IoCause::InputOutput);
    if (!S_ISREG(st->st_mode))
        return fail(IoError::Unreadable, NotAPlainFileReason(st->st_mode), IoCause::NotPlainFile);
    if (st->st_size > maximumSize)
        return fail(IoError::Damaged, LargerThanOursReason(st->st_size, maximumSize),
                    IoCause::TooLarge);
    return R::Of(fd);
}

// The whole file, of at least `minimumSize` bytes and at most `maximumSize`.
Result<QByteArray> ReadWhole(const QString &path, ReadLinks links, qint64 minimumSize,
                             qint64 maximumSize)
{
    using R = Result<QByteArray>;
    maximumSize = std::max<qint64>(maximumSize, 0);
    struct stat st;
    const Result<int> opened = OpenForReading(path, links, maximumSize, &st);
    if (!opened)
        return R::Fail(opened.status);
    const int fd = *opened;
    // One byte over, so that the read that finds the end needs no more room.
    QByteArray bytes(static_cast<qsizetype>(st.st_size) + 1, Qt::Uninitialized);
    qsizetype got = 0;
    for (;;) {
        if (got > maximumSize) { // the file has grown since, too far
            ::close(fd);
            return R::Fail(ReadFailure(IoError::Damaged, path,
                                       GrownLargerThanOursReason(maximumSize), IoCause::TooLarge));
        }
        if (got == bytes.size()) // the file has grown since
            bytes.resize(static_cast<qsizetype>(
                std::min<qint64>(bytes.size() + 64 * 1024, maximumSize + 1)));
        const ssize_t n = ::read(fd, bytes.data() + got, static_cast<size_t>(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const QString why = SystemError();
            ::close(fd);
            return R::Fail(ReadFailure(IoError::Unreadable, path, CannotBeReadReason(why),
                                       IoCause::InputOutput));
        }
        if (n == 0)
            break;
        got += n;
        CountFileWork(0, n, 0);
    }
    ::close(fd);
    bytes.resize(got);
    if (bytes.size() < minimumSize)
        return R::Fail(ReadFailure(
            IoError::Short, path,
            QStringLiteral("is too short (%1 bytes, %2 needed)").arg(bytes.size()).arg(minimumSize),
            IoCause::Damaged));
    return R::Of(std::move(bytes));
}

} // namespace

Result<QByteArray> ReadFileBytesAtMost(const QString &path, ReadKind kind, qint64 minimumSize)
{
    return ReadWhole(path, ReadLinks::Followed, minimumSize, ReadBound(kind));
}

Result<QByteArray> ReadOwnFile(const QString &path, ReadKind kind)
{
    return ReadWhole(path, ReadLinks::Refused, 0, ReadBound(kind));
}

namespace fileio {

Result<QByteArray> ReadFileWithin(const QString &path, qint64 maximumSize)
{
    return ReadWhole(path, ReadLinks::Followed, 0, maximumSize);
}

} // namespace fileio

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

Result<FileReader> FileReader::Open(const QString &path, ReadKind kind)
{
    return OpenWithin(path, ReadBound(kind));
}

Result<FileReader> FileReader::OpenWithin(const QString &path, qint64 maximumSize)
{
    struct stat st;
    const Result<int> opened =
        OpenForReading(path, ReadLinks::Followed, std::max<qint64>(maximumSize, 0), &st);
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
            return ReadFailure(IoError::Unreadable, m_path, CannotBeReadReason(SystemError()),
                               IoCause::InputOutput);
        if (n == 0)
            return ReadFailure(IoError::Short, m_path,
                               QStringLiteral("was shortened while it was read"), IoCause::Damaged);
        got += n;
        CountFileWork(0, n, 0);
    }
    return {};
}

QString HasAnotherNameReason()
{
    return QStringLiteral("the file has another name as well (a hard link), and a write would "
                          "change it there too; put a file of its own in its place");
}

QString HasAnotherNameText(const QString &path)
{
    return QStringLiteral("%1 cannot be written: %2").arg(path, HasAnotherNameReason());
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

NewFile::~NewFile()
{
    if (m_fd >= 0)
        discard();
}

IoStatus NewFile::create(const QString &path, const QString &target, std::optional<mode_t> bits)
{
    m_path = target.isEmpty() ? path : target;
    m_name = Native(path);
    // A leftover of an interrupted write (or a link planted in its place)
    // is removed, never written through; a folder of that name is refused
    // by the open.
    if (Exists(path) && !IsFolder(path) && ::unlink(m_name.constData()) != 0)
        return IoStatus::Fail(IoError::WriteFailed,
                              QStringLiteral("cannot remove %1: %2").arg(path, SystemError()),
                              IoCause::InputOutput, path);
    const std::optional<mode_t> keep = bits               ? bits
                                       : target.isEmpty() ? std::nullopt
                                                          : PermissionsOf(target);
    // The file is locked while it is written, so that a start of another
    // program removes only the leftover of a killed write (see
    // RemoveStaleStagingFile). One removed that way between our create
    // and our lock is made again.
    for (int attempt = 0;; ++attempt) {
        m_fd = ::open(m_name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      keep ? 0600 : 0666);
        CountFileWork(1, 0, 0);
        if (m_fd < 0)
            return IoStatus::Fail(IoError::WriteFailed,
                                  QStringLiteral("cannot create %1: %2").arg(m_path, SystemError()),
                                  IoCause::InputOutput, m_path);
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

IoStatus NewFile::writePiece(const ByteSource &source, bool *ended)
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

IoStatus NewFile::write(const ByteSource &source)
{
    for (bool ended = false; !ended;)
        if (IoStatus s = writePiece(source, &ended); !s)
            return s;
    return {};
}

IoStatus NewFile::finish()
{
    if (IoStatus s = sync(); !s)
        return s;
    return close();
}

IoStatus NewFile::sync()
{
    if (::fsync(m_fd) != 0)
        return fail(SystemError());
    Step("synced");
    return {};
}

IoStatus NewFile::close()
{
    const int fd = std::exchange(m_fd, -1);
    if (::close(fd) != 0) {
        const QString why = SystemError();
        ::unlink(m_name.constData());
        return IoStatus::Fail(IoError::WriteFailed,
                              QStringLiteral("cannot write %1: %2").arg(m_path, why),
                              IoCause::InputOutput, m_path);
    }
    return {};
}

void NewFile::closeRenamed()
{
    ::close(std::exchange(m_fd, -1));
}

void NewFile::discard()
{
    ::close(std::exchange(m_fd, -1));
    ::unlink(m_name.constData());
}

// Only a hint to start writing; fsync in finish() is what counts.
void NewFile::startWriteBack(off_t from, off_t length)
{
    ::sync_file_range(m_fd, from, length, SYNC_FILE_RANGE_WRITE);
}

IoStatus NewFile::fail(const QString &why)
{
    discard();
    return IoStatus::Fail(IoError::WriteFailed,
                          QStringLiteral("cannot write %1: %2").arg(m_path, why),
                          IoCause::InputOutput, m_path);
}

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
                              QStringLiteral("cannot replace %1: %2").arg(to, SystemError()),
                              IoCause::InputOutput, to);
    Step("renamed");
    SyncFolderOf(to);
    return {};
}

// The permission bits of the file `original` is, through a link there: a
// copy holds the bytes of the file the link leads to, and is as private.
std::optional<mode_t> PermissionsOfCopied(const QString &original)
{
    struct stat st;
    if (::stat(Native(original).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return st.st_mode & 07777;
}

// Whom a replace is for: a file a user names or a working file, refused
// under a name the programs ship or keep where they keep it; or such a file
// itself, by the code that keeps it.
enum class Writer { Output, Keeper };

// Renames `from` over `to`, which keeps its permission bits.
IoStatus RenameKeepingBits(const QString &from, const QString &to);

// ReplaceFile, the new file with the permission bits `bits` when given.
IoStatus Replace(const QString &path, const QByteArray &bytes, const QString &companionName,
                 std::optional<mode_t> bits, Writer writer)
{
    if (writer == Writer::Output)
        if (IoStatus s = KeptNameRefusal(path); !s)
            return s;
    if (QFileInfo(path).isDir())
        return IoStatus::Fail(IoError::WriteFailed,
                              QStringLiteral("cannot replace %1: it is a folder").arg(path),
                              IoCause::NotPlainFile, path);
    const QString staging =
        companionName.isEmpty() ? ReplaceStagingPath(path) : StagingPath(path, companionName);
    NewFile f;
    if (IoStatus s = f.create(staging, path, bits); !s)
        return s;
    if (IoStatus s = f.write(OnePiece(bytes)); !s)
        return s;
    // Synced, and still locked until it has its new name.
    if (IoStatus s = f.sync(); !s)
        return s;
    const IoStatus renamed = bits ? RenameInPlace(staging, path) : RenameKeepingBits(staging, path);
    if (!renamed) {
        f.discard();
        return renamed;
    }
    f.closeRenamed();
    return {};
}

} // namespace

namespace {

IoStatus RenameKeepingBits(const QString &from, const QString &to)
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

} // namespace

IoStatus RenameOver(const QString &from, const QString &to)
{
    if (IoStatus s = KeptNameRefusal(to); !s)
        return s;
    return RenameKeepingBits(from, to);
}

IoStatus RenameOverKeptFile(const QString &from, const QString &to)
{
    return RenameKeepingBits(from, to);
}

IoStatus ReplaceFile(const QString &path, const QByteArray &bytes, const QString &companionName)
{
    return Replace(path, bytes, companionName, std::nullopt, Writer::Output);
}

IoStatus ReplaceKeptFile(const QString &path, const QByteArray &bytes, const QString &companionName)
{
    return Replace(path, bytes, companionName, std::nullopt, Writer::Keeper);
}

// Without the original the copy is made as any new file is.
IoStatus ReplaceFileAsCopyOf(const QString &path, const QByteArray &bytes, const QString &original)
{
    return Replace(path, bytes, QString(), PermissionsOfCopied(original), Writer::Output);
}

IoStatus ReplaceKeptFileAsCopyOf(const QString &path, const QByteArray &bytes,
                                 const QString &original)
{
    return Replace(path, bytes, QString(), PermissionsOfCopied(original), Writer::Keeper);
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
    // The names alone, as the folder lists them: a temporary folder holds
    // every other program's files too, and none of them is looked at beyond
    // its name (a listing that sorts, filters by a pattern and asks what
    // each entry is cost more than the rest of a calculation's start).
    QStringList names;
    if (DIR *listing = ::opendir(Native(parent.path()).constData())) {
        while (const dirent *entry = ::readdir(listing))
            if (std::strncmp(entry->d_name, "kelvara-", 8) == 0)
                names << QFile::decodeName(entry->d_name);
        ::closedir(listing);
    }
    for (const QString &name : names) {
        const QStringView pid = ScratchFolderPid(name);
        const QString path = parent.filePath(name);
        struct stat st;
        // Only a folder of ours (not a link, and our user's) is removed.
        if (pid.isEmpty() || ::lstat(Native(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode) ||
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
        if (ProcessGone(pid.toString()))
            QDir(path).removeRecursively();
    }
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

void SetReadCheckedHook(ReadCheckedHook hook)
{
    CheckedHook() = std::move(hook);
}

} // namespace kv
