/*
 * Both queries clear one shared buffer, let physics fill it and return a view of the filled front
 * part. A result of either query is therefore overwritten by the next call to either one.
 */
#include "foundation/cast_utilities.h"

#include <array>

#include "platform/base/statics.h"
#include "platform/physics/physics.h"

namespace game {

namespace {
using HitBuffer = std::array<engine::Collider*, CastUtilities::kBufferSize>;

// Reset with the engine so no test or run sees colliders of a previous world.
HitBuffer& GeneratedHits() { return engine::ResettableStatic<HitBuffer>(); }
}  // namespace

std::span<engine::Collider* const> CastUtilities::GenerateBoxCast(const glm::vec3& castCenter, const glm::vec3& size,
                                                                  engine::LayerMask layer) {
    HitBuffer& hits = GeneratedHits();
    hits.fill(nullptr);
    // The quaternion is written w first, so this is the identity rotation and the box stays
    // aligned to the world axes.
    const int found = engine::Physics::OverlapBox(castCenter, size, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), hits.data(),
                                                  kBufferSize, layer);
    return {hits.data(), static_cast<std::size_t>(found)};
}

std::span<engine::Collider* const> CastUtilities::GenerateCast(const glm::vec3& castCenter, float radius,
                                                               engine::LayerMask layer) {
    HitBuffer& hits = GeneratedHits();
    hits.fill(nullptr);
    const int found = engine::Physics::OverlapSphere(castCenter, radius, hits.data(), kBufferSize, layer);
    // The view covers only the reported hits: with 3 found it has length 3, and the cleared slots
    // 3 to 127 stay out of reach.
    return {hits.data(), static_cast<std::size_t>(found)};
}

}  // namespace game
