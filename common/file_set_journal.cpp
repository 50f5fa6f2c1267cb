#include "common/file_set_journal.h"

#include "common/file_lock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace kv {

namespace fileio {

namespace {

constexpr auto kJournalHeader = "KVSET 1";

QByteArray Encode(const QString &s)
{
    return QUrl::toPercentEncoding(s);
}

QString Decode(const QByteArray &b)
{
    return QUrl::fromPercentEncoding(b);
}

const char *PhaseWord(Phase p)
{
    switch (p) {
    case Phase::Prepared:
        return "prepare";
    case Phase::Committed:
        return "commit";
    case Phase::Undoing:
        return "undo";
    }
    return "";
}

// A short name of ours: "~kv", `digits` hexadecimal digits and `suffix`.
bool IsShortName(const QString &name, int digits, const QString &suffix)
{
    static const QRegularExpression eight(QStringLiteral("^~kv[0-9a-f]{8}$"));
    static const QRegularExpression sixteen(QStringLiteral("^~kv[0-9a-f]{16}$"));
    return name.endsWith(suffix) &&
           (digits == 8 ? eight : sixteen).match(name.chopped(suffix.size())).hasMatch();
}

// The name of `path` when it is a clean absolute path of a file directly in
// `folder` (the same folder however it is spelt, followed through links);
// "" when it is not. `canonical` caches the canonical form of `folder`.
QString NameIn(const QString &path, const QString &folder, QString &canonical)
{
    if (!QDir::isAbsolutePath(path) || QDir::cleanPath(path) != path)
        return {};
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString name = path.mid(slash + 1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    const QString dir = slash == 0 ? QStringLiteral("/") : path.left(slash);
    if (dir == folder)
        return name;
    if (canonical.isEmpty())
        canonical = QFileInfo(folder).canonicalFilePath();
    const QString c = QFileInfo(dir).canonicalFilePath();
    return !c.isEmpty() && c == canonical ? name : QString();
}

// The study base of a file of a study ("walk" of "walk.KVT"), "" for a name
// without extension.
QString StudyBaseOf(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 && dot + 1 < name.size() ? name.left(dot) : QString();
}

} // namespace

QByteArray EncodeJournal(const Journal &j)
{
    QByteArray out = kJournalHeader;
    out += '\n';
    out += PhaseWord(j.phase);
    out += '\n';
    for (const Journal::Line &l : j.lines) {
        out += l.staging.isEmpty() ? "D " : "R ";
        out += l.backedUp ? "B " : "- ";
        out += Encode(l.target);
        if (!l.staging.isEmpty())
            out += ' ' + Encode(l.staging);
        // A backup under a short name of ours follows; the usual one is
        // never written, so a journal reads as it always has.
        if (l.backup != BackupPath(l.target))
            out += ' ' + Encode(l.backup);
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
    if (rows[1] == PhaseWord(Phase::Committed))
        j.phase = Phase::Committed;
    else if (rows[1] == PhaseWord(Phase::Undoing))
        j.phase = Phase::Undoing;
    else if (rows[1] != PhaseWord(Phase::Prepared))
        return std::nullopt;
    for (qsizetype i = 2; i < rows.size(); ++i) {
        if (rows[i].isEmpty())
            continue;
        const QList<QByteArray> f = rows[i].split(' ');
        if (f.size() < 3 || (f[0] != "R" && f[0] != "D") || (f[0] == "R" && f.size() < 4) ||
            (f[1] != "B" && f[1] != "-"))
            return std::nullopt;
        Journal::Line l;
        l.backedUp = f[1] == "B";
        l.target = Decode(f[2]);
        if (f[0] == "R")
            l.staging = Decode(f[3]);
        const qsizetype backupField = f[0] == "R" ? 4 : 3;
        l.backup = f.size() > backupField ? Decode(f[backupField]) : BackupPath(l.target);
        // Only absolute names are written; anything else is not ours.
        if (!QDir::isAbsolutePath(l.target) || (f[0] == "R" && !QDir::isAbsolutePath(l.staging)) ||
            !QDir::isAbsolutePath(l.backup))
            return std::nullopt;
        j.lines.append(l);
    }
    return j;
}

QString StrayEntry(const QString &journal, const Journal &j)
{
    const qsizetype slash = journal.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash <= 0 ? QStringLiteral("/") : journal.left(slash);
    const QString journalName = journal.mid(slash + 1);
    QString canonical;
    auto outside = [](const QString &path) {
        return QStringLiteral("names %1, which is not in its own folder").arg(path);
    };
    auto foreign = [](const QString &path) {
        return QStringLiteral("names %1, which is not a file of its own study").arg(path);
    };
    const bool study = journalName.endsWith(kJournalSuffix);
    const bool shortName = study && IsShortName(journalName, 16, kJournalSuffix);
    const QString base = study ? journalName.chopped(kJournalSuffix.size()) : QString();
    QString shortBase; // the base a short name was made from, once found
    bool shortBaseFound = false;
    for (const Journal::Line &l : j.lines) {
        const QString target = NameIn(l.target, folder, canonical);
        if (target.isEmpty())
            return outside(l.target);
        const QString staging =
            l.staging.isEmpty() ? QString() : NameIn(l.staging, folder, canonical);
        if (!l.staging.isEmpty() && staging.isEmpty())
            return outside(l.staging);
        const QString backup = NameIn(l.backup, folder, canonical);
        if (backup.isEmpty())
            return outside(l.backup);
        // The folder's lock stays whatever a set does (see FolderHold).
        for (const QString *name : {&target, &staging, &backup})
            if (name->compare(kFolderLockName, Qt::CaseInsensitive) == 0)
                return QStringLiteral("names %1, which is the lock of its folder")
                    .arg(folder + QLatin1Char('/') + *name);
        if (!study)
            continue;
        // A study's set holds its study file and companions, each staged
        // and kept under its own name with our suffix, or a short name of
        // ours where that is too long.
        const QString targetBase = StudyBaseOf(target);
        if (targetBase.isEmpty())
            return foreign(l.target);
        if (shortName) {
            if (shortBase.isEmpty())
                shortBase = targetBase;
            if (targetBase.compare(shortBase, Qt::CaseInsensitive) != 0)
                return foreign(l.target);
            shortBaseFound |=
                QFileInfo(JournalFile(folder + QLatin1Char('/') + targetBase + kJournalSuffix))
                    .fileName() == journalName;
        } else if (targetBase.compare(base, Qt::CaseInsensitive) != 0) {
            return foreign(l.target);
        }
        if (!l.staging.isEmpty() && staging != target + kStagingSuffix &&
            !IsShortName(staging, 8, kStagingSuffix))
            return foreign(l.staging);
        if (backup != target + kBackupSuffix && !IsShortName(backup, 8, kBackupSuffix))
            return foreign(l.backup);
    }
    if (shortName && !shortBase.isEmpty() && !shortBaseFound)
        return foreign(j.lines.first().target);
    return {};
}

Result<Journal> ReadJournal(const QString &journal)
{
    const Result<QByteArray> bytes = ReadFileBytes(journal);
    if (!bytes)
        return Result<Journal>::Fail(bytes.status);
    const std::optional<Journal> j = DecodeJournal(*bytes);
    if (!j)
        return Result<Journal>::Fail(
            IoError::Unreadable,
            QStringLiteral("%1 is damaged; it was left as it is").arg(journal));
    // A journal planted in a folder of ours (a shared program folder, a
    // copied studies folder) must not reach files elsewhere, nor another
    // study's: it is carried out in no part.
    if (const QString why = StrayEntry(journal, *j); !why.isEmpty())
        return Result<Journal>::Fail(
            IoError::Damaged,
            QStringLiteral("%1 %2; nothing of it was carried out and it was left where it is")
                .arg(journal, why));
    return Result<Journal>::Of(*j);
}

IoStatus WriteJournal(const QString &path, const Journal &j)
{
    return ReplaceFile(path, EncodeJournal(j));
}

// Once a set is rolled forward and its folders synced, the removal of its
// journal is left to the next sync of that folder (FolderSync::Later): every
// later replace beside it syncs the folder before it counts, and a journal
// that came back after a power cut before then finds every staging file
// renamed and nothing left to do. After an undo the removal is synced at
// once, or a second roll-back could remove a target created since.
void DropJournal(const QString &path, FolderSync sync)
{
    RemoveEntry(path);
    if (sync == FolderSync::Now)
        SyncFolderOf(path);
    Step("done");
}

QStringList TargetsOf(const Journal &j)
{
    QStringList targets;
    for (const Journal::Line &l : j.lines)
        targets.append(l.target);
    return targets;
}

void DropLeftovers(const Journal &j)
{
    for (const Journal::Line &l : j.lines) {
        if (!l.staging.isEmpty())
            RemoveEntry(l.staging);
        RemoveEntry(l.backup);
    }
}

namespace {

// Puts every backed-up target back and removes what the set created. Run
// again after a kill it goes on where it stopped: a restored backup is gone,
// and a target without backup did not exist before the set.
IoStatus RollBack(const Journal &j)
{
    IoStatus result;
    for (const Journal::Line &l : j.lines) {
        const QString &backup = l.backup;
        if (l.backedUp) {
            if (Exists(backup)) {
                if (std::rename(Native(backup).constData(), Native(l.target).constData()) == 0)
                    Step("put back");
                else if (result)
                    result = IoStatus::Fail(
                        IoError::WriteFailed,
                        QStringLiteral("cannot put %1 back: %2").arg(l.target, SystemError()));
            }
        } else if (!l.staging.isEmpty() && !Exists(l.staging) && !IsFolder(l.target)) {
            RemoveEntry(l.target); // new with this set, and renamed in already
        }
    }
    if (!result)
        return result;
    SyncFoldersOf(TargetsOf(j));
    DropLeftovers(j);
    return result;
}

} // namespace

// The journal says so first, so that a kill while the old files are being
// put back is finished the same way.
IoStatus Undo(const QString &journalPath, Journal j, const IoStatus &why)
{
    j.phase = Phase::Undoing;
    if (IoStatus s = WriteJournal(journalPath, j); !s)
        return why; // the committed journal stays: the next recovery retries
    Step("undoing");
    if (IoStatus s = RollBack(j); !s)
        return IoStatus::Fail(why.error, why.message + QStringLiteral("; ") + s.message);
    DropJournal(journalPath);
    return why;
}

IoStatus RollForward(const QString &journalPath, const Journal &j)
{
    for (const Journal::Line &l : j.lines) {
        if (l.staging.isEmpty()) {
            if (!Exists(l.target))
                continue;
            if (::unlink(Native(l.target).constData()) != 0)
                return Undo(
                    journalPath, j,
                    IoStatus::Fail(
                        IoError::WriteFailed,
                        QStringLiteral("cannot remove %1: %2").arg(l.target, SystemError())));
            Step("removed");
            continue;
        }
        if (!Exists(l.staging))
            continue; // renamed before the interruption
        if (std::rename(Native(l.staging).constData(), Native(l.target).constData()) != 0)
            return Undo(journalPath, j,
                        IoStatus::Fail(
                            IoError::WriteFailed,
                            QStringLiteral("cannot replace %1: %2").arg(l.target, SystemError())));
        Step("renamed");
    }
    SyncFoldersOf(TargetsOf(j));
    DropLeftovers(j);
    DropJournal(journalPath, FolderSync::Later);
    return {};
}

IoStatus RecoverSet(const QString &journal, FolderHold *hold)
{
    RemoveUnheldStagingFile(StagingPath(journal)); // a journal that was being written
    if (!Exists(journal))
        return {};
    const Result<QByteArray> bytes = ReadFileBytes(journal);
    if (!bytes)
        return bytes.status;
    // Only the prepare record is written without a sync: one found empty or
    // zeroed was cut short by a power cut before anything was committed.
    if (std::all_of(bytes->begin(), bytes->end(), [](char c) { return c == '\0'; })) {
        RemoveEntry(journal);
        return {};
    }
    const Result<Journal> j = ReadJournal(journal);
    if (!j)
        return j.status;
    if (hold)
        for (const Journal::Line &l : j->lines)
            if (IoStatus s = hold->add(l.target); !s)
                return s;
    switch (j->phase) {
    case Phase::Prepared:
        DropLeftovers(*j); // no target was touched
        DropJournal(journal);
        return {};
    case Phase::Committed:
        // A rename that fails now undoes the set; either way it is whole.
        if (IoStatus s = RollForward(journal, *j); !s && Exists(journal))
            return s;
        return {};
    case Phase::Undoing:
        if (IoStatus s = RollBack(*j); !s)
            return s;
        DropJournal(journal);
        return {};
    }
    return {};
}

} // namespace fileio

using namespace fileio;

IoStatus RecoverFileSet(const QString &journalPath)
{
    const QString journal = JournalFile(Absolute(journalPath));
    FolderHold hold;
    if (IoStatus s = hold.add(journal); !s)
        return s;
    return RecoverSet(journal, &hold);
}

IoStatus RecoverFileSet(const QString &journalPath, const QStringList &targets)
{
    if (IoStatus s = RecoverFileSet(journalPath); !s)
        return s;
    for (const QString &t : targets) {
        const QString target = Absolute(t);
        RemoveUnheldStagingFile(StagingPath(target));
        const QString backup = BackupPath(target);
        if (!IsFolder(backup))
            RemoveEntry(backup);
    }
    return {};
}

IoStatus SweepFolder(const QString &folder, const QStringList &journalNames)
{
    const QString dir = QFileInfo(folder).absoluteFilePath();
    // Held alone, the folder has no set under way (every set holds its
    // folders while it runs) and none begins until we let go: its journals
    // can be recovered and its backups removed. Held by a set, only the
    // staging files that no journal names are ours to remove, and those
    // only when no writer holds them. A lock that could not be asked at all
    // tells nothing of the sets there: nothing is touched, and that is said
    // (a folder this user may not write has nothing to remove).
    const FileLock lock(FolderLockPath(dir));
    if (lock.state() == FileLock::State::Failed) {
        if (NothingToLockIn(lock))
            return {};
        return IoStatus::Fail(IoError::Failed, lock.failure());
    }
    const bool alone = lock.held();
    const QStringList names = QDir(dir).entryList(
        QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    IoStatus result;
    QSet<QString> named;  // the staging files and backups of journals that stay
    bool unknown = false; // a journal that stays cannot be read, or is not ours
    for (const QString &name : names) {
        if (!name.endsWith(kJournalSuffix) && !journalNames.contains(name))
            continue;
        const QString journal = QDir(dir).filePath(name);
        if (!IsPlainFile(journal))
            continue;
        if (alone)
            if (IoStatus s = RecoverSet(journal, nullptr); !s && result)
                result = s;
        if (!Exists(journal))
            continue;
        const Result<Journal> j = ReadJournal(journal);
        if (!j) {
            unknown = true;
            continue;
        }
        for (const Journal::Line &l : j->lines)
            named << QFileInfo(l.staging).fileName() << QFileInfo(l.backup).fileName();
    }
    // What a journal that cannot be read names is not known, and one that is
    // not ours may have been planted to look like ours: all stays.
    if (!unknown) {
        for (const QString &name : names) {
            if (named.contains(name))
                continue;
            const QString path = QDir(dir).filePath(name);
            if (name.endsWith(kStagingSuffix))
                RemoveUnheldStagingFile(path);
            else if (alone && name.endsWith(kBackupSuffix) && IsPlainFile(path))
                RemoveEntry(path);
        }
    }
    return result;
}

} // namespace kv
