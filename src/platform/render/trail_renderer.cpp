/*
 * Records an object's path in a fixed ring of timed points, expiring old ones before adding a new
 * one.
 */
#include "platform/render/trail_renderer.h"

#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/render/enabled_set.h"

namespace engine {

void TrailRenderer::Sample(float now) {
    if (_points.empty()) _points.resize(kMaxPoints);
    while (_count > 0 && now - At(0).born >= _time) {
        _head = (_head + 1) % kMaxPoints;
        --_count;
    }
    // Expiry has already run, so a trail that stops emitting still shrinks away.
    if (!_emitting) return;
    glm::vec3 p = transform().position();
    if (_count > 0) {
        glm::vec3 d = p - At(_count - 1).position;
        if (glm::dot(d, d) < _minVertexDistance * _minVertexDistance) return;
    }
    // In a full ring the write slot is the oldest point's own, so _head moves past it first.
    if (_count == kMaxPoints) {
        _head = (_head + 1) % kMaxPoints;
        --_count;
    }
    _points[(_head + _count) % kMaxPoints] = {p, now};
    ++_count;
}

TrailRenderer::~TrailRenderer() { detail::RemoveEnabled(this, _enabledSlot); }
void TrailRenderer::OnEnable() { detail::AddEnabled(this, _enabledSlot); }
void TrailRenderer::OnDisable() { detail::RemoveEnabled(this, _enabledSlot); }
const std::vector<TrailRenderer*>& TrailRenderer::enabledTrails() { return detail::EnabledSet<TrailRenderer>(); }

void TrailRenderer::LateUpdate() { Sample(Time::time()); }

}  // namespace engine
