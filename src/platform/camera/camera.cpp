/*
 * Keeps the process-wide list of enabled cameras and computes their projections. OnEnable appends
 * and OnDisable erases, so a camera that is switched off and on again moves to the end and may
 * lose its place as main(). projection() gathers transform, lens and Screen size afresh on each
 * call, so no cached state can go stale.
 */
#include "platform/camera/camera.h"

#include <algorithm>

#include "platform/base/screen.h"
#include "platform/core/game_object.h"
#include "platform/base/statics.h"
#include "platform/core/transform.h"

namespace engine {

namespace {
// Cameras are never walked while user code runs, so a plain vector is enough.
std::vector<Camera*>& Cameras() { return ResettableStatic<std::vector<Camera*>>(); }
}  // namespace

// Does nothing if OnDisable already removed the camera; otherwise it prevents a dangling pointer
// in the list.
Camera::~Camera() { std::erase(Cameras(), this); }

void Camera::OnEnable() {
    auto& all = Cameras();
    if (std::find(all.begin(), all.end(), this) == all.end()) all.push_back(this);
}

void Camera::OnDisable() { std::erase(Cameras(), this); }

const std::vector<Camera*>& Camera::allCameras() { return Cameras(); }

Camera* Camera::main() {
    for (Camera* c : Cameras())
        if (c->isActiveAndEnabled() && c->CompareTag("MainCamera")) return c;
    return nullptr;
}

float Camera::aspect() const {
    glm::vec2 s = Screen::size();
    return s.y > 0.0f ? s.x / s.y : 1.0f;
}

CameraProjection Camera::projection() const {
    CameraProjection p;
    p.position = transform().position();
    p.rotation = transform().rotation();
    p.fieldOfView = _fieldOfView;
    p.nearClipPlane = _nearClipPlane;
    p.farClipPlane = _farClipPlane;
    p.pixelSize = Screen::size();
    return p;
}

}  // namespace engine
