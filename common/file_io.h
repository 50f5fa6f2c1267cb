#pragma once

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

// The outcome of a file operation (or of another operation that can fail):
// ok, or an error with a message that names the file and says what is wrong
// with it (for the forms to show).
struct IoStatus
{
    IoError error = IoError::None;
    QString message;

    bool ok() const { return error == IoError::None; }
    explicit operator bool() const { return ok(); }
    static IoStatus Fail(IoError e, QString why) { return {e, std::move(why)}; }
};

// A value read from a file, or the error that stopped the read.
template <class T> struct Result
{
    std::optional<T> value;
    IoStatus status;

    bool ok() const { return value.has_value(); }
    explicit operator bool() const { return ok(); }
    IoError error() const { return status.error; }
    const QString &message() const { return status.message; }
    const T &operator*() const { return *value; }
    const T *operator->() const { return &*value; }

    static Result Of(T v) { return {std::move(v), {}}; }
    static Result Fail(IoStatus s) { return {std::nullopt, std::move(s)}; }
    static Result Fail(IoError e, QString why) { return {std::nullopt, {e, std::move(why)}}; }
};

// The whole file. Missing when there is no file of that name (or a link to
// nothing), Unreadable when the name is a folder or no plain file, or the file
// cannot be opened or read, Short when it holds fewer than `minimumSize` bytes.
Result<QByteArray> ReadFileBytes(const QString &path, qint64 minimumSize = 0);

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

    // The errors of ReadFileBytes (Missing, Unreadable).
    static Result<FileReader> Open(const QString &path);

    qint64 size() const { return m_size; }
    // `length` bytes from `offset` into `into` (resized to them).
    IoStatus read(qint64 offset, qsizetype length, QByteArray &into) const;

private:
    FileReader() = default;
    QString m_path;
    int m_fd = -1;
    qint64 m_size = 0;
};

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

// Renames `from` over `to` in one step and syncs the folder; `from` takes
// the permission bits of the file it replaces.
IoStatus RenameOver(const QString &from, const QString &to);

// Replaces `path` whole or not at all: the bytes are written to a staging
// file beside it (`companionName` when given, else StagingPath's, or a
// short name of ours where that would be too long for the folder), locked
// while it is written, synced, and renamed over it. The new file keeps the
// old one's permission bits. On failure the old file is as it was, no
// staging file is left, and the message names `path`.
IoStatus ReplaceFile(const QString &path, const QByteArray &bytes,
                     const QString &companionName = {});

// The same for a copy of `original` (a working copy, a reference copy, a
// backup): the new file takes the permission bits of `original` when it
// exists, whatever `path` had, so that the copy of a private file is as
// private; else those ReplaceFile gives.
IoStatus ReplaceFileAsCopyOf(const QString &path, const QByteArray &bytes, const QString &original);

// Removes the staging file that a ReplaceFile of `target` (without
// companion name) left beside it when it was killed; one that a running
// program is writing is locked and stays. For a start, once the journals of
// any set that holds `target` are recovered.
void RemoveStaleStagingFile(const QString &target);
// The same for the staging file `companionName` beside `target` (a name the
// program has always used, "NEW.PRD" and its kin).
void RemoveStaleStagingFile(const QString &target, const QString &companionName);

// What a start does first in `folder`, for every program (see
// SweepProgramFolders): every set whose journal is there (a file named
// "*.kvset~", or one of `journalNames`) is finished or undone, then every
// staging file of a replace ("*.kvnew~", the short names of ours included)
// and every backup of a set ("*.kvold~") that no running program holds is
// removed. A set under way in a running program is left alone, and so is
// every file a journal names that stays. A missing folder, or one this user
// may not write, is nothing to do; the error is that of a journal that
// cannot be recovered (it stays, with the files that may be its): one that
// cannot be read, or one that names a file it may not (see RecoverFileSet),
// which is carried out in no part; or that of the folder's lock file when it
// cannot be locked for a reason other than a set under way (nothing of the
// folder is then touched).
IoStatus SweepFolder(const QString &folder, const QStringList &journalNames = {});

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

// Writes `bytes` over the bytes of the existing file `path` from `offset`,
// in place, for a change too small to be worth replacing a large file for;
// whole or not at all, even when killed at any moment. The change is first
// recorded in the journal `journalPath` (replaced whole and synced), then
// written into the file and synced, and the journal removed: a kill before
// the journal is whole leaves the old bytes, one after it leaves a journal
// from which RecoverPatch writes the new bytes again. The file must hold
// every byte written (Short when it does not, Missing when there is none).
IoStatus PatchFile(const QString &path, qint64 offset, const QByteArray &bytes,
                   const QString &journalPath);
