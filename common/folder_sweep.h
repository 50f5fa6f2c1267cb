#pragma once

#include "common/file_io.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace kv {

// What a start does first in `folder`, for every program (see
// SweepProgramFolders): every set or patch whose journal is there (every
// kind of SetKind the folder keeps) is finished or undone, then every
// staging file of a replace ("*.kvnew~", the short names of ours included),
// every backup of a set ("*.kvold~") and every stand-in of a tool (see
// HeldStandIn) that no running program holds is removed. A set under way in
// a running program is left alone, and so is every file a journal names
// that stays. A missing folder, or one this user may not write, is nothing
// to do. Which journals a folder keeps follows from the folder itself: the
// program folder (however it is reached, see IsProgramFolder) keeps those of
// its own sets ("CALCSET.TMP" and the rest) beside those of studies and
// reports; any other folder only the latter. In a folder with the sticky bit, where each user may
// remove only his own files, only this user's files and the folder owner's are acted on.
//
// Every journal that cannot be recovered stays, with the files that may be
// its, and is told with what the user can do: one that cannot be read, is a
// link, is larger than any of ours, is another user's in a folder with the
// sticky bit, has a name that is not text, or names a file it may not (see
// RecoverFileSet), which is carried out in no part. The error then names
// each of them, a line each (the first one's error); a journal removed as a
// power cut left it is told the same way in the message of an ok status.
// The folder's lock file that cannot be locked for a reason other than a set
// under way is an error too (nothing of the folder is then touched). A
// folder held by a set under way, where journals are, has them looked at by
// a later start: that is told too (in an ok status).
//
// The status lists every journal the sweep came upon (its notes: carried
// out or kept, with the line told), and a folder it could not hold (the
// folder noted as such); the message is made of their lines.
IoStatus SweepFolder(const QString &folder);

// Removes what interrupted writes of the files `names` (bare names of
// files in `folder`) left beside them, as SweepFolder removes it, without
// recovering a journal: each one's staging file that no writer holds and,
// while no set runs in the folder, its backup; never one that a journal of
// the folder names while it stays, nor any while a journal there cannot be
// read (what it names is not known), nor another user's in a folder with the
// sticky bit. What stays is the next sweep's, which tells what it cannot do.
void RemoveLeftoversOf(const QString &folder, const QStringList &names);

// Removes the files `names` (bare names of files in `folder`: the working
// files of the open study, their copies) while the folder is held as a set
// holds it, so that no start's sweep carries out or removes anything there
// meanwhile. A file that a journal of the folder names while it stays (a
// file its set or patch may still replace, remove or put back; a journal
// that no recovery can read names none) stays where it is: the status is
// then an error of cause JournalStays whose path is that journal and whose
// message names what stays and the journal that waits. A missing file is
// nothing to do, a link goes itself (never what it leads to); a folder in a
// file's place (NotPlainFile) or a file the system will not remove
// (InputOutput) fails, naming it, and the others still go. A folder that
// cannot be held removes nothing (the lock's cause); where none of the
// files is there, nothing is held and nothing is to do. The first failure is
// the status's; every one is a line of its message.
IoStatus RemoveWorkingFiles(const QString &folder, const QStringList &names);

// A file a tool writes under a stand-in name, where the locale cannot spell
// the name asked for, until the tool gives it that name:
// ".kv-<pid>-<n><extension>" in the same folder. The stand-in is held from
// before it is written until this object goes (by a lock on
// ".kv-<pid>-<n>.kvnew~" beside it), so that a sweep removes only the
// stand-in of a tool that was killed.
class HeldStandIn
{
public:
    // Holds a stand-in name in `folder` with `extension` (".xlsx"; may be
    // empty); nullptr when the folder cannot take the file that holds it.
    static std::unique_ptr<HeldStandIn> Make(const QString &folder, const QString &extension);
    ~HeldStandIn();
    HeldStandIn(const HeldStandIn &) = delete;
    HeldStandIn &operator=(const HeldStandIn &) = delete;

    QString path() const { return m_path; }

private:
    HeldStandIn() = default;
    QString m_path;
    QString m_hold;
    int m_fd = -1;
};

} // namespace kv
