#include "common/file_set.h"

#include "common/file_journal.h"
#include "common/file_lock.h"
#include "common/file_set_internal.h"
#include "common/program_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace kv {

namespace fileio {

FolderLock::FolderLock(const QString &folder, Mode mode, bool keepFile)
    : m_name(Native(folder + QLatin1Char('/') + kFolderLockName)), m_mode(mode),
      // The program folder keeps its lock file whatever set or sweep holds it.
      m_keep(keepFile || IsProgramFolder(folder))
{
    const QString path = folder + QLatin1Char('/') + kFolderLockName;
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    // A lock file removed by its last holder between our open and our lock
    // is no lock: the one named now is asked again.
    for (int attempt = 0; attempt < 8; ++attempt) {
        m_fd = ::open(m_name.constData(), O_RDWR | kFlags);
        if (m_fd < 0 && errno == ENOENT) {
            m_fd = ::open(m_name.constData(), O_RDWR | O_CREAT | O_EXCL | kFlags, 0666);
            if (m_fd < 0 && errno == EEXIST)
                continue; // another program made it first: open that one
            // Readable and writable by every user of the shared program
            // folder whatever the umask; only a file made here is changed.
            if (m_fd >= 0 && m_keep)
                ::fchmod(m_fd, 0666);
        }
        // Another user's lock file is only read.
        if (m_fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
            m_fd = ::open(m_name.constData(), O_RDONLY | kFlags);
        if (m_fd < 0) {
            const int error = errno;
            // No folder, or one this user may not write: nothing there is
            // this user's to change.
            if (error == ENOENT || error == ENOTDIR ||
                ((error == EACCES || error == EPERM || error == EROFS) &&
                 ::access(Native(folder).constData(), W_OK) != 0)) {
                m_state = State::Nothing;
                return;
            }
            m_failure = LockOpenFailedText(path, error);
            if (error == ELOOP)
                m_cause = IoCause::Link;
            return;
        }
        struct stat st;
        if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(std::exchange(m_fd, -1));
            m_failure = QStringLiteral("%1 cannot be opened: it is not a plain file").arg(path);
            m_cause = IoCause::NotPlainFile;
            return;
        }
        if (st.st_nlink > 1) {
            ::close(std::exchange(m_fd, -1));
            m_failure = LockHasAnotherNameText(path);
            m_cause = IoCause::SecondName;
            return;
        }
        const int error = m_mode == Mode::Shared ? LockSharedWaiting(m_fd) : TryLockExclusive(m_fd);
        if (error != 0) {
            const bool held = error == EWOULDBLOCK || error == EAGAIN || error == EACCES;
            if (m_mode == Mode::Alone && held) {
                m_holder = LockHolderOf(m_fd);
                ::close(std::exchange(m_fd, -1));
                m_state = State::Busy;
                return;
            }
            // A sweep that holds the folder longer than any sweep takes.
            if (held) {
                m_holder = LockHolderOf(m_fd);
                m_cause = IoCause::HeldByAnother;
            }
            m_failure = held ? LockHeldText(path, m_holder)
                             : QStringLiteral("%1 cannot be locked: %2")
                                   .arg(path, QString::fromLocal8Bit(std::strerror(error)));
            ::close(std::exchange(m_fd, -1));
            return;
        }
        if (StillNamed(m_fd, m_name)) {
            m_state = State::Held;
            return;
        }
        ::close(std::exchange(m_fd, -1));
    }
    m_failure =
        QStringLiteral("%1 cannot be locked: it was removed each time it was held").arg(path);
}

FolderLock::~FolderLock()
{
    if (m_fd < 0)
        return;
    // The last holder removes the lock file it leaves, held to itself the
    // while; one that finds another holder leaves it to that one.
    if (!m_keep && (m_mode == Mode::Alone || TryLockExclusive(m_fd) == 0) &&
        StillNamed(m_fd, m_name))
        ::unlink(m_name.constData());
    ::close(m_fd);
}

} // namespace fileio

using namespace fileio;

namespace {

QString At(const QString &folder, const QString &name)
{
    return folder + QLatin1Char('/') + name;
}

} // namespace

