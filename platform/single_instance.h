#pragma once

#include <QString>

namespace kv {

// One holder at a time of a named lock: the system's lock on the file
// "<name>.lock" of a folder, held for the object's life. The system drops it
// with the process that held it, so the lock of a program that was killed is
// free again, whoever ran it; the file itself stays, empty and readable by
// every user, for the next holder. The file is only ever opened for reading,
// so a file another user left (or the older program, with its holder's
// details in it) serves as well.
class SingleInstance
{
public:
    enum class State {
        Held,        // this object holds the lock
        Busy,        // another program holds it; holder() tells who, when known
        NotWritable, // the folder cannot be written; failure() says why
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
    // NotWritable: the folder (or the lock file) and the system's reason.
    QString failure() const { return m_failure; }

private:
    QString m_path;
    int m_fd = -1;
    State m_state = State::Busy;
    QString m_holder;
    QString m_failure;
};

// For tests: the error (an errno value) that the write test of every lock
// folder finds instead of its own finding (root writes into any folder, and
// a full disk is hard to come by); 0 = the real test.
void SetLockFolderWriteError(int error);

} // namespace kv