// Finishes a patch of `path` that a kill interrupted: the bytes of the
// journal are written again when the file is still the one patched (of the
// size recorded), then the journal is removed. Nothing to do (and ok) when
// there is no journal; a journal that is not one of ours is removed (no
// patch was begun from it). A journal that names any file but `path` is
// carried out in no part and left where it is; the error names it.
IoStatus RecoverPatch(const QString &journalPath, const QString &path);

// The file work of this process so far, counted by the file layer (the
// reads and writes above, the record files and PatchFile): files opened,
// bytes read and bytes written. For the tests that check how much a command
// reads or writes, by what it does rather than by how long it takes.
struct FileWork
{
    qint64 opens = 0;
    qint64 bytesRead = 0;
    qint64 bytesWritten = 0;
};
FileWork FileWorkDone();
// Counts work done outside this file (common/record_file.cpp).
void CountFileWork(qint64 opens, qint64 bytesRead, qint64 bytesWritten);

// For the tests that stop a writer at a known point (a kill that lands
// there for certain): the hook is called with the name of each step of a
// replace or a set as it is reached ("created", "piece written", "written",
// "synced", "renamed", "prepared", "backed up", "staged", "committed",
// "removed", "undoing", "put back", "done"). Unset in the programs.
using FileStepHook = std::function<void(const char *step)>;
void SetFileStepHook(FileStepHook hook);

// Files that belong together (a study and its companions; the calculation's
// outputs), replaced as a set: after a failure, or a kill at any moment
// followed by RecoverFileSet, either every target is old or every one is new.
//
// The journal (a small text file beside the targets) records the set. It is
// written before the staging files ("prepare") and rewritten once all of them
// and a backup of every old target are on disk ("commit"); only then are they
// renamed into place. A set found prepared is dropped, a set found committed
// is rolled forward; a rename that fails after the commit puts the old files
// back ("undo", finished by the next recovery when killed). Only the commit
// and undo records are synced: the prepare record serves a kill, and one cut
// short by a power cut (empty or zeroed) is dropped as prepared. Paths are
// kept absolute, so a recovery does not depend on the current folder.
//
// A name as long as its folder takes is no obstacle: a staging file or
// backup that its suffix would make too long gets a short name of ours, which
// the journal records, and a journal whose name leaves no room for the
// suffix of its own staging file is kept under a short name of ours made
// from it (the same one each time, so that a recovery finds it).
//
// While a set is committed or recovered, every folder it touches is held
// (shared, on the lock file ".kvfolder.lock" of the folder, which stays), so
// that the start of another program (SweepFolder) leaves its journal,
// staging files and backups alone; a folder that cannot be held so fails
// the set before anything changes, naming its lock file.
class FileSet
{
public:
    explicit FileSet(QString journalPath) : m_journal(std::move(journalPath)) {}

    // `target` gets `bytes` (through `companionName` when given, else a
    // staging file named as ReplaceFile names it, a short name of ours where
    // the target's name leaves no room for a suffix). A target named again
    // replaces its earlier entry.
    void replace(const QString &target, const QByteArray &bytes, const QString &companionName = {});
    // The same, with the bytes made while the staging file is written. The
    // sources of a set are called by commit(), a piece from each in turn in
    // the order of their entries (an ended one is not called again), so that
    // one source can give the pieces that go with another's last piece.
    void replace(const QString &target, ByteSource source, const QString &companionName = {});
    // `target` is removed with the set (a companion the new state has not).
    void remove(const QString &target);

    // Recovers an earlier set of the journal, then stages, commits and renames
    // every file. A folder in the place of a target fails it before anything
    // changes. On any failure the targets are as they were (or, when even
    // putting them back failed, the journal stays for the next recovery);
    // nothing of the set's own is left behind.
    IoStatus commit();

private:
    struct Entry
    {
        QString target;
        QString staging; // empty: the target is removed
        QByteArray bytes;
        ByteSource source; // when set, in place of `bytes`
    };
    QString m_journal;
    QList<Entry> m_entries;
};

// Finishes or undoes a set that a kill interrupted (see FileSet); nothing to
// do when the journal does not exist. Leftover staging files and backups of
// the set are removed either way. An error means the targets may not be whole
// yet: the journal is then kept (a damaged journal is left as it is).
//
// A journal names only files directly in its own folder; a study's journal
// ("<base>.kvset~") only that study's files ("<base>.<extension>", in any
// letter case) with their staging files and backups as a set names them.
// One that names anything else (planted in a folder of ours) is carried
// out in no part and left where it is: the error (Damaged) names it. A set
// that would break the rule is refused by commit() before it begins.
IoStatus RecoverFileSet(const QString &journalPath);
// The same; then, once no set is under way, a staging file or backup of one of
// `targets` that no journal refers to (the leftover of a ReplaceFile that was
// killed) is removed too.
IoStatus RecoverFileSet(const QString &journalPath, const QStringList &targets);

} // namespace kv
