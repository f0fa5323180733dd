/*
 * Binds the fields of the three attention records to string names through the reflector. The
 * target record registers the camera and pointer records as whole fields, each next to its own
 * flag, and those nested records list their fields separately here. The strings match the member
 * names.
 */
#include "progression/attention_target_data.h"

#include "platform/reflect/reflector.h"

namespace game {

void AttentionCameraSettings::Reflect(engine::Reflector<AttentionCameraSettings>& r) {
    r.Field("TargetTransform", &AttentionCameraSettings::TargetTransform);
    r.Field("FollowOffset", &AttentionCameraSettings::FollowOffset);
    r.Field("TrackedObjectOffset", &AttentionCameraSettings::TrackedObjectOffset);
    r.Field("AttentionTime", &AttentionCameraSettings::AttentionTime);
}

void AttentionPointerSettings::Reflect(engine::Reflector<AttentionPointerSettings>& r) {
    r.Field("TargetTransform", &AttentionPointerSettings::TargetTransform);
    r.Field("PointerOffset", &AttentionPointerSettings::PointerOffset);
    // The value is a bit set: Both is 3, and 3 & 1 and 3 & 2 are both non-zero, so DrawArrow and
    // DrawPath both return true.
    r.Field("Pointer", &AttentionPointerSettings::Pointer);
    r.Field("Follow", &AttentionPointerSettings::Follow);
}

void AttentionTargetData::Reflect(engine::Reflector<AttentionTargetData>& r) {
    r.Field("HasCameraAttention", &AttentionTargetData::HasCameraAttention);
    r.Field("CameraSettings", &AttentionTargetData::CameraSettings);
    r.Field("HasPointerAttention", &AttentionTargetData::HasPointerAttention);
    r.Field("PointerSettings", &AttentionTargetData::PointerSettings);
}

}  // namespace game
