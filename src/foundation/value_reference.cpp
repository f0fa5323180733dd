/*
 * Holds the non-template parts of value references: two log helpers and the Reflect bodies of the
 * concrete classes. The helpers let the ValueReference<T> header report misuse without including
 * the logger.
 */
#include "foundation/value_reference.h"

#include "foundation/orvik_logger.h"
#include "platform/reflect/reflector.h"

namespace game::detail {

// Called by SetValue in asset mode, where the write is dropped; without LOGGING_ENABLED nothing is
// printed either.
void WarnAssetReferenceWrite() { ORVIK_WARNING("You are trying to modify asset reference value!"); }

void ErrorNoSubscriptionAsset() {
    ORVIK_ERROR("Value reference in asset mode has no [_assetReference] to subscribe to!");
}

}  // namespace game::detail

namespace game {

// The base supplies every reflected field, including the paired asset slots, so the concrete
// classes add none.
void BoolReference::Reflect(engine::Reflector<BoolReference>& r) { r.Base<ValueReference<bool>>(); }

void IntReference::Reflect(engine::Reflector<IntReference>& r) { r.Base<ValueReference<int>>(); }

void FloatReference::Reflect(engine::Reflector<FloatReference>& r) { r.Base<ValueReference<float>>(); }

void StringReference::Reflect(engine::Reflector<StringReference>& r) { r.Base<ValueReference<std::string>>(); }

void Vector2Reference::Reflect(engine::Reflector<Vector2Reference>& r) { r.Base<ValueReference<glm::vec2>>(); }

void Vector3Reference::Reflect(engine::Reflector<Vector3Reference>& r) { r.Base<ValueReference<glm::vec3>>(); }

void AnimationCurveReference::Reflect(engine::Reflector<AnimationCurveReference>& r) {
    r.Base<ValueReference<engine::AnimationCurve>>();
}

}  // namespace game
