/*
 * Steps the camera in a fixed order each frame: virtual cameras place themselves first, then each
 * active brain in the shared list copies or blends towards the winner's pose. Run the other way
 * round, brains would follow the previous frame's poses. ManualUpdate detects a change of winner,
 * sets up the blend, writes the pose and only then raises the event.
 */
#include "platform/camera/camera_brain.h"

#include <algorithm>

#include "platform/camera/enabled_list.h"
#include "platform/base/statics.h"
#include "platform/math/rotation.h"

namespace engine {

namespace {
detail::EnabledList<CameraBrain>& Brains() { return ResettableStatic<detail::EnabledList<CameraBrain>>(); }
}  // namespace

CameraBrain::~CameraBrain() {
    // Covers destruction without a preceding OnDisable, which would otherwise leave a dangling
    // pointer in the list.
    if (_registered) Brains().Remove(this);
}

void CameraBrain::OnEnable() {
    Brains().Add(this);
    _registered = true;
}

void CameraBrain::OnDisable() {
    Brains().Remove(this);
    _registered = false;
}

float CameraBrain::Ease(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

float CameraBrain::BlendProgress() const {
    if (!_blending || _blendDuration <= 0.0f) return 1.0f;
    return std::clamp(_blendElapsed / _blendDuration, 0.0f, 1.0f);
}

void CameraBrain::ManualUpdate(float deltaTime) {
    VirtualCamera* best = VirtualCamera::Highest();
    VirtualCamera* outgoing = _active.Get();
    // If Get() and the winner are both null while the Ref still stores a pointer, that also counts
    // as a change, and the event carries two nulls.
    const bool changed = best != outgoing || (!best && _active.RawUnchecked());
    Transform& self = transform();
    if (changed) {
        _active.Reset(best);
        // _hadCamera is never cleared, so a camera that appears after a gap without one is blended
        // to, not cut to.
        if (best && _hadCamera && _defaultBlend > 0.0f) {
            _fromPosition = self.position();
            _fromRotation = self.rotation();
            _blendElapsed = 0.0f;
            _blendDuration = _defaultBlend;
            _blending = true;
        } else {
            _blending = false;
        }
        if (best) _hadCamera = true;
    }
    if (best) {
        glm::vec3 position = best->transform().position();
        glm::quat rotation = best->transform().rotation();
        if (_blending) {
            // Time advances before it is used, so the frame of the change already moves: a 2 s
            // blend with a 0.5 s step gives u = 0.25 and t = 0.15625.
            _blendElapsed += deltaTime;
            float u = std::min(_blendElapsed / _blendDuration, 1.0f);
            float t = Ease(u);
            position = glm::mix(_fromPosition, position, t);
            rotation = math::Slerp(_fromRotation, rotation, t);
            if (u >= 1.0f) _blending = false;
        }
        if (position != self.position() || rotation != self.rotation()) self.SetPositionAndRotation(position, rotation);
    }
    if (changed) OnActiveCameraChanged.Raise(best, outgoing);
}

void CameraBrain::UpdateAll(float deltaTime) {
    Brains().Walk([deltaTime](CameraBrain& b) {
        if (b.isActiveAndEnabled()) b.ManualUpdate(deltaTime);
    });
}

void CameraModule::CameraUpdate() {
    const float dt = Time::deltaTime();
    VirtualCamera::UpdateAll(dt);
    CameraBrain::UpdateAll(dt);
}

}  // namespace engine
