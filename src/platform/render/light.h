#pragma once
// Light: the scene's directional light (the sun), which the window backend draws with and casts
// shadows from. It shines along its object's forward (+Z) axis. One light lights the scene: the
// first of the enabled set (a scene is meant to hold one; with several, which one is not
// specified beyond that); with none, the backend uses a default sun from above.
// ambientColor is the light that reaches faces the sun does not (and the shadowed ground);
// shadowStrength 0 turns shadows off, 1 leaves only ambient light in them.

#include <vector>

#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/reflect/reflector_fwd.h"
#include "platform/render/enabled_set.h"

namespace engine {

class Light : public Component {
public:
    Light() = default;
    ~Light() override;

    const Color& color() const { return _color; }
    void SetColor(const Color& c) { _color = c; }
    float intensity() const { return _intensity; }
    void SetIntensity(float i) { _intensity = i; }
    const Color& ambientColor() const { return _ambientColor; }
    void SetAmbientColor(const Color& c) { _ambientColor = c; }
    float shadowStrength() const { return _shadowStrength; }
    void SetShadowStrength(float s) { _shadowStrength = s; }

    // Every enabled light on an active object.
    static const std::vector<Light*>& enabledLights();
    // The light the scene is drawn with (the first of them; a scene has one), or nullptr.
    static Light* main();

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(Reflector<Light>& r);

    // Position in the enabled set (render/enabled_set.h).
    detail::EnabledSlot& EnabledSlotOf() { return _enabledSlot; }

private:
    detail::EnabledSlot _enabledSlot;
    Color _color{1.0f, 0.96f, 0.88f, 1.0f};
    float _intensity = 1.0f;
    Color _ambientColor{0.42f, 0.45f, 0.52f, 1.0f};
    float _shadowStrength = 0.8f;
};

}  // namespace engine
