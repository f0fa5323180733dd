/*
 * Keeps the enabled virtual cameras in one shared list, places their transforms and picks the
 * winner. Enabling a camera adds it to the list and stamps it from a shared counter; UpdateAll
 * walks the list to move each camera, and Highest compares priorities, then stamps.
 */
#include "platform/camera/virtual_camera.h"

#include <cmath>

#include "platform/camera/enabled_list.h"
#include "platform/base/statics.h"
#include "platform/math/rotation.h"

namespace engine {

namespace {
struct VirtualCameraSet {
    detail::EnabledList<VirtualCamera> list;
    std::uint64_t activations = 0;
};
VirtualCameraSet& Set() { return ResettableStatic<VirtualCameraSet>(); }
}  // namespace

VirtualCamera::~VirtualCamera() {
    if (_registered) Set().list.Remove(this);
}

void VirtualCamera::OnEnable() {
    Set().list.Add(this);
    _registered = true;
    _snap = true;
    Activate();
}

void VirtualCamera::OnDisable() {
    Set().list.Remove(this);
    _registered = false;
}

void VirtualCamera::Activate() { _activation = ++Set().activations; }

void VirtualCamera::SetPriority(int priority) {
    // Setting the same priority again must not count as an activation, or it would win ties.
    if (priority == _priority) return;
    _priority = priority;
    Activate();
}

void VirtualCamera::SetFollow(Transform* target) {
    // Compared before Reset replaces the old target; setting the same target again keeps the
    // damped motion going.
    if (target != _follow.Get()) _snap = true;
    _follow.Reset(target);
}

void VirtualCamera::UpdatePose(float deltaTime) {
    Transform& t = transform();
    glm::vec3 position = t.position();
    if (Transform* f = _follow.Get()) {
        glm::vec3 desired = f->position() + _followOffset;
        if (_snap || _damping <= 0.0f) {
            position = desired;
        } else {
            // ln(100): 99% of the gap is covered after `damping` seconds, whatever the frame rate.
            float k = 1.0f - std::exp(-deltaTime * 4.6051702f / _damping);
            // With damping 1 and steps of 0.5 s, k is about 0.9, so two steps leave 0.1 * 0.1 = 1%
            // of the gap.
            position += (desired - position) * k;
        }
    }
    _snap = false;
    glm::quat rotation = t.rotation();
    if (Transform* l = _lookAt.Get()) {
        // Aims from the position just computed, not the transform's old one, so the view does not
        // lag behind the move.
        glm::vec3 aim = l->position() + _trackedObjectOffset - position;
        if (glm::dot(aim, aim) > 1e-12f) rotation = math::LookRotation(aim, glm::vec3(0.0f, 1.0f, 0.0f));
    }
    if (position != t.position() || rotation != t.rotation()) t.SetPositionAndRotation(position, rotation);
}

VirtualCamera* VirtualCamera::Highest() {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* v : Set().list.items()) {
        // Slots are null when a camera was removed during a walk that is still running.
        if (!v || !v->isActiveAndEnabled()) continue;
        if (!best || v->_priority > best->_priority ||
            (v->_priority == best->_priority && v->_activation > best->_activation))
            best = v;
    }
    return best;
}

void VirtualCamera::UpdateAll(float deltaTime) {
    Set().list.Walk([deltaTime](VirtualCamera& v) {
        if (v.isActiveAndEnabled()) v.UpdatePose(deltaTime);
    });
}

}  // namespace engine
