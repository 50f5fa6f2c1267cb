#include "common/file_patch.h"

#include "common/file_io_internal.h"
#include "common/file_journal.h"
#include "common/file_set_internal.h"

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QUrl>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {

using namespace fileio;

namespace {

// The first line of a patch journal: of old it named the file by its
// absolute path, now by its name in the journal's folder.
constexpr char kOldPatchJournalHead[] = "kv-patch 1";
constexpr char kPatchJournalHead[] = "kv-patch 2";

// The bound of a patch journal's kind: four times the largest change.
static_assert(ReadBound(ReadKind::PatchJournal) == 4 * kMaxPatchBytes);

QByteArray PatchJournal(const QString &path, qint64 size, qint64 offset, const QByteArray &bytes)
{
    QByteArray j = kPatchJournalHead;
    j += '\n' + QUrl::toPercentEncoding(QFileInfo(path).fileName()) + '\n';
    j += QByteArray::number(size) + '\n' + QByteArray::number(offset) + '\n';
    j += bytes.toHex() + "\nend\n";
    return j;
}

// A file of `size` bytes holds `length` bytes from `offset` (each not
// negative), told without a sum that could overflow.
bool HoldsBytes(qint64 size, qint64 offset, qint64 length)
{
    return size >= 0 && offset >= 0 && length >= 0 && length <= size && offset <= size - length;
}

struct PatchRecord
{
    QString name; // in the journal's folder
    qint64 size = 0;
    qint64 offset = 0;
    QByteArray bytes;
};

// The record of `journal`, the file named by its name in `folder`: one of
// old names it by its absolute path, which must lie in `folder` by its text.
std::optional<PatchRecord> ParsePatchJournal(const QByteArray &journal, const QString &folder)
{
    const QList<QByteArray> lines = journal.split('\n');
    const bool old = !lines.isEmpty() && lines[0] == kOldPatchJournalHead;
    if (lines.size() != 7 || (lines[0] != kPatchJournalHead && !old) || lines[5] != "end" ||
        !lines[6].isEmpty())
        return std::nullopt;
    PatchRecord r;
    bool sizeOk = false, offsetOk = false;
    r.name = QString::fromUtf8(QByteArray::fromPercentEncoding(lines[1]));
    if (old) {
        const qsizetype slash = r.name.lastIndexOf(QLatin1Char('/'));
        const QString dir = slash == 0 ? QStringLiteral("/") : r.name.left(slash);
        if (slash >= 0 && QDir::isAbsolutePath(r.name) && dir == folder)
            r.name = r.name.mid(slash + 1);
    }
    r.size = lines[2].toLongLong(&sizeOk);
    r.offset = lines[3].toLongLong(&offsetOk);
    r.bytes = QByteArray::fromHex(lines[4]);
    // Every number is checked without a sum that could overflow: the file
    // holds every byte written, from an offset within it.
    if (r.name.isEmpty() || !sizeOk || !offsetOk || r.size < 0 || r.offset < 0 ||
        r.bytes.isEmpty() || r.bytes.toHex() != lines[4] ||
        !HoldsBytes(r.size, r.offset, r.bytes.size()))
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
            return IoStatus::Fail(IoError::Missing, QStringLiteral("%1 does not exist").arg(path),
                                  IoCause::Absent, path);
        // A link in the file's place is never written through.
        if (errno == ELOOP)
            return IoStatus::Fail(IoError::WriteFailed,
                                  QStringLiteral("cannot write %1: it is a link to another file, "
                                                 "which is not written through")
                                      .arg(path),
                                  IoCause::Link, path);
        return IoStatus::Fail(IoError::WriteFailed,
                              QStringLiteral("cannot write %1: %2").arg(path, SystemError()),
                              IoCause::InputOutput, path);
    }
    const auto fail = [&](IoError e, const QString &why, IoCause cause) {
        ::close(fd);
        return IoStatus::Fail(e, QStringLiteral("cannot write %1: %2").arg(path, why), cause, path);
    };
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return fail(IoError::WriteFailed, SystemError(), IoCause::InputOutput);
    if (!S_ISREG(st.st_mode))
        return fail(IoError::WriteFailed, QStringLiteral("not a plain file"),
                    IoCause::NotPlainFile);
    if (st.st_nlink > 1) {
        ::close(fd);
        return IoStatus::Fail(IoError::WriteFailed, HasAnotherNameText(path), IoCause::SecondName,
                              path);
    }
    if (size)
        *size = st.st_size;
    if (!HoldsBytes(st.st_size, offset, bytes.size()) || (wantedSize && *wantedSize != st.st_size))
        return fail(IoError::Short, QStringLiteral("it is not the file to be changed"),
                    IoCause::Absent);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + done,
                                   static_cast<size_t>(bytes.size() - done), offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail(IoError::WriteFailed, SystemError(), IoCause::InputOutput);
        done += n;
        CountFileWork(0, 0, n);
    }
    Step("patched");
    if (::fdatasync(fd) != 0)
        return fail(IoError::WriteFailed, SystemError(), IoCause::InputOutput);
    Step("patch synced");
    if (::close(fd) != 0)
        return IoStatus::Fail(IoError::WriteFailed,
                              QStringLiteral("cannot write %1: %2").arg(path, SystemError()),
                              IoCause::InputOutput, path);
    return {};
}

