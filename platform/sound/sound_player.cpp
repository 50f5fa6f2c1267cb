#include "platform/sound_module.h"

#include <QDeadlineTimer>
#include <QSoundEffect>
#include <QThread>
#include <QUrl>

#include <atomic>

namespace {

// The sound lives in a thread of its own, which makes it (the audio backend,
// the audio server's client, the sample read) and starts it (the server's
// stream opened and fed): each of these waits for the audio server, which
// on a busy machine answers late. The caller's thread, the GUI's at a click,
// only posts the start and goes on.
class EffectPlayer final : public kv::SoundModulePlayer
{
public:
    explicit EffectPlayer(const QString &path)
    {
        m_thread->setObjectName(QStringLiteral("kv-sound"));
        m_home->moveToThread(m_thread);
        m_thread->start();
        QMetaObject::invokeMethod(
            m_home,
            [this, path] {
                m_effect = new QSoundEffect;
                QObject::connect(m_thread, &QThread::finished, m_effect, &QObject::deleteLater);
                QObject::connect(m_effect, &QSoundEffect::statusChanged, m_home,
                                 [this] { m_failed = m_effect->status() == QSoundEffect::Error; });
                m_effect->setSource(QUrl::fromLocalFile(path));
            },
            Qt::QueuedConnection);
    }

    // The sound is deleted in its thread as the thread ends, also once the
    // application is gone. A thread still held by an audio server that does
    // not answer is left to the end of the process rather than waited for.
    ~EffectPlayer() override
    {
        m_thread->quit();
        if (!m_thread->wait(QDeadlineTimer(kEndWaitMs)))
            return;
        delete m_home;
        delete m_thread;
    }

    bool failed() const override { return m_failed; }

    void play() override
    {
        QMetaObject::invokeMethod(
            m_home,
            [this] {
                if (m_effect)
                    m_effect->play();
            },
            Qt::QueuedConnection);
    }

private:
    static constexpr int kEndWaitMs = 2000;
    QThread *m_thread = new QThread;
    QObject *m_home = new QObject;    // in m_thread: what is posted to it runs there
    QSoundEffect *m_effect = nullptr; // made, played and deleted in m_thread
    std::atomic<bool> m_failed{false};
};

} // namespace

extern "C" Q_DECL_EXPORT kv::SoundModulePlayer *kvMakeSoundPlayer(const QString &path)
{
    return new EffectPlayer(path);
}
