#pragma once

// The single-file steps that the layers above file_io.cpp build on (the
// journals, the sets, the sweep). Not for use outside common/file_*.cpp,
// common/folder_sweep.cpp and common/record_file.cpp (and the tests of
// these steps).

#include "common/file_io.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <sys/types.h>

namespace kv::fileio {

// The suffixes of our staging files, backups and study journals; a short
// name of ours is "~kv", eight or sixteen hexadecimal digits and one of them.
inline const QString kStagingSuffix = QStringLiteral(".kvnew~");
inline const QString kBackupSuffix = QStringLiteral(".kvold~");
inline const QString kJournalSuffix = QStringLiteral(".kvset~");

QByteArray Native(const QString &path);
// `text` as a message may show it: a control character (a NUL among them)
// as its percent sign form, so that nothing of the message is cut.
QString Shown(const QString &text);
// A step of a write where a kill leaves something behind (see SetFileStepHook).
void Step(const char *name);
QString SystemError();

// The whole file at `path` (followed through a link) of at most
// `maximumSize` bytes: the read of a file of records, within the bound of
// its records (RecordFile), and of the tests of the bound itself. Every
// other read names its kind (ReadFileBytesAtMost).
Result<QByteArray> ReadFileWithin(const QString &path, qint64 maximumSize);

// Syncs the folder that holds `path`, so a rename in it survives a power cut.
void SyncFolderOf(const QString &path);

bool Exists(const QString &path);
// A folder itself, not a link to one.
bool IsFolder(const QString &path);
// A plain file itself, not a link to one.
bool IsPlainFile(const QString &path);
void RemoveEntry(const QString &path);
QString Absolute(const QString &path);

// `bytes` as a source of one piece (shared, not copied).
ByteSource OnePiece(const QByteArray &bytes);

// `path`, or, where its name is longer than its folder takes, a short name
// of ours with `suffix` in the same folder that nothing there has yet.
QString FittingPath(const QString &path, const QString &suffix);
// The folder of `path` takes its name (a folder that cannot tell takes any).
bool NameFits(const QString &path);

// The names of our own files, told by hand rather than by a pattern
// compiled in each process: the length of the run of `chars` in `name`
// from `at` (ASCII digits; lowercase hexadecimal digits, "0-9a-f"; ASCII
// letters and digits).
enum class NameChars { Digits, LowerHex, LettersAndDigits };
qsizetype NameRun(QStringView name, qsizetype at, NameChars chars);
// Whether `at` is where a name ends as an anchored pattern's end takes it:
// the end of the name, or a line feed that is its last character.
bool AtNameEnd(QStringView name, qsizetype at);

// A short name of ours without its suffix: "~kv" and exactly `digits`
// lowercase hexadecimal digits.
bool IsShortBase(QStringView base, int digits);
// The process id in the name of a scratch folder of ours ("kelvara-", the
// id, "-" and six ASCII letters or digits), or empty.
QStringView ScratchFolderPid(QStringView name);

// The stem of a tool's stand-in named `name` (see HeldStandIn): ".kv-",
// its process id, "-" and a number, then nothing or an extension; empty
// when `name` is none.
QStringView StandInStem(QStringView name);

// Whether the file name `name` comes back as itself from its text.
bool NameIsText(const char *name);

// The names in `dir` of every entry but its folders (a link to a folder
// among them), "." and ".." and the names that are not text (see
// NamesNotText in the sweep), sorted by their text, as QDir lists them
// with Files | Hidden | System | NoDotAndDotDot by Name; what an entry is is
// asked of the system only where the listing does not tell (a link, or a
// file system that gives no kind). Empty when the folder cannot be read.
QStringList NamesOfAllButFolders(const QString &dir);

// The open file `fd` is still the one named `name`.
bool StillNamed(int fd, const QByteArray &name);

// Removes the staging file `path` unless a running writer holds it (locked
// while it is written); not a folder, not a link.
void RemoveUnheldStagingFile(const QString &path);

// A file created new (never through an existing file or link of that name):
// locked while it is written, with its write-back started as it goes, so
// that several files reach the disk together; then synced and closed, or
// removed.
class NewFile
{
public:
    NewFile() = default;
    NewFile(const NewFile &) = delete;
    NewFile &operator=(const NewFile &) = delete;
    ~NewFile();

    // `target`, when given, is the file this one will replace: the new file
    // takes its permission bits (from the start, so that the bytes of a
    // private file are never readable by others), or `bits` when given, and
    // failures name it, not the staging file the user never sees.
    IoStatus create(const QString &path, const QString &target = {},
                    std::optional<mode_t> bits = std::nullopt);
    // Writes the next piece of `source`; `ended` is set when it has none.
    IoStatus writePiece(const ByteSource &source, bool *ended);
    IoStatus write(const ByteSource &source);
    // Syncs and closes the file; on failure it is removed.
    IoStatus finish();
    // Syncs the file, which stays open; on failure it is removed.
    IoStatus sync();
    // Closes the file without a sync; on failure it is removed.
    IoStatus close();
    // Closes a file already synced and renamed (the lock goes with it).
    void closeRenamed();
    void discard();

private:
    void startWriteBack(off_t from, off_t length);
    IoStatus fail(const QString &why);

    QString m_path;
    QByteArray m_name;
    int m_fd = -1;
    off_t m_written = 0;
    off_t m_writeBackFrom = 0; // the bytes from here on are not yet on their way
};

} // namespace kv::fileio
