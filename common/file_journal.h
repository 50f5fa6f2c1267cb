#pragma once

// The journals of our file sets (see FileSet in file_set.h): their kinds, the
// names each kind may act on, their records and how they are read and
// written. A journal names the members of its set by their bare names, read
// against the journal's own folder wherever that folder stands now, so that
// nothing a journal says reaches past its own set. Not for use outside
// common/file_*.cpp and common/folder_sweep.cpp.

#include "common/file_io.h"
#include "common/file_io_internal.h"
#include "common/file_set_kinds.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kv::fileio {

// The folder of `path` (absolute) as its text names it ("/" for a file at
// the root), and its bare name: what a journal's names are read against.
QString FolderOf(const QString &path);
QString NameOf(const QString &path);

// How a journal of a kind is written: the journal of a set ("KVSET 2
// <word>", FileSet) or of a change made in place ("kv-patch 2", PatchFile).
enum class JournalForm { Set, Patch };

// The kinds a journal named `journalName` may hold: the one of each of the
// program folder's journals, the study's or the report's for
// "<base>.kvset~" (or a short name of ours made from it); none for any
// other name.
QList<SetKind> KindsNamed(const QString &journalName);
// The same, of the form `form` only.
QList<SetKind> KindsNamed(const QString &journalName, JournalForm form);
// The word a journal of the kind is headed with.
QByteArray KindWord(SetKind kind);
JournalForm FormOf(SetKind kind);
// A kind of the program folder's, whose journal has a name of its own there
// (and whose folder lock stays); not a study's or a report's.
bool InProgramFolder(SetKind kind);

// Why `name`, taken from a journal, is no bare name of a file (empty, ".",
// "..", a folder sign "/", a NUL or another control character), or "". A
// backslash is a letter of a name like any other.
QString NotABareName(const QString &name);

// Why this user's recovery may not act on the file `path` (its journal, a
// member, a staging file or a backup), or "": in a folder with the sticky
// bit, where each user may remove only his own files, a file that is
// neither this user's nor the folder owner's where the system lets this user
// remove those (root: another user's file is not his to act on even so). A
// missing file is no obstacle.
QString NotThisUsersFile(const QString &path);

// Where a set stands. Prepared: staging files are being written, no target
// has been touched. Committed: every staging file is on disk, the renames
// may have begun. Undoing: a rename failed after the commit, the old files
// are being put back.
enum class Phase { Prepared, Committed, Undoing };

// Which file a journal expects under a name: none (`present` false), or the
// one of this device and inode, of this size and modification time. A file
// put in its place since (another study's, written after the set was cut
// short) is another file, whatever its name.
struct FileId
{
    bool present = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 seconds = 0;     // of the modification time
    qint64 nanoseconds = 0; // the same
    bool operator==(const FileId &) const = default;
};
// The file under `path` now (never followed through a link): absent when
// there is none.
FileId IdOf(const QString &path);

struct Journal
{
    Phase phase = Phase::Prepared;
    SetKind kind = SetKind::Study;
    // The journal records which file it expects under each of its names
    // (the form of now, "KVSET 3"); one of an earlier release does not, and
    // only its prepare record, which touched no member, is acted on.
    bool identified = true;
    // What the set belongs to, as the writer named it (the study an open
    // takes up, the study whose chambers were calculated); may be empty.
    QString study;
    // Every name is a bare name of a file in the journal's folder.
    struct Line
    {
        QString target;
        QString staging; // empty: removed with the set
        bool backedUp = false;
        QString backup; // where the old target is kept (BackupName unless too long)
        FileId old;     // the target as the set found it
        FileId staged;  // the staging file once written and synced
        FileId kept;    // the backup once made
    };
    QList<Line> lines;
};

// What the set of `j`, whose journal is named `journalName`, is for, as a
// message names it: "the open of the study /srv/KVFiles/WALK.KVT", "the save
// of the study WALK", "the change of the catalogues".
QString SetDescription(const QString &journalName, const Journal &j);
// Why the set of `j` in `folder` may not be carried out or undone now, or
// "": a file it names is not the one it was written beside (changed,
// replaced or removed since), or it is of an earlier release that did not
// record them (its prepare record aside).
QString StaleEntry(const QString &folder, const Journal &j);
// "<journal> (<what>) was not carried out: <why>; ..." with what the user
// can do: the files beside it are left as they are.
QString StaleJournalText(const QString &journal, const QString &what, const QString &why);
// The line told of a set carried out (`undone`: put back) by its recovery.
QString CarriedOutText(const QString &journal, const QString &what, bool undone);
// Whether the journals of `kind` change the working files of the open study
// (the calculation's, the open's, the power store's), which only the main
// program that holds the folder, or a program that holds it in its place,
// may recover.
bool OfWorkingFiles(SetKind kind);
// Why no recovery of this program may act on a journal of the working
// files in `folder` now, or "": a main program holds the folder
// (KELVARA_MAIN.lock there) and this program does not.
QString WorkingFilesHeldElsewhere(const QString &folder);

// "<target>.kvold~".
QString BackupName(const QString &target);

// Why the set `j` may not have the journal `journalName` in `folder`, or ""
// when it may: each of its names is a member of its kind (as MemberRefusal
// tells), and none of a study or a report is a file the programs ship or
// keep where they keep it (KeptNameRefusal).
QString StrayEntry(const QString &journalName, const QString &folder, const Journal &j);
// The kind among KindsNamed(journalName) whose members every line of `j` is
// (the first that fits); nullopt when none fits, and `why` says why.
std::optional<SetKind> KindFor(const QString &journalName, const QString &folder, Journal j,
                               QString *why);

QByteArray EncodeJournal(const Journal &j);

// The journal `journal` (an absolute path) read, with the files it names
// taken in its own folder. Unreadable when it cannot be read, is a link, or
// is not ours; Damaged when it is larger than any of ours or names a file
// that is not its set's to name (see StrayEntry). The message names it and
// says what was done with it and what the user can do (RefusedJournalText).
Result<Journal> ReadJournal(const QString &journal);
// The same on bytes already read.
Result<Journal> ParseJournal(const QString &journal, const QByteArray &bytes);

// "<journal> <why>; nothing of it was carried out, and it was kept where it
// is ..." with what the user can do about it.
QString RefusedJournalText(const QString &journal, const QString &why);
// A journal of ours that its recovery began but could not carry out (`why`:
// the step that failed): "<journal> could not be carried out: <why>; nothing
// of it was carried out, and it was kept ..." for a later start.
QString NotCarriedOutText(const QString &journal, const QString &why);
// The same for a set that was undone after the step that failed: its files
// are as they were before it.
QString UndoneText(const QString &journal, const QString &why);
// The same for a set whose undo stopped half-way (its files not yet all as
// they were), kept for a later start to finish.
QString UnfinishedText(const QString &journal, const QString &why);

// The bytes of the journal `journal`, of the kind `kind` (ReadOwnFile); a
// failure but Missing refused in the words of RefusedJournalText.
Result<QByteArray> ReadJournalBytes(const QString &journal, ReadKind kind);

// The commit and undo records replace the journal whole, synced, and are
// never found cut short.
IoStatus WriteJournal(const QString &path, const Journal &j);

// The journal of a set named `journal` (absolute): that name, or, where it
// leaves no room for the suffix of its staging file, a short name of ours
// made from it, the same at every call.
QString JournalFile(const QString &journal);

} // namespace kv::fileio
