/*
 * Turns registered type information into names and JSON values that can be shown to people.
 * DescribeType makes a throwaway instance, walks the base chain and asks each field to describe
 * itself on that instance. A field that holds a registered record can come back through
 * DescribeRecordValue, so nested records expand recursively. Type lookups use the current engine's
 * registry.
 */
#include "platform/reflect/field_description.h"

#include <charconv>
#include <cstdlib>

#include <fmt/format.h>

#include "platform/math/rotation.h"
#include "platform/reflect/reflector.h"

namespace engine {

std::string DescribedTypeName(std::type_index type) {
    if (const TypeInfo* info = FindType(type)) return info->name;
    return type.name();
}

const TypeInfo* DescribedRecord(std::type_index type) { return FindType(type); }

const EnumInfo* DescribedEnum(std::type_index type) {
    const TypeRegistry* reg = CurrentTypeRegistry();
    return reg ? reg->FindEnum(type) : nullptr;
}

Json DescribeRecordValue(const TypeInfo& info, const void* self) {
    Json out = Json::object();
    // Bases first, as the fields read the same wherever they are declared.
    std::vector<std::pair<const TypeInfo*, const void*>> chain;
    const void* p = self;
    for (const TypeInfo* t = &info; t;) {
        chain.emplace_back(t, p);
        if (!t->base || !t->toBase) break;
        // The pointer has to be converted together with the type: Describe takes the object as the
        // declaring type sees it, and a base part may lie at another address.
        p = t->toBase(const_cast<void*>(p));
        t = t->base;
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (auto& f : it->first->fields) out[f->name()] = f->Describe(it->second);
    return out;
}

TypeDescription DescribeType(const TypeInfo& info) {
    TypeDescription d;
    // These two own their instance until the function returns. A record is only a bare pointer, so
    // it must go to deleteRecord, and not before the fields have been read.
    std::unique_ptr<Component> component;
    std::unique_ptr<Asset> asset;
    void* record = nullptr;
    void* self = nullptr;
    if (info.kind == TypeKind::Component && info.createComponent && info.fromObject) {
        component = info.createComponent();
        self = info.fromObject(component.get());
    } else if (info.kind == TypeKind::Asset && info.createAsset && info.fromObject) {
        asset = info.createAsset();
        self = info.fromObject(asset.get());
    } else if (info.kind == TypeKind::Record && info.createRecord && info.deleteRecord) {
        record = info.createRecord();
        self = record;
    }
    d.defaultsKnown = self != nullptr;
    std::vector<std::pair<const TypeInfo*, const void*>> chain;
    const void* p = self;
    for (const TypeInfo* t = &info; t;) {
        chain.emplace_back(t, p);
        if (!t->base || !t->toBase) break;
        // Without an instance p stays null along the whole chain: the fields are still listed by
        // name and type, but with null values.
        if (p) p = t->toBase(const_cast<void*>(p));
        t = t->base;
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (auto& f : it->first->fields)
            d.fields.push_back({f->name(), f->TypeName(), it->second ? f->Describe(it->second) : Json(nullptr),
                                it->first->name});
    if (record) info.deleteRecord(record);
    return d;
}

Json DescribeFloat(double value, bool singlePrecision) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // The shortest text that reads back as the same number, read back as a double so the JSON
    // writer prints that text.
    const std::string text =
        singlePrecision ? fmt::format("{}", static_cast<float>(value)) : fmt::format("{}", value);
    double shortest = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), shortest);
    if (ec != std::errc() || end != text.data() + text.size()) return value;
    // Whole numbers become JSON integers, so 5.0 is written as 5, and -0.0 as 0. The 1e15 limit
    // keeps the cast well inside the range of long long.
    if (shortest == std::trunc(shortest) && std::abs(shortest) < 1e15) return static_cast<long long>(shortest);
    return shortest;
}

// Shown as three Euler angles, the same form FieldTraits<glm::quat>::Read accepts.
Json FieldDescriber<glm::quat>::Value(const glm::quat& v) {
    return FieldDescriber<glm::vec3>::Value(math::ToEuler(v));
}

Json FieldDescriber<AnimationCurve>::Value(const AnimationCurve& v) {
    Json keys = Json::array();
    for (const Keyframe& k : v.keys())
        keys.push_back(Json{{"time", DescribeFloat(k.time, true)},
                            {"value", DescribeFloat(k.value, true)},
                            {"inTangent", DescribeFloat(k.inTangent, true)},
                            {"outTangent", DescribeFloat(k.outTangent, true)}});
    return Json{{"keys", std::move(keys)}};
}

}  // namespace engine
