/*
 * Registers the travel animation settings with a reflector, pairing each member with its own name
 * as the key.
 */
#include "economy/object_flow.h"

#include "platform/reflect/reflector.h"

namespace game {

void ObjectTravelAnimationSettings::Reflect(engine::Reflector<ObjectTravelAnimationSettings>& r) {
    r.Field("TravelType", &ObjectTravelAnimationSettings::TravelType);
    r.Field("Duration", &ObjectTravelAnimationSettings::Duration);
    r.Field("RotationDuration", &ObjectTravelAnimationSettings::RotationDuration);
    r.Field("AnimPower", &ObjectTravelAnimationSettings::AnimPower);
    r.Field("AnimCount", &ObjectTravelAnimationSettings::AnimCount);
    // Ease and Curve are registered whatever this flag holds, since the function is static and
    // sees member pointers, not an instance.
    r.Field("UseCurve", &ObjectTravelAnimationSettings::UseCurve);
    r.Field("Ease", &ObjectTravelAnimationSettings::Ease);
    r.Field("Curve", &ObjectTravelAnimationSettings::Curve);
}

}  // namespace game
