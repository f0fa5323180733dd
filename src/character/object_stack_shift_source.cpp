/*
 * Turns an intensity into a shift that depends on height. While the intensity is positive, Update
 * charges _collectedForce and uses it as the shift multiplier; when the intensity drops to zero,
 * the charge moves into the joint's local height, which then supplies the multiplier.
 * GetShiftAmount scales the height curve by that result.
 */
#include "character/object_stack_shift_source.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/reflect/reflector.h"

namespace game {

float ObjectStackShiftSource::MoveIntensity() const {
    const ShiftIntensitySource* s = _shiftIntensitySource.Get();
    return s ? s->ShiftIntensity() : 0.0f;
}

float ObjectStackShiftSource::GetShiftAmount(float height) {
    // A max height of 0 would divide by zero; the curve is then read at its start.
    const float t = _maxHeight != 0.0f ? height / _maxHeight : 0.0f;
    // Height 1 of a maximum 2 reads the curve at 0.5; a curve value of 0.4, _multiplier 2 and
    // shift 0.5 give 0.4.
    return _heightCurve.Evaluate(t) * _multiplier * _shiftMultiplier;
}

void ObjectStackShiftSource::Start() {
    if (engine::Transform* joint = _shiftJoint.Get()) joint->SetLocalPosition(glm::vec3(0.0f));
}

void ObjectStackShiftSource::Update() {
    const ShiftIntensitySource* source = _shiftIntensitySource.Get();
    if (!source) return;
    const float intensity = source->ShiftIntensity();
    engine::Transform* joint = _shiftJoint.Get();
    if (intensity > 0.0f) {
        const float dt = engine::Time::deltaTime();
        // Intensity 0.5 is the balance point: 1 adds dt * _shiftSpeed, while 0.25 takes away half
        // of that.
        _collectedForce = std::clamp(_collectedForce + (intensity - 0.5f) * 2.0f * (dt * _shiftSpeed), 0.0f, 1.0f);
    } else if (_collectedForce > 0.0f) {
        if (joint) {
            glm::vec3 p = joint->localPosition();
            p.y = _collectedForce;
            joint->SetLocalPosition(p);
        }
        // Cleared so the joint's height is written once per stop, and later idle frames only read
        // it.
        _collectedForce = 0.0f;
    }
    if (intensity > 0.0f)
        _shiftMultiplier = _collectedForce;
    else
        _shiftMultiplier = (joint ? joint->localPosition().y : 0.0f) + _shiftPositionCorrection;
}

void ObjectStackShiftSource::Reflect(engine::Reflector<ObjectStackShiftSource>& r) {
    r.Field("_shiftIntensitySource", &ObjectStackShiftSource::_shiftIntensitySource);
    r.Field("_shiftJoint", &ObjectStackShiftSource::_shiftJoint);
    r.Field("_maxHeight", &ObjectStackShiftSource::_maxHeight);
    r.Field("_multiplier", &ObjectStackShiftSource::_multiplier);
    r.Field("_shiftSpeed", &ObjectStackShiftSource::_shiftSpeed);
    r.Field("_shiftPositionCorrection", &ObjectStackShiftSource::_shiftPositionCorrection);
    r.Field("_heightCurve", &ObjectStackShiftSource::_heightCurve);
}

}  // namespace game
