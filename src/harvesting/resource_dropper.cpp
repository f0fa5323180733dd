#include "harvesting/resource_dropper.h"

#include "platform/reflect/reflector.h"

namespace game {

void WoodDropper::Reflect(engine::Reflector<WoodDropper>& r) { r.Base<ResourceDropper<WoodObject>>(); }

void IronDropper::Reflect(engine::Reflector<IronDropper>& r) { r.Base<ResourceDropper<GoldObject>>(); }

void OilDropper::Reflect(engine::Reflector<OilDropper>& r) { r.Base<ResourceDropper<DiamondObject>>(); }

void CrystalDropper::Reflect(engine::Reflector<CrystalDropper>& r) { r.Base<ResourceDropper<EmeraldObject>>(); }

}  // namespace game
