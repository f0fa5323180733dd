/*
 * Turns the target's ground movement since the last frame into a velocity, the velocity into a
 * wanted offset, and places this object at the target plus an eased offset. Only the offset is
 * eased; the target's own position is taken in full, so the easing adds no lag behind it.
 * _lastTarget carries the position from frame to frame, and _started stays false until Snap has
 * found a target.
 */
#include "character/camera_lead.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/reflect/reflector.h"

namespace game {

namespace {
// ln(100): 99% of a gap is covered after the ease time, whatever the frame rate.
constexpr float kNinetyNinePercent = 4.6051702f;

glm::vec3 Flat(glm::vec3 v) {
    v.y = 0.0f;
    return v;
}
}  // namespace

void CameraLead::Reflect(engine::Reflector<CameraLead>& r) {
    r.Field("_target", &CameraLead::_target);
    r.Field("_view", &CameraLead::_view);
    r.Field("_leadAway", &CameraLead::_leadAway);
    r.Field("_leadToward", &CameraLead::_leadToward);
    r.Field("_leadSide", &CameraLead::_leadSide);
    r.Field("_fullLeadSpeed", &CameraLead::_fullLeadSpeed);
    r.Field("_easeSeconds", &CameraLead::_easeSeconds);
    r.Field("_maxTrackedSpeed", &CameraLead::_maxTrackedSpeed);
}

void CameraLead::Start() { Snap(); }

void CameraLead::Snap() {
    _lead = glm::vec3(0.0f);
    engine::Transform* target = _target.Get();
    if (!target) return;
    _lastTarget = target->position();
    _started = true;
    if (transform().position() != _lastTarget) transform().SetPosition(_lastTarget);
}

glm::vec3 CameraLead::WantedLead(const glm::vec3& velocity) const {
    glm::vec3 forward(0.0f, 0.0f, 1.0f);
    if (engine::Transform* view = _view.Get()) {
        const glm::vec3 f = Flat(view->forward());
        // A view looking straight up or down has almost no ground direction, and normalizing it
        // would divide by about zero; world +Z is kept instead.
        if (glm::dot(f, f) > 1e-8f) forward = glm::normalize(f);
    }
    const glm::vec3 right(forward.z, 0.0f, -forward.x);  // +Z forward gives +X right
    const float full = std::max(_fullLeadSpeed, 1e-3f);
    glm::vec2 along(glm::dot(velocity, forward) / full, glm::dot(velocity, right) / full);
    const float length = glm::length(along);
    // Keeps diagonal walking from leading further than full speed does. With the defaults, 4 ahead
    // and 4 to the right give (1, 1), scaled to about (0.71, 0.71): a lead of 1.06 ahead and 1.41
    // to the side.
    if (length > 1.0f) along /= length;
    const float ahead = along.x >= 0.0f ? along.x * _leadAway : along.x * _leadToward;
    return forward * ahead + right * (along.y * _leadSide);
}

void CameraLead::LateUpdate() {
    engine::Transform* target = _target.Get();
    if (!target) return;
    if (!_started) {
        Snap();
        return;
    }
    const float dt = engine::Time::deltaTime();
    const glm::vec3 now = target->position();
    // Leaves before _lastTarget is updated, so a move made during the pause is measured in the
    // next running frame.
    if (dt <= 0.0f) return;  // paused: nothing walked
    const glm::vec3 velocity = Flat(now - _lastTarget) / dt;
    _lastTarget = now;
    // Height is already flattened out, so a fall alone does not snap. At the default 40 and a
    // frame of 0.02 seconds, a ground step above 0.8 units does.
    if (glm::dot(velocity, velocity) > _maxTrackedSpeed * _maxTrackedSpeed) {
        Snap();
        return;
    }
    const glm::vec3 wanted = WantedLead(velocity);
    // With 0.8 seconds of easing and a frame of 0.02, k is about 0.109; 40 such frames leave 1% of
    // the gap. An ease time of zero or less takes the whole gap at once and avoids the division.
    const float k = _easeSeconds <= 0.0f ? 1.0f : 1.0f - std::exp(-dt * kNinetyNinePercent / _easeSeconds);
    _lead += (wanted - _lead) * k;
    const glm::vec3 placed = now + _lead;
    if (transform().position() != placed) transform().SetPosition(placed);
}

}  // namespace game
