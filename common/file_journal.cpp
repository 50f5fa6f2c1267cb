#include "common/file_journal.h"

#include "common/file_lock.h"
#include "common/program_folder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QUrl>

#include <charconv>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {

namespace {

using fileio::JournalForm;

struct KindInfo
{
    SetKind kind;
    const char *word;
    // The program folder's journal of the kind (SetJournalName, kept with
    // the names the programs keep in common/kept_names.cpp); empty:
    // "<base>.kvset~", in any folder.
    QString journalName;
    QStringList members; // names, or the extensions after the base
    JournalForm form = JournalForm::Set;
};

// A kind without its row, or one past kSetKindCount, does not build.
#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wswitch"

// Whether `kind` is one of the kinds (every enumerator is).
constexpr bool IsKind(SetKind kind)
{
    switch (kind) {
    case SetKind::Calculation:
    case SetKind::Open:
    case SetKind::Catalogues:
    case SetKind::Defaults:
    case SetKind::PowerStore:
    case SetKind::Study:
    case SetKind::Report:
        return true;
    }
    return false;
}
static_assert(IsKind(static_cast<SetKind>(kSetKindCount - 1)) &&
                  !IsKind(static_cast<SetKind>(kSetKindCount)),
              "kSetKindCount names the last kind");

// The row of a kind of journal: what it is named, what it may change and
// how it is written.
KindInfo RowOf(SetKind kind)
{
    switch (kind) {
    case SetKind::Calculation:
        return {SetKind::Calculation,
                "calculation",
                SetJournalName(kind),
                {QStringLiteral("DATARES.TMP"), QStringLiteral("PROSYSK.TMP"),
                 QStringLiteral("RESULTS.@@@")}};
    case SetKind::Open:
        // Every working file of a study, which an open removes or replaces.
        return {SetKind::Open, "open", SetJournalName(kind), WorkingFileNames()};
    case SetKind::Catalogues:
        return {SetKind::Catalogues,
                "catalogues",
                SetJournalName(kind),
                {QStringLiteral("WALLS.CMB"), QStringLiteral("INSUL.CMB"),
                 QStringLiteral("DEFAULT_NIMBO.DEF")}};
    case SetKind::Defaults:
        return {SetKind::Defaults,
                "defaults",
                SetJournalName(kind),
                {QStringLiteral("DEFAULT_NIMBO.DEF"), QStringLiteral("EXTRAS.DEF"),
                 QStringLiteral("INSMM.CMB")}};
    case SetKind::PowerStore:
        // A power written in place into the results (PatchFile).
        return {SetKind::PowerStore,
                "power",
                SetJournalName(kind),
                {QStringLiteral("RESULTS.@@@")},
                JournalForm::Patch};
    case SetKind::Study:
        return {SetKind::Study,
                "study",
                SetJournalName(kind),
                {QStringLiteral(".KVT"), QStringLiteral(".mdt"), QStringLiteral(".psk"),
                 QStringLiteral(".ait")}};
    case SetKind::Report:
        return {SetKind::Report,
                "report",
                SetJournalName(kind),
                {QStringLiteral(".xlsx"), QStringLiteral(".pdf")}};
    }
    return {kind, "", QString(), {}};
}

#pragma GCC diagnostic pop

// Every kind of journal, in the order of SetKind. The sweep of a start, the
// sets and their recovery, the patch and the check of what a study or a
// report may be saved as all read this table.
const QList<KindInfo> &Kinds()
{
    static const QList<KindInfo> kinds = [] {
        QList<KindInfo> rows;
        for (int k = 0; k < kSetKindCount; ++k)
            rows.append(RowOf(static_cast<SetKind>(k)));
        return rows;
    }();
    return kinds;
}

const KindInfo &InfoOf(SetKind kind)
{
    return Kinds()[static_cast<int>(kind)];
}

} // namespace

const QStringList &SetMemberNames(SetKind kind)
{
    return InfoOf(kind).members;
}

QString FilesJournalName(const QString &base)
{
    return base + fileio::kJournalSuffix;
}

