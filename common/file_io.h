#pragma once

#include "common/file_set_kinds.h"
#include "common/read_kinds.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace kv {

// What went wrong with a file. A read tells a missing file from one that is
// there but cannot be read (a folder, no permission), from one shorter than
// the caller needs and from one whose contents the caller cannot take
// (Damaged: a line or record that is not what it should be). Failed is an
// operation that went wrong with no file to blame: a sheet name a workbook
// refuses, a printer that refuses a job, a preview that cannot be shown.
enum class IoError { None, Missing, Unreadable, Short, Damaged, WriteFailed, Failed };

// Why an operation failed, for the callers that act on it (the message is
// for the user, and no caller reads it to learn what happened). None where
// no cause of these is known, or the operation succeeded.
enum class IoCause {
    None,
    HeldByAnother, // a lock another program holds (a folder of sets, a file)
    Link,          // a symbolic link stands in the file's place: never followed
    SecondName,    // the file has another name too (a hard link): not written in place
    NotPlainFile,  // a folder, a FIFO, a device or a socket stands in the file's place
    AnotherUsers,  // another user's file, where each user may remove only his own
    KeptName,      // the name of a file the programs ship or keep
    TooLarge,      // larger than any file of its kind
    JournalStays,  // a journal that could not be carried out stays (see JournalNote)
    InputOutput,   // the system refused a read or a write (space, permission, ...)
    Absent,        // nothing of that name (or a link to nothing), no record of that number
    Damaged,       // a file (or a set) of ours that is not what it must be (a journal that
                   // is not one, a file shorter than it must be or shortened as it is read)
};

// A journal that a recovery or a sweep came upon (or a folder it could not
// hold), as it is told: the texts shown are made from a list of these.
struct JournalNote
{
    enum class Outcome {
        CarriedOut,    // finished or undone (or, found empty, removed)
        Kept,          // carried out in no part, kept where it is
        FolderNotHeld, // `path` is a folder whose sets could not be recovered for now
        Damaged,       // `path` is a file of ours that could not be taken (larger than
                       // any of its kind), left as it is
    };
    QString path;                // the journal, or the folder
    std::optional<SetKind> kind; // none for a folder, or a journal of no kind of ours
    Outcome outcome = Outcome::CarriedOut;
    QString why; // the line told, naming `path`; "" when there is nothing to tell
};

// `more` added to `notes`, a journal (or folder) already noted by its path
// and outcome only once.
void MergeNotes(QList<JournalNote> &notes, const QList<JournalNote> &more);
// The lines told of `notes` (those with a why): what stays first (a journal
// kept, a folder not held), then what was done.
QStringList NotesLines(const QList<JournalNote> &notes);
// The same, one a line ("\n").
QString NotesText(const QList<JournalNote> &notes);
// The notes of `notes` whose journal (or folder) `told` does not note.
QList<JournalNote> UntoldNotes(const QList<JournalNote> &notes, const QList<JournalNote> &told);
// Whether a note of `notes` has a line to tell.
bool HasNotesToTell(const QList<JournalNote> &notes);

// The outcome of a file operation (or of another operation that can fail):
// ok, or an error with a message that names the file and says what is wrong
// with it (for the forms to show), its cause and the path it concerns (for
// the program to act on). A recovery or a sweep also lists the journals it
// came upon (`notes`); its message is then made from them. A result is never
// dropped: a caller checks it, tells it or passes it on.
struct [[nodiscard]] IoStatus
{
    IoError error = IoError::None;
    QString message;
    IoCause cause = IoCause::None;
    QString path;
    // Why, without the file's name, for a text that names the file itself
    // (set by the record files' writes); "" where only `message` says it.
    QString reason;
    QList<JournalNote> notes;

    IoStatus() = default;
    IoStatus(IoError e, QString why, IoCause c = IoCause::None, QString about = {})
        : error(e), message(std::move(why)), cause(c), path(std::move(about))
    {
    }

    bool ok() const { return error == IoError::None; }
    explicit operator bool() const { return ok(); }
    static IoStatus Fail(IoError e, QString why) { return {e, std::move(why)}; }
    static IoStatus Fail(IoError e, QString why, IoCause c, QString about)
    {
        return {e, std::move(why), c, std::move(about)};
    }
};

