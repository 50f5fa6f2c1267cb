#include "platform/sound.h"
#include "platform/sound_module.h"
#include "tests/support/test_folder.h"

#include <QString>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace kv {
namespace {

// When the audio server answers the sound's thread.
enum class Answer {
    AtOnce,
    MakingAfterTheRelease,  // the making waits past the release
    PlayingAfterTheRelease, // the first play waits past it, a second behind it
};

// What a player of the test's own, in place of the audio server's sound,
// saw: the thread of each of its steps, and whether one came after the
// sound's release. Its making or its first play can be held, as an audio
// server late to answer holds it, until the test lets it go on.
struct SoundSteps
{
    std::mutex mutex;
    std::condition_variable changed;
    Answer answer = Answer::AtOnce;
    bool waiting = false; // a step held waits for the audio server
    bool letGo = false;
    bool released = false; // CloseAlertSound has returned
    std::optional<std::thread::id> made, deleted;
    std::vector<std::thread::id> plays;
    int stepsAfterRelease = 0;
    bool deletedBeforeRelease = false;

    // Waits until `done`; a minute at most, a guard that fails the test
    // rather than hang it when the sound never gets there.
    template <typename Done> bool waitUntil(std::unique_lock<std::mutex> &lock, Done done)
    {
        return changed.wait_for(lock, std::chrono::minutes(1), done);
    }
    void holdIf(std::unique_lock<std::mutex> &lock, bool held)
    {
        if (!held)
            return;
        waiting = true;
        changed.notify_all();
        waitUntil(lock, [&] { return letGo; });
    }
};

SoundSteps &Steps()
{
    static SoundSteps s;
    return s;
}

class FakeSound final : public SoundModulePlayer
{
public:
    FakeSound()
    {
        SoundSteps &s = Steps();
        std::unique_lock<std::mutex> lock(s.mutex);
        s.holdIf(lock, s.answer == Answer::MakingAfterTheRelease);
        s.made = std::this_thread::get_id();
        s.changed.notify_all();
    }
    ~FakeSound() override
    {
        SoundSteps &s = Steps();
        const std::lock_guard<std::mutex> lock(s.mutex);
        s.deleted = std::this_thread::get_id();
        s.deletedBeforeRelease = !s.released;
        s.changed.notify_all();
    }
    bool failed() const override { return false; }
    void play() override
    {
        SoundSteps &s = Steps();
        std::unique_lock<std::mutex> lock(s.mutex);
        s.plays.push_back(std::this_thread::get_id());
        if (s.released)
            ++s.stepsAfterRelease;
        s.changed.notify_all();
        s.holdIf(lock, s.answer == Answer::PlayingAfterTheRelease && s.plays.size() == 1);
    }
};

// Exits the death test's child with 0, or with 1 after saying what went
// wrong.
[[noreturn]] void ExitWith(const QString &fault)
{
    if (!fault.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(fault));
    std::fflush(stderr);
    std::_Exit(fault.isEmpty() ? 0 : 1);
}

// The sound is made, played and deleted in a thread of its own, never in the
// program's, however late the audio server answers. Its release waits a
// bounded time for that thread; a thread that the server still holds then
// owns the sound on: once the server answers, what was posted behind the
// step it held is dropped and the sound is deleted there, nothing of it
// touched after the release (until the release had freed what the thread's
// queued work used: the sound made or played on a freed player).
TEST(Sound, IsMadePlayedAndDeletedOnlyInItsOwnThread)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case
    {
        const char *what;
        Answer answer;
        int clicks;
        size_t plays; // the plays the sound sees
    };
    const Case cases[] = {
        {"the audio server answers at once", Answer::AtOnce, 1, 1},
        {"the audio server answers the making after the release", Answer::MakingAfterTheRelease, 2,
         0},
        {"the audio server answers a play after the release", Answer::PlayingAfterTheRelease, 2, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto steps = [&c]() -> QString {
            test::TestProgramFolder home;
            home.seed({QStringLiteral("echo.wav")});
            SoundSteps &s = Steps();
            s.answer = c.answer;
            SetSoundPlayerMaker([](const QString &) { return new FakeSound; });
            SetSoundEndWait(0); // the release gives up at once on a thread held
            const std::thread::id program = std::this_thread::get_id();
            if (!OpenAlertSound())
                return QStringLiteral("no sound opened");
            PrepareAlertSound();
            for (int click = 0; click < c.clicks; ++click)
                PlayAlertSound();
            std::unique_lock<std::mutex> lock(s.mutex);
            if (c.answer == Answer::AtOnce) {
                if (!s.waitUntil(lock, [&] { return !s.plays.empty(); }))
                    return QStringLiteral("the sound was never played");
            } else if (!s.waitUntil(lock, [&] { return s.waiting; })) {
                return QStringLiteral("the audio server was never asked");
            }
            lock.unlock();
            CloseAlertSound();
            lock.lock();
            s.released = true;
            s.letGo = true;
            s.changed.notify_all();
            if (!s.waitUntil(lock, [&] { return s.deleted.has_value(); }))
                return QStringLiteral("the sound was never deleted");
            if (!s.made || *s.made == program)
                return QStringLiteral("the sound was made in the program's thread");
            for (const std::thread::id &t : s.plays)
                if (t != *s.made)
                    return QStringLiteral("the sound was played outside its thread");
            if (*s.deleted != *s.made)
                return QStringLiteral("the sound was deleted outside its thread");
            if (c.answer != Answer::AtOnce && s.deletedBeforeRelease)
                return QStringLiteral("the sound was deleted while its thread was held");
            if (s.stepsAfterRelease != 0)
                return QStringLiteral("the sound was played after its release");
            if (s.plays.size() != c.plays)
                return QStringLiteral("the sound was played %1 times").arg(s.plays.size());
            return {};
        };
        EXPECT_EXIT(ExitWith(steps()), ::testing::ExitedWithCode(0), "");
    }
}

} // namespace
} // namespace kv