namespace fileio {

namespace {

// The first line of a journal: the form of old (absolute paths, no kind),
// the earlier release's (bare names after the kind's word) and the one of
// now (the same, with the file each name is expected to be).
constexpr char kOldHeader[] = "KVSET 1";
constexpr char kBareHeader[] = "KVSET 2 ";
constexpr char kHeader[] = "KVSET 3 ";

// A file as a journal records it: "-" for none, else
// "<device>:<inode>:<size>:<seconds>:<nanoseconds>".
QByteArray EncodeId(const FileId &id)
{
    if (!id.present)
        return "-";
    // Five decimal numbers, made in place rather than each a text of its own.
    QByteArray out;
    out.reserve(5 * 21);
    const auto put = [&](auto n) {
        char digits[24];
        const char *end = std::to_chars(digits, digits + sizeof digits, n).ptr;
        if (!out.isEmpty())
            out += ':';
        out.append(digits, end - digits);
    };
    put(id.device);
    put(id.inode);
    put(id.size);
    put(id.seconds);
    put(id.nanoseconds);
    return out;
}

std::optional<FileId> DecodeId(const QByteArray &field)
{
    if (field == "-")
        return FileId{};
    const QList<QByteArray> f = field.split(':');
    if (f.size() != 5)
        return std::nullopt;
    bool ok[5] = {};
    FileId id{true,
              f[0].toULongLong(&ok[0]),
              f[1].toULongLong(&ok[1]),
              f[2].toLongLong(&ok[2]),
              f[3].toLongLong(&ok[3]),
              f[4].toLongLong(&ok[4])};
    for (const bool b : ok)
        if (!b)
            return std::nullopt;
    return id;
}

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
    if (!name.endsWith(suffix))
        return false;
    return IsShortBase(QStringView(name).chopped(suffix.size()), digits);
}

// The base and the extension of a study's or a report's file ("walk" and
// ".KVT" of "walk.KVT"); an empty base for a name without extension.
std::pair<QString, QString> SplitName(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || dot + 1 >= name.size())
        return {};
    return {name.left(dot), name.mid(dot)};
}

// Why the bare name `target` is no member of a set of `kind` with the journal
// `journalName` in `folder`, or "". `base` carries the base a short journal
// name was made from, once found.
QString MemberRefusal(SetKind kind, const QString &journalName, const QString &folder,
                      const QString &target, QString *base)
{
    const KindInfo &info = InfoOf(kind);
    const QString notMember = QStringLiteral("names %1, which is not a file its %2 set may change")
                                  .arg(Shown(target), QLatin1String(info.word));
    if (!info.journalName.isEmpty())
        return info.members.contains(target) ? QString() : notMember;
    const auto [targetBase, ext] = SplitName(target);
    if (targetBase.isEmpty() || !info.members.contains(ext, Qt::CaseInsensitive))
        return notMember;
    // What the programs ship or keep is no study's or report's where they
    // keep it, however the journal names it; elsewhere it is a name like
    // any other.
    if (IsKeptFileName(target) && IsProgramFolder(folder))
        return QStringLiteral("names %1, which is a file the programs ship or keep, not one its "
                              "%2 set may change")
            .arg(Shown(target), QLatin1String(info.word));
    if (IsShortName(journalName, 16, kJournalSuffix)) {
        if (base->isEmpty())
            *base = targetBase;
        return targetBase == *base ? QString() : notMember;
    }
    // The base as spelt: "walk" and "WALK" are two studies.
    return targetBase == journalName.chopped(kJournalSuffix.size()) ? QString() : notMember;
}

// Why `name` is not the staging file (or, with `backup`, the backup) of the
// member `target`: our suffix after its name, or a short name of ours.
QString CompanionRefusal(const QString &target, const QString &name, bool backup)
{
    const QString &suffix = backup ? kBackupSuffix : kStagingSuffix;
    if (name == target + suffix || IsShortName(name, 8, suffix))
        return {};
    return QStringLiteral("names %1, which is not %2 of %3")
        .arg(Shown(name), backup ? QStringLiteral("the backup") : QStringLiteral("the new file"),
             Shown(target));
}

} // namespace

QList<SetKind> KindsNamed(const QString &journalName)
{
    QList<SetKind> kinds;
    const bool studyName =
        journalName.endsWith(kJournalSuffix) && journalName.size() > kJournalSuffix.size();
    for (const KindInfo &k : Kinds())
        if (k.journalName.isEmpty() ? studyName : k.journalName == journalName)
            kinds.append(k.kind);
    return kinds;
}