// A value read from a file, or the error that stopped the read.
template <class T> struct [[nodiscard]] Result
{
    std::optional<T> value;
    IoStatus status;

    bool ok() const { return value.has_value(); }
    explicit operator bool() const { return ok(); }
    IoError error() const { return status.error; }
    IoCause cause() const { return status.cause; }
    const QString &message() const { return status.message; }
    const T &operator*() const { return *value; }
    const T *operator->() const { return &*value; }

    static Result Of(T v) { return {std::move(v), {}}; }
    static Result Fail(IoStatus s) { return {std::nullopt, std::move(s)}; }
    static Result Fail(IoError e, QString why) { return {std::nullopt, {e, std::move(why)}}; }
    static Result Fail(IoError e, QString why, IoCause c, QString about)
    {
        return {std::nullopt, {e, std::move(why), c, std::move(about)}};
    }
};

// Every file is read through one step, which takes only a plain file: a
// pipe, a device or a folder of that name is refused at once (Unreadable),
// never waited on, and the file is read only within the bound of its kind
// (ReadBound, the most any file of that kind can hold), which is checked
// before anything is read: a larger file is damaged (Damaged) and told,
// never taken as missing. Missing when there is no file of that name (or a
// link to nothing); Unreadable also when the file cannot be opened or read.
// A read names the kind of file it reads, never a number; a file of records
// (RecordFile) is read within the bound of its records.

// The whole file of the kind `kind`, followed through a link in its place;
// Short when it holds fewer than `minimumSize` bytes.
Result<QByteArray> ReadFileBytesAtMost(const QString &path, ReadKind kind, qint64 minimumSize = 0);

// A small file of ours (a journal) whole: read only when it is a plain file
// itself (a link in its place is refused, never followed: Unreadable) within
// the bound of its kind.
Result<QByteArray> ReadOwnFile(const QString &path, ReadKind kind);

// A plain file opened for reading piece by piece, for files too large to be
// worth holding whole. The size is the one found at the open; a file that
// has become shorter since reads as Short.
class FileReader
{
public:
    FileReader(FileReader &&other) noexcept;
    FileReader &operator=(FileReader &&other) noexcept;
    FileReader(const FileReader &) = delete;
    FileReader &operator=(const FileReader &) = delete;
    ~FileReader();

    // The errors of ReadFileBytesAtMost (Missing, Unreadable, Damaged when
    // the file holds more than the bound of its kind).
    static Result<FileReader> Open(const QString &path, ReadKind kind);

    qint64 size() const { return m_size; }
    // `length` bytes from `offset` into `into` (resized to them).
    IoStatus read(qint64 offset, qsizetype length, QByteArray &into) const;

private:
    friend class RecordFile; // opens within the bound of its records
    static Result<FileReader> OpenWithin(const QString &path, qint64 maximumSize);
    FileReader() = default;
    QString m_path;
    int m_fd = -1;
    qint64 m_size = 0;
};

// Why a write in place to `path` is refused when the file has another name
// (a hard link): the write would change the file under that name too.
QString HasAnotherNameText(const QString &path);
// The same without the file's name.
QString HasAnotherNameReason();

// The staging file beside `path`: `companionName` in the same folder when
// given (the names the program has always used, "NEW.TMP" and its kin), else
// the target's name with a suffix of ours.
QString StagingPath(const QString &path, const QString &companionName = {});

// Creates `path` anew (never through an existing file or link of that name:
// a leftover of that name is removed first, a folder of that name refused),
// writes `bytes` and syncs them to disk. On failure no file of that name is
// left.
IoStatus WriteNewFile(const QString &path, const QByteArray &bytes);

// Bytes made piece by piece as a file is written, for output too large to
// be worth holding whole: each call sets the next piece (valid until the
// next call), an empty piece ends the file; an error stops the write.
using ByteSource = std::function<IoStatus(QByteArrayView *piece)>;
// The same, from a source.
IoStatus WriteNewFile(const QString &path, const ByteSource &source);

// Refuses (WriteFailed, naming it) to put a file at `path` when it has the
// name of a file the programs ship or keep (IsKeptFileName) and lies where
// they keep it: in the program folder, however that folder is reached (told
// by what the folder is, not by its path). Elsewhere such a name is a name
// like any other. Every replace and every set asks this
// (RenameOver, ReplaceFile, ReplaceFileAsCopyOf, FileSet), so that no writer
// can miss it; a writer that may still be refused after work it would waste
// asks it first.
IoStatus KeptNameRefusal(const QString &path);

