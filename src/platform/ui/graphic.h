#pragma once
// Drawable UI elements: Image and Text, on a common Graphic base (colour and whether the
// element catches pointer presses). Headless builds keep them as plain data; the window backend
// draws them in canvas order.
//
// raycastTarget defaults: images catch presses (a panel stops presses reaching what is behind
// it), texts do not (labels over a joystick area or a button never eat the press).

#include <cstdint>
#include <string>

#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/reflect/reflector_fwd.h"

namespace engine {

class Sprite;
class RectTransform;

class Graphic : public Component {
public:
    const Color& color() const { return _color; }
    void SetColor(const Color& c) { _color = c; }
    // Alpha alone, for fades.
    float alpha() const { return _color.a; }
    void SetAlpha(float a) { _color.a = a; }
    bool raycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool r) { _raycastTarget = r; }
    RectTransform* rectTransform() const;

    static void Reflect(Reflector<Graphic>& r);

protected:
    explicit Graphic(bool raycastTarget) : _raycastTarget(raycastTarget) {}

    Color _color = Color::White();
    bool _raycastTarget;
};

enum class ImageType : std::uint8_t { Simple, Sliced, Tiled, Filled };
enum class FillMethod : std::uint8_t { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image : public Graphic {
public:
    Image() : Graphic(true) {}

    Sprite* sprite() const { return _sprite; }
    void SetSprite(Sprite* s) { _sprite = s; }
    ImageType type() const { return _type; }
    void SetType(ImageType t) { _type = t; }
    FillMethod fillMethod() const { return _fillMethod; }
    void SetFillMethod(FillMethod m) { _fillMethod = m; }
    // Which edge or corner a fill starts from (0 = left/bottom, counting as the renderer does).
    int fillOrigin() const { return _fillOrigin; }
    void SetFillOrigin(int o) { _fillOrigin = o; }
    bool fillClockwise() const { return _fillClockwise; }
    void SetFillClockwise(bool c) { _fillClockwise = c; }
    // In [0, 1]; writes are clamped (a tween overshooting with an elastic ease cannot overfill).
    float fillAmount() const { return _fillAmount; }
    void SetFillAmount(float f);
    bool preserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool p) { _preserveAspect = p; }

    static void Reflect(Reflector<Image>& r);

private:
    Sprite* _sprite = nullptr;
    ImageType _type = ImageType::Simple;
    FillMethod _fillMethod = FillMethod::Horizontal;
    int _fillOrigin = 0;
    bool _fillClockwise = true;
    float _fillAmount = 1.0f;
    bool _preserveAspect = false;
};

enum class TextAnchor : std::uint8_t {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

class Text : public Graphic {
public:
    Text() : Graphic(false) {}

    const std::string& text() const { return _text; }
    void SetText(std::string t) { _text = std::move(t); }
    int fontSize() const { return _fontSize; }
    void SetFontSize(int s) { _fontSize = s; }
    TextAnchor alignment() const { return _alignment; }
    void SetAlignment(TextAnchor a) { _alignment = a; }

    static void Reflect(Reflector<Text>& r);

private:
    std::string _text;
    int _fontSize = 36;
    TextAnchor _alignment = TextAnchor::MiddleCenter;
};

}  // namespace engine
