#include "platform/sound.h"

#include "common/program_folder.h"
#include "platform/msgbox.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

#include <memory>

namespace kv {

namespace {

struct AlertSound
{
    std::unique_ptr<QSoundEffect> effect;
    int plays = 0;
};

AlertSound &Alert()
{
    static AlertSound s;
    return s;
}

} // namespace

bool OpenAlertSound()
{
    AlertSound &a = Alert();
    a.effect.reset();
    const QString path = ProgramFile(QStringLiteral("echo.wav"));
    if (!QFileInfo(path).isFile() || !QCoreApplication::instance())
        return false;
    a.effect = std::make_unique<QSoundEffect>();
    a.effect->setSource(QUrl::fromLocalFile(path));
    // The effect must go before Qt's sample cache does, or the program aborts
    // at exit.
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                         [] { CloseAlertSound(); });
    }
    return true;
}

void CloseAlertSound()
{
    Alert().effect.reset();
}

void PlayAlertSound()
{
    AlertSound &a = Alert();
    ++a.plays;
    if (!a.effect || a.effect->status() == QSoundEffect::Error)
        return;
    // The click plays on its own (one still loading plays once loaded). The
    // caller goes on at once: waiting here ran the event loop inside its
    // handler, so the form showed its old values while the click lasted
    // (seconds without an audio device) and a second click ran inside the
    // first.
    a.effect->play();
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
