#include "platform/sound.h"

#include "common/program_folder.h"
#include "platform/msgbox.h"
#include "platform/sound_module.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

#include <memory>

namespace kv {

namespace {

struct AlertSound
{
    QString path; // the sound file opened, empty while none is
    std::unique_ptr<SoundModulePlayer> player;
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
// module stays loaded: Qt Multimedia is not made to be unloaded.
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

bool OpenAlertSound()
{
    AlertSound &a = Alert();
    a.player.reset();
    a.path.clear();
    const QString path = ProgramFile(QStringLiteral("echo.wav"));
    if (!QFileInfo(path).isFile() || !QCoreApplication::instance())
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
    if (a.player || a.path.isEmpty() || !QCoreApplication::instance())
        return;
    if (const MakeSoundModulePlayer make = SoundModule())
        a.player.reset(make(a.path));
    if (!a.player)
        a.path.clear(); // no module: silent, and not looked for again
}

void CloseAlertSound()
{
    AlertSound &a = Alert();
    a.player.reset();
    a.path.clear();
}

void PlayAlertSound()
{
    AlertSound &a = Alert();
    ++a.plays;
    PrepareAlertSound();
    if (!a.player || a.player->failed())
        return;
    // The click plays on its own (one still loading plays once loaded). The
    // caller goes on at once: waiting here ran the event loop inside its
    // handler, so the form showed its old values while the click lasted
    // (seconds without an audio device) and a second click ran inside the
    // first.
    a.player->play();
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
