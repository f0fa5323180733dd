#pragma once
// BezierPathObject: a path authored on a scene object. _controlPoints are in the object's local
// space (anchor, handle, handle, anchor, ...; see engine::BezierPath); the world-space path is
// measured when the object is created and again on Rebuild(), so moving the object later does
// not move a path already handed out.

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/math/bezier_path.h"
#include "platform/reflect/reflector_fwd.h"

namespace game {

class BezierPathObject : public engine::Component {
public:
    std::vector<glm::vec3> _controlPoints;
    int _samplesPerSegment = engine::BezierPath::kDefaultSamplesPerSegment;

    void Awake() override { Rebuild(); }
    // Measures the path again from the control points and the object's current transform.
    void Rebuild();
    // The world-space path (measured on first use if the object was never created).
    const engine::BezierPath& Path();

    static void Reflect(engine::Reflector<BezierPathObject>& r);

private:
    engine::BezierPath _path;
    bool _built = false;
};

}  // namespace game
