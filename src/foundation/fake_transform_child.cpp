/*
 * Makes an object follow another transform as if it were its child. Start records the object's
 * local pose as the offset; each LateUpdate carries that offset through the fake parent,
 * optionally blends toward the result and writes the pose. Without a fake parent the object is
 * left alone.
 */
#include "foundation/fake_transform_child.h"

#include "foundation/math_extensions.h"
#include "platform/math/rotation.h"
#include "platform/reflect/reflector.h"

namespace game {

void FakeTransformChild::Start() {
    engine::Transform& t = transform();
    // Replaces whatever was loaded into these three fields. A recorded position of (0, 2, 0) under
    // an unrotated, unscaled parent at (5, 0, 0) gives the target (5, 2, 0).
    _originalPosition = t.localPosition();
    _originalRotation = t.localRotation();
    _originalScale = t.localScale();
}

void FakeTransformChild::LateUpdate() {
    engine::Transform* parent = _fakeParentTransform.Get();
    if (!parent) return;
    engine::Transform& self = transform();
    const float dt = engine::Time::deltaTime();

    const glm::vec3 targetPosition =
        VectorExtensions::IgnoreAxis(parent->TransformPoint(_originalPosition), _ignoredPositionAxis, _originalPosition);

    // Goes through Euler angles so that single axes can be swapped: followed angles (10, 90, 0)
    // and own angles (0, 0, 0) with Y ignored give (10, 0, 0).
    const glm::vec3 followedAngles = engine::math::ToEuler(parent->rotation() * _originalRotation);
    const glm::vec3 ownAngles = engine::math::ToEuler(_originalRotation);
    const glm::quat targetRotation =
        engine::math::FromEuler(VectorExtensions::IgnoreAxis(followedAngles, _ignoredRotationAxis, ownAngles));

    glm::vec3 position = targetPosition;
    if (_lerpPosition) {
        // Share of the remaining gap closed this frame, capped at 1 so that a long frame lands on
        // the target instead of passing it: speed 5 gives 0.1 at dt 0.02, and 2.5, cut to 1, at dt
        // 0.5.
        const float f = Clamp01(_positionLerpSpeed * dt);
        const glm::vec3 current = self.position();
        position = current + (targetPosition - current) * f;
    }
    glm::quat rotation = targetRotation;
    if (_lerpRotation) {
        const float f = Clamp01(_rotationLerpSpeed * dt);
        const glm::quat current = self.rotation();
        // Normalised linear blend along the shorter arc.
        const glm::quat to = glm::dot(current, targetRotation) < 0.0f ? -targetRotation : targetRotation;
        rotation = glm::normalize(current * (1.0f - f) + to * f);
    }
    self.SetPositionAndRotation(position, rotation);

    // Multiplies by the parent's local scale, component by component: (1, 2, 1) under (2, 2, 2)
    // becomes (2, 4, 2).
    if (_syncScale) self.SetLocalScale(_originalScale * parent->localScale());
}

void FakeTransformChild::Reflect(engine::Reflector<FakeTransformChild>& r) {
    r.Field("_fakeParentTransform", &FakeTransformChild::_fakeParentTransform);
    r.Field("_originalPosition", &FakeTransformChild::_originalPosition);
    r.Field("_originalRotation", &FakeTransformChild::_originalRotation);
    r.Field("_originalScale", &FakeTransformChild::_originalScale);
    r.Field("_ignoredPositionAxis", &FakeTransformChild::_ignoredPositionAxis);
    r.Field("_ignoredRotationAxis", &FakeTransformChild::_ignoredRotationAxis);
    r.Field("_lerpPosition", &FakeTransformChild::_lerpPosition);
    r.Field("_positionLerpSpeed", &FakeTransformChild::_positionLerpSpeed);
    r.Field("_lerpRotation", &FakeTransformChild::_lerpRotation);
    r.Field("_rotationLerpSpeed", &FakeTransformChild::_rotationLerpSpeed);
    r.Field("_syncScale", &FakeTransformChild::_syncScale);
}

}  // namespace game
