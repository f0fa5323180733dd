/*
 * Names the camera components and their authored fields for the type registry. Each Reflect binds
 * a string to a private member, while runtime state such as blends and snapping is left out.
 * Content files refer to these strings, so renaming one breaks the files that use it.
 */
#include "platform/camera/register_types.h"

#include "platform/camera/camera.h"
#include "platform/camera/camera_brain.h"
#include "platform/camera/virtual_camera.h"
#include "platform/reflect/reflector.h"

namespace engine {

void Camera::Reflect(Reflector<Camera>& r) {
    r.Field("fieldOfView", &Camera::_fieldOfView);
    r.Field("nearClipPlane", &Camera::_nearClipPlane);
    r.Field("farClipPlane", &Camera::_farClipPlane);
    r.Field("backgroundColor", &Camera::_backgroundColor);
}

// Fields are bound by member pointer, bypassing SetDamping's clamp; UpdatePose treats a negative
// damping as rigid.
void VirtualCamera::Reflect(Reflector<VirtualCamera>& r) {
    r.Field("priority", &VirtualCamera::_priority);
    r.Field("follow", &VirtualCamera::_follow);
    r.Field("lookAt", &VirtualCamera::_lookAt);
    r.Field("followOffset", &VirtualCamera::_followOffset);
    r.Field("trackedObjectOffset", &VirtualCamera::_trackedObjectOffset);
    r.Field("damping", &VirtualCamera::_damping);
}

void CameraBrain::Reflect(Reflector<CameraBrain>& r) { r.Field("defaultBlend", &CameraBrain::_defaultBlend); }

void RegisterCameraTypes(TypeRegistry& registry) {
    registry.Component<Camera>("Camera");
    registry.Component<VirtualCamera>("VirtualCamera");
    registry.Component<CameraBrain>("CameraBrain");
}

}  // namespace engine
