/*
 * Runs work in a forked child and stops it at a chosen file step, so that a test can look at the
 * files as they are then. A hook in the child writes the step's name to a pipe and raises the
 * signal; the parent waits for the child's status first and reads the name after. The child works
 * on a copy of the test's memory, so its results come back through files and its exit status.
 * Another child is polled through /proc for a wait on a pipe.
 */
#include "tests/support/kill_at_step.h"

#include "common/file_io.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace kv::test {

namespace {

std::string ReadLine(int fd)
{
    std::string line;
    char c;
    while (::read(fd, &c, 1) == 1 && c != '\n')
        line += c;
    return line;
}

// Forks a child that runs `work` with a hook stopping it by `signal` at the
// step `stopAt` tells, after it has written the step's name into `pipeOut`.
// The child ends with 0 when the work ended first, 3 when it failed.
int ForkStoppingAt(const std::function<bool(const char *)> &stopAt, int signal,
                   const std::function<bool()> &work, int pipeIn, int pipeOut)
{
    const pid_t child = ::fork();
    if (child != 0)
        return child;
    ::close(pipeIn);
    // Holding `stopAt` by reference is enough, as the child leaves by _exit while this frame still
    // stands.
    SetFileStepHook([&stopAt, signal, pipeOut](const char *step) {
        if (!stopAt(step))
            return;
        const std::string line = std::string(step) + '\n';
        // The name must be written before the signal, since nothing runs after SIGKILL. The pipe's
        // buffer holds it until the parent, still in waitpid, comes to read.
        if (::write(pipeOut, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            ::_exit(4);
        ::raise(signal);
    });
    const bool ok = work();
    // The child must not return from here: it would run the rest of the test a second time.
    SetFileStepHook({});
    ::_exit(ok ? 0 : 3);
}

// Stops at the `n`th step.
std::function<bool(const char *)> NthStep(int n)
{
    // Copies of a std::function copy its captures, so the count is shared through a pointer. With
    // n = 3 the calls give false, false, true, then false again.
    auto count = std::make_shared<int>(0);
    return [n, count](const char *) { return ++*count == n; };
}

// Kills the child at the step `stopAt` tells.
StepKill KillWhere(const std::function<bool(const char *)> &stopAt,
                   const std::function<bool()> &work, const std::string &what)
{
    StepKill out;
    int fds[2];
    if (::pipe(fds) != 0) {
        ADD_FAILURE() << "no pipe: " << std::strerror(errno);
        return out;
    }
    const int child = ForkStoppingAt(stopAt, SIGKILL, work, fds[0], fds[1]);
    ::close(fds[1]);
    if (child < 0) {
        ::close(fds[0]);
        ADD_FAILURE() << "no child: " << std::strerror(errno);
        return out;
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Exit code 0 means that the work ended before the step: `killed` stays false and no failure
    // is added.
    out.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    if (out.killed)
        out.step = ReadLine(fds[0]);
    else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        ADD_FAILURE() << "the child's work failed before " << what << " (status " << status << ")";
    ::close(fds[0]);
    return out;
}

} // namespace

StepKill KillAtStep(int n, const std::function<bool()> &work)
{
    return KillWhere(NthStep(n), work, "step " + std::to_string(n));
}

StepKill KillAtStepNamed(const std::string &step, const std::function<bool()> &work)
{
    const StepKill k =
        KillWhere([step](const char *name) { return step == name; }, work, "step " + step);
    if (!k.killed)
        ADD_FAILURE() << "the work reaches no step named " << step;
    return k;
}

// Each try runs the work from its beginning, so `reset` must restore all that the work changed. It
// isn't run after the match, which leaves the files as the kill left them.
int FirstStepNamed(const std::string &step, const std::function<void()> &reset,
                   const std::function<bool()> &work)
{
    for (int n = 1; n < 1000; ++n) {
        reset();
        const StepKill k = KillAtStep(n, work);
        if (!k.killed)
            break;
        if (k.step == step)
            return n;
    }
    ADD_FAILURE() << "the work reaches no step named " << step;
    return 0;
}

PausedAtStep::PausedAtStep(int n, const std::function<bool()> &work)
{
    int fds[2];
    if (::pipe(fds) != 0) {
        ADD_FAILURE() << "no pipe: " << std::strerror(errno);
        return;
    }
    m_pid = ForkStoppingAt(NthStep(n), SIGSTOP, work, fds[0], fds[1]);
    ::close(fds[1]);
    if (m_pid < 0) {
        ::close(fds[0]);
        ADD_FAILURE() << "no child: " << std::strerror(errno);
        return;
    }
    // WUNTRACED makes waitpid return for a stopped child too; without it this would wait for ever.
    int status = 0;
    ::waitpid(m_pid, &status, WUNTRACED);
    m_paused = WIFSTOPPED(status);
    if (m_paused) {
        m_step = ReadLine(fds[0]);
    } else {
        ADD_FAILURE() << "the child ended before step " << n << " (status " << status << ")";
        // The child is already reaped, so its id must not be signalled again.
        m_pid = -1;
    }
    ::close(fds[0]);
}

PausedAtStep::~PausedAtStep()
{
    // This guard matters: kill with -1 would signal every process the user may signal.
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
}

bool PausedAtStep::resume()
{
    if (m_pid <= 0)
        return false;
    ::kill(m_pid, SIGCONT);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_pid = -1;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

PipeWatch RunWatchingForAPipe(const std::function<bool()> &work)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(work() ? 0 : 3);
    if (child < 0) {
        ADD_FAILURE() << "fork: " << std::strerror(errno);
        return PipeWatch::Failed;
    }
    const std::string wchan = "/proc/" + std::to_string(child) + "/wchan";
    for (;;) {
        int status = 0;
        const pid_t ended = ::waitpid(child, &status, WNOHANG);
        if (ended == child)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? PipeWatch::Succeeded
                                                                 : PipeWatch::Failed;
        // Where the child sleeps in the kernel: a pipe's read or a FIFO's
        // open waiting for its other end.
        char where[128] = {};
        const int fd = ::open(wchan.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            const ssize_t n = ::read(fd, where, sizeof where - 1);
            ::close(fd);
            // A failed or empty read gives an empty string, which matches nothing, and the loop
            // looks again.
            const std::string w(where, n > 0 ? size_t(n) : 0);
            if (w.find("pipe") != std::string::npos ||
                w.find("wait_for_partner") != std::string::npos ||
                w.find("fifo") != std::string::npos) {
                ::kill(child, SIGKILL);
                ::waitpid(child, &status, 0);
                return PipeWatch::WaitedOnAPipe;
            }
        }
        ::usleep(1000);
    }
}

} // namespace kv::test
