#include "common/folder_sweep.h"

#include "common/file_io_internal.h"
#include "common/file_journal.h"
#include "common/file_lock.h"
#include "common/file_set_internal.h"
#include "common/program_folder.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kv {

using namespace fileio;

namespace {

// The file that holds the stand-ins named `stem` and an extension.
QString HoldOf(const QString &folder, const QString &stem)
{
    return folder + QLatin1Char('/') + stem + kStagingSuffix;
}

// Whether a live tool holds the stand-in `stem` of `folder`: it keeps the
// file that holds it locked. A lock that cannot be asked counts as held.
bool StandInHeld(const QString &folder, const QString &stem)
{
    const QByteArray name = Native(HoldOf(folder, stem));
    int fd = ::open(name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
        fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno != ENOENT;
    const bool held = TryLockExclusive(fd) != 0;
    ::close(fd);
    return held;
}

// The names in `dir` that the file calls cannot be given back as text (not
// of the locale's encoding), shown with those bytes as their percent forms.
QStringList NamesNotText(const QString &dir)
{
    QStringList out;
    DIR *d = ::opendir(Native(dir).constData());
    if (!d)
        return out;
    while (const dirent *e = ::readdir(d)) {
        if (NameIsText(e->d_name))
            continue;
        const QByteArray name(e->d_name);
        QString shown;
        for (const char c : name) {
            const auto u = static_cast<unsigned char>(c);
            if (u < 0x80)
                shown += QLatin1Char(c);
            else
                shown += QStringLiteral("%%1").arg(u, 2, 16, QLatin1Char('0')).toUpper();
        }
        out << shown;
    }
    ::closedir(d);
    return out;
}

// What the journals of a folder that stay name stays with them.
struct Staying
{
    QSet<QString> named;  // their staging files and backups
    bool unknown = false; // one cannot be read: what it names is not known
};

// What the journal `journal` names stays while it stays: its staging files
// and backups go into `staying`; one that cannot be read makes it unknown.
// `read` is what its recovery read of it, when it read it.
void NoteWhatStays(const QString &journal, Staying &staying, const JournalRead &read = {})
{
    if (!Exists(journal))
        return;
    const Result<Journal> j = read ? *read : ReadJournal(journal);
    if (!j) {
        staying.unknown = true;
        return;
    }
    for (const Journal::Line &l : j->lines)
        staying.named << l.staging << l.backup;
}

enum class Leftover { Staging, Backup };

// The staging file or backup `path` that an interrupted write left goes,
// unless a journal that stays names it or one cannot be read (`staying`),
// or it is another user's where each user may remove only his own files: a
// staging file when no writer holds it; a backup, a plain file, only while
// the folder is held alone (`alone`: no set runs, a backup is nobody's).
void RemoveLeftover(const QString &path, Leftover kind, bool alone, const Staying &staying)
{
    if (staying.unknown || staying.named.contains(NameOf(path)) ||
        !NotThisUsersFile(path).isEmpty())
        return;
    if (kind == Leftover::Staging)
        RemoveUnheldStagingFile(path);
    else if (alone && IsPlainFile(path))
        RemoveEntry(path);
}

// Whether `name` is that of a journal the sweep of a folder reads: the
// program folder's (`program`) reads those of its own kinds too.
bool SweptJournal(const QString &name, bool program)
{
    const QList<SetKind> kinds = KindsNamed(name);
    return !kinds.isEmpty() && (program || !InProgramFolder(kinds.first()));
}

// A journal of `dir` whose name is not text: what it names is not known.
bool JournalNamedNotText(const QString &dir)
{
    const QStringList shown = NamesNotText(dir);
    return std::any_of(shown.begin(), shown.end(),
                       [](const QString &n) { return n.endsWith(kJournalSuffix); });
}

} // namespace

void RemoveLeftoversOf(const QString &folder, const QStringList &names)
{
    const QString dir = QFileInfo(folder).absoluteFilePath();
    const bool program = IsProgramFolder(dir);
    // As the sweep holds it: alone, no set runs and a backup is nobody's;
    // held by a set, only a staging file that no writer holds may go.
    const FolderLock lock(dir, FolderLock::Mode::Alone, program);
    if (lock.state() != FolderLock::State::Held && lock.state() != FolderLock::State::Busy)
        return;
    const bool alone = lock.state() == FolderLock::State::Held;
    Staying staying;
    staying.unknown = JournalNamedNotText(dir);
    const QStringList entries = NamesOfAllButFolders(dir);
    for (const QString &name : entries)
        if (SweptJournal(name, program) && FormOf(KindsNamed(name).first()) == JournalForm::Set)
            NoteWhatStays(dir + QLatin1Char('/') + name, staying);
    for (const QString &name : names) {
        const QString target = dir + QLatin1Char('/') + name;
        RemoveLeftover(FittingPath(target + kStagingSuffix, kStagingSuffix), Leftover::Staging,
                       alone, staying);
        RemoveLeftover(FittingPath(target + kBackupSuffix, kBackupSuffix), Leftover::Backup, alone,
                       staying);
    }
}

namespace {

// Whether the journal `journal` (in `dir`) of the kinds `kinds` names the
// file `name` (compared as spelt) as one its recovery may still replace,
// remove or put back. One that no recovery will carry out or undo (it
// cannot be read, is not ours, names files it may not, or no longer
// matches the files it was written beside) names nothing that must stay for
// it; a prepare record, whose recovery only drops it, names only its
// staging files and backups.
bool JournalNames(const QString &dir, const QString &journal, const QList<SetKind> &kinds,
                  const QString &name)
{
    if (FormOf(kinds.first()) == JournalForm::Patch)
        return PatchedNameOf(journal) == name;
    const Result<Journal> j = ReadJournal(journal);
    if (!j || !StaleEntry(dir, *j).isEmpty())
        return false;
    return std::any_of(j->lines.begin(), j->lines.end(), [&](const Journal::Line &l) {
        return (j->phase != Phase::Prepared && l.target == name) || l.staging == name ||
               l.backup == name;
    });
}

} // namespace

IoStatus RemoveWorkingFiles(const QString &folder, const QStringList &names)
{
    const QString dir = QFileInfo(folder).absoluteFilePath();
    const bool program = IsProgramFolder(dir);
    // Nothing there is nothing to do, and nothing to hold the folder for.
    const auto there = [&](const QString &name) {
        struct stat st;
        return ::lstat(Native(dir + QLatin1Char('/') + name).constData(), &st) == 0;
    };
    if (std::none_of(names.begin(), names.end(), there))
        return {};
    // Held as a set holds it: no sweep acts on the folder's journals while
    // what they name is looked at and the files go.
    const FolderLock lock(dir, FolderLock::Mode::Shared, program);
    if (IoStatus s = HeldFolder(lock); !s)
        return s;
    QStringList journals;
    for (const QString &entry : NamesOfAllButFolders(dir))
        if (SweptJournal(entry, program))
            journals << entry;
    IoStatus out;
    QStringList lines;
    const auto fail = [&](IoStatus s) {
        lines << s.message;
        if (out.ok())
            out = std::move(s);
    };
    bool removed = false;
    for (const QString &name : names) {
        const QString path = dir + QLatin1Char('/') + name;
        struct stat st;
        if (::lstat(Native(path).constData(), &st) != 0)
            continue; // nothing there
        const auto naming = std::find_if(journals.begin(), journals.end(), [&](const QString &j) {
            return j != name && JournalNames(dir, dir + QLatin1Char('/') + j, KindsNamed(j), name);
        });
        if (naming != journals.end()) {
            const QString journal = dir + QLatin1Char('/') + *naming;
            fail(IoStatus::Fail(IoError::WriteFailed,
                                QStringLiteral("%1 stays: the journal %2 beside it names it, and "
                                               "waits to be carried out or undone")
                                    .arg(Shown(path), Shown(journal)),
                                IoCause::JournalStays, journal));
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            fail(IoStatus::Fail(
                IoError::WriteFailed,
                QStringLiteral("%1 cannot be removed: it is a folder, not a file").arg(Shown(path)),
                IoCause::NotPlainFile, path));
            continue;
        }
        if (::unlink(Native(path).constData()) != 0) {
            if (errno != ENOENT)
                fail(IoStatus::Fail(
                    IoError::WriteFailed,
                    QStringLiteral("%1 cannot be removed: %2").arg(Shown(path), SystemError()),
                    IoCause::InputOutput, path));
            continue;
        }
        removed = true;
    }
    if (removed)
        SyncFolderOf(dir + QLatin1Char('/') + names.first());
    if (!out.ok())
        out.message = lines.join(QLatin1Char('\n'));
    return out;
}

IoStatus SweepFolder(const QString &folder)
{
    const QString dir = QFileInfo(folder).absoluteFilePath();
    const bool program = IsProgramFolder(dir);
    // Held alone, the folder has no set under way (every set holds its
    // folder while it runs) and none begins until we let go: its journals
    // can be recovered and its backups removed. Held by a set, only the
    // staging files that no journal names are ours to remove, and those
    // only when no writer holds them. A lock that could not be asked at all
    // tells nothing of the sets there: nothing is touched, and that is said
    // (a folder this user may not write has nothing to remove).
    const FolderLock lock(dir, FolderLock::Mode::Alone, program);
    switch (lock.state()) {
    case FolderLock::State::Nothing:
        return {};
    case FolderLock::State::Failed: {
        IoStatus s = NotHeld(lock, dir);
        s.error = IoError::Failed;
        return s;
    }
    case FolderLock::State::Held:
    case FolderLock::State::Busy:
        break;
    }
    const bool alone = lock.state() == FolderLock::State::Held;
    const QStringList names = NamesOfAllButFolders(dir);
    IoStatus out;
    const auto fail = [&](const IoStatus &s) {
        if (out.ok()) {
            out.error = s.error;
            out.cause = s.cause;
            out.path = s.path;
        }
    };
    Staying staying;       // what the journals that stay name
    bool journals = false; // a journal is there
    for (const QString &name : names) {
        if (!SweptJournal(name, program))
            continue;
        journals = true;
        const QList<SetKind> kinds = KindsNamed(name);
        const QString journal = dir + QLatin1Char('/') + name;
        JournalRead read; // the journal as its recovery read it
        if (alone) {
            const IoStatus s = RecoverHeldJournal(journal, &read);
            if (!s)
                fail(s);
            MergeNotes(out.notes, s.notes);
        }
        // A change in place names its one file and nothing beside it. One
        // that cannot be read is told by its recovery; while a set runs
        // beside, by the next sweep that has the folder to itself.
        if (FormOf(kinds.first()) == JournalForm::Patch)
            continue;
        NoteWhatStays(journal, staying, read);
    }
    // Held by a set, the folder's journals could not be looked at: said, so
    // that none that stays goes untold, nor one left undone unnoticed.
    if (!alone && journals)
        out.notes.append(JournalNote{
            dir, std::nullopt, JournalNote::Outcome::FolderNotHeld,
            QStringLiteral("%1 is held by %2, so the journals in %3 were not looked at now: "
                           "nothing of them was carried out or removed; the next start once "
                           "the folder is free does it")
                .arg(dir + QLatin1Char('/') + kFolderLockName,
                     lock.holder().isEmpty() ? QStringLiteral("another program") : lock.holder(),
                     dir)});
    // A journal whose name is not text cannot be read by its name: what it
    // names stays, and it is told.
    for (const QString &shown : NamesNotText(dir)) {
        if (!shown.endsWith(kJournalSuffix))
            continue;
        staying.unknown = true;
        if (alone) {
            const QString journal = dir + QLatin1Char('/') + shown;
            const IoStatus s = IoStatus::Fail(
                IoError::Damaged,
                RefusedJournalText(journal,
                                   QStringLiteral("has a name that is not text of this system "
                                                  "(the bytes shown as %XX are not)")),
                IoCause::JournalStays, journal);
            fail(s);
            out.notes.append(
                JournalNote{journal, std::nullopt, JournalNote::Outcome::Kept, s.message});
        }
    }
    // What a journal that cannot be read names is not known, and one that is
    // not ours may have been planted to look like ours: all stays.
    for (const QString &name : names) {
        const QString path = dir + QLatin1Char('/') + name;
        if (name.endsWith(kStagingSuffix)) {
            RemoveLeftover(path, Leftover::Staging, alone, staying);
        } else if (name.endsWith(kBackupSuffix)) {
            RemoveLeftover(path, Leftover::Backup, alone, staying);
        } else if (const QStringView stem = StandInStem(name);
                   !stem.isEmpty() && !staying.unknown && !staying.named.contains(name) &&
                   NotThisUsersFile(path).isEmpty() && !name.endsWith(QLatin1Char('~')) &&
                   IsPlainFile(path) && !StandInHeld(dir, stem.toString())) {
            // Where each user may remove only his own files, another user's
            // stand-ins are his.
            RemoveEntry(path);
        }
    }
    out.message = NotesText(out.notes);
    return out;
}

std::unique_ptr<HeldStandIn> HeldStandIn::Make(const QString &folder, const QString &extension)
{
    for (int n = 0; n < 64; ++n) {
        const QString stem = QStringLiteral(".kv-%1-%2").arg(::getpid()).arg(n);
        const QString hold = HoldOf(folder, stem);
        const QString path = folder + QLatin1Char('/') + stem + extension;
        const QByteArray name = Native(hold);
        // Taken under a name nothing has; one a sweep removed between our
        // create and our lock is no hold.
        const int fd =
            ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return nullptr;
        }
        if (TryLockExclusive(fd) != 0 || !StillNamed(fd, name) || Exists(path)) {
            if (StillNamed(fd, name))
                ::unlink(name.constData());
            ::close(fd);
            continue;
        }
        std::unique_ptr<HeldStandIn> held(new HeldStandIn);
        held->m_path = path;
        held->m_hold = hold;
        held->m_fd = fd;
        return held;
    }
    return nullptr;
}

HeldStandIn::~HeldStandIn()
{
    if (m_fd < 0)
        return;
    // Removed while still held, so that no sweep takes the stand-in for a
    // leftover meanwhile.
    if (StillNamed(m_fd, Native(m_hold)))
        ::unlink(Native(m_hold).constData());
    ::close(m_fd);
}

} // namespace kv
