/*
 * Starts effects on behalf of scene objects: one component asks the pool manager for an effect by
 * id at a chosen point, the other starts its own particle system and audio source. Both reflect
 * Play as a method, so it can be bound by name.
 */
#include "feedback/scene_effects.h"

#include "feedback/playable_manager.h"
#include "foundation/orvik_logger.h"
#include "platform/audio/audio_source.h"
#include "platform/core/transform.h"
#include "platform/reflect/reflector.h"
#include "platform/render/particle_system.h"

namespace game {

void PlayableEffect::Play() {
    engine::Transform* point = _playablePoint.Get();
    if (!point) {
        ORVIK_ERROR(this, "PlayableEffect [", Name(), "] has no [_playablePoint] to play [", _playableId, "] at");
        return;
    }
    // The point's position is read at the moment of the call, and its rotation and scale are not
    // passed on.
    PlayableManager::PlayAtPosition(_playableId, point->position());
}

void ParticleWithAudio::Play() {
    // Either reference may be unset; the other one still plays.
    if (engine::ParticleSystem* p = _particleSystem.Get()) p->Play();
    if (engine::AudioSource* s = _audioSource.Get()) s->Play();
}

void PlayableEffect::Reflect(engine::Reflector<PlayableEffect>& r) {
    r.Field("_playablePoint", &PlayableEffect::_playablePoint);
    r.Field("_playableId", &PlayableEffect::_playableId);
    r.Method("Play", &PlayableEffect::Play);
}

void ParticleWithAudio::Reflect(engine::Reflector<ParticleWithAudio>& r) {
    r.Field("_particleSystem", &ParticleWithAudio::_particleSystem);
    r.Field("_audioSource", &ParticleWithAudio::_audioSource);
    r.Method("Play", &ParticleWithAudio::Play);
}

}  // namespace game
