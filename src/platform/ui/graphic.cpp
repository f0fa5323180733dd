/*
 * Holds the out-of-line parts of the UI graphics: the sibling RectTransform lookup, the guarded
 * fill setter and the tables that expose fields and methods by name.
 */
#include "platform/ui/graphic.h"

#include <algorithm>
#include <cmath>

#include "platform/reflect/reflector.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite.h"

namespace engine {

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

// std::clamp would let NaN through, since every comparison with it is false, so non-finite input
// is caught first. It becomes 0, even for positive infinity, while 1.3 becomes 1.
void Image::SetFillAmount(float f) { _fillAmount = std::isfinite(f) ? std::clamp(f, 0.0f, 1.0f) : 0.0f; }

void Graphic::Reflect(Reflector<Graphic>& r) {
    r.Field("color", &Graphic::_color);
    r.Field("raycastTarget", &Graphic::_raycastTarget);
}

void Image::Reflect(Reflector<Image>& r) {
    r.Base<Graphic>();
    r.Field("sprite", &Image::_sprite);
    r.Field("imageType", &Image::_type);  // "type" names the component in content
    r.Field("fillMethod", &Image::_fillMethod);
    r.Field("fillOrigin", &Image::_fillOrigin);
    r.Field("fillClockwise", &Image::_fillClockwise);
    r.Field("fillAmount", &Image::_fillAmount);
    r.Field("preserveAspect", &Image::_preserveAspect);
    r.Method("SetFillAmount", &Image::SetFillAmount);
}

void Text::Reflect(Reflector<Text>& r) {
    r.Base<Graphic>();
    r.Field("text", &Text::_text);
    r.Field("fontSize", &Text::_fontSize);
    r.Field("alignment", &Text::_alignment);
    r.Method("SetText", &Text::SetText);
}

}  // namespace engine
