#pragma once

#include <functional>
#include <string>

namespace kv::test {

// How a child that was to be killed at a step of its file writes ended.
struct StepKill
{
    bool killed = false; // false: the work ended before it reached the step
    std::string step;    // the step it was killed at (see kv::SetFileStepHook)
};

// Runs `work` in a child process that kills itself (SIGKILL) as it reaches
// its `n`th file step, counted from 1, so that a test can stop a writer at
// every point of a write in turn and look at what it left. Work that fails
// (returns false) or a child that ends otherwise fails the test.
StepKill KillAtStep(int n, const std::function<bool()> &work);

// The same, killed as it first reaches a step named `step`.
StepKill KillAtStepNamed(const std::string &step, const std::function<bool()> &work);

// The number of the first step named `step` that `work` reaches (0 when it
// reaches none), found by killing it at each step in turn, `reset` run before
// each try. After it the child's work has been killed at that step.
int FirstStepNamed(const std::string &step, const std::function<void()> &reset,
                   const std::function<bool()> &work);

// Runs `work` in a child that stops (SIGSTOP) as it reaches its `n`th file
// step and waits there while the test looks at a write under way; resume()
// lets it go on to its end and tells whether the work succeeded. The child
// is killed when this goes without resume().
class PausedAtStep
{
public:
    PausedAtStep(int n, const std::function<bool()> &work);
    ~PausedAtStep();
    PausedAtStep(const PausedAtStep &) = delete;
    PausedAtStep &operator=(const PausedAtStep &) = delete;

    bool paused() const { return m_paused; }
    const std::string &step() const { return m_step; }
    bool resume();

private:
    int m_pid = -1;
    bool m_paused = false;
    std::string m_step;
};

// How a child watched for a wait on a pipe ended.
enum class PipeWatch {
    Succeeded,    // the work ended and returned true
    Failed,       // it ended and returned false, or ended otherwise
    WaitedOnAPipe // it was found waiting to open or read a pipe, and killed
};

// Runs `work` in a child process and watches it: a child found waiting on a
// pipe (to open a FIFO no one writes, or to read one) would wait for ever,
// and is killed there, so that a read that waits on a FIFO fails the test
// instead of hanging it.
PipeWatch RunWatchingForAPipe(const std::function<bool()> &work);

} // namespace kv::test
