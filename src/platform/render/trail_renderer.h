#pragma once
// TrailRenderer: a ribbon behind a moving object. While it is enabled and `emitting`, LateUpdate
// adds the object's world position as a new point once it has moved minVertexDistance from the
// last one; points older than `time` seconds fall off. Clear() drops every point at once (so a
// pooled object that jumps does not draw a streak across the world). Disabling the component
// keeps its points but stops adding them. At most kMaxPoints points are kept (oldest dropped).

#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/reflect/reflector_fwd.h"
#include "platform/render/enabled_set.h"

namespace engine {

class TrailRenderer : public Component {
public:
    static constexpr std::size_t kMaxPoints = 256;

    TrailRenderer() = default;
    ~TrailRenderer() override;

    float time() const { return _time; }
    void SetTime(float seconds) { _time = seconds; }
    bool emitting() const { return _emitting; }
    void SetEmitting(bool on) { _emitting = on; }
    float minVertexDistance() const { return _minVertexDistance; }
    float startWidth() const { return _startWidth; }
    float endWidth() const { return _endWidth; }
    const Color& color() const { return _color; }

    void Clear() { _count = 0; _head = 0; }
    int positionCount() const { return static_cast<int>(_count); }
    // Oldest first.
    glm::vec3 GetPosition(int index) const { return At(static_cast<std::size_t>(index)).position; }

    // Drops expired points and adds the current position (LateUpdate does it with Time.time).
    void Sample(float now);

    // Every enabled trail on an active object, in enabling order (the backend's draw list).
    static const std::vector<TrailRenderer*>& enabledTrails();

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    static void Reflect(Reflector<TrailRenderer>& r);

    // Position in the enabled set (render/enabled_set.h).
    detail::EnabledSlot& EnabledSlotOf() { return _enabledSlot; }

private:
    detail::EnabledSlot _enabledSlot;
    struct Point {
        glm::vec3 position;
        float born;
    };
    const Point& At(std::size_t i) const { return _points[(_head + i) % kMaxPoints]; }

    float _time = 0.5f;
    bool _emitting = true;
    float _minVertexDistance = 0.1f;
    float _startWidth = 0.2f;
    float _endWidth = 0.0f;
    Color _color;

    std::vector<Point> _points;  // ring of kMaxPoints, allocated on first sample
    std::size_t _head = 0;
    std::size_t _count = 0;
};

}  // namespace engine
