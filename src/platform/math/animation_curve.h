#pragma once
// AnimationCurve: a scalar function of time given by keys. Between two keys the value follows a
// cubic Hermite segment built from the left key's outTangent and the right key's inTangent
// (slopes in value per unit time). Outside the keys the curve is clamped to the first/last
// key's value; an empty curve evaluates to 0. An infinite tangent on either side of a segment
// holds the left key's value over the segment (a step).
//
// Content form: {"keys":[{"time":0,"value":10,"inTangent":0,"outTangent":0}, ...]}; tangents may
// be omitted (0).

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;

    friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // A flat line at v between t0 and t1.
    static AnimationCurve Constant(float t0, float t1, float v);

    float Evaluate(float time) const;

    // Keeps the keys sorted by time; returns the index of the new key. A key at the time of an
    // existing one is inserted after it.
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0, 0}); }
    const std::vector<Keyframe>& keys() const { return _keys; }
    int length() const { return static_cast<int>(_keys.size()); }
    bool empty() const { return _keys.empty(); }
    // Time of the last key (0 for an empty curve).
    float endTime() const { return _keys.empty() ? 0.0f : _keys.back().time; }
    float startTime() const { return _keys.empty() ? 0.0f : _keys.front().time; }

    // Copies another curve's keys, reusing this curve's storage when it is large enough.
    void Assign(const AnimationCurve& other) { _keys.assign(other._keys.begin(), other._keys.end()); }

    friend bool operator==(const AnimationCurve&, const AnimationCurve&) = default;

private:
    std::vector<Keyframe> _keys;  // sorted by time
};

// Reads the content form. On error returns false and describes the problem with a JSON path
// relative to `j` ("keys[2].value: expected a number"); `out` is then left unchanged.
bool ParseAnimationCurve(const nlohmann::json& j, AnimationCurve& out, std::string& error);
void WriteAnimationCurve(nlohmann::json& j, const AnimationCurve& curve);

}  // namespace engine
