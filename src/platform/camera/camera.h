#pragma once
// Camera: a perspective view from its object's transform. The aspect ratio follows the engine's
// Screen size (set by the window backend; 1080x1920 headless). Camera::main() is the first
// enabled camera (in enabling order) on an object tagged "MainCamera", or nullptr.

#include <vector>

#include "platform/camera/camera_projection.h"
#include "platform/math/ray.h"
#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/reflect/reflector_fwd.h"

namespace engine {

class Camera : public Component {
public:
    Camera() = default;
    ~Camera() override;

    float fieldOfView() const { return _fieldOfView; }
    void SetFieldOfView(float degrees) { _fieldOfView = degrees; }
    float nearClipPlane() const { return _nearClipPlane; }
    void SetNearClipPlane(float d) { _nearClipPlane = d; }
    float farClipPlane() const { return _farClipPlane; }
    void SetFarClipPlane(float d) { _farClipPlane = d; }
    const Color& backgroundColor() const { return _backgroundColor; }
    void SetBackgroundColor(const Color& c) { _backgroundColor = c; }
    float aspect() const;

    // The current pose and lens (reads the transform and the Screen size).
    CameraProjection projection() const;
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const { return projection().WorldToScreenPoint(world); }
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const { return projection().WorldToViewportPoint(world); }
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const { return projection().ScreenToWorldPoint(screen); }
    Ray ScreenPointToRay(const glm::vec3& screen) const { return projection().ScreenPointToRay(screen); }
    Ray ViewportPointToRay(const glm::vec3& viewport) const { return projection().ViewportPointToRay(viewport); }

    static Camera* main();
    // Every enabled camera, in enabling order.
    static const std::vector<Camera*>& allCameras();

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(Reflector<Camera>& r);

private:
    float _fieldOfView = 60.0f;
    float _nearClipPlane = 0.3f;
    float _farClipPlane = 1000.0f;
    Color _backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
};

}  // namespace engine
