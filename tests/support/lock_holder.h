#pragma once

// Another program that holds a folder lock: a child process that takes the
// lock (as another user when asked and the test runs as root), tells the test
// through a pipe, and then waits until it is killed, so that a test kills it
// at a point it has certainly reached.

#include "platform/single_instance.h"

#include <QString>

#include <optional>

#include <csignal>
#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kv::test {

// The user the tests use as "another user" when they run as root; none
// otherwise (permissions cannot be changed to another user's then).
inline std::optional<uid_t> OtherUser(uid_t uid = 65534)
{
    if (::geteuid() != 0)
        return std::nullopt;
    return uid;
}

// In a child process: becomes `uid` (group the same number), false when it
// cannot.
inline bool BecomeUser(std::optional<uid_t> uid)
{
    if (!uid)
        return true;
    const gid_t gid = static_cast<gid_t>(*uid);
    return ::setgroups(1, &gid) == 0 && ::setgid(gid) == 0 && ::setuid(*uid) == 0;
}

// Runs `body` in a child process as `uid` (when given) and gives its exit
// code; -1 when it did not exit by itself.
template <class Body> int ExitCodeInChild(std::optional<uid_t> uid, Body body)
{
    const pid_t pid = ::fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        if (!BecomeUser(uid))
            ::_exit(100);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The state of a lock as a child's exit code.
inline int StateCode(const SingleInstance &lock)
{
    return static_cast<int>(lock.state());
}

class LockHolder
{
public:
    LockHolder(const QString &name, const QString &folder, std::optional<uid_t> uid = std::nullopt)
    {
        int ready[2];
        int stay[2];
        if (::pipe(ready) != 0 || ::pipe(stay) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            ::close(stay[1]);
            char held = 'N';
            if (BecomeUser(uid)) {
                SingleInstance lock(name, folder);
                held = lock.isFirst() ? 'H' : 'B';
                (void)!::write(ready[1], &held, 1);
                // Blocked here until killed; should the test itself end
                // first, the pipe's end lets the child go.
                char c;
                (void)!::read(stay[0], &c, 1);
            } else {
                (void)!::write(ready[1], &held, 1);
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(stay[0]);
        m_stay = stay[1];
        char c = 0;
        m_held = ::read(ready[0], &c, 1) == 1 && c == 'H';
        ::close(ready[0]);
    }
    ~LockHolder() { kill(); }
    LockHolder(const LockHolder &) = delete;
    LockHolder &operator=(const LockHolder &) = delete;

    // True once the child holds the lock.
    bool held() const { return m_held; }
    pid_t pid() const { return m_pid; }

    // Kills the child (which waits on its pipe) and reaps it.
    void kill()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
        if (m_stay >= 0) {
            ::close(m_stay);
            m_stay = -1;
        }
    }

private:
    pid_t m_pid = -1;
    int m_stay = -1;
    bool m_held = false;
};

} // namespace kv::test
