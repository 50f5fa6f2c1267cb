#pragma once

namespace kv::test {

// A message box or modal form that no handler answers would wait for a user
// who is not there, and the test program would hang until CTest kills it.
// The guard that the shared test main installs fails the running test
// instead, naming the window, and closes it (a box answers as its close box
// does, a form is rejected), so the test goes on and the run ends.
//
// Unanswered are: a message box shown at all (MsgBox shows none while a
// handler is installed, ScriptedMsgBox being one), and a modal form shown
// while no modal handler is installed (SetModalHandler). A progress dialog
// does not wait, so it is left alone.
void InstallUnansweredModalGuard();

// While one lives, real modal windows may be shown and wait, for a test that
// shows them on purpose (to take a picture of them) and closes them itself.
class RealModalWindows
{
public:
    RealModalWindows();
    ~RealModalWindows();
    RealModalWindows(const RealModalWindows &) = delete;
    RealModalWindows &operator=(const RealModalWindows &) = delete;
};

} // namespace kv::test