namespace fileio {

bool KeepsFolderLock(const QString &journalName)
{
    const QList<SetKind> kinds = KindsNamed(journalName);
    return !kinds.isEmpty() && InProgramFolder(kinds.first());
}

IoStatus HeldFolder(const FolderLock &lock)
{
    if (lock.state() != FolderLock::State::Failed)
        return {};
    return IoStatus::Fail(IoError::WriteFailed, lock.failure(), lock.cause(),
                          QFile::decodeName(lock.file()));
}

IoStatus NotHeld(const FolderLock &lock, const QString &folder)
{
    IoStatus s = HeldFolder(lock);
    if (!s)
        s.notes = {
            JournalNote{folder, std::nullopt, JournalNote::Outcome::FolderNotHeld, s.message}};
    return s;
}

} // namespace fileio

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
// file system has them, else a copy. Why it cannot be kept: the read's or
// the write's failure.
IoStatus MakeBackup(const QString &target, const QString &backup)
{
    RemoveEntry(backup);
    if (::link(Native(target).constData(), Native(backup).constData()) != 0) {
        const Result<QByteArray> old = ReadFileBytesAtMost(target, ReadKind::MemberCopy);
        if (!old)
            return old.status;
        if (IoStatus s = WriteNewFile(backup, *old); !s)
            return s;
    }
    Step("backed up");
    return {};
}

enum class FolderSync { Now, Later };

// Removes the journal of a set that is done. Once a set is rolled forward
// and its folder synced, the removal of its journal is left to the next sync
// of that folder (FolderSync::Later): every later replace beside it syncs the
// folder before it counts, and a journal that came back after a power cut
// before then finds every staging file renamed and nothing left to do. After
// an undo the removal is synced at once, or a second roll-back could remove
// a target created since.
// Why the journal could not be removed, or "".
QString DropJournal(const QString &path, FolderSync sync = FolderSync::Now)
{
    QString why;
    if (::unlink(Native(path).constData()) != 0 && errno != ENOENT)
        why = SystemError();
    if (sync == FolderSync::Now)
        SyncFolderOf(path);
    Step("done");
    return why;
}

// Removes the staging files and backups of the set.
void DropLeftovers(const QString &folder, const Journal &j)
{
    for (const Journal::Line &l : j.lines) {
        if (!l.staging.isEmpty())
            RemoveEntry(At(folder, l.staging));
        RemoveEntry(At(folder, l.backup));
    }
}

// Puts every backed-up target back and removes what the set created. Run
// again after a kill it goes on where it stopped: a restored backup is gone,
// and a target without backup did not exist before the set.
IoStatus RollBack(const QString &folder, const Journal &j)
{
    IoStatus result;
    for (const Journal::Line &l : j.lines) {
        const QString target = At(folder, l.target);
        if (l.backedUp) {
            const QString backup = At(folder, l.backup);
            if (Exists(backup)) {
                if (std::rename(Native(backup).constData(), Native(target).constData()) == 0)
                    Step("put back");
                else if (result)
                    result = IoStatus::Fail(
                        IoError::WriteFailed,
                        QStringLiteral("cannot put %1 back: %2").arg(target, SystemError()),
                        IoCause::InputOutput, target);
            }
        } else if (!l.staging.isEmpty() && !Exists(At(folder, l.staging)) && !IsFolder(target)) {
            RemoveEntry(target); // new with this set, and renamed in already
        }
    }
    if (!result)
        return result;
    SyncFolderOf(At(folder, j.lines.isEmpty() ? QString() : j.lines.first().target));
    DropLeftovers(folder, j);
    return result;
}

// Undoes a committed set after the failure `why`. The journal says so first,
// so that a kill while the old files are being put back is finished the
// same way.
IoStatus Undo(const QString &journal, Journal j, const IoStatus &why)
{
    j.phase = Phase::Undoing;
    if (IoStatus s = WriteJournal(journal, j); !s)
        return why; // the committed journal stays: the next recovery retries
    Step("undoing");
    if (IoStatus s = RollBack(FolderOf(journal), j); !s)
        return IoStatus::Fail(why.error, why.message + QStringLiteral("; ") + s.message, why.cause,
                              why.path);
    DropJournal(journal);
    return why;
}

