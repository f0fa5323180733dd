/*
 * Describes each concrete value asset to the reflector by naming its ValueAsset<T> base, whose own
 * Reflect adds the _value field. The bodies sit here because they need the full Reflector, while
 * the header includes only its forward declaration.
 */
#include "foundation/value_asset.h"

#include "platform/reflect/reflector.h"

namespace game {

void BoolAsset::Reflect(engine::Reflector<BoolAsset>& r) { r.Base<ValueAsset<bool>>(); }

void IntAsset::Reflect(engine::Reflector<IntAsset>& r) { r.Base<ValueAsset<int>>(); }

void FloatAsset::Reflect(engine::Reflector<FloatAsset>& r) { r.Base<ValueAsset<float>>(); }

void StringAsset::Reflect(engine::Reflector<StringAsset>& r) { r.Base<ValueAsset<std::string>>(); }

void Vector2Asset::Reflect(engine::Reflector<Vector2Asset>& r) { r.Base<ValueAsset<glm::vec2>>(); }

void Vector3Asset::Reflect(engine::Reflector<Vector3Asset>& r) { r.Base<ValueAsset<glm::vec3>>(); }

void AnimationCurveAsset::Reflect(engine::Reflector<AnimationCurveAsset>& r) {
    r.Base<ValueAsset<engine::AnimationCurve>>();
}

}  // namespace game
