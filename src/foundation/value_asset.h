#pragma once
// ValueAsset<T>: a data asset holding one shared value and announcing its changes. Every reader
// holds the same asset, so a change made through one is seen by all at once.
//
// Writing raises ValueChanged only when the value really changes, and only after it is stored:
// handlers read the asset already holding the new value.

#include <cmath>
#include <string>

#include <glm/glm.hpp>

#include "platform/reflect/reflector_fwd.h"
#include "platform/core/asset.h"
#include "platform/core/event.h"
#include "platform/math/animation_curve.h"
#include "platform/reflect/reflector_fwd.h"

namespace game {

// Equality used by value writes. Floats compare as the value type's own equality does, under
// which a NaN equals a NaN: otherwise writing NaN over NaN would raise a change every time.
inline bool ValueEquals(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }
inline bool ValueEquals(const glm::vec2& a, const glm::vec2& b) { return ValueEquals(a.x, b.x) && ValueEquals(a.y, b.y); }
inline bool ValueEquals(const glm::vec3& a, const glm::vec3& b) {
    return ValueEquals(a.x, b.x) && ValueEquals(a.y, b.y) && ValueEquals(a.z, b.z);
}
template <class T>
bool ValueEquals(const T& a, const T& b) {
    return a == b;
}

template <class T>
class ValueAsset : public engine::Asset {
public:
    using ValueType = T;

    T _value{};
    // Raised with the new value after every change.
    engine::Event<T> ValueChanged;

    const T& Value() const { return _value; }
    void SetValue(const T& value) {
        if (ValueEquals(value, _value)) return;
        _value = value;
        ValueChanged.Raise(_value);  // by value: a handler writing again cannot change what later ones hear
    }

    static void Reflect(engine::Reflector<ValueAsset>& r) { r.Field("_value", &ValueAsset::_value); }
};

class BoolAsset : public ValueAsset<bool> {
public:
    static void Reflect(engine::Reflector<BoolAsset>& r);
};
class IntAsset : public ValueAsset<int> {
public:
    static void Reflect(engine::Reflector<IntAsset>& r);
};
class FloatAsset : public ValueAsset<float> {
public:
    static void Reflect(engine::Reflector<FloatAsset>& r);
};
class StringAsset : public ValueAsset<std::string> {
public:
    static void Reflect(engine::Reflector<StringAsset>& r);
};
class Vector2Asset : public ValueAsset<glm::vec2> {
public:
    static void Reflect(engine::Reflector<Vector2Asset>& r);
};
class Vector3Asset : public ValueAsset<glm::vec3> {
public:
    static void Reflect(engine::Reflector<Vector3Asset>& r);
};
class AnimationCurveAsset : public ValueAsset<engine::AnimationCurve> {
public:
    static void Reflect(engine::Reflector<AnimationCurveAsset>& r);
};

}  // namespace game
