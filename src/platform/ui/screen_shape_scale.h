#pragma once
// ScreenShapeScale: keeps a world-space sign as readable on a wide screen as on the tall one it
// was made for. A camera with a fixed vertical view shows the world at a size set by the
// screen's height, while a HUD matched on the short side keeps its size; on a landscape screen
// the world (and every sign in it) comes out at 9/16 of its portrait size next to an unchanged
// HUD. This component scales its object by how much wider than the reference the screen is for
// its height (short side over height, against the reference's), from 1 on the reference shape
// up to maxScale. The scale it started with is the base it multiplies; it writes the transform
// only when the factor changes.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/core/component.h"

namespace engine {

template <class T>
class Reflector;

class ScreenShapeScale : public Component {
public:
    // The factor for a screen of `screen` pixels against `reference` (pure, for tests).
    static float FactorFor(glm::vec2 screen, glm::vec2 reference, float maxScale);

    float maxScale() const { return _maxScale; }
    void SetMaxScale(float s) { _maxScale = s; }
    float factor() const { return _factor; }

    void Awake() override;
    void LateUpdate() override;
    static void Reflect(Reflector<ScreenShapeScale>& r);

private:
    glm::vec2 _referenceResolution{1080.0f, 1920.0f};
    float _maxScale = 1.6f;
    glm::vec3 _baseScale{1.0f};
    float _factor = 1.0f;
};

}  // namespace engine
