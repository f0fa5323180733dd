/*
 * Plays pooled particle bursts, optionally with a sound or with a text borrowed from a second
 * pool. The cash pick-up's overloads build on each other: the one with text calls the one with a
 * position, which moves the object and calls the plain Play. Create has to run before a text can
 * show, as it fetches the text pool.
 */
#include "feedback/playable_effects.h"

#include "feedback/audio_manager.h"
#include "feedback/playable_texts.h"
#include "foundation/orvik_logger.h"
#include "platform/reflect/reflector.h"
#include "platform/render/particle_system.h"

namespace game {

void PlayablePooledParticleSystem::Play() {
    // A missing particle system only skips the burst; in the derived class with audio the sound is
    // still requested.
    if (engine::ParticleSystem* p = particles.Get()) p->Play();
}

void PlayablePooledParticleWithAudio::Play() {
    PlayablePooledParticleSystem::Play();
    // Reads the position at play time, so the object must be placed before Play, as
    // PlayableObjectPool::PlayAtPosition does.
    AudioManager::PlayAtPosition(_playableAudioId, transform().position());
}

void PlayablePooledCashPickup::Create() {
    PlayablePooledObject::Create();
    // Holds the pool by shared pointer, so later plays need no lookup by id.
    _playableTextObjectPool = PlayableManager::GetPool(_playableTextId);
}

void PlayablePooledCashPickup::Play() {
    if (engine::ParticleSystem* p = _particles.Get()) p->Play();
    AudioManager::Play(_audioClipId);
}

void PlayablePooledCashPickup::Play(const glm::vec3& worldPos) {
    transform().SetPosition(worldPos);
    Play();
}

void PlayablePooledCashPickup::Play(const glm::vec3& worldPos, const std::string& text) {
    Play(worldPos);
    if (!_playableTextObjectPool) return;  // GetPool reported the missing id at creation
    // A text pool whose template is not a text with image still hands out an object, which
    // returns after its lifetime; only the text is lost.
    PlayablePooledObject* taken = _playableTextObjectPool->GetObject();
    if (!taken) return;
    // With the default offset of one unit up, a pick-up at (2, 0, 3) hands its text the position
    // (2, 1, 3).
    if (auto* label = dynamic_cast<PlayablePooledTextWithImage*>(taken))
        label->Play(worldPos + _textPlayableOffset, text);
    else
        ORVIK_ERROR(this, "Playable with id:[", _playableTextId, "] is not a text with image!");
}

void PlayablePooledParticleSystem::Reflect(engine::Reflector<PlayablePooledParticleSystem>& r) {
    r.Base<PlayablePooledObject>();
    r.Field("particles", &PlayablePooledParticleSystem::particles);
}

void PlayablePooledParticleWithAudio::Reflect(engine::Reflector<PlayablePooledParticleWithAudio>& r) {
    r.Base<PlayablePooledParticleSystem>();
    r.Field("_playableAudioId", &PlayablePooledParticleWithAudio::_playableAudioId);
}

void PlayablePooledCashPickup::Reflect(engine::Reflector<PlayablePooledCashPickup>& r) {
    r.Base<PlayablePooledObject>();
    r.Field("_playableTextId", &PlayablePooledCashPickup::_playableTextId);
    r.Field("_audioClipId", &PlayablePooledCashPickup::_audioClipId);
    r.Field("_textPlayableOffset", &PlayablePooledCashPickup::_textPlayableOffset);
    r.Field("_particles", &PlayablePooledCashPickup::_particles);
}

}  // namespace game