QList<SetKind> KindsNamed(const QString &journalName, JournalForm form)
{
    QList<SetKind> kinds = KindsNamed(journalName);
    kinds.removeIf([&](SetKind k) { return FormOf(k) != form; });
    return kinds;
}

QByteArray KindWord(SetKind kind)
{
    return InfoOf(kind).word;
}

JournalForm FormOf(SetKind kind)
{
    return InfoOf(kind).form;
}

bool InProgramFolder(SetKind kind)
{
    return !InfoOf(kind).journalName.isEmpty();
}

QString NotABareName(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("an empty name");
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("a folder");
    for (const QChar c : name) {
        if (c == QLatin1Char('/'))
            return QStringLiteral("a name with a folder sign");
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return QStringLiteral("a name with a control character");
    }
    return {};
}

QString NotThisUsersFile(const QString &path)
{
    const QString folder = FolderOf(path);
    struct stat dir, file;
    if (::stat(Native(folder).constData(), &dir) != 0 || !(dir.st_mode & S_ISVTX) ||
        ::lstat(Native(path).constData(), &file) != 0)
        return {};
    // This user's own files; and the folder owner's where the system lets
    // this user remove them too, which it does for root (the folder's owner
    // finds his files his own). Every other user's stay, root's recovery
    // included.
    const uid_t me = ::geteuid();
    if (file.st_uid == me || (file.st_uid == dir.st_uid && me == 0))
        return {};
    return QStringLiteral("is another user's (user id %1), in a folder where each user may "
                          "remove only his own files")
        .arg(file.st_uid);
}

QString BackupName(const QString &target)
{
    return target + kBackupSuffix;
}

QString StrayEntry(const QString &journalName, const QString &folder, const Journal &j)
{
    QString base;
    // A file named twice would be renamed, removed or put back twice over:
    // the second time over what the first left.
    QSet<QString> seen;
    for (const Journal::Line &l : j.lines) {
        for (const QString *name : {&l.target, &l.staging, &l.backup}) {
            if (name == &l.staging && name->isEmpty())
                continue;
            if (const QString why = NotABareName(*name); !why.isEmpty())
                return QStringLiteral("names %1, which is %2").arg(Shown(*name), why);
            if (seen.contains(*name))
                return QStringLiteral("names %1 twice").arg(Shown(*name));
            seen.insert(*name);
        }
        if (const QString why = MemberRefusal(j.kind, journalName, folder, l.target, &base);
            !why.isEmpty())
            return why;
        if (!l.staging.isEmpty())
            if (const QString why = CompanionRefusal(l.target, l.staging, false); !why.isEmpty())
                return why;
        if (const QString why = CompanionRefusal(l.target, l.backup, true); !why.isEmpty())
            return why;
    }
    // A short journal name is made from the base of its files' journal.
    if (!base.isEmpty()) {
        const QString digest = QString::fromLatin1(
            QCryptographicHash::hash(Native(base + kJournalSuffix), QCryptographicHash::Sha1)
                .toHex()
                .left(16));
        if (journalName != QStringLiteral("~kv") + digest + kJournalSuffix)
            return QStringLiteral("names %1, which is not a file its %2 set may change")
                .arg(Shown(j.lines.first().target), QLatin1String(KindWord(j.kind)));
    }
    return {};
}

std::optional<SetKind> KindFor(const QString &journalName, const QString &folder, Journal j,
                               QString *why)
{
    const QList<SetKind> kinds = KindsNamed(journalName, JournalForm::Set);
    if (kinds.isEmpty()) {
        *why = QStringLiteral("is no journal of ours by its name");
        return std::nullopt;
    }
    for (SetKind kind : kinds) {
        j.kind = kind;
        const QString refusal = StrayEntry(journalName, folder, j);
        if (refusal.isEmpty())
            return kind;
        if (why->isEmpty())
            *why = refusal;
    }
    return std::nullopt;
}

QByteArray EncodeJournal(const Journal &j)
{
    // Every line has its eight fields: what it does, whether the old target
    // is kept, the target, the staging file ("-": removed), the backup, then
    // the target as found, the staging file and the backup as made.
    QByteArray out = kHeader + KindWord(j.kind);
    out += '\n';
    out += PhaseWord(j.phase);
    out += '\n';
    if (!j.study.isEmpty())
        out += "O " + Encode(j.study) + '\n';
    for (const Journal::Line &l : j.lines) {
        out += l.staging.isEmpty() ? "D " : "R ";
        out += l.backedUp ? "B " : "- ";
        out += Encode(l.target) + ' ';
        out += (l.staging.isEmpty() ? QByteArray("-") : Encode(l.staging)) + ' ';
        out += Encode(l.backup) + ' ';
        out += EncodeId(l.old) + ' ' + EncodeId(l.staged) + ' ' + EncodeId(l.kept);
        out += '\n';
    }
    return out;
}

