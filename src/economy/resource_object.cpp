/*
 * Reports pieces without a resource, spins a coin pickup, and registers reflection for each piece
 * and source kind. The hoverer subscribes to its coin in Start; the coin's OnCollect then leads to
 * KillTweens, which ends the spin.
 */
#include "economy/resource_object.h"

#include "foundation/orvik_logger.h"
#include "platform/reflect/reflector.h"

namespace game {

void detail::ErrorNoResource([[maybe_unused]] const engine::Object& holder) {
    ORVIK_ERROR(&holder, "[", holder.Name(), "] has no [_resource] set!");
}

void ResourceHoverer::Start() {
    // Subscribed before the early return below, so a coin that does not spin still has its handler
    // removed in the same way.
    if (CoinObject* coin = _coinResource.Get()) coin->OnCollect.Subscribe(this, &ResourceHoverer::KillTweens);
    // A turn of no length looping forever would never let the tween update finish.
    if (spinSpeed <= 0.0f) return;
    namespace tw = engine::tween;
    // spinSpeed is the duration of one turn, not a rate: 2 takes twice as long as 1. Linear ease
    // keeps the speed even where one loop meets the next.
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
    // The handler works once: it drops its own subscription, so a later collect of the same pooled
    // coin does not reach it.
    if (CoinObject* coin = _coinResource.Get()) coin->OnCollect.Unsubscribe(this, &ResourceHoverer::KillTweens);
    _hoverSequence.Kill();
}

// Pieces add no fields of their own, so each registers just its template base.
#define GAME_REFLECT_PIECE(Kind, Piece) \
    void Piece::Reflect(engine::Reflector<Piece>& r) { r.Base<ResourceObject<Piece>>(); }
GAME_RESOURCE_KINDS(GAME_REFLECT_PIECE)
#undef GAME_REFLECT_PIECE

#define GAME_REFLECT_SOURCE(Kind, Piece) \
    void Kind##Source::Reflect(engine::Reflector<Kind##Source>& r) { r.Base<ResourceSourceBase<Piece>>(); }
GAME_RESOURCE_KINDS(GAME_REFLECT_SOURCE)
#undef GAME_REFLECT_SOURCE

void ResourceHoverer::Reflect(engine::Reflector<ResourceHoverer>& r) {
    r.Field("_coinResource", &ResourceHoverer::_coinResource);
    r.Field("hoverHeight", &ResourceHoverer::hoverHeight);
    r.Field("spinSpeed", &ResourceHoverer::spinSpeed);
}

}  // namespace game
