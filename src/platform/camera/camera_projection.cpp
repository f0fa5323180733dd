/*
 * Maps points between world, viewport and screen space for one perspective camera, and builds its
 * matrices. Every result is computed afresh from the public fields. The screen functions scale by
 * pixelSize around the viewport maths, and ViewportDirection undoes the divide in
 * WorldToViewportPoint, so both must keep the same tangent and aspect.
 */
#include "platform/camera/camera_projection.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/math/rotation.h"

namespace engine {

glm::mat4 CameraProjection::viewMatrix() const {
    glm::mat4 cameraToWorld = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(glm::normalize(rotation));
    // The mirror is applied after the world-to-camera step: a point 5 units ahead has camera z = 5
    // and view z = -5.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(cameraToWorld);
}

glm::mat4 CameraProjection::projectionMatrix() const {
    return glm::perspectiveRH_NO(fieldOfView * math::kDeg2Rad, aspect(), nearClipPlane, farClipPlane);
}

glm::vec3 CameraProjection::WorldToViewportPoint(const glm::vec3& world) const {
    glm::vec3 c = glm::inverse(glm::normalize(rotation)) * (world - position);
    // A point in the camera's plane has no projection; nudge it so the result stays finite.
    float depth = std::fabs(c.z) < 1e-6f ? (c.z < 0.0f ? -1e-6f : 1e-6f) : c.z;
    float tanHalf = std::tan(fieldOfView * 0.5f * math::kDeg2Rad);
    float nx = c.x / (depth * tanHalf * aspect());
    float ny = c.y / (depth * tanHalf);
    // With a 90 degree field of view, aspect 1 and c = (5, 0, 10), nx is 0.5 and viewport x is
    // 0.75. The z returned is the depth before the nudge.
    return {nx * 0.5f + 0.5f, ny * 0.5f + 0.5f, c.z};
}

glm::vec3 CameraProjection::WorldToScreenPoint(const glm::vec3& world) const {
    glm::vec3 v = WorldToViewportPoint(world);
    return {v.x * pixelSize.x, v.y * pixelSize.y, v.z};
}

glm::vec3 CameraProjection::ViewportDirection(const glm::vec2& viewport) const {
    float tanHalf = std::tan(fieldOfView * 0.5f * math::kDeg2Rad);
    return {(viewport.x * 2.0f - 1.0f) * tanHalf * aspect(), (viewport.y * 2.0f - 1.0f) * tanHalf, 1.0f};
}

glm::vec3 CameraProjection::ScreenToWorldPoint(const glm::vec3& screen) const {
    glm::vec2 vp(pixelSize.x > 0.0f ? screen.x / pixelSize.x : 0.0f, pixelSize.y > 0.0f ? screen.y / pixelSize.y : 0.0f);
    return position + glm::normalize(rotation) * (ViewportDirection(vp) * screen.z);
}

Ray CameraProjection::ViewportPointToRay(const glm::vec3& viewport) const {
    glm::vec3 d = glm::normalize(rotation) * ViewportDirection(glm::vec2(viewport));
    // d has unit depth, not unit length, so d * nearClipPlane ends exactly on the near plane,
    // off-centre too.
    return Ray(position + d * nearClipPlane, d);
}

Ray CameraProjection::ScreenPointToRay(const glm::vec3& screen) const {
    glm::vec3 vp(pixelSize.x > 0.0f ? screen.x / pixelSize.x : 0.0f, pixelSize.y > 0.0f ? screen.y / pixelSize.y : 0.0f,
                 0.0f);
    return ViewportPointToRay(vp);
}

}  // namespace engine
