#include "platform/sound.h"

#include "common/program_folder.h"
#include "platform/msgbox.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QThread>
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
    if (!a.effect)
        return;
    QSoundEffect &e = *a.effect;
    if (e.status() == QSoundEffect::Error)
        return;
    // Without an audio output the click never ends: nothing to wait for.
    if (QMediaDevices::audioOutputs().isEmpty())
        return;
    // The user's clicks and keys wait for the click to end: a dialog that
    // plays it as it closes must not pass them to the window below.
    const auto noInput = QEventLoop::ExcludeUserInputEvents;
    // Still loading: give it a moment.
    QElapsedTimer clock;
    clock.start();
    while (e.status() == QSoundEffect::Loading && clock.elapsed() < 500) {
        QCoreApplication::processEvents(noInput);
        QThread::msleep(5);
    }
    if (e.status() != QSoundEffect::Ready)
        return;
    e.play();
    // Wait for the click to end (a short sound; never more than 3 s).
    clock.restart();
    while (clock.elapsed() < 3000) {
        QCoreApplication::processEvents(noInput);
        if (!e.isPlaying() && clock.elapsed() > 50)
            break;
        QThread::msleep(5);
    }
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
