#include "economy/resource_object.h"

#include "foundation/orvik_logger.h"
#include "platform/reflect/reflector.h"

namespace game {

void detail::ErrorNoResource([[maybe_unused]] const engine::Object& holder) {
    ORVIK_ERROR(&holder, "[", holder.Name(), "] has no [_resource] set!");
}

void ResourceHoverer::Start() {
    if (CoinObject* coin = _coinResource.Get()) coin->OnCollect.Subscribe(this, &ResourceHoverer::KillTweens);
    // A turn of no length looping forever would never let the tween update finish.
    if (spinSpeed <= 0.0f) return;
    namespace tw = engine::tween;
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

void WoodObject::Reflect(engine::Reflector<WoodObject>& r) { r.Base<ResourceObject<WoodObject>>(); }

void GoldObject::Reflect(engine::Reflector<GoldObject>& r) { r.Base<ResourceObject<GoldObject>>(); }

void DiamondObject::Reflect(engine::Reflector<DiamondObject>& r) { r.Base<ResourceObject<DiamondObject>>(); }

void EmeraldObject::Reflect(engine::Reflector<EmeraldObject>& r) { r.Base<ResourceObject<EmeraldObject>>(); }

void CoinObject::Reflect(engine::Reflector<CoinObject>& r) { r.Base<ResourceObject<CoinObject>>(); }

void WoodSource::Reflect(engine::Reflector<WoodSource>& r) { r.Base<ResourceSourceBase<WoodObject>>(); }

void IronSource::Reflect(engine::Reflector<IronSource>& r) { r.Base<ResourceSourceBase<GoldObject>>(); }

void OilSource::Reflect(engine::Reflector<OilSource>& r) { r.Base<ResourceSourceBase<DiamondObject>>(); }

void CrystalSource::Reflect(engine::Reflector<CrystalSource>& r) { r.Base<ResourceSourceBase<EmeraldObject>>(); }

void CoinSource::Reflect(engine::Reflector<CoinSource>& r) { r.Base<ResourceSourceBase<CoinObject>>(); }

void ResourceHoverer::Reflect(engine::Reflector<ResourceHoverer>& r) {
    r.Field("_coinResource", &ResourceHoverer::_coinResource);
    r.Field("hoverHeight", &ResourceHoverer::hoverHeight);
    r.Field("spinSpeed", &ResourceHoverer::spinSpeed);
}

}  // namespace game
