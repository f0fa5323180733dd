/*
 * Turns a tap or click into a new leg for the destination controller. Update first asks for a
 * press made in this frame, then casts a ray from the main camera through it and sends the target
 * to the hit point. If the ray hits nothing, the current leg is left as it is.
 */
#include "character/ground_click_destination_provider.h"

#include "character/character_controller_destination.h"
#include "platform/camera/camera.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/reflect/reflector.h"

namespace game {

bool GroundClickDestinationProvider::TryGetScreenClickPosition(glm::vec2& position) const {
    position = glm::vec2(0.0f);
    if (engine::Input::touchCount() > 0) {
        const engine::Touch& touch = engine::Input::GetTouch(0);
        // A held or moving finger returns here without trying the mouse, so one touch gives one
        // destination instead of a new one each frame.
        if (touch.phase != engine::TouchPhase::Began) return false;
        position = touch.position;
        return true;
    }
    if (!engine::Input::GetMouseButtonDown(0)) return false;
    position = engine::Input::mousePosition();
    return true;
}

void GroundClickDestinationProvider::Update() {
    glm::vec2 screen;
    if (!TryGetScreenClickPosition(screen)) return;
    CharacterControllerDestination* target = _target.Get();
    engine::Camera* camera = engine::Camera::main();
    // Tested after the press, so a tap made without a target or a main camera is dropped, not kept
    // for later.
    if (!target || !camera) return;
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(camera->ScreenPointToRay(glm::vec3(screen, 0.0f)), hit, engine::Physics::kInfinity,
                                 _layerMask, false))
        target->SetDestination(hit.point);
}

void GroundClickDestinationProvider::Reflect(engine::Reflector<GroundClickDestinationProvider>& r) {
    r.Field("_target", &GroundClickDestinationProvider::_target)
        .Field("_layerMask", &GroundClickDestinationProvider::_layerMask);
}

}  // namespace game
