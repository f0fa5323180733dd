#pragma once
// The pooled particle effects: a plain burst, a burst with its sound at the effect's position,
// and the cash pick-up (burst, sound, and an amount text from its own text pool).

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "feedback/playable_manager.h"
#include "feedback/playable_pooled_object.h"
#include "platform/reflect/reflector_fwd.h"
#include "platform/render/particle_system.h"

namespace game {

class PlayablePooledParticleSystem : public PlayablePooledObject {
public:
    engine::Ref<engine::ParticleSystem> particles;

    void Play() override;

    static void Reflect(engine::Reflector<PlayablePooledParticleSystem>& r);
};

class PlayablePooledParticleWithAudio : public PlayablePooledParticleSystem {
public:
    std::string _playableAudioId;

    // The burst, then the sound at the effect's own position.
    void Play() override;

    static void Reflect(engine::Reflector<PlayablePooledParticleWithAudio>& r);
};

class PlayablePooledCashPickup : public PlayablePooledObject {
public:
    std::string _playableTextId;
    std::string _audioClipId;
    glm::vec3 _textPlayableOffset{0.0f, 1.0f, 0.0f};
    engine::Ref<engine::ParticleSystem> _particles;

    // Looks the text pool up once, when the pool makes this instance.
    void Create() override;
    // The burst and the sound (flat: the pick-up is heard wherever the camera is).
    void Play() override;
    void Play(const glm::vec3& worldPos);
    // The burst at worldPos and `text` (already formatted, e.g. "+25") offset above it.
    void Play(const glm::vec3& worldPos, const std::string& text);

    static void Reflect(engine::Reflector<PlayablePooledCashPickup>& r);

private:
    std::shared_ptr<PlayableManager::PlayableObjectPool> _playableTextObjectPool;
};

}  // namespace game
