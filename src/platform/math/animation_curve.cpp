/*
 * Evaluates a keyframe curve with cubic Hermite segments and converts it to and from JSON. The
 * keys must stay sorted by time, because Evaluate and AddKey use binary search; the constructor
 * sorts them and AddKey inserts in place. Parsing collects keys in a local vector and passes it
 * through the constructor, so JSON input gets the same ordering.
 */
#include "platform/math/animation_curve.h"

#include "platform/base/json_number.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : _keys(std::move(keys)) {
    // A stable sort keeps keys with equal times in their given order, which decides the value on
    // each side of a jump.
    std::stable_sort(_keys.begin(), _keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero, so the slope falls back to 0.
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({{t0, v0, 0, slope}, {t1, v1, slope, 0}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) {
    return AnimationCurve({{t0, v, 0, 0}, {t1, v, 0, 0}});
}

int AnimationCurve::AddKey(const Keyframe& key) {
    // upper_bound puts a new key after existing ones with the same time. Later keys move up by one
    // index.
    auto it = std::upper_bound(_keys.begin(), _keys.end(), key.time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    it = _keys.insert(it, key);
    return static_cast<int>(it - _keys.begin());
}

float AnimationCurve::Evaluate(float time) const {
    if (_keys.empty()) return 0.0f;
    // Outside the key range the curve holds its end values, so the first inTangent and last
    // outTangent have no effect.
    if (time <= _keys.front().time) return _keys.front().value;
    if (time >= _keys.back().time) return _keys.back().value;
    // Finds the first key later than time. At a time shared by several inner keys, k0 is therefore
    // the last of them and its value wins.
    auto right = std::upper_bound(_keys.begin(), _keys.end(), time,
                                  [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& k1 = *right;
    const Keyframe& k0 = *(right - 1);
    float dt = k1.time - k0.time;
    if (dt <= 0.0f) return k1.value;
    // An infinite tangent makes a step: the left value holds until the right key's time is
    // reached.
    if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;
    float u = (time - k0.time) / dt;
    float u2 = u * u;
    float u3 = u2 * u;
    float h00 = 2 * u3 - 3 * u2 + 1;
    float h10 = u3 - 2 * u2 + u;
    float h01 = -2 * u3 + 3 * u2;
    float h11 = u3 - u2;
    // Tangents are slopes per unit of time while u runs from 0 to 1, hence the factor dt.
    // Linear(0, 0, 2, 10) at time 1 has slope 5 and u = 0.5: 0 + 0.125 * 2 * 5 + 0.5 * 10 - 0.125
    // * 2 * 5 = 5.
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

// On failure, out is left unchanged and error names the place, as in "keys[2].time: missing".
bool ParseAnimationCurve(const nlohmann::json& j, AnimationCurve& out, std::string& error) {
    if (!j.is_object()) {
        error = "expected an object with \"keys\"";
        return false;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() != "keys") {
            error = it.key() + ": unknown member";
            return false;
        }
    }
    auto keysIt = j.find("keys");
    if (keysIt == j.end() || !keysIt->is_array()) {
        error = "keys: expected an array";
        return false;
    }
    std::vector<Keyframe> keys;
    keys.reserve(keysIt->size());
    for (std::size_t i = 0; i < keysIt->size(); ++i) {
        const nlohmann::json& k = (*keysIt)[i];
        std::string at = "keys[" + std::to_string(i) + "]";
        if (!k.is_object()) {
            error = at + ": expected an object";
            return false;
        }
        Keyframe key;
        bool hasTime = false, hasValue = false;
        for (auto m = k.begin(); m != k.end(); ++m) {
            // Selects the Keyframe member for the shared number check; null afterwards means an
            // unknown name.
            float* field = nullptr;
            if (m.key() == "time") field = &key.time, hasTime = true;
            else if (m.key() == "value") field = &key.value, hasValue = true;
            else if (m.key() == "inTangent") field = &key.inTangent;
            else if (m.key() == "outTangent") field = &key.outTangent;
            if (!field) {
                error = at + "." + m.key() + ": unknown member";
                return false;
            }
            // In float range: 1e308 into a float is undefined behaviour, not infinity.
            if (!JsonNumberFits(*m, *field)) {
                error = at + "." + m.key() + (m->is_number() ? ": number out of float range" : ": expected a number");
                return false;
            }
        }
        // Only time and value are required; tangents left out keep the Keyframe defaults. If both
        // are missing, time is reported.
        if (!hasTime || !hasValue) {
            error = at + (hasTime ? ".value" : ".time") + ": missing";
            return false;
        }
        keys.push_back(key);
    }
    out = AnimationCurve(std::move(keys));
    return true;
}

void WriteAnimationCurve(nlohmann::json& j, const AnimationCurve& curve) {
    nlohmann::json keys = nlohmann::json::array();
    // The parser rejects unknown members, so a member added here must be added there too.
    for (const Keyframe& k : curve.keys())
        keys.push_back({{"time", k.time}, {"value", k.value}, {"inTangent", k.inTangent}, {"outTangent", k.outTangent}});
    j = nlohmann::json{{"keys", std::move(keys)}};
}

}  // namespace engine
