#include "platform/sound_module.h"

#include <QSoundEffect>
#include <QUrl>

#include <atomic>

namespace {

// The click over Qt Multimedia. Made, played and deleted in the sound's
// thread (platform/sound.cpp): each of these may wait for the audio server,
// which on a busy machine answers late, and the program's thread never does.
class EffectPlayer final : public kv::SoundModulePlayer
{
public:
    explicit EffectPlayer(const QString &path)
    {
        QObject::connect(&m_effect, &QSoundEffect::statusChanged, &m_effect,
                         [this] { m_failed = m_effect.status() == QSoundEffect::Error; });
        m_effect.setSource(QUrl::fromLocalFile(path));
    }

    bool failed() const override { return m_failed; }
    void play() override { m_effect.play(); }

private:
    std::atomic<bool> m_failed{false}; // read from the program's thread
    QSoundEffect m_effect;
};

} // namespace

extern "C" Q_DECL_EXPORT kv::SoundModulePlayer *kvMakeSoundPlayer(const QString &path)
{
    return new EffectPlayer(path);
}
