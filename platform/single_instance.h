#pragma once

#include <QString>

#include <memory>

namespace kv {

class FileLock;

// One holder at a time of a named lock: the system's lock on the file
// "<name>.lock" of a folder, held for the object's life. The system drops it
// with the process that held it, so the lock of a program that was killed is
// free again, whoever ran it; the file itself stays, empty and readable by
// every user, for the next holder. The lock is common/file_lock.h's: the
// file is opened for writing where it can be (a network file system locks
// only such a file), and a file another user left that this one may only
// read (the older program's, with its holder's details in it) serves where
// the system locks it so.
class SingleInstance
{
public:
    enum class State {
        Held,        // this object holds the lock
        Busy,        // another program holds it; holder() tells who, when known
        NotWritable, // the folder cannot be written; failure() says why
        LockFailed,  // the lock file cannot be opened or locked; failure() says why
    };

    // lockFolder "" = the user's runtime folder.
    explicit SingleInstance(const QString &programName, const QString &lockFolder = QString());
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    State state() const { return m_state; }
    // True when this process holds the lock (no other copy runs).
    bool isFirst() const { return m_state == State::Held; }
    QString lockPath() const { return m_path; }
    // Busy: the holder as this computer sees it, as
    //   user "maria", program "Kelvara", process 4242
    // or "" when it cannot tell (a holder on another computer that shares
    // the folder).
    QString holder() const { return m_holder; }
    // NotWritable: the folder and the system's reason; LockFailed: the lock
    // file, what failed and the system's reason.
    QString failure() const { return m_failure; }
    // Held: what a program that finds the lock busy is told (note()); the
    // main program leaves its program folder there.
    void setNote(const QString &note);
    // Busy: what the holder left with setNote, "" when nothing.
    QString note() const { return m_note; }

private:
    QString m_path;
    std::unique_ptr<FileLock> m_lock;
    State m_state = State::Busy;
    QString m_holder;
    QString m_failure;
    QString m_note;
};

// The refusal of a program whose lock failed (`why`: the lock file and the
// system's reason): nothing would keep another copy off the same files.
QString LockFailedText(const QString &program, const QString &why);

// A program's hold on its program folder, whoever runs it (`lockName` in
// ProgramFolder()), for as long as the object returned; nullptr after
// telling the user, in a box titled `title`, why `program` cannot start:
// another copy holds the folder, the folder cannot be written, or its lock
// cannot be taken. A hold left by a program that was killed is taken over.
std::unique_ptr<SingleInstance> TakeFolderLock(const QString &lockName, const QString &program,
                                               const QString &title);
// Every wait of a set for its folder (held by another program's sweep, at
// most a few seconds) shows the wait cursor, and, while no window of the
// program is on the screen (at its start), a note "FrmLockWait" of
// LockWaitNoteText with the cursor over it. TakeFolderLock installs it for
// the program whose windows wait; the editors' programs install it at their
// start.
void ShowLockWaitsWithTheCursor();
QString LockWaitNoteText(const QString &program);
// Its messages: the folder in use (`holder` "" when not known), the folder
// that cannot be written (`why` names it).
QString FolderInUseText(const QString &program, const QString &folder, const QString &holder);
QString FolderNotWritableText(const QString &program, const QString &why);

// For tests: the error (an errno value) that the write test of every lock
// folder finds instead of its own finding (root writes into any folder, and
// a full disk is hard to come by); 0 = the real test.
void SetLockFolderWriteError(int error);

} // namespace kv
