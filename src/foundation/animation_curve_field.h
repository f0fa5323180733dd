#pragma once
// Content reading of AnimationCurve fields: the curve's own content form,
// {"keys":[{"time":0,"value":1,"inTangent":0,"outTangent":0}, ...]}.
//
// Lives here until the reflection layer carries it; any translation unit that reflects an
// AnimationCurve field must include this header. Without it the primary FieldTraits template
// is instantiated for the curve (reading it as a registered record): two definitions of one
// symbol, which an optimised build may inline into that unit. Read is defined in
// register_types.cpp (see there why).

#include "platform/math/animation_curve.h"
#include "platform/reflect/reflector.h"

namespace engine {

template <>
struct FieldTraits<AnimationCurve> {
    static void Read(const Json& j, AnimationCurve& v, LoadContext& ctx);
    static void Clone(const AnimationCurve& s, AnimationCurve& d, CloneContext&) { d = s; }
};

}  // namespace engine
