#include "foundation/animation_curve_field.h"

#include <nlohmann/json.hpp>

namespace engine {

void FieldTraits<AnimationCurve>::Read(const Json& j, AnimationCurve& v, LoadContext& ctx) {
    // The curve parser speaks plain json; content is ordered_json. Member order does not matter
    // to a curve, so the conversion loses nothing.
    const nlohmann::json plain = j;
    std::string error;
    if (!ParseAnimationCurve(plain, v, error)) ctx.Error(error);
}

}  // namespace engine
