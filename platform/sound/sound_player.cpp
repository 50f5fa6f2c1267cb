#include "platform/sound_module.h"

#include <QSoundEffect>
#include <QUrl>

namespace {

class EffectPlayer final : public kv::SoundModulePlayer
{
public:
    explicit EffectPlayer(const QString &path) { m_effect.setSource(QUrl::fromLocalFile(path)); }
    bool failed() const override { return m_effect.status() == QSoundEffect::Error; }
    void play() override { m_effect.play(); }

private:
    QSoundEffect m_effect;
};

} // namespace

extern "C" Q_DECL_EXPORT kv::SoundModulePlayer *kvMakeSoundPlayer(const QString &path)
{
    return new EffectPlayer(path);
}
