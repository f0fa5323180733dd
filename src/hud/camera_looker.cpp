/*
 * Looks up the main camera anew every frame, so a switch of cameras is followed without any
 * subscription.
 */
#include "hud/camera_looker.h"

#include "platform/camera/camera.h"

namespace game {

void CameraLooker::Update() {
    if (!gameObject().activeInHierarchy()) return;
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    transform().LookAt(camera->transform().position(), glm::vec3(0.0f, 1.0f, 0.0f));
}

}  // namespace game
