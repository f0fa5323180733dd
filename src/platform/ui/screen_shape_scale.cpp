/*
 * LateUpdate derives a factor from the current screen size and, when it changes, rewrites the
 * local scale from the base captured in Awake, so successive factors do not compound.
 */
#include "platform/ui/screen_shape_scale.h"

#include <algorithm>
#include <cmath>

#include "platform/base/screen.h"
#include "platform/core/transform.h"
#include "platform/reflect/reflector.h"

namespace engine {

float ScreenShapeScale::FactorFor(glm::vec2 screen, glm::vec2 reference, float maxScale) {
    // The negated test also catches NaN, and it runs before the divisions.
    if (!(screen.x > 0 && screen.y > 0 && reference.x > 0 && reference.y > 0)) return 1.0f;
    const float now = std::min(screen.x, screen.y) / screen.y;
    const float designed = std::min(reference.x, reference.y) / reference.y;
    // std::clamp requires an upper bound no lower than its lower one, here 1.
    const float top = std::isfinite(maxScale) ? std::max(maxScale, 1.0f) : 1.0f;
    // With the defaults, 1920x1080 gives 1 / 0.5625 = 1.78, cut to 1.6.
    return std::clamp(now / designed, 1.0f, top);
}

void ScreenShapeScale::Awake() { _baseScale = transform().localScale(); }

void ScreenShapeScale::LateUpdate() {
    const float f = FactorFor(Screen::size(), _referenceResolution, _maxScale);
    if (f == _factor) return;
    _factor = f;
    transform().SetLocalScale(_baseScale * f);
}

void ScreenShapeScale::Reflect(Reflector<ScreenShapeScale>& r) {
    r.Field("referenceResolution", &ScreenShapeScale::_referenceResolution);
    r.Field("maxScale", &ScreenShapeScale::_maxScale);
}

}  // namespace engine
