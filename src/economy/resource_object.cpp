/*
 * Reports holders that lack a resource, and spins a coin pickup until it is collected. Start hooks
 * KillTweens to the coin's collect event before launching an endless rotation; collection ends
 * both the hook and the spin, while destruction drops the hook.
 */
#include "economy/resource_object.h"

#include "foundation/orvik_logger.h"

namespace game {

void detail::ErrorNoResource([[maybe_unused]] const engine::Object& holder) {
    ORVIK_ERROR(&holder, "[", holder.Name(), "] has no [_resource] set!");
}

void ResourceHoverer::Start() {
    if (CoinObject* coin = _coinResource.Get()) coin->OnCollect.Subscribe(this, &ResourceHoverer::KillTweens);
    // A turn of no length looping forever would never let the tween update finish.
    if (spinSpeed <= 0.0f) return;
    namespace tw = engine::tween;
    // spinSpeed is passed as the duration of one full turn, so larger values turn slower: 2 takes
    // twice as long as 1.
    _hoverSequence = tw::Sequence()
                         .Append(tw::DoRotate(transform(), glm::vec3(0.0f, 360.0f, 0.0f), spinSpeed,
                                              tw::RotateMode::FastBeyond360)
                                     .SetEase(engine::Ease::Linear))
                         .SetLoops(-1, tw::LoopType::Restart)
                         .SetTarget(this);
}

void ResourceHoverer::OnDestroy() {
    if (CoinObject* coin = _coinResource.Get()) coin->OnCollect.Unsubscribe(this, &ResourceHoverer::KillTweens);
}

void ResourceHoverer::KillTweens() {
    if (CoinObject* coin = _coinResource.Get()) coin->OnCollect.Unsubscribe(this, &ResourceHoverer::KillTweens);
    _hoverSequence.Kill();
}

}  // namespace game
