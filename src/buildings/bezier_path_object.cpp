/*
 * Turns control points stored in local space into one measured world-space path, built by
 * Rebuild() and kept until the next call.
 */
#include "buildings/bezier_path_object.h"

#include "platform/core/transform.h"
#include "platform/reflect/reflector.h"

namespace game {

void BezierPathObject::Rebuild() {
    std::vector<glm::vec3> world;
    world.reserve(_controlPoints.size());
    for (const glm::vec3& p : _controlPoints) world.push_back(transform().TransformPoint(p));
    _path = engine::BezierPath(std::move(world), _samplesPerSegment);
    _built = true;
}

// The reference is to the member Rebuild() overwrites, so a caller that must keep the old path
// copies it.
const engine::BezierPath& BezierPathObject::Path() {
    if (!_built) Rebuild();
    return _path;
}

void BezierPathObject::Reflect(engine::Reflector<BezierPathObject>& r) {
    r.Field("_controlPoints", &BezierPathObject::_controlPoints);
    r.Field("_samplesPerSegment", &BezierPathObject::_samplesPerSegment);
}

}  // namespace game
