/*
 * Reflects FloatStatAsset through its StatAsset<float> base, which adds _id.
 */
#include "foundation/stat_asset.h"

#include "platform/reflect/reflector.h"

namespace game {

void FloatStatAsset::Reflect(engine::Reflector<FloatStatAsset>& r) { r.Base<StatSystem::StatAsset<float>>(); }

}  // namespace game
