/*
 * Implements two pooled effects: one that carries a value, and one that plays a burst and can
 * raise a text from another pool. The drop looks its text pool up in Create and reuses it for each
 * Play with text.
 */
#include "feedback/economy_effects.h"

#include "feedback/playable_texts.h"
#include "foundation/orvik_logger.h"
#include "platform/base/log.h"
#include "platform/reflect/reflector.h"

namespace game {

void PlayableResourceObject::Play() { engine::Log::Error("Not Implemented", this); }

void PlayableResourceDrop::Create() {
    PlayablePooledObject::Create();
    // An empty id means a drop without text; skipping the lookup avoids the error GetPool logs for
    // an id it does not find.
    if (!_playableTextId.empty()) _playableTextObjectPool = PlayableManager::GetPool(_playableTextId);
}

void PlayableResourceDrop::Play() {
    if (engine::ParticleSystem* p = _particles.Get()) p->Play();
}

void PlayableResourceDrop::Play(const glm::vec3& worldPos, const std::string& text) {
    transform().SetPosition(worldPos);
    Play();
    if (!_playableTextObjectPool) return;
    PlayablePooledObject* taken = _playableTextObjectPool->GetObject();
    // The two text types are tried in turn. A null take fails both casts, so only the burst shows.
    if (auto* fade = dynamic_cast<PlayableTextFadeAway*>(taken))
        fade->Play(worldPos, text);
    else if (auto* label = dynamic_cast<PlayablePooledTextWithImage*>(taken))
        label->Play(worldPos, text);
}

void PlayableResourceObject::Reflect(engine::Reflector<PlayableResourceObject>& r) {
    r.Base<PlayablePooledObject>();
    r.Field("_value", &PlayableResourceObject::_value);
}

void PlayableResourceDrop::Reflect(engine::Reflector<PlayableResourceDrop>& r) {
    r.Base<PlayablePooledObject>();
    r.Field("_playableTextId", &PlayableResourceDrop::_playableTextId);
    r.Field("_particles", &PlayableResourceDrop::_particles);
}

}  // namespace game
