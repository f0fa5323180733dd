/*
 * Plays effects for objects placed in the scene, either by asking the pools for one at a marker's
 * position or by starting components referenced directly.
 */
#include "feedback/scene_effects.h"

#include "feedback/playable_manager.h"
#include "foundation/orvik_logger.h"
#include "platform/audio/audio_source.h"
#include "platform/core/transform.h"
#include "platform/render/particle_system.h"

namespace game {

void PlayableEffect::Play() {
    engine::Transform* point = _playablePoint.Get();
    if (!point) {
        ORVIK_ERROR(this, "PlayableEffect [", Name(), "] has no [_playablePoint] to play [", _playableId, "] at");
        return;
    }
    PlayableManager::PlayAtPosition(_playableId, point->position());
}

void ParticleWithAudio::Play() {
    // Either reference may be empty; the other one still plays.
    if (engine::ParticleSystem* p = _particleSystem.Get()) p->Play();
    if (engine::AudioSource* s = _audioSource.Get()) s->Play();
}

}  // namespace game
