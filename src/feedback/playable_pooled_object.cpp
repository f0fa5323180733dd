/*
 * Runs a pooled effect's lifetime down on each update and hands the object back through
 * ReturnToPool once the time is used up.
 */
#include "feedback/playable_pooled_object.h"

#include "platform/core/engine.h"
#include "platform/reflect/reflector.h"

namespace game {

void PlayablePooledObject::Update() {
    if (!_hasLifetime) return;
    _remainingTime -= engine::Time::deltaTime();
    if (_remainingTime <= 0.0f) ReturnToPool();
}

void PlayablePooledObject::Reflect(engine::Reflector<PlayablePooledObject>& r) {
    r.Field("_hasLifetime", &PlayablePooledObject::_hasLifetime);
    r.Field("_lifeTime", &PlayablePooledObject::_lifeTime);
}

}  // namespace game
