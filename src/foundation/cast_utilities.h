#pragma once
// Overlap queries into one shared buffer of 128 collider slots, made once and reused by every
// query: nothing is allocated per call. The returned view points into that buffer and is valid
// only until the next query; at most 128 colliders are reported (which ones, when more overlap,
// is up to the physics queries). Main thread only, like all game code.

#include <span>

#include <glm/glm.hpp>

#include "platform/core/layer_mask.h"

namespace engine {
class Collider;
}

namespace game {

class CastUtilities {
public:
    static constexpr int kBufferSize = 128;

    // Colliders on layers of `layer` overlapping the axis-aligned box centred at castCenter with
    // half-size `size` along each axis.
    static std::span<engine::Collider* const> GenerateBoxCast(const glm::vec3& castCenter, const glm::vec3& size,
                                                              engine::LayerMask layer);
    // The same for the sphere of `radius` around castCenter.
    static std::span<engine::Collider* const> GenerateCast(const glm::vec3& castCenter, float radius,
                                                           engine::LayerMask layer);
};

}  // namespace game
