#pragma once

#include "common/file_io.h"
#include "common/file_set_kinds.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace kv {

// Files that belong together (a study and its companions; the calculation's
// outputs), replaced as a set: after a failure, or a kill at any moment
// followed by RecoverFileSet, either every target is old or every one is new.
//
// The journal (a small text file beside the targets) records the set by the
// bare names of its files, so that it is read against its own folder
// wherever that folder stands (moved, reached through a link, mounted at
// another path). It is written before the staging files ("prepare") and
// rewritten once all of them and a backup of every old target are on disk
// ("commit"); only then are they renamed into place. A set found prepared is
// dropped, a set found committed is rolled forward; a rename that fails after
// the commit puts the old files back ("undo", finished by the next recovery
// when killed). Only the commit and undo records are synced: the prepare
// record serves a kill, and one cut short by a power cut (empty or zeroed)
// is dropped as prepared.
//
// Every target lies in the journal's folder and is a member of the journal's
// kind (see SetKind): the kind is told by the journal's name (and, for
// "<base>.kvset~", by the targets); a set that is none is refused by
// commit() before it begins, and so is a study or a report under the name of
// a file the programs ship or keep, where they keep it (KeptNameRefusal):
// only the program folder's own kinds of sets may change such a file there.
//
// A name as long as its folder takes is no obstacle: a staging file or
// backup that its suffix would make too long gets a short name of ours, which
// the journal records, and a journal whose name leaves no room for the
// suffix of its own staging file is kept under a short name of ours made
// from it (the same one each time, so that a recovery finds it).
//
// While a set is committed or recovered its folder is held (shared, on the
// lock file ".kvfolder.lock" there), so that the start of another program
// (SweepFolder) leaves its journal, staging files and backups alone; a folder
// that cannot be held so fails the set before anything changes, naming its
// lock file. The lock file stays in the program folder; in any other folder
// it goes with the last holder.
class FileSet
{
public:
    explicit FileSet(QString journalPath) : m_journal(std::move(journalPath)) {}

    // `target` gets `bytes` (through a staging file named as ReplaceFile
    // names it, a short name of ours where the target's name leaves no room
    // for a suffix). A target named again replaces its earlier entry.
    void replace(const QString &target, const QByteArray &bytes);
    // The same, with the bytes made while the staging file is written. The
    // sources of a set are called by commit(), a piece from each in turn in
    // the order of their entries (an ended one is not called again), so that
    // one source can give the pieces that go with another's last piece.
    void replace(const QString &target, ByteSource source);
    // `target` is removed with the set (a companion the new state has not).
    void remove(const QString &target);
    // What the set belongs to (the study an open takes up, the study whose
    // chambers are calculated), named by every line told of its journal.
    void setStudy(const QString &study) { m_study = study; }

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
        bool removed = false;
        QByteArray bytes;
        ByteSource source; // when set, in place of `bytes`
    };
    QString m_journal;
    QString m_study;
    QList<Entry> m_entries;
};

// Finishes or undoes a set that a kill interrupted (see FileSet); nothing to
// do when the journal does not exist. Leftover staging files and backups of
// the set are removed either way. An error means the targets may not be whole
// yet: the journal is then kept (a damaged journal is left as it is).
//
// A journal is carried out only when every name in it is a member of its
// kind, named once; one that names anything else (planted in a folder of
// ours: a file the programs ship or keep, see IsKeptFileName), that is a
// link or larger than any of ours, or that is another user's, or names
// another user's staging file or backup, in a folder with the sticky bit
// (where each user may remove only his own files; the folder owner's count
// as this user's) is carried out in no part and kept where it is: the error
// (Damaged or Unreadable) names it and says what the user can do. A journal found empty or zeroed
// (a prepare record that a power cut cut short) is removed, and the status, ok, says so.
IoStatus RecoverFileSet(const QString &journalPath);
// The same; then, once no set is under way, a staging file or backup of one of
// `targets` that no journal refers to (the leftover of a ReplaceFile that was
// killed) is removed too.
IoStatus RecoverFileSet(const QString &journalPath, const QStringList &targets);

// Finishes or undoes what the journal `journalPath` was kept for, whatever
// its kind, told by its name (see SetKind): a set's as RecoverFileSet does,
// a change in place's as RecoverPatch does for the file its kind names. A
// name of no kind of ours is refused (Failed), nothing done.
//
// Every recovery (this one, RecoverFileSet, RecoverPatch) lists what it came
// upon in the notes of its status: the journal, carried out or kept, with
// the line told of it (the message is made of those lines); a folder that
// could not be held is noted as such.
IoStatus RecoverJournal(const QString &journalPath);

} // namespace kv
