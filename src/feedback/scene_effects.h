#pragma once
// Effects placed in the scene rather than pooled, played from editor-bound events.

#include <string>

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/reflect/reflector_fwd.h"
#include "platform/render/particle_system.h"

namespace game {

// Plays the pooled effect `_playableId` at `_playablePoint`.
class PlayableEffect : public engine::Component {
public:
    engine::Ref<engine::Transform> _playablePoint;
    std::string _playableId;

    void Play();

    static void Reflect(engine::Reflector<PlayableEffect>& r);
};

// Starts a particle effect, then its audio source.
class ParticleWithAudio : public engine::Component {
public:
    engine::Ref<engine::ParticleSystem> _particleSystem;
    engine::Ref<engine::AudioSource> _audioSource;

    void Play();

    static void Reflect(engine::Reflector<ParticleWithAudio>& r);
};

}  // namespace game
