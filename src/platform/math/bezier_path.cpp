#include "platform/math/bezier_path.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

// Squared distance from p to the segment [a, b], and the segment fraction of the closest point.
float SegmentDistanceSq(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b, float* fraction) {
    glm::vec3 ab = b - a;
    float lenSq = glm::dot(ab, ab);
    float f = lenSq > 0.0f ? std::clamp(glm::dot(p - a, ab) / lenSq, 0.0f, 1.0f) : 0.0f;
    *fraction = f;
    glm::vec3 d = p - (a + ab * f);
    return glm::dot(d, d);
}

}  // namespace

BezierPath::BezierPath(std::vector<glm::vec3> controlPoints, int samplesPerSegment)
    : _points(std::move(controlPoints)), _samplesPerSegment(std::max(1, samplesPerSegment)) {
    _segments = _points.size() >= 4 ? static_cast<int>((_points.size() - 1) / 3) : 0;
    if (_segments == 0) {
        if (!_points.empty()) {
            _samples.push_back(_points.front());
            _cumulative.push_back(0.0f);
        }
        return;
    }
    std::size_t count = static_cast<std::size_t>(_segments) * static_cast<std::size_t>(_samplesPerSegment) + 1;
    _samples.reserve(count);
    _cumulative.reserve(count);
    _samples.push_back(_points.front());
    _cumulative.push_back(0.0f);
    // Accumulate in double: long paths with many samples would otherwise drift.
    double total = 0.0;
    for (int s = 0; s < _segments; ++s) {
        for (int j = 1; j <= _samplesPerSegment; ++j) {
            glm::vec3 p = Evaluate(s, static_cast<float>(j) / static_cast<float>(_samplesPerSegment));
            total += static_cast<double>(glm::length(p - _samples.back()));
            _samples.push_back(p);
            _cumulative.push_back(static_cast<float>(total));
        }
    }
}

glm::vec3 BezierPath::Evaluate(int segment, float t) const {
    const glm::vec3* c = &_points[static_cast<std::size_t>(segment) * 3];
    float u = 1.0f - t;
    return u * u * u * c[0] + 3.0f * u * u * t * c[1] + 3.0f * u * t * t * c[2] + t * t * t * c[3];
}

glm::vec3 BezierPath::Derivative(int segment, float t) const {
    const glm::vec3* c = &_points[static_cast<std::size_t>(segment) * 3];
    float u = 1.0f - t;
    return 3.0f * u * u * (c[1] - c[0]) + 6.0f * u * t * (c[2] - c[1]) + 3.0f * t * t * (c[3] - c[2]);
}

glm::vec3 BezierPath::EvaluateGlobal(float u) const {
    u = std::clamp(u, 0.0f, static_cast<float>(_segments));
    int s = std::min(static_cast<int>(u), _segments - 1);
    return Evaluate(s, u - static_cast<float>(s));
}

float BezierPath::GlobalParameterAtDistance(float distance, std::size_t* sampleIndex) const {
    float d = std::clamp(distance, 0.0f, length());
    // First sample whose cumulative length reaches d; the chord before it holds d.
    auto it = std::lower_bound(_cumulative.begin(), _cumulative.end(), d);
    std::size_t hi = static_cast<std::size_t>(it - _cumulative.begin());
    hi = std::clamp<std::size_t>(hi, 1, _cumulative.size() - 1);
    std::size_t lo = hi - 1;
    float span = _cumulative[hi] - _cumulative[lo];
    float f = span > 0.0f ? (d - _cumulative[lo]) / span : 0.0f;
    *sampleIndex = lo;
    return (static_cast<float>(lo) + f) / static_cast<float>(_samplesPerSegment);
}

float BezierPath::DistanceAtGlobalParameter(float u) const {
    float scaled = std::clamp(u, 0.0f, static_cast<float>(_segments)) * static_cast<float>(_samplesPerSegment);
    std::size_t lo = std::min(static_cast<std::size_t>(scaled), _cumulative.size() - 2);
    float f = scaled - static_cast<float>(lo);
    return _cumulative[lo] + (_cumulative[lo + 1] - _cumulative[lo]) * f;
}

glm::vec3 BezierPath::GetPointAtDistance(float distance) const {
    if (_segments == 0) return _points.empty() ? glm::vec3(0.0f) : _points.front();
    std::size_t lo = 0;
    return EvaluateGlobal(GlobalParameterAtDistance(distance, &lo));
}

glm::vec3 BezierPath::GetDirectionAtDistance(float distance) const {
    if (_segments == 0) return {0.0f, 0.0f, 1.0f};
    std::size_t lo = 0;
    float u = GlobalParameterAtDistance(distance, &lo);
    int s = std::min(static_cast<int>(u), _segments - 1);
    glm::vec3 d = Derivative(s, u - static_cast<float>(s));
    float len = glm::length(d);
    if (len > 1e-6f) return d / len;
    // A vanishing derivative: fall back on the chord around this point of the table.
    for (std::size_t j = lo; j + 1 < _samples.size(); ++j) {
        glm::vec3 chord = _samples[j + 1] - _samples[j];
        float cl = glm::length(chord);
        if (cl > 1e-9f) return chord / cl;
    }
    for (std::size_t j = lo; j > 0; --j) {
        glm::vec3 chord = _samples[j] - _samples[j - 1];
        float cl = glm::length(chord);
        if (cl > 1e-9f) return chord / cl;
    }
    return {0.0f, 0.0f, 1.0f};
}

float BezierPath::GetClosestDistanceAlongPath(const glm::vec3& point) const {
    if (_segments == 0) return 0.0f;
    // Coarse: the closest table chord. The table is fine enough that the true closest point lies
    // on that chord's stretch of curve or its neighbours', even on a sharp bend.
    float best = std::numeric_limits<float>::max();
    std::size_t bestChord = 0;
    float bestFraction = 0.0f;
    for (std::size_t j = 0; j + 1 < _samples.size(); ++j) {
        float f = 0.0f;
        float dsq = SegmentDistanceSq(point, _samples[j], _samples[j + 1], &f);
        if (dsq < best) {
            best = dsq;
            bestChord = j;
            bestFraction = f;
        }
    }
    // Fine: a golden-section search on the curve itself over the chord and its two neighbours.
    float step = 1.0f / static_cast<float>(_samplesPerSegment);
    float centre = (static_cast<float>(bestChord) + bestFraction) * step;
    float a = std::max(0.0f, static_cast<float>(bestChord) * step - step);
    float b = std::min(static_cast<float>(_segments), static_cast<float>(bestChord + 1) * step + step);
    auto distSq = [&](float u) {
        glm::vec3 d = EvaluateGlobal(u) - point;
        return glm::dot(d, d);
    };
    constexpr float kInvPhi = 0.6180339887f;
    float x1 = b - (b - a) * kInvPhi;
    float x2 = a + (b - a) * kInvPhi;
    float f1 = distSq(x1);
    float f2 = distSq(x2);
    for (int i = 0; i < 40 && b - a > 1e-7f; ++i) {
        if (f1 < f2) {
            b = x2;
            x2 = x1;
            f2 = f1;
            x1 = b - (b - a) * kInvPhi;
            f1 = distSq(x1);
        } else {
            a = x1;
            x1 = x2;
            f1 = f2;
            x2 = a + (b - a) * kInvPhi;
            f2 = distSq(x2);
        }
    }
    float u = 0.5f * (a + b);
    // The search may settle on an end of its window; keep the chord answer when it is closer.
    if (distSq(u) > distSq(centre)) u = centre;
    return DistanceAtGlobalParameter(u);
}

}  // namespace engine
