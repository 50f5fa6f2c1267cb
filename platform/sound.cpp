#include "platform/sound.h"

#include "common/file_io.h"
#include "common/program_folder.h"
#include "platform/msgbox.h"
#include "platform/sound_module.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLibrary>
#include <QThread>

#include <atomic>
#include <memory>
#include <utility>

namespace kv {

namespace {

constexpr int kEndWaitMs = 2000;
int g_endWaitMs = -1;

SoundPlayerMaker &TestMaker()
{
    static SoundPlayerMaker make;
    return make;
}

// The sound's own thread, which owns its player: it makes the player, plays
// it and deletes it, each as long as the audio server takes to answer, while
// the program's thread only posts a play and goes on. A release asks the
// thread to end and waits for it a while (`g_endWaitMs`); one that the audio
// server still holds then is left to end by itself, when the server answers:
// it deletes the player there and the thread's object follows in the
// program's thread. A play posted before the release and still waiting
// behind the server is dropped: nothing touches the player after its
// release but its deletion.
class SoundThread final : public QThread
{
public:
    SoundThread(SoundPlayerMaker make, QString path)
        : m_make(std::move(make)), m_path(std::move(path))
    {
        setObjectName(QStringLiteral("kv-sound"));
        m_home->moveToThread(this);
        connect(this, &QThread::finished, this, &QObject::deleteLater);
        start();
    }

    bool failed() const
    {
        const SoundModulePlayer *player = m_made;
        return player && player->failed();
    }

    void play()
    {
        QMetaObject::invokeMethod(
            m_home,
            [this] {
                if (m_player && !m_released)
                    m_player->play();
            },
            Qt::QueuedConnection);
    }

    // Called by the thread's owner, once; `thread` is not used after it.
    static void Release(SoundThread *thread)
    {
        thread->m_released = true;
        thread->quit();
        if (thread->wait(QDeadlineTimer(g_endWaitMs >= 0 ? g_endWaitMs : kEndWaitMs)))
            delete thread;
    }

protected:
    void run() override
    {
        if (!m_released) {
            m_player.reset(m_make(m_path));
            m_made = m_player.get();
        }
        exec(); // returns at once when released meanwhile
        m_made = nullptr;
        m_player.reset();
        delete m_home; // what was posted to it and not run goes with it
        m_home = nullptr;
    }

private:
    const SoundPlayerMaker m_make;
    const QString m_path;
    QObject *m_home = new QObject;               // in the thread: what is posted to it runs there
    std::unique_ptr<SoundModulePlayer> m_player; // made, played and deleted in the thread
    std::atomic<SoundModulePlayer *> m_made{nullptr}; // the player once made, for failed()
    std::atomic<bool> m_released{false};
};

struct AlertSound
{
    ~AlertSound() { release(); }
    void release()
    {
        if (thread)
            SoundThread::Release(std::exchange(thread, nullptr));
    }

    QString path;                  // the sound file opened, empty while none is
    SoundThread *thread = nullptr; // the sound made ready
    int plays = 0;
};

AlertSound &Alert()
{
    static AlertSound s;
    return s;
}

// The sound module's entry point, loaded at the first call; nullptr when the
// module is not there. Looked for beside the program, in the install's
// lib/kelvara, and in the build tree's bin beside the tests' folder. The
// module stays loaded: Qt Multimedia is not made to be unloaded, and a sound
// thread left to the audio server may still run in it.
MakeSoundModulePlayer SoundModule()
{
    static const MakeSoundModulePlayer entry = []() -> MakeSoundModulePlayer {
        const QString dir = QCoreApplication::applicationDirPath();
        const QString places[] = {dir, dir + QStringLiteral("/../lib/kelvara"),
                                  dir + QStringLiteral("/../bin")};
        for (const QString &place : places) {
            const QString file = place + u'/' + QLatin1String(kSoundModuleFile);
            if (!QFileInfo(file).isFile())
                continue;
            auto *module = new QLibrary(file);
            if (const QFunctionPointer f = module->resolve(kSoundModuleEntry))
                return reinterpret_cast<MakeSoundModulePlayer>(f);
            delete module;
        }
        return nullptr;
    }();
    return entry;
}

} // namespace

void SetSoundPlayerMaker(SoundPlayerMaker make)
{
    TestMaker() = std::move(make);
}

void SetSoundEndWait(int milliseconds)
{
    g_endWaitMs = milliseconds;
}

bool OpenAlertSound()
{
    AlertSound &a = Alert();
    a.release();
    a.path.clear();
    const QString path = ProgramFile(QStringLiteral("echo.wav"));
    if (!QCoreApplication::instance())
        return false;
    // Only a plain file within the bound of its kind is taken: a pipe or a
    // device is never opened by the player, nor a file of gigabytes read.
    if (!FileReader::Open(path, ReadKind::AlertSound))
        return false;
    a.path = path;
    // The player must go before Qt's sample cache does, or the program
    // aborts at exit.
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                         [] { CloseAlertSound(); });
    }
    return true;
}

void PrepareAlertSound()
{
    AlertSound &a = Alert();
    if (a.thread || a.path.isEmpty() || !QCoreApplication::instance())
        return;
    SoundPlayerMaker make = TestMaker();
    if (!make)
        if (const MakeSoundModulePlayer module = SoundModule())
            make = module;
    if (make)
        a.thread = new SoundThread(std::move(make), a.path);
    else
        a.path.clear(); // no module: silent, and not looked for again
}

void CloseAlertSound()
{
    AlertSound &a = Alert();
    a.release();
    a.path.clear();
}

void PlayAlertSound()
{
    AlertSound &a = Alert();
    ++a.plays;
    PrepareAlertSound();
    if (!a.thread || a.thread->failed())
        return;
    // The click plays on its own (one still loading plays once loaded). The
    // caller goes on at once: waiting here ran the event loop inside its
    // handler, so the form showed its old values while the click lasted
    // (seconds without an audio device) and a second click ran inside the
    // first.
    a.thread->play();
}

int AlertSoundPlayCount()
{
    return Alert().plays;
}

void DoubleBeep()
{
    Beeps(2);
}

void Beeps(int count)
{
    for (int i = 0; i < count; ++i)
        Beep();
}

} // namespace kv
