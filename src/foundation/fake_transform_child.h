#pragma once
// FakeTransformChild: follows another transform as if it were its child, without being parented
// to it; optionally keeps some axes fixed, smooths the motion and copies the scale.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "foundation/vector_extensions.h"
#include "platform/core/engine.h"
#include "platform/reflect/reflector_fwd.h"

namespace game {

class FakeTransformChild : public engine::Component {
public:
    engine::Ref<engine::Transform> _fakeParentTransform;
    // Pose relative to the followed transform, taken from this object's local pose before the
    // first frame.
    glm::vec3 _originalPosition{0.0f};
    glm::quat _originalRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _originalScale{1.0f};
    // Ignored position axes keep the stored local coordinate as a fixed world coordinate;
    // ignored rotation axes keep the stored local Euler angle.
    Axis _ignoredPositionAxis = Axis::None;
    Axis _ignoredRotationAxis = Axis::None;
    bool _lerpPosition = false;
    float _positionLerpSpeed = 1.0f;  // per second, 0 to 10
    bool _lerpRotation = false;
    float _rotationLerpSpeed = 1.0f;  // per second, 0 to 10
    bool _syncScale = false;

    const glm::vec3& localPosition() const { return _originalPosition; }
    void SetLocalPosition(const glm::vec3& p) { _originalPosition = p; }
    const glm::quat& localRotation() const { return _originalRotation; }
    void SetLocalRotation(const glm::quat& q) { _originalRotation = q; }
    const glm::vec3& localScale() const { return _originalScale; }
    void SetLocalScale(const glm::vec3& s) { _originalScale = s; }

    void Start() override;
    // After every other per-frame step, so the followed object has moved for this frame.
    // Without a followed transform nothing is done.
    void LateUpdate() override;

    static void Reflect(engine::Reflector<FakeTransformChild>& r);
};

}  // namespace game
