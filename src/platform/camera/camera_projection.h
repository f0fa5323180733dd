#pragma once
// CameraProjection: the maths of a perspective camera, apart from any component, so that the
// Camera, the window backend and tests share one definition.
//
// Conventions: the camera looks along its +Z (engine forward), +Y up. Screen points are pixels
// with the origin at the bottom-left; their z is the depth in world units along the camera's
// forward axis (negative behind the camera). Viewport points are the same in [0, 1].
// viewMatrix()/projectionMatrix() are OpenGL style (view space looks down -Z, clip depth -1..1),
// which is what the window backend draws with. The view matrix mirrors z (engine space is
// left-handed, GL's right-handed), so it also flips triangle winding: faces wound clockwise
// as seen in engine space arrive counter-clockwise in GL.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/math/ray.h"

namespace engine {

struct CameraProjection {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    glm::vec2 pixelSize{1080.0f, 1920.0f};

    float aspect() const { return pixelSize.y > 0.0f ? pixelSize.x / pixelSize.y : 1.0f; }
    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix() const;

    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    // The world point at screen.xy and depth screen.z.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    // From the near plane through the pixel; screen.z is ignored.
    Ray ScreenPointToRay(const glm::vec3& screen) const;
    Ray ViewportPointToRay(const glm::vec3& viewport) const;

private:
    // Camera-space direction with unit depth through a viewport point.
    glm::vec3 ViewportDirection(const glm::vec2& viewport) const;
};

}  // namespace engine
