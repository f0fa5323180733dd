#pragma once
// CameraBrain: lives on the main camera and drives its transform from the virtual cameras. In
// frame step 10 (CameraModule, after every virtual camera placed itself) it takes the winning
// virtual camera (VirtualCamera::Highest). When the winner changes it blends from the pose the
// camera had (mid-blend included) to the new camera's moving pose over defaultBlend seconds of
// game time, eased in and out; the very first camera it ever gets is cut to. With no virtual
// camera enabled the camera stays where it is. OnActiveCameraChanged(incoming, outgoing) is
// raised after the pose of the frame of the change was written (either may be null).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/camera/virtual_camera.h"
#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/event.h"
#include "platform/reflect/reflector_fwd.h"

namespace engine {

class CameraBrain : public Component {
public:
    CameraBrain() = default;
    ~CameraBrain() override;

    float DefaultBlend() const { return _defaultBlend; }
    void SetDefaultBlend(float seconds) { _defaultBlend = seconds < 0.0f ? 0.0f : seconds; }

    VirtualCamera* ActiveVirtualCamera() const { return _active.Get(); }
    bool IsBlending() const { return _blending; }
    // 0 at the start of the current blend, 1 when it is done (1 when not blending).
    float BlendProgress() const;

    Event<VirtualCamera*, VirtualCamera*> OnActiveCameraChanged;

    // One brain step of `deltaTime` seconds; the camera module calls it.
    void ManualUpdate(float deltaTime);
    static void UpdateAll(float deltaTime);

    // Smoothstep: the ease in-out of blends.
    static float Ease(float t);

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(Reflector<CameraBrain>& r);

private:
    float _defaultBlend = 2.0f;

    Ref<VirtualCamera> _active;
    bool _hadCamera = false;
    bool _blending = false;
    float _blendElapsed = 0.0f;
    float _blendDuration = 0.0f;
    glm::vec3 _fromPosition{0.0f};
    glm::quat _fromRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool _registered = false;
};

// Places the virtual cameras and runs the brains in frame step 10. Add it once per engine:
// engine.AddModule<CameraModule>().
class CameraModule final : public EngineModule {
public:
    void CameraUpdate() override;
};

}  // namespace engine