// Renames the staged files into place (those not yet renamed) and removes
// the targets the set removes; on a failure the set is undone.
IoStatus RollForward(const QString &journal, const Journal &j)
{
    const QString folder = FolderOf(journal);
    for (const Journal::Line &l : j.lines) {
        const QString target = At(folder, l.target);
        if (l.staging.isEmpty()) {
            if (!Exists(target))
                continue;
            if (::unlink(Native(target).constData()) != 0)
                return Undo(journal, j,
                            IoStatus::Fail(
                                IoError::WriteFailed,
                                QStringLiteral("cannot remove %1: %2").arg(target, SystemError()),
                                IoCause::InputOutput, target));
            Step("removed");
            continue;
        }
        const QString staging = At(folder, l.staging);
        if (!Exists(staging))
            continue; // renamed before the interruption
        if (std::rename(Native(staging).constData(), Native(target).constData()) != 0)
            return Undo(
                journal, j,
                IoStatus::Fail(IoError::WriteFailed,
                               QStringLiteral("cannot replace %1: %2").arg(target, SystemError()),
                               IoCause::InputOutput, target));
        Step("renamed");
    }
    SyncFolderOf(journal);
    DropLeftovers(folder, j);
    DropJournal(journal, FolderSync::Later);
    return {};
}

// The one kind a journal of that name holds; none for a study's or a
// report's name until the journal is read, or a name of no kind.
std::optional<SetKind> OnlyKindNamed(const QString &journal)
{
    const QList<SetKind> kinds = KindsNamed(NameOf(journal));
    if (kinds.size() != 1)
        return std::nullopt;
    return kinds.first();
}

} // namespace

namespace fileio {

IoStatus RecoverSet(const QString &journal, JournalRead *read)
{
    // A journal that is another user's is not this user's to carry out, nor
    // is its staging file his to remove.
    if (const QString why = NotThisUsersFile(journal); !why.isEmpty())
        return IoStatus::Fail(IoError::Damaged, RefusedJournalText(journal, why),
                              IoCause::AnotherUsers, journal);
    // The working files are the main program's that holds their folder:
    // none of their journals is another program's to carry out, undo or
    // remove meanwhile.
    if (const QList<SetKind> kinds = KindsNamed(NameOf(journal));
        !kinds.isEmpty() && OfWorkingFiles(kinds.first()) && Exists(journal))
        if (const QString why = WorkingFilesHeldElsewhere(FolderOf(journal)); !why.isEmpty())
            return IoStatus::Fail(IoError::Failed, QStringLiteral("%1 %2").arg(Shown(journal), why),
                                  IoCause::HeldByAnother, journal);
    if (NotThisUsersFile(StagingPath(journal)).isEmpty())
        RemoveUnheldStagingFile(StagingPath(journal)); // a journal that was being written
    if (!Exists(journal))
        return {};
    const Result<QByteArray> bytes = ReadJournalBytes(journal, ReadKind::SetJournal);
    if (!bytes) {
        if (read)
            *read = Result<Journal>::Fail(bytes.status);
        return bytes.error() == IoError::Missing ? IoStatus() : bytes.status;
    }
    // Only the prepare record is written without a sync: one found empty or
    // zeroed was cut short by a power cut before anything was committed.
    if (std::all_of(bytes->begin(), bytes->end(), [](char c) { return c == '\0'; })) {
        RemoveEntry(journal);
        return {IoError::None, QStringLiteral("%1 was found empty, as a power cut leaves a change "
                                              "that had not begun; it was removed, and the "
                                              "files it was for are as they were")
                                   .arg(Shown(journal))};
    }
    const Result<Journal> j = ParseJournal(journal, *bytes);
    if (read)
        *read = j;
    if (!j)
        return j.status;
    const QString folder = FolderOf(journal);
    const QString what = SetDescription(NameOf(journal), *j);
    // Where each user may remove only his own files, another user's member,
    // staging file or backup is not this user's to replace, remove or put
    // back, root's recovery included.
    for (const Journal::Line &l : j->lines)
        for (const QString &name : {l.target, l.staging, l.backup})
            if (!name.isEmpty())
                if (const QString why = NotThisUsersFile(At(folder, name)); !why.isEmpty())
                    return IoStatus::Fail(
                        IoError::Damaged,
                        RefusedJournalText(
                            journal, QStringLiteral("names %1, which %2").arg(Shown(name), why)),
                        IoCause::AnotherUsers, At(folder, name));
    // What a committed set or its undo renames into a member's place is a
    // file of ours: a pipe, a device, a folder or a link of that name (planted,
    // or put there since) would take the member's place.
    if (j->phase != Phase::Prepared)
        for (const Journal::Line &l : j->lines)
            for (const QString &name : {l.staging, l.backup})
                if (!name.isEmpty() && Exists(At(folder, name)) && !IsPlainFile(At(folder, name)))
                    return IoStatus::Fail(
                        IoError::Damaged,
                        RefusedJournalText(
                            journal,
                            QStringLiteral("names %1, which is not a plain file").arg(Shown(name))),
                        IoCause::NotPlainFile, At(folder, name));
    // A set acts only on the files it was written beside: one of them
    // changed since (another study's, written after the set was cut short)
    // keeps the journal, and every file beside it, as they are.
    if (const QString why = StaleEntry(folder, *j); !why.isEmpty())
        return IoStatus::Fail(IoError::Damaged, StaleJournalText(journal, what, why),
                              IoCause::JournalStays, journal);
    switch (j->phase) {
    case Phase::Prepared:
        DropLeftovers(folder, *j); // no target was touched
        if (const QString why = DropJournal(journal); !why.isEmpty())
            return IoStatus::Fail(
                IoError::WriteFailed,
                NotCarriedOutText(journal, QStringLiteral("it cannot be removed (%1)").arg(why)),
                IoCause::InputOutput, journal);
        return {};
    case Phase::Committed:
        // A rename that fails now undoes the set, which is whole again, and
        // is told: the change it kept is not there.
        if (IoStatus s = RollForward(journal, *j); !s)
            return IoStatus::Fail(s.error,
                                  Exists(journal) ? UnfinishedText(journal, s.message)
                                                  : UndoneText(journal, s.message),
                                  s.cause, s.path);
        return {IoError::None, CarriedOutText(journal, what, false)};
    case Phase::Undoing:
        if (IoStatus s = RollBack(folder, *j); !s)
            return IoStatus::Fail(s.error, UnfinishedText(journal, s.message), s.cause, s.path);
        if (const QString why = DropJournal(journal); !why.isEmpty())
            return IoStatus::Fail(
                IoError::WriteFailed,
                NotCarriedOutText(journal, QStringLiteral("it cannot be removed (%1)").arg(why)),
                IoCause::InputOutput, journal);
        return {IoError::None, CarriedOutText(journal, what, true)};
    }
    return {};
}

IoStatus Noted(IoStatus s, const QString &journal, bool existed)
{
    if (!existed && s.ok() && s.message.isEmpty())
        return s;
    JournalNote note{journal, OnlyKindNamed(journal),
                     s.ok() ? JournalNote::Outcome::CarriedOut : JournalNote::Outcome::Kept,
                     s.message};
    if (!s) {
        s.cause = IoCause::JournalStays;
        s.path = journal;
    }
    s.notes = {note};
    return s;
}

} // namespace fileio

