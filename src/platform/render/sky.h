#pragma once
// Sky: how the scene's far distance looks. The window backend draws a gradient behind
// everything (the fog's colour at and below the horizon, horizonColor a little above it,
// topColor overhead) and fades every surface into fogColor between fogStart and fogEnd metres
// from the eye, so the far sea melts into the sky and no edge of the world shows. One sky per
// scene, as with Light: the first of the enabled set counts; with none the backend clears to
// the camera's background colour and draws no fog.

#include <vector>

#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/render/enabled_set.h"

namespace engine {

template <class T> class Reflector;

class Sky : public Component {
public:
    Sky() = default;
    ~Sky() override;

    const Color& topColor() const { return _topColor; }
    void SetTopColor(const Color& c) { _topColor = c; }
    const Color& horizonColor() const { return _horizonColor; }
    void SetHorizonColor(const Color& c) { _horizonColor = c; }
    const Color& fogColor() const { return _fogColor; }
    void SetFogColor(const Color& c) { _fogColor = c; }
    float fogStart() const { return _fogStart; }
    void SetFogStart(float metres) { _fogStart = metres; }
    float fogEnd() const { return _fogEnd; }
    void SetFogEnd(float metres) { _fogEnd = metres; }

    static const std::vector<Sky*>& enabledSkies();
    // The sky the scene is drawn with, or nullptr.
    static Sky* main();

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(Reflector<Sky>& r);

    detail::EnabledSlot& EnabledSlotOf() { return _enabledSlot; }

private:
    detail::EnabledSlot _enabledSlot;
    Color _topColor{0.36f, 0.62f, 0.90f, 1.0f};
    Color _horizonColor{0.70f, 0.86f, 0.95f, 1.0f};
    Color _fogColor{0.74f, 0.87f, 0.93f, 1.0f};
    float _fogStart = 40.0f;
    float _fogEnd = 140.0f;
};

}  // namespace engine
