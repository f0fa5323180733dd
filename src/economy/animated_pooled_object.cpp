/*
 * Builds the tweens that bring an object to a place: a local move with a turn, and a throw onto
 * the ground around a starting point. Both read their settings, start from the object's present
 * pose and hand the tween back without keeping it, so the caller owns what happens on completion.
 */
#include "economy/animated_pooled_object.h"

#include <cmath>

#include "platform/reflect/reflector.h"

namespace game {

namespace tw = engine::tween;

tw::SequenceHandle ObjectTravelAnimationSettings::CreateLocalMoveSequence(engine::Transform& objectTransform,
                                                                          const glm::vec3& finalLocalPosition,
                                                                          const glm::vec3& finalLocalRotation) const {
    tw::TweenHandle move;
    switch (TravelType) {
        case game::TravelType::Move:
            move = tw::DoLocalMove(objectTransform, finalLocalPosition, Duration);
            break;
        case game::TravelType::Jump:
            move = tw::DoLocalJump(objectTransform, finalLocalPosition, AnimPower, AnimCount, Duration);
            break;
        default:
            // The object stands at its goal at once and only its scale is punched; AnimPower and
            // AnimCount shape the punch here instead of a jump.
            objectTransform.SetLocalPosition(finalLocalPosition);
            move = tw::DoPunchScale(objectTransform, glm::vec3(1.0f) * AnimPower, Duration, AnimCount, 1.0f);
            break;
    }
    tw::TweenHandle turn = tw::DoLocalRotate(objectTransform, finalLocalRotation, RotationDuration, tw::RotateMode::Fast);
    // Move and turn start together and the longer one sets the length: Duration 0.5 with
    // RotationDuration 0.8 gives 0.8. The ease chosen below applies to the sequence as a whole.
    tw::SequenceHandle sequence = tw::Sequence().Append(move).Join(turn);
    if (UseCurve)
        sequence.SetEase(Curve);
    else
        sequence.SetEase(Ease);
    return sequence;
}

tw::TweenHandle JumpAnimationSettings::JumpAnimation(const engine::Transform& startingPos,
                                                     engine::Transform& resource) const {
    const float angle = engine::Random::Range(_angleToSpawn.x, _angleToSpawn.y);
    const float distance = engine::Random::Range(_distanceRange.x, _distanceRange.y);
    const float radians = glm::radians(angle);
    // The offset is horizontal: 90 degrees and distance 2 land 2 units along z from the start. The
    // start's own height is then replaced by _dropHeight.
    glm::vec3 landing = startingPos.position() + glm::vec3(std::cos(radians), 0.0f, std::sin(radians)) * distance;
    landing.y = _dropHeight;
    return tw::DoJump(resource, landing, _jumpPower, 1, _duration).SetEase(engine::Ease::Linear);
}

void JumpAnimationSettings::Reflect(engine::Reflector<JumpAnimationSettings>& r) {
    r.Field("_angleToSpawn", &JumpAnimationSettings::_angleToSpawn);
    r.Field("_distanceRange", &JumpAnimationSettings::_distanceRange);
    r.Field("_dropHeight", &JumpAnimationSettings::_dropHeight);
    r.Field("_jumpPower", &JumpAnimationSettings::_jumpPower);
    r.Field("_duration", &JumpAnimationSettings::_duration);
}

}  // namespace game
