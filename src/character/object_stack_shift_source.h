#pragma once
// The sway of a stack on a moving carrier: moving at more than half intensity charges a lean
// (towards 1 at _shiftSpeed per second), moving slower drains it; when the carrier stops the
// lean is handed to the sway joint, whose local y then carries the sway (plus a small
// correction) until the carrier moves again.

#include "character/shift_intensity_source.h"
#include "economy/object_flow.h"
#include "platform/core/component.h"
#include "platform/math/animation_curve.h"
#include "platform/reflect/reflector_fwd.h"

namespace game {

class ObjectStackShiftSource : public engine::Component, public IObjectStackShiftSource {
public:
    engine::Ref<ShiftIntensitySource> _shiftIntensitySource;
    engine::Ref<engine::Transform> _shiftJoint;
    float _maxHeight = 40.0f;
    float _multiplier = 3.0f;
    float _shiftSpeed = 1.0f;
    float _shiftPositionCorrection = 0.1f;
    engine::AnimationCurve _heightCurve = engine::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);

    bool IsMoving() const { return MoveIntensity() > 0.0f; }
    float MoveIntensity() const;
    float GetShiftAmount(float height) override;

    void Start() override;
    void Update() override;

    float CollectedForce() const { return _collectedForce; }
    float ShiftMultiplier() const { return _shiftMultiplier; }

    static void Reflect(engine::Reflector<ObjectStackShiftSource>& r);

private:
    float _collectedForce = 0.0f;
    float _shiftMultiplier = 0.0f;
};

}  // namespace game
