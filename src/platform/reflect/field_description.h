#pragma once
// FieldDescriber<F>: how a designer sees a field of type F — its kind as content writes it
// ("float", "array of Price", "Choppable reference") and a value in content form (what a
// freshly made component, asset or record holds is the field's default). `timberhaven
// --describe TYPE` prints these; nothing in a running game depends on them.
//
// Type names come from the running engine's registry; a type it does not know is named by its
// C++ spelling. A kind without a specialisation here falls back to the registered record it
// names, or to "value" with a null value.

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/base/json.h"
#include "platform/core/color.h"
#include "platform/core/layer_mask.h"
#include "platform/core/object.h"
#include "platform/core/type_registry.h"
#include "platform/math/animation_curve.h"
#include "platform/reflect/reflector_fwd.h"

namespace engine {

class GameObject;
class Transform;

// The registered name of `type` in the running engine, else its C++ spelling.
std::string DescribedTypeName(std::type_index type);
// The registered record type of `type` in the running engine, or nullptr.
const TypeInfo* DescribedRecord(std::type_index type);
// The values of the registered enum `type` in the running engine, or nullptr.
const EnumInfo* DescribedEnum(std::type_index type);
// Every reflected field of `info` (bases included) on `self`, as a content object.
Json DescribeRecordValue(const TypeInfo& info, const void* self);
// A float as content would write it: the shortest text that reads back as the same float
// (0.1, not 0.10000000149011612); infinities and NaN, which JSON cannot hold, as text.
Json DescribeFloat(double value, bool singlePrecision);

struct DescribedField {
    std::string name;
    std::string type;
    Json value;              // the default (null where the type cannot be made on its own)
    std::string declaredBy;  // the described type or the base that declares the field
};

struct TypeDescription {
    std::vector<DescribedField> fields;  // the bases' first, each in declaration order
    // False for a type that cannot be made on its own (abstract, or an interface): its fields
    // are listed without defaults.
    bool defaultsKnown = false;
};

// Lists every reflected field of a registered type, with defaults read from a freshly made
// instance (made and dropped here, never attached to an object or a scene).
TypeDescription DescribeType(const TypeInfo& info);

template <class F, class Enable>
struct FieldDescriber {
    static std::string Name() {
        if (const TypeInfo* info = DescribedRecord(typeid(F))) return info->name;
        return "value";
    }
    static Json Value(const F& v) {
        if (const TypeInfo* info = DescribedRecord(typeid(F))) return DescribeRecordValue(*info, &v);
        return nullptr;
    }
};

template <>
struct FieldDescriber<bool> {
    static std::string Name() { return "bool"; }
    static Json Value(bool v) { return v; }
};

template <class I>
struct FieldDescriber<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
    static std::string Name() {
        if constexpr (std::is_same_v<I, int>) return "int";
        else return std::string(std::is_signed_v<I> ? "int" : "uint") + std::to_string(8 * sizeof(I));
    }
    static Json Value(I v) { return v; }
};

template <class F>
struct FieldDescriber<F, std::enable_if_t<std::is_floating_point_v<F>>> {
    static std::string Name() { return std::is_same_v<F, float> ? "float" : "double"; }
    static Json Value(F v) { return DescribeFloat(static_cast<double>(v), std::is_same_v<F, float>); }
};

template <>
struct FieldDescriber<std::string> {
    static std::string Name() { return "string"; }
    static Json Value(const std::string& v) { return v; }
};

template <class E>
struct FieldDescriber<E, std::enable_if_t<std::is_enum_v<E>>> {
    static std::string Name() {
        const EnumInfo* info = DescribedEnum(typeid(E));
        if (!info) return "enum " + DescribedTypeName(typeid(E));
        // A long list (every easing) is left to `--describe` of the enumeration itself.
        if (info->values.size() > 8) return info->name + " (" + std::to_string(info->values.size()) + " names)";
        std::string names;
        for (auto& [name, value] : info->values) names += (names.empty() ? "" : " | ") + name;
        return info->name + " (" + names + ")";
    }
    static Json Value(E v) {
        const EnumInfo* info = DescribedEnum(typeid(E));
        const std::string* name = info ? info->NameOf(static_cast<long long>(v)) : nullptr;
        if (name) return *name;
        return static_cast<long long>(v);
    }
};