void RemovePatchJournal(const QString &journalPath)
{
    RemoveEntry(journalPath);
    SyncFolderOf(journalPath);
    Step("patch done");
}

} // namespace

namespace fileio {

QString PatchedNameOf(const QString &journal)
{
    const Result<QByteArray> bytes = ReadJournalBytes(journal, ReadKind::PatchJournal);
    if (!bytes)
        return {};
    const std::optional<PatchRecord> r =
        ParsePatchJournal(*bytes, QFileInfo(journal).absolutePath());
    return r && NotABareName(r->name).isEmpty() ? r->name : QString();
}

IoStatus RecoverPatchJournal(const QString &journalPath, const QString &path)
{
    if (!Exists(journalPath))
        return {};
    const QString journal = Absolute(journalPath);
    // Another user's journal is not this user's to carry out.
    if (const QString why = NotThisUsersFile(journal); !why.isEmpty())
        return IoStatus::Fail(IoError::Damaged, RefusedJournalText(journal, why),
                              IoCause::AnotherUsers, journal);
    // Nor is the working files' while a main program holds their folder.
    const QList<SetKind> kinds = KindsNamed(QFileInfo(journal).fileName());
    if (!kinds.isEmpty() && OfWorkingFiles(kinds.first()))
        if (const QString why = WorkingFilesHeldElsewhere(QFileInfo(journal).absolutePath());
            !why.isEmpty())
            return IoStatus::Fail(IoError::Failed, QStringLiteral("%1 %2").arg(Shown(journal), why),
                                  IoCause::HeldByAnother, journal);
    const Result<QByteArray> bytes = ReadJournalBytes(journal, ReadKind::PatchJournal);
    if (!bytes)
        return bytes.error() == IoError::Missing ? IoStatus() : bytes.status;
    const QString folder = QFileInfo(journal).absolutePath();
    const std::optional<PatchRecord> r = ParsePatchJournal(*bytes, folder);
    // Ours are replaced whole: one not in our form was never ours.
    if (!r)
        return IoStatus::Fail(IoError::Damaged,
                              RefusedJournalText(journal, QStringLiteral("is damaged")),
                              IoCause::Damaged, journal);
    // A journal is kept for one file, named in its own folder: one that
    // names another (planted by someone else in a shared folder) is carried
    // out in no part.
    const QString target = Absolute(path);
    if (!NotABareName(r->name).isEmpty() || r->name != QFileInfo(target).fileName() ||
        QFileInfo(target).absolutePath() != folder)
        return IoStatus::Fail(
            IoError::Damaged,
            RefusedJournalText(journal, QStringLiteral("names %1, which is not the file it is "
                                                       "kept for (%2)")
                                            .arg(Shown(r->name), target)),
            IoCause::Damaged, journal);
    // Another user's file, where each user may change only his own, is not
    // this user's to write into, root's recovery included.
    if (const QString why = NotThisUsersFile(target); !why.isEmpty())
        return IoStatus::Fail(
            IoError::Damaged,
            RefusedJournalText(journal,
                               QStringLiteral("names %1, which %2").arg(Shown(r->name), why)),
            IoCause::AnotherUsers, target);
    const IoStatus written = WriteAt(target, r->offset, r->bytes, r->size);
    // A file that is gone or has been replaced since is not the one the
    // journal was for. One that cannot be written stays to be written by a
    // later start, which the journal is kept for.
    if (!written && written.error != IoError::Short && written.error != IoError::Missing)
        return IoStatus::Fail(written.error, NotCarriedOutText(journal, written.message),
                              written.cause, written.path);
    RemovePatchJournal(journal);
    return {};
}

} // namespace fileio