// Renames `from` over `to` in one step and syncs the folder; `from` takes
// the permission bits of the file it replaces. Refused for a name the
// programs ship or keep where they keep it (KeptNameRefusal).
IoStatus RenameOver(const QString &from, const QString &to);

// Replaces `path` whole or not at all: the bytes are written to a staging
// file beside it (`companionName` when given, else StagingPath's, or a
// short name of ours where that would be too long for the folder), locked
// while it is written, synced, and renamed over it. The new file keeps the
// old one's permission bits. On failure the old file is as it was, no
// staging file is left, and the message names `path`. Refused, before
// anything is written, for a name the programs ship or keep where they keep
// it (KeptNameRefusal).
IoStatus ReplaceFile(const QString &path, const QByteArray &bytes,
                     const QString &companionName = {});

// The same for a copy of `original` (a working copy, a reference copy, a
// backup): the new file takes the permission bits of the file `original`
// is (the one a link there leads to, whose bytes the copy holds), whatever
// `path` had, so that the copy of a private file is as private; else those
// ReplaceFile gives.
IoStatus ReplaceFileAsCopyOf(const QString &path, const QByteArray &bytes, const QString &original);

// The same three for a file the programs keep (a catalogue, a setting, a
// list, a working copy, a journal), by the code that keeps it: not refused
// for its name. Nothing a user names goes through these.
IoStatus RenameOverKeptFile(const QString &from, const QString &to);
IoStatus ReplaceKeptFile(const QString &path, const QByteArray &bytes,
                         const QString &companionName = {});
IoStatus ReplaceKeptFileAsCopyOf(const QString &path, const QByteArray &bytes,
                                 const QString &original);

// Removes the staging file that a ReplaceFile of `target` (without
// companion name) left beside it when it was killed; one that a running
// program is writing is locked and stays. For a start, once the journals of
// any set that holds `target` are recovered.
void RemoveStaleStagingFile(const QString &target);
// The same for the staging file `companionName` beside `target` (a name the
// program has always used, "NEW.PRD" and its kin).
void RemoveStaleStagingFile(const QString &target, const QString &companionName);

// The template (for QTemporaryDir) of a scratch folder of this process
// under the system's temporary folder, named so that a later start can tell
// it from those of programs still running.
QString ScratchFolderTemplate();

// A scratch folder of this process under the system's temporary folder,
// removed with all it holds when this goes. While it exists a lock is held on
// a file inside it, which tells a later start that it is in use whatever the
// process id in its name says (a program in another pid namespace).
class ScratchFolder
{
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    bool isValid() const { return m_lock >= 0; }
    QString errorString() const { return m_error; }
    QString path() const;
    QString filePath(const QString &name) const;

private:
    QString m_path;
    QString m_error;
    int m_lock = -1;
};

// Removes the scratch folders of processes that are gone from `tempFolder`
// (the system's temporary folder when empty): a folder whose lock file is
// not held, or, for one without a lock file (an older program's, or one
// just being made), whose process is gone. Those in use stay, ours
// included.
void RemoveStaleScratchFolders(const QString &tempFolder = {});

// The file work of this process so far, counted by the file layer (the
// reads and writes above, the record files, the sets and PatchFile): files opened,
// bytes read and bytes written. For the tests that check how much a command
// reads or writes, by what it does rather than by how long it takes.
struct FileWork
{
    qint64 opens = 0;
    qint64 bytesRead = 0;
    qint64 bytesWritten = 0;
};
FileWork FileWorkDone();
// Counts work done outside the file layer (common/record_file.cpp).
void CountFileWork(qint64 opens, qint64 bytesRead, qint64 bytesWritten);

// For the tests that stop a writer at a known point (a kill that lands
// there for certain): the hook is called with the name of each step of a
// replace or a set as it is reached ("created", "piece written", "written",
// "synced", "renamed", "prepared", "backed up", "staged", "committed",
// "removed", "undoing", "put back", "done"). Unset in the programs.
using FileStepHook = std::function<void(const char *step)>;
void SetFileStepHook(FileStepHook hook);

// For the tests that put another file in the place of one being read
// between the read's checks and its open: called with the path once what
// stands there has been found a plain file, before it is opened. Unset in
// the programs.
using ReadCheckedHook = std::function<void(const QString &path)>;
void SetReadCheckedHook(ReadCheckedHook hook);

} // namespace kv