template <>
struct FieldDescriber<glm::vec2> {
    static std::string Name() { return "vector2"; }
    static Json Value(const glm::vec2& v) { return Json::array({DescribeFloat(v.x, true), DescribeFloat(v.y, true)}); }
};
template <>
struct FieldDescriber<glm::vec3> {
    static std::string Name() { return "vector3"; }
    static Json Value(const glm::vec3& v) {
        return Json::array({DescribeFloat(v.x, true), DescribeFloat(v.y, true), DescribeFloat(v.z, true)});
    }
};
template <>
struct FieldDescriber<glm::vec4> {
    static std::string Name() { return "vector4"; }
    static Json Value(const glm::vec4& v) {
        return Json::array({DescribeFloat(v.x, true), DescribeFloat(v.y, true), DescribeFloat(v.z, true),
                            DescribeFloat(v.w, true)});
    }
};
template <>
struct FieldDescriber<glm::quat> {
    static std::string Name() { return "rotation"; }
    static Json Value(const glm::quat& v);
};
template <>
struct FieldDescriber<Color> {
    static std::string Name() { return "colour"; }
    static Json Value(const Color& v) {
        return Json::array({DescribeFloat(v.r, true), DescribeFloat(v.g, true), DescribeFloat(v.b, true),
                            DescribeFloat(v.a, true)});
    }
};
template <>
struct FieldDescriber<LayerMask> {
    static std::string Name() { return "layer mask"; }
    static Json Value(const LayerMask& v) { return v.value; }
};
template <>
struct FieldDescriber<AnimationCurve> {
    static std::string Name() { return "curve"; }
    static Json Value(const AnimationCurve& v);
};

template <class T>
struct FieldDescriber<Ref<T>> {
    static std::string Name() {
        if constexpr (std::is_same_v<T, GameObject> || std::is_same_v<T, Object>)
            return "object reference";
        else if constexpr (std::is_same_v<T, Transform>)
            return "Transform reference";
        else
            return DescribedTypeName(typeid(T)) + " reference";
    }
    static Json Value(const Ref<T>& v) {
        // A fresh object refers to nothing; say what it holds when it does.
        if (!v.Get()) return nullptr;
        return "(set)";
    }
};

template <class T>
struct FieldDescriber<T*, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
    static std::string Name() { return DescribedTypeName(typeid(T)) + " asset"; }
    static Json Value(T* const& v) {
        if (!v) return nullptr;
        return "(set)";
    }
};

template <class F>
struct FieldDescriber<std::vector<F>> {
    static std::string Name() { return "array of " + FieldDescriber<F>::Name(); }
    static Json Value(const std::vector<F>& v) {
        Json out = Json::array();
        for (auto& e : v) out.push_back(FieldDescriber<F>::Value(e));
        return out;
    }
};

template <class F>
struct FieldDescriber<std::optional<F>> {
    static std::string Name() { return FieldDescriber<F>::Name() + " or null"; }
    static Json Value(const std::optional<F>& v) {
        if (!v) return nullptr;
        return FieldDescriber<F>::Value(*v);
    }
};

template <class B>
struct FieldDescriber<std::unique_ptr<B>> {
    static std::string Name() { return "any " + DescribedTypeName(typeid(B)); }
    static Json Value(const std::unique_ptr<B>& v) {
        if (!v) return nullptr;
        const TypeInfo* info = DescribedRecord(typeid(*v));
        if (!info) return "(set)";
        Json out = Json::object();
        out["$type"] = info->name;
        Json fields = DescribeRecordValue(*info, dynamic_cast<const void*>(v.get()));
        for (auto it = fields.begin(); it != fields.end(); ++it) out[it.key()] = it.value();
        return out;
    }
};

}  // namespace engine