IoStatus PatchFile(const QString &path, qint64 offset, const QByteArray &bytes,
                   const QString &journalPath)
{
    if (bytes.size() > kMaxPatchBytes)
        return IoStatus::Fail(IoError::Failed,
                              QStringLiteral("cannot write %1: a change of %2 bytes is too large "
                                             "to be made in place")
                                  .arg(path)
                                  .arg(bytes.size()),
                              IoCause::TooLarge, path);
    // The folder is held while the patch runs, so that the sweep of another
    // program's start does not finish it meanwhile.
    const QString journal = Absolute(journalPath);
    const FolderLock lock(QFileInfo(journal).absolutePath(), FolderLock::Mode::Shared,
                          KeepsFolderLock(QFileInfo(journal).fileName()));
    if (IoStatus s = HeldFolder(lock); !s)
        return s;
    if (IoStatus s = RecoverPatchJournal(journal, path); !s)
        return s;
    struct stat st;
    if (::lstat(Native(path).constData(), &st) != 0)
        return IoStatus::Fail(IoError::Missing, QStringLiteral("%1 does not exist").arg(path),
                              IoCause::Absent, path);
    if (S_ISLNK(st.st_mode))
        return IoStatus::Fail(IoError::WriteFailed,
                              QStringLiteral("cannot write %1: it is a link to another file, "
                                             "which is not written through")
                                  .arg(path),
                              IoCause::Link, path);
    if (!S_ISREG(st.st_mode))
        return IoStatus::Fail(IoError::WriteFailed,
                              QStringLiteral("cannot write %1: not a plain file").arg(path),
                              IoCause::NotPlainFile, path);
    if (st.st_nlink > 1)
        return IoStatus::Fail(IoError::WriteFailed, HasAnotherNameText(path), IoCause::SecondName,
                              path);
    if (!HoldsBytes(st.st_size, offset, bytes.size()))
        return IoStatus::Fail(IoError::Short,
                              QStringLiteral("%1 is too short to be changed").arg(path),
                              IoCause::Damaged, path);
    if (IoStatus s = ReplaceKeptFile(journal, PatchJournal(path, st.st_size, offset, bytes)); !s)
        return s;
    const IoStatus written = WriteAt(path, offset, bytes, st.st_size);
    if (!written) {
        // The file is as it was, or holds the new bytes unsynced: written
        // again by the next recovery, which the journal stays for, and is
        // told to be for.
        if (written.error == IoError::Short || written.error == IoError::Missing) {
            RemovePatchJournal(journal);
            return written;
        }
        return IoStatus::Fail(written.error, NotCarriedOutText(journal, written.message),
                              written.cause, written.path);
    }
    RemovePatchJournal(journal);
    return {};
}

IoStatus RecoverPatch(const QString &journalPath, const QString &path)
{
    if (!Exists(journalPath))
        return {};
    const QString journal = Absolute(journalPath);
    const FolderLock lock(QFileInfo(journal).absolutePath(), FolderLock::Mode::Shared,
                          KeepsFolderLock(QFileInfo(journal).fileName()));
    if (IoStatus s = NotHeld(lock, QFileInfo(journal).absolutePath()); !s)
        return s;
    return Noted(RecoverPatchJournal(journal, path), journal, true);
}

} // namespace kv
