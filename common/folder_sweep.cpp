#include "common/folder_sweep.h"

#include "common/file_io_internal.h"
#include "common/file_journal.h"
#include "common/file_set_internal.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

namespace kv {

using namespace fileio;

IoStatus SweepFolder(const QString &folder, SweptFolder where)
{
    const QString dir = QFileInfo(folder).absoluteFilePath();
    // Held alone, the folder has no set under way (every set holds its
    // folder while it runs) and none begins until we let go: its journals
    // can be recovered and its backups removed. Held by a set, only the
    // staging files that no journal names are ours to remove, and those
    // only when no writer holds them. A lock that could not be asked at all
    // tells nothing of the sets there: nothing is touched, and that is said
    // (a folder this user may not write has nothing to remove).
    const FolderLock lock(dir, FolderLock::Mode::Alone, where == SweptFolder::Program);
    switch (lock.state()) {
    case FolderLock::State::Nothing:
        return {};
    case FolderLock::State::Failed:
        return IoStatus::Fail(IoError::Failed, lock.failure());
    case FolderLock::State::Held:
    case FolderLock::State::Busy:
        break;
    }
    const bool alone = lock.state() == FolderLock::State::Held;
    const QStringList names = QDir(dir).entryList(
        QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    IoError firstError = IoError::None;
    QStringList failures, notes;
    const auto fail = [&](const IoStatus &s) {
        if (firstError == IoError::None)
            firstError = s.error;
        failures << s.message;
    };
    QSet<QString> named;  // the staging files and backups of journals that stay
    bool unknown = false; // a journal that stays cannot be read, or is not ours
    for (const QString &name : names) {
        if (KindsNamed(name).isEmpty() ||
            (where == SweptFolder::Other && !name.endsWith(kJournalSuffix)))
            continue;
        const QString journal = dir + QLatin1Char('/') + name;
        if (alone) {
            const IoStatus s = RecoverSet(journal);
            if (!s)
                fail(s);
            else if (!s.message.isEmpty())
                notes << s.message;
        }
        if (!Exists(journal))
            continue;
        const Result<Journal> j = ReadJournal(journal);
        if (!j) {
            // Told by its recovery; while a set runs beside, by the next
            // sweep that has the folder to itself.
            unknown = true;
            continue;
        }
        for (const Journal::Line &l : j->lines)
            named << l.staging << l.backup;
    }
    // What a journal that cannot be read names is not known, and one that is
    // not ours may have been planted to look like ours: all stays.
    if (!unknown) {
        for (const QString &name : names) {
            if (named.contains(name))
                continue;
            const QString path = dir + QLatin1Char('/') + name;
            if (name.endsWith(kStagingSuffix))
                RemoveUnheldStagingFile(path);
            else if (alone && name.endsWith(kBackupSuffix) && IsPlainFile(path))
                RemoveEntry(path);
        }
    }
    const QString message = (failures + notes).join(QLatin1Char('\n'));
    if (firstError != IoError::None)
        return IoStatus::Fail(firstError, message);
    return {IoError::None, message};
}

} // namespace kv
