#pragma once
// BezierPath: a chain of cubic Bezier segments measured by arc length.
//
// The path is given by 3n + 1 control points: anchor, handle, handle, anchor, handle, handle,
// anchor, ... Segment k runs from point 3k to point 3k + 3 with the two handles between. At
// construction every segment is sampled at a fixed number of parameter steps and the cumulative
// chord lengths go into a table; every query works on that table, so a query costs a binary
// search plus one evaluation of a cubic and never allocates.
//
// Distances are measured from the first anchor and clamped to [0, length]. The chord sum
// under-measures a curved segment by about (step angle)^2 / 24 of its length: with the default
// 64 steps a quarter circle comes out within 0.003 %.
//
// A path with fewer than 4 control points (or a count not of the form 3n + 1, whose extra points
// are ignored) has no segment: a single point answers that point, length 0 and direction +Z; an
// empty path answers the origin.

#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class BezierPath {
public:
    static constexpr int kDefaultSamplesPerSegment = 64;

    BezierPath() = default;
    // `samplesPerSegment` below 1 is taken as 1.
    explicit BezierPath(std::vector<glm::vec3> controlPoints, int samplesPerSegment = kDefaultSamplesPerSegment);

    const std::vector<glm::vec3>& controlPoints() const { return _points; }
    int segmentCount() const { return _segments; }
    bool empty() const { return _points.empty(); }

    // Total arc length.
    float length() const { return _cumulative.empty() ? 0.0f : _cumulative.back(); }

    // The point at arc length `distance` from the start (clamped to the ends).
    glm::vec3 GetPointAtDistance(float distance) const;
    // The unit tangent at arc length `distance` (clamped), pointing toward the end. Where the
    // curve's derivative vanishes (a handle on its anchor) the direction of the neighbouring
    // table chord is used instead.
    glm::vec3 GetDirectionAtDistance(float distance) const;
    // The arc length at which the path comes closest to `point`.
    float GetClosestDistanceAlongPath(const glm::vec3& point) const;

    // Segment k at parameter t in [0, 1], and its derivative in t.
    glm::vec3 Evaluate(int segment, float t) const;
    glm::vec3 Derivative(int segment, float t) const;

private:
    // Global parameter u in [0, segmentCount]: segment floor(u) at t = fract(u).
    glm::vec3 EvaluateGlobal(float u) const;
    float GlobalParameterAtDistance(float distance, std::size_t* sampleIndex) const;
    float DistanceAtGlobalParameter(float u) const;

    std::vector<glm::vec3> _points;
    int _segments = 0;
    int _samplesPerSegment = kDefaultSamplesPerSegment;
    // Sample j lies at global parameter j / _samplesPerSegment; _cumulative[j] is the chord
    // length up to it and _samples[j] its position.
    std::vector<float> _cumulative;
    std::vector<glm::vec3> _samples;
};

}  // namespace engine
