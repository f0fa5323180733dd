#pragma once
// engine::Physics: scene queries against the physics module's collision world, as of the last
// physics step (plus colliders added and character moves since). Without a physics module every
// query finds nothing.
//
// Overlap queries write into the caller's buffer and allocate nothing; they return how many
// colliders were written, at most `capacity` (which of the overlapping colliders are kept when
// more overlap is unspecified). Triggers are included unless asked otherwise.

#include <cstdint>
#include <limits>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/layer_mask.h"

namespace engine {

class Collider;
class Transform;
struct Ray;  // platform/math/ray.h; cameras make them (ScreenPointToRay)

struct RaycastHit {
    Collider* collider = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
    Transform* transform() const;
};

class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    static int OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& rotation,
                          Collider** buffer, int capacity, LayerMask layerMask = LayerMask::Everything(),
                          bool includeTriggers = true);
    static int OverlapSphere(const glm::vec3& center, float radius, Collider** buffer, int capacity,
                             LayerMask layerMask = LayerMask::Everything(), bool includeTriggers = true);
    // Closest hit within maxDistance (infinity for unlimited) along `direction`.
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                        LayerMask layerMask = LayerMask::Everything(), bool includeTriggers = true);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        LayerMask layerMask = LayerMask::Everything(), bool includeTriggers = true);
    // From the project settings.
    static glm::vec3 gravity();
};

}  // namespace engine
