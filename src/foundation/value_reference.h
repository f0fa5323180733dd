#pragma once
// ValueReference<T>: an embedded record that either carries a constant of its own (useValue) or
// reads a shared ValueAsset<T>. Code reads both the same way.
//
// The asset sits in two slots: reads use assetReference, change subscriptions go to
// _assetReference. Content names the asset once (either member) and the other slot is filled
// from it; naming two different assets is a load error, as it would read one asset and follow
// another. The constant-mode event is never raised: writing a constant notifies nobody,
// subscribers only ever hear of changes of an asset.

#include <string>

#include <glm/glm.hpp>

#include "foundation/value_asset.h"
#include "platform/reflect/reflector_fwd.h"

namespace game {

namespace detail {
void WarnAssetReferenceWrite();
void ErrorNoSubscriptionAsset();
}  // namespace detail

template <class T>
class ValueReference {
public:
    using ValueType = T;

    bool useValue = true;
    T _value{};
    ValueAsset<T>* assetReference = nullptr;
    bool editAsset = false;  // authoring only
    ValueAsset<T>* _assetReference = nullptr;
    engine::Event<T> _valueChanged;

    ValueReference() = default;
    explicit ValueReference(const T& constant) : _value(constant) {}
    ValueReference(ValueReference&&) noexcept = default;
    ValueReference& operator=(ValueReference&&) noexcept = default;

    const T& Value() const {
        if (useValue || !assetReference) return _value;
        return assetReference->Value();
    }
    // Constant mode stores the value without raising anything; asset mode refuses (the shared
    // asset is not this component's to change) and warns.
    void SetValue(const T& value) {
        if (useValue) {
            _value = value;
            return;
        }
        detail::WarnAssetReferenceWrite();
    }
    operator const T&() const { return Value(); }

    // Where subscriptions go: the asset's ValueChanged in asset mode, the never-raised constant
    // event otherwise. An asset-mode reference without _assetReference logs an error and hands
    // out the constant event, so the subscriber is kept but never called.
    engine::Event<T>& ValueChanged() {
        if (useValue) return _valueChanged;
        if (!_assetReference) {
            detail::ErrorNoSubscriptionAsset();
            return _valueChanged;
        }
        return _assetReference->ValueChanged;
    }

    static void Reflect(engine::Reflector<ValueReference>& r) {
        r.Field("useValue", &ValueReference::useValue);
        r.Field("_value", &ValueReference::_value);
        r.Field("editAsset", &ValueReference::editAsset);
        r.PairedFields("assetReference", &ValueReference::assetReference, "_assetReference",
                       &ValueReference::_assetReference);
    }
};

class BoolReference : public ValueReference<bool> {
public:
    using ValueReference::ValueReference;
    static void Reflect(engine::Reflector<BoolReference>& r);
};
class IntReference : public ValueReference<int> {
public:
    using ValueReference::ValueReference;
    static void Reflect(engine::Reflector<IntReference>& r);
};
class FloatReference : public ValueReference<float> {
public:
    using ValueReference::ValueReference;
    static void Reflect(engine::Reflector<FloatReference>& r);
};
class StringReference : public ValueReference<std::string> {
public:
    using ValueReference::ValueReference;
    static void Reflect(engine::Reflector<StringReference>& r);
};
class Vector2Reference : public ValueReference<glm::vec2> {
public:
    using ValueReference::ValueReference;
    static void Reflect(engine::Reflector<Vector2Reference>& r);
};
class Vector3Reference : public ValueReference<glm::vec3> {
public:
    using ValueReference::ValueReference;
    static void Reflect(engine::Reflector<Vector3Reference>& r);
};
class AnimationCurveReference : public ValueReference<engine::AnimationCurve> {
public:
    using ValueReference::ValueReference;
    static void Reflect(engine::Reflector<AnimationCurveReference>& r);
};

}  // namespace game