namespace {

// The name of `path` (as a journal of old wrote it, absolute) when the
// folder it names is `folder` by its text; "" when it is not.
QString OldName(const QString &path, const QString &folder)
{
    if (!QDir::isAbsolutePath(path))
        return {};
    return FolderOf(path) == folder ? NameOf(path) : QString();
}

} // namespace

QString FolderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

QString NameOf(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

FileId IdOf(const QString &path)
{
    struct stat st;
    if (::lstat(Native(path).constData(), &st) != 0)
        return {};
    return {true,
            static_cast<quint64>(st.st_dev),
            static_cast<quint64>(st.st_ino),
            static_cast<qint64>(st.st_size),
            static_cast<qint64>(st.st_mtim.tv_sec),
            static_cast<qint64>(st.st_mtim.tv_nsec)};
}

QString SetDescription(const QString &journalName, const Journal &j)
{
    const QString study = Shown(j.study);
    const auto base = [&] {
        const QString first = j.lines.isEmpty() ? journalName : j.lines.first().target;
        const auto [b, ext] = SplitName(first);
        return Shown(b.isEmpty() ? first : b);
    };
    switch (j.kind) {
    case SetKind::Calculation:
        return study.isEmpty() ? QStringLiteral("the calculation of the open study")
                               : QStringLiteral("the calculation of the study %1").arg(study);
    case SetKind::Open:
        return study.isEmpty() ? QStringLiteral("the open of a study")
                               : QStringLiteral("the open of the study %1").arg(study);
    case SetKind::Catalogues:
        return QStringLiteral("the change of the wall and insulation catalogues");
    case SetKind::Defaults:
        return QStringLiteral("the change of the defaults");
    case SetKind::PowerStore:
        return QStringLiteral("the power stored into the results");
    case SetKind::Study:
        return QStringLiteral("the save of the study %1").arg(base());
    case SetKind::Report:
        return QStringLiteral("the report %1").arg(base());
    }
    return {};
}

QString StaleEntry(const QString &folder, const Journal &j)
{
    // A prepare record touched no member: dropping it removes only the
    // staging files and backups of ours that it names.
    if (j.phase == Phase::Prepared)
        return {};
    if (!j.identified)
        return QStringLiteral("it was written by an earlier release of the programs, which did "
                              "not record which files it was written beside");
    const auto at = [&](const QString &name) { return folder + QLatin1Char('/') + name; };
    const auto changed = [](const QString &name) {
        return QStringLiteral("%1 is not the file it was written beside (it was changed, "
                              "replaced or removed since)")
            .arg(Shown(name));
    };
    for (const Journal::Line &l : j.lines) {
        const FileId target = IdOf(at(l.target));
        const FileId staging = l.staging.isEmpty() ? FileId{} : IdOf(at(l.staging));
        const FileId backup = IdOf(at(l.backup));
        if (staging.present && staging != l.staged)
            return changed(l.staging);
        if (l.backedUp && backup.present && backup != l.kept)
            return changed(l.backup);
        bool expected = true;
        if (j.phase == Phase::Committed) {
            // Not yet renamed: the old target (or none); renamed: the new.
            if (!l.staging.isEmpty())
                expected = staging.present ? target == l.old : target == l.staged;
            else
                expected = !target.present || target == l.old;
        } else if (l.backedUp) {
            // Not yet put back: the old target, the new one or none (removed);
            // put back: the backup.
            expected = backup.present ? !target.present || target == l.old || target == l.staged
                                      : target == l.kept;
        } else {
            // New with the set: none, or the new one not yet removed.
            expected =
                !target.present || (!l.staging.isEmpty() && !staging.present && target == l.staged);
        }
        // A folder in a member's place is no file a set renames over or
        // removes: the rename fails and the set is undone, the folder kept.
        struct stat st;
        if (!expected &&
            !(::lstat(Native(at(l.target)).constData(), &st) == 0 && S_ISDIR(st.st_mode)))
            return changed(l.target);
    }
    return {};
}

QString StaleJournalText(const QString &journal, const QString &what, const QString &why)
{
    return QStringLiteral("%1 (%2) was not carried out: %3. Nothing of it was carried out, and "
                          "it was kept where it is; the files beside it are left as they are. If "
                          "they are the ones wanted, remove it: removing it gives up the change "
                          "it was keeping")
        .arg(Shown(journal), what, why);
}

QString CarriedOutText(const QString &journal, const QString &what, bool undone)
{
    return undone ? QStringLiteral("%1 (%2) was undone: it was cut short by a program that "
                                   "stopped, and its files are all as they were before it")
                        .arg(Shown(journal), what)
                  : QStringLiteral("%1 (%2) was carried out: it was cut short by a program that "
                                   "stopped, and its files are now all the new ones, whole")
                        .arg(Shown(journal), what);
}

bool OfWorkingFiles(SetKind kind)
{
    return kind == SetKind::Calculation || kind == SetKind::Open || kind == SetKind::PowerStore;
}

QString WorkingFilesHeldElsewhere(const QString &folder)
{
    const QString lock = LockFilePath(folder, MainProgramLockName());
    QString holder;
    if (!LockHeldElsewhere(lock, &holder))
        return {};
    return QStringLiteral("waits for the main program that holds %1 (%2): nothing of it was "
                          "carried out or removed; it is that program's to finish, or the next "
                          "start's once none holds the folder")
        .arg(lock,
             holder.isEmpty() ? QStringLiteral("another User, or on another Computer") : holder);
}

QString RefusedJournalText(const QString &journal, const QString &why)
{
    return QStringLiteral("%1 %2; nothing of it was carried out, and it was kept where it is. "
                          "Ask whoever else uses this folder about it; removing it gives up "
                          "the change it was keeping")
        .arg(Shown(journal), why);
}

QString NotCarriedOutText(const QString &journal, const QString &why)
{
    return QStringLiteral("%1 could not be carried out: %2; nothing of it was carried out, and it "
                          "was kept where it is, for a later start to carry out once that is put "
                          "right; removing it gives up the change it was keeping")
        .arg(Shown(journal), why);
}

QString UnfinishedText(const QString &journal, const QString &why)
{
    return QStringLiteral("%1 could not be carried out: %2; its files are not yet all as they "
                          "were, and it was kept where it is, for a later start to finish once "
                          "that is put right; removing it gives up the files it keeps")
        .arg(Shown(journal), why);
}

QString UndoneText(const QString &journal, const QString &why)
{
    return QStringLiteral("%1 could not be carried out: %2; the change it was keeping was undone, "
                          "and its files are as they were before it")
        .arg(Shown(journal), why);
}

Result<Journal> ParseJournal(const QString &journal, const QByteArray &bytes)
{
    using R = Result<Journal>;
    const QString folder = FolderOf(journal);
    const QString journalName = NameOf(journal);
    const auto damaged = [&] {
        return R::Fail(IoError::Unreadable,
                       RefusedJournalText(journal, QStringLiteral("is damaged")), IoCause::Damaged,
                       journal);
    };
    const QList<QByteArray> rows = bytes.split('\n');
    if (rows.size() < 2)
        return damaged();
    const bool old = rows[0] == kOldHeader;
    const bool identified = rows[0].startsWith(kHeader);
    std::optional<SetKind> headed;
    if (!old) {
        if (!identified && !rows[0].startsWith(kBareHeader))
            return damaged();
        const QByteArray word = rows[0].mid(qsizetype(sizeof kHeader) - 1);
        for (SetKind kind : KindsNamed(journalName, JournalForm::Set))
            if (KindWord(kind) == word)
                headed = kind;
        if (!headed)
            return R::Fail(IoError::Damaged,
                           RefusedJournalText(journal, QStringLiteral("is headed as the journal of "
                                                                      "another kind of set (%1)")
                                                           .arg(Shown(QString::fromLatin1(word)))),
                           IoCause::Damaged, journal);
    }
    Journal j;
    j.identified = identified;
    if (rows[1] == PhaseWord(Phase::Committed))
        j.phase = Phase::Committed;
    else if (rows[1] == PhaseWord(Phase::Undoing))
        j.phase = Phase::Undoing;
    else if (rows[1] != PhaseWord(Phase::Prepared))
        return damaged();
    // A name taken from its field: bare now, absolute in the folder itself
    // by its text in a journal of old (what a user has now is not stranded).
    QString outside;
    const auto name = [&](const QByteArray &field) {
        const QString text = Decode(field);
        if (!old)
            return text;
        const QString n = OldName(text, folder);
        if (n.isEmpty() && outside.isEmpty())
            outside = text;
        return n.isEmpty() ? text : n;
    };
    for (qsizetype i = 2; i < rows.size(); ++i) {
        if (rows[i].isEmpty())
            continue;
        const QList<QByteArray> f = rows[i].split(' ');
        if (identified) {
            // What the set belongs to comes before its files.
            if (f.size() == 2 && f[0] == "O" && i == 2) {
                j.study = Decode(f[1]);
                continue;
            }
            if (f.size() != 8 || (f[0] != "R" && f[0] != "D") || (f[1] != "B" && f[1] != "-") ||
                (f[0] == "D") != (f[3] == "-"))
                return damaged();
            Journal::Line l;
            l.backedUp = f[1] == "B";
            l.target = Decode(f[2]);
            if (f[0] == "R")
                l.staging = Decode(f[3]);
            l.backup = Decode(f[4]);
            const std::optional<FileId> found = DecodeId(f[5]), staged = DecodeId(f[6]),
                                        kept = DecodeId(f[7]);
            if (!found || !staged || !kept)
                return damaged();
            l.old = *found;
            l.staged = *staged;
            l.kept = *kept;
            j.lines.append(l);
            continue;
        }
        if (f.size() < 3 || (f[0] != "R" && f[0] != "D") || (f[0] == "R" && f.size() < 4) ||
            (f[1] != "B" && f[1] != "-") || f.size() > (f[0] == "R" ? 5 : 4))
            return damaged();
        Journal::Line l;
        l.backedUp = f[1] == "B";
        l.target = name(f[2]);
        if (f[0] == "R")
            l.staging = name(f[3]);
        const qsizetype backupField = f[0] == "R" ? 4 : 3;
        l.backup = f.size() > backupField ? name(f[backupField]) : BackupName(l.target);
        // Only absolute names were written then; anything else is not ours.
        if (old && (!QDir::isAbsolutePath(Decode(f[2])) ||
                    (f[0] == "R" && !QDir::isAbsolutePath(Decode(f[3]))) ||
                    (f.size() > backupField && !QDir::isAbsolutePath(Decode(f[backupField])))))
            return damaged();
        j.lines.append(l);
    }
    if (!outside.isEmpty())
        return R::Fail(IoError::Damaged,
                       RefusedJournalText(journal, QStringLiteral("names %1, which is not in its "
                                                                  "own folder")
                                                       .arg(Shown(outside))),
                       IoCause::Damaged, journal);
    QString why;
    if (headed) {
        j.kind = *headed;
        why = StrayEntry(journalName, folder, j);
    } else if (const std::optional<SetKind> kind = KindFor(journalName, folder, j, &why)) {
        j.kind = *kind;
        why.clear();
    }
    // A journal planted in a folder of ours (a shared program folder, a
    // copied studies folder) must not reach any file but its set's.
    if (!why.isEmpty())
        return R::Fail(IoError::Damaged, RefusedJournalText(journal, why), IoCause::Damaged,
                       journal);
    return R::Of(j);
}

Result<QByteArray> ReadJournalBytes(const QString &journal, ReadKind kind)
{
    Result<QByteArray> bytes = ReadOwnFile(journal, kind);
    if (!bytes && bytes.error() != IoError::Missing)
        // Told as the journal's refusal, by the read's reason.
        return Result<QByteArray>::Fail(bytes.error(),
                                        RefusedJournalText(journal, bytes.status.reason),
                                        bytes.cause(), journal);
    return bytes;
}

Result<Journal> ReadJournal(const QString &journal)
{
    const Result<QByteArray> bytes = ReadJournalBytes(journal, ReadKind::SetJournal);
    if (!bytes)
        return Result<Journal>::Fail(bytes.status);
    return ParseJournal(journal, *bytes);
}

IoStatus WriteJournal(const QString &path, const Journal &j)
{
    return ReplaceKeptFile(path, EncodeJournal(j));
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

} // namespace fileio

} // namespace kv