void FileSet::replace(const QString &target, const QByteArray &bytes)
{
    const QString t = Absolute(target);
    m_entries.removeIf([&](const Entry &e) { return e.target == t; });
    m_entries.append({t, false, bytes, {}});
}

void FileSet::replace(const QString &target, ByteSource source)
{
    const QString t = Absolute(target);
    m_entries.removeIf([&](const Entry &e) { return e.target == t; });
    m_entries.append({t, false, QByteArray(), std::move(source)});
}

void FileSet::remove(const QString &target)
{
    const QString t = Absolute(target);
    m_entries.removeIf([&](const Entry &e) { return e.target == t; });
    m_entries.append({t, true, QByteArray(), {}});
}

IoStatus FileSet::commit()
{
    const QString journal = JournalFile(Absolute(m_journal));
    const QString folder = FolderOf(journal);
    const QString journalName = NameOf(journal);
    const auto refused = [&](const QString &why) {
        return IoStatus::Fail(IoError::WriteFailed,
                              QStringLiteral("cannot save the set of %1: it %2").arg(journal, why),
                              IoCause::Damaged, journal);
    };

    // The journal names its files by name: each lies in its folder, and is
    // a member of its kind. A set its own recovery would refuse is never
    // begun.
    Journal j;
    j.study = m_study;
    for (const Entry &e : m_entries) {
        if (FolderOf(e.target) != folder)
            return refused(
                QStringLiteral("names %1, which is not in its own folder").arg(e.target));
        const QString name = NameOf(e.target);
        const QString staging =
            e.removed ? QString() : NameOf(FittingPath(e.target + kStagingSuffix, kStagingSuffix));
        Journal::Line l;
        l.target = name;
        l.staging = staging;
        l.backup = NameOf(FittingPath(e.target + kBackupSuffix, kBackupSuffix));
        j.lines.append(l);
    }
    // A study or a report under a name the programs ship or keep, where
    // they keep it, is refused as every replace refuses it; only the
    // program folder's own kinds change such files there, as their table
    // says.
    const QList<SetKind> named = KindsNamed(journalName);
    if (!named.isEmpty() && !InProgramFolder(named.first()))
        for (const Entry &e : m_entries)
            if (IoStatus s = KeptNameRefusal(e.target); !s)
                return s;
    QString why;
    const std::optional<SetKind> kind = KindFor(journalName, folder, j, &why);
    if (!kind)
        return refused(why);
    j.kind = *kind;

    // The folder is held until the set is done.
    const FolderLock lock(folder, FolderLock::Mode::Shared, InProgramFolder(*kind));
    if (IoStatus s = HeldFolder(lock); !s)
        return s;
    if (IoStatus s = Noted(RecoverSet(journal), journal, Exists(journal)); !s)
        return s;

    // A folder in the place of a target would stop its rename half-way
    // through the set; refuse before anything changes.
    for (const Journal::Line &l : j.lines)
        for (const QString &name : {l.target, l.staging})
            if (!name.isEmpty() && IsFolder(At(folder, name)))
                return IoStatus::Fail(
                    IoError::WriteFailed,
                    QStringLiteral("cannot replace %1: it is a folder").arg(At(folder, name)),
                    IoCause::NotPlainFile, At(folder, name));
    // So would another user's file where each user may replace only his own
    // (and its recovery would refuse the journal): refused the same way.
    for (const Journal::Line &l : j.lines)
        if (const QString why = NotThisUsersFile(At(folder, l.target)); !why.isEmpty())
            return IoStatus::Fail(IoError::WriteFailed,
                                  QStringLiteral("cannot replace %1: it %2; nothing was changed")
                                      .arg(At(folder, l.target), why),
                                  IoCause::AnotherUsers, At(folder, l.target));

    // Before the commit point no target has been touched.
    auto abandon = [&](IoStatus s) {
        DropLeftovers(folder, j);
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
        Journal::Line &l = j.lines[i];
        if (Exists(e.target)) {
            l.old = IdOf(e.target);
            if (const IoStatus kept = MakeBackup(e.target, At(folder, l.backup)); !kept)
                return abandon(IoStatus::Fail(
                    IoError::WriteFailed, QStringLiteral("cannot keep a copy of %1").arg(e.target),
                    kept.cause == IoCause::None ? IoCause::InputOutput : kept.cause, e.target));
            l.backedUp = true;
            l.kept = IdOf(At(folder, l.backup));
        }
        if (e.removed)
            continue;
        auto f = std::make_unique<NewFile>();
        if (IoStatus s = f->create(At(folder, l.staging), e.target); !s)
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
    // The commit record names each file as it is now, so that its recovery
    // acts on these files only.
    for (Journal::Line &l : j.lines)
        if (!l.staging.isEmpty())
            l.staged = IdOf(At(folder, l.staging));
    // The journal's own replace syncs the folder before any target is
    // touched, and with it the names of the staging files and backups. A
    // power cut before that sync that kept the journal's name and lost
    // theirs finds every target as the set found it and the journal stale
    // (its files are not those it records): it is kept and told, and
    // nothing is lost. A sync of the folder here as well would buy nothing.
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

IoStatus RecoverFileSet(const QString &journalPath)
{
    const QString journal = JournalFile(Absolute(journalPath));
    const FolderLock lock(FolderOf(journal), FolderLock::Mode::Shared,
                          KeepsFolderLock(NameOf(journal)));
    if (IoStatus s = NotHeld(lock, FolderOf(journal)); !s)
        return s;
    const bool existed = Exists(journal);
    return Noted(RecoverSet(journal), journal, existed);
}

IoStatus RecoverFileSet(const QString &journalPath, const QStringList &targets)
{
    const IoStatus recovered = RecoverFileSet(journalPath);
    if (!recovered)
        return recovered;
    for (const QString &t : targets) {
        const QString target = Absolute(t);
        // Another user's leftovers, where each user may remove only his
        // own files, are his.
        if (NotThisUsersFile(StagingPath(target)).isEmpty())
            RemoveUnheldStagingFile(StagingPath(target));
        const QString backup = target + kBackupSuffix;
        if (!IsFolder(backup) && NotThisUsersFile(backup).isEmpty())
            RemoveEntry(backup);
    }
    return recovered;
}

} // namespace kv
