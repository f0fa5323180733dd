/*
 * Counts an effect's remaining lifetime down on each update and releases it once spent.
 */
#include "feedback/playable_pooled_object.h"

#include "platform/core/engine.h"

namespace game {

void PlayablePooledObject::Update() {
    if (!_hasLifetime) return;
    _remainingTime -= engine::Time::deltaTime();
    if (_remainingTime <= 0.0f) ReturnToPool();
}

}  // namespace game
