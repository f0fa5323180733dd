#pragma once
// Reflector<T>: what a type's static Reflect(Reflector<T>&) uses to list its editor-set fields,
// its base type, its content-callable methods and (components) its execution order.
// FieldTraits<F> reads a field of type F from content and copies it when a template is cloned.

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/color.h"
#include "platform/core/game_object.h"
#include "platform/base/json_number.h"
#include "platform/core/layer_mask.h"
#include "platform/core/object.h"
#include "platform/core/type_registry.h"
#include "platform/math/animation_curve.h"
#include "platform/reflect/field_description.h"
#include "platform/reflect/load_context.h"
#include "platform/reflect/reflector_fwd.h"

namespace engine {

class GameObject;
class Transform;

// Reads every member of `obj` into the fields of `info` (and its bases) on `self`. Unknown
// members are errors; members in `skip` (e.g. "type") are ignored.
void ReadFields(const TypeInfo& info, void* self, const Json& obj, LoadContext& ctx,
                std::initializer_list<const char*> skip = {});
// Copies every reflected field of `info` (and its bases) from src to dst.
void CloneFields(const TypeInfo& info, const void* src, void* dst, CloneContext& ctx);

// Reference resolution shared by Ref<T> fields: "#id", "#id:Type", "prefabs/x", "prefabs/x:Type", and in
// a scene made of area files "#area/id" (see LoadContext::ResolveId).
// Returns the object named (GameObject, or the component when a type is given) or nullptr after
// reporting an error.
Object* ResolveObjectReference(const std::string& text, LoadContext& ctx);
// From a resolved object to what a Ref<T> field wants: the object itself, its transform, or a
// component of type T on it.
template <class T>
T* ConvertReference(Object* o);

const char* JsonKindName(const Json& j);

// What a content format string ("{0}/{1}", "+{0}") is formatted with by the code that uses it.
enum class FormatArg { Integer, Float, Text };
template <class A>
constexpr FormatArg FormatArgOf() {
    if constexpr (std::is_integral_v<A>)
        return FormatArg::Integer;
    else if constexpr (std::is_floating_point_v<A>)
        return FormatArg::Float;
    else {
        static_assert(std::is_convertible_v<A, std::string>, "format arguments are numbers or text");
        return FormatArg::Text;
    }
}
// Does `format` format with arguments of these kinds? False, with the formatter's reason in
// `why`, for a format that would throw: bad syntax, a presentation option its argument cannot
// take, or an argument index past the ones its user passes.
bool FormatFormats(const std::string& format, std::initializer_list<FormatArg> args, std::string& why);

// The running engine's type registry, or nullptr when no engine exists.
TypeRegistry* CurrentTypeRegistry();
// Quiet lookups in the running engine's registry: nullptr when the type is not registered or no
// engine exists.
const TypeInfo* FindType(const std::string& name);
const TypeInfo* FindType(std::type_index type);
// Does the object carry a live component that is (or derives from, or implements) the type named
// `typeName`? False when no engine exists. The trigger filters ask this.
bool HasComponentNamed(const GameObject& o, const std::string& typeName);
// A record type for reading content: reports an error into ctx when it is not registered.
const TypeInfo* GetRecordForRead(std::type_index type, LoadContext& ctx);
// The same for copying a template, quietly (nothing to report to; an unregistered record is
// copied as a whole).
const TypeInfo* FindRecordForClone(std::type_index type);

// The primary template handles plain record types: a JSON object whose members are the
// record's reflected fields. Everything else is a specialisation below.
template <class F, class Enable>
struct FieldTraits {
    static_assert(std::is_class_v<F> && std::is_default_constructible_v<F>,
                  "no FieldTraits for this field type: register it as a record or add a specialisation");
    static void Read(const Json& j, F& v, LoadContext& ctx) {
        const TypeInfo* info = GetRecordForRead(typeid(F), ctx);
        if (!info) return;
        if (!j.is_object()) return ctx.Error("expected object (" + info->name + ")");
        ReadFields(*info, &v, j, ctx);
    }
    static void Clone(const F& s, F& d, CloneContext& ctx) {
        if constexpr (std::is_copy_assignable_v<F>) d = s;
        if (const TypeInfo* info = FindRecordForClone(typeid(F))) CloneFields(*info, &s, &d, ctx);
    }
};

// ---- scalars
template <>
struct FieldTraits<bool> {
    static void Read(const Json& j, bool& v, LoadContext& ctx) {
        if (!j.is_boolean()) return ctx.Error("expected boolean");
        v = j.get<bool>();
    }
    static void Clone(const bool& s, bool& d, CloneContext&) { d = s; }
};

template <class I>
struct FieldTraits<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
    static void Read(const Json& j, I& v, LoadContext& ctx) {
        if (JsonNumberFits(j, v)) return;
        // 2147483648, 4.7 or 1e308 for an int is bad data, never a different number.
        if (j.is_number())
            ctx.Error("number " + j.dump() + " does not fit an integer field (" + std::to_string(std::numeric_limits<I>::min()) +
                      ".." + std::to_string(std::numeric_limits<I>::max()) + ")");
        else
            ctx.Error("expected integer");
    }
    static void Clone(const I& s, I& d, CloneContext&) { d = s; }
};

template <class F>
struct FieldTraits<F, std::enable_if_t<std::is_floating_point_v<F>>> {
    static void Read(const Json& j, F& v, LoadContext& ctx) {
        if (!j.is_number()) return ctx.Error("expected number");
        if (!JsonNumberFits(j, v)) ctx.Error("number " + j.dump() + " is out of range for this field");
    }
    static void Clone(const F& s, F& d, CloneContext&) { d = s; }
};

template <>
struct FieldTraits<std::string> {
    static void Read(const Json& j, std::string& v, LoadContext& ctx) {
        if (!j.is_string()) return ctx.Error("expected string");
        v = j.get<std::string>();
    }
    static void Clone(const std::string& s, std::string& d, CloneContext&) { d = s; }
};

const EnumInfo* GetEnumForRead(std::type_index type, LoadContext& ctx);

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void Read(const Json& j, E& v, LoadContext& ctx) {
        const EnumInfo* info = GetEnumForRead(typeid(E), ctx);
        if (!info) return;
        if (!j.is_string()) return ctx.Error("expected string naming a value of " + info->name);
        const long long* found = info->Find(j.get<std::string>());
        if (!found) return ctx.Error("unknown " + info->name + " value \"" + j.get<std::string>() + "\"");
        v = static_cast<E>(*found);
    }
    static void Clone(const E& s, E& d, CloneContext&) { d = s; }
};

// ---- vectors, rotations, colours, masks
bool ReadFloats(const Json& j, float* out, int n, LoadContext& ctx);

template <>
struct FieldTraits<glm::vec2> {
    static void Read(const Json& j, glm::vec2& v, LoadContext& ctx) { ReadFloats(j, &v.x, 2, ctx); }
    static void Clone(const glm::vec2& s, glm::vec2& d, CloneContext&) { d = s; }
};
template <>
struct FieldTraits<glm::vec3> {
    static void Read(const Json& j, glm::vec3& v, LoadContext& ctx) { ReadFloats(j, &v.x, 3, ctx); }
    static void Clone(const glm::vec3& s, glm::vec3& d, CloneContext&) { d = s; }
};
template <>
struct FieldTraits<glm::vec4> {
    static void Read(const Json& j, glm::vec4& v, LoadContext& ctx) { ReadFloats(j, &v.x, 4, ctx); }
    static void Clone(const glm::vec4& s, glm::vec4& d, CloneContext&) { d = s; }
};
// Rotations are authored as Euler degrees [x, y, z].
template <>
struct FieldTraits<glm::quat> {
    static void Read(const Json& j, glm::quat& v, LoadContext& ctx);
    static void Clone(const glm::quat& s, glm::quat& d, CloneContext&) { d = s; }
};
// Colours: [r, g, b], [r, g, b, a] or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldTraits<Color> {
    static void Read(const Json& j, Color& v, LoadContext& ctx);
    static void Clone(const Color& s, Color& d, CloneContext&) { d = s; }
};
// Layer masks: an integer bit mask, or an array of layer names from project.json.
template <>
struct FieldTraits<LayerMask> {
    static void Read(const Json& j, LayerMask& v, LoadContext& ctx);
    static void Clone(const LayerMask& s, LayerMask& d, CloneContext&) { d = s; }
};

// Curves: {"keys": [{"time": 0, "value": 1, "inTangent": 0, "outTangent": 0}, ...]}.
template <>
struct FieldTraits<AnimationCurve> {
    static void Read(const Json& j, AnimationCurve& v, LoadContext& ctx);
    static void Clone(const AnimationCurve& s, AnimationCurve& d, CloneContext&) { d = s; }
};

// ---- references to scene objects, components, interfaces and templates
template <class T>
struct FieldTraits<Ref<T>> {
    static void Read(const Json& j, Ref<T>& v, LoadContext& ctx) {
        if (j.is_null()) {
            v.Reset();
            return;
        }
        if (!j.is_string()) return ctx.Error("expected reference string or null");
        Object* o = ResolveObjectReference(j.get<std::string>(), ctx);
        if (!o) return;
        T* t = ConvertReference<T>(o);
        if (!t) return ctx.Error("reference \"" + j.get<std::string>() + "\" does not name a " + TypeLabel());
        v.Reset(t);
    }
    static void Clone(const Ref<T>& s, Ref<T>& d, CloneContext& ctx) {
        T* src = s.Get();
        if (!src) {
            d.Reset();
            return;
        }
        Object* mapped = ctx.Remap(AsObject(src));
        if constexpr (std::is_base_of_v<Object, T>)
            d.Reset(static_cast<T*>(mapped));
        else
            d.Reset(dynamic_cast<T*>(mapped));
    }
    static std::string TypeLabel();
};

// ---- asset pointers (assets live for the run)
template <class T>
struct FieldTraits<T*, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
    static void Read(const Json& j, T*& v, LoadContext& ctx) {
        if (j.is_null()) {
            v = nullptr;
            return;
        }
        if (!j.is_string()) return ctx.Error("expected asset path or null");
        if (!ctx.assets()) return ctx.Error("assets cannot be referenced here");
        Asset* a = ctx.assets()->ResolveAsset(j.get<std::string>(), ctx);
        if (!a) return;
        T* t = dynamic_cast<T*>(a);
        if (!t) return ctx.Error("asset \"" + j.get<std::string>() + "\" has the wrong type");
        v = t;
    }
    static void Clone(T* const& s, T*& d, CloneContext&) { d = s; }
};

// ---- containers
template <class F>
struct FieldTraits<std::vector<F>> {
    static void Read(const Json& j, std::vector<F>& v, LoadContext& ctx) {
        if (!j.is_array()) return ctx.Error("expected array");
        v.clear();
        v.resize(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            LoadContext::Scope s(ctx, i);
            FieldTraits<F>::Read(j[i], v[i], ctx);
        }
    }
    static void Clone(const std::vector<F>& s, std::vector<F>& d, CloneContext& ctx) {
        d.clear();
        d.resize(s.size());
        for (std::size_t i = 0; i < s.size(); ++i) FieldTraits<F>::Clone(s[i], d[i], ctx);
    }
};

template <class F>
struct FieldTraits<std::optional<F>> {
    static void Read(const Json& j, std::optional<F>& v, LoadContext& ctx) {
        if (j.is_null()) {
            v.reset();
            return;
        }
        F value{};
        FieldTraits<F>::Read(j, value, ctx);
        v = std::move(value);
    }
    static void Clone(const std::optional<F>& s, std::optional<F>& d, CloneContext& ctx) {
        if (!s) {
            d.reset();
            return;
        }
        F value{};
        FieldTraits<F>::Clone(*s, value, ctx);
        d = std::move(value);
    }
};

// Polymorphic records: {"$type": "QuestUnlock", fields...}.
template <class B>
struct FieldTraits<std::unique_ptr<B>> {
    static void Read(const Json& j, std::unique_ptr<B>& v, LoadContext& ctx) {
        if (j.is_null()) {
            v.reset();
            return;
        }
        if (!j.is_object()) return ctx.Error("expected object with \"$type\"");
        auto t = j.find("$type");
        if (t == j.end() || !t->is_string()) return ctx.Error("missing \"$type\"");
        const TypeInfo* info = nullptr;
        void* p = ctx.types().CreateRecordAs(t->template get<std::string>(), typeid(B), &info);
        if (!p) return ctx.Error("unknown record type \"" + t->template get<std::string>() + "\"");
        v.reset(static_cast<B*>(p));
        // Read through the concrete type: find its pointer again from the base pointer.
        void* concrete = DowncastFromBase(*info, v.get());
        ReadFields(*info, concrete, j, ctx, {"$type"});
    }
    static void Clone(const std::unique_ptr<B>& s, std::unique_ptr<B>& d, CloneContext& ctx) {
        d.reset();
        if (!s) return;
        const TypeInfo* info = FindRecordForClone(typeid(*s));
        if (!info) return;
        const TypeInfo* made = nullptr;
        void* p = Engine_TypesCreate(info->name, &made);
        if (!p) return;
        d.reset(static_cast<B*>(p));
        CloneFields(*info, DowncastFromBase(*info, const_cast<B*>(s.get())), DowncastFromBase(*info, d.get()), ctx);
    }
    // The concrete object behind a base pointer. Registered records are polymorphic here, so
    // dynamic_cast<void*> gives the most derived object, which is what the concrete type's
    // field offsets expect.
    static void* DowncastFromBase(const TypeInfo&, B* base) { return dynamic_cast<void*>(base); }
    static void* Engine_TypesCreate(const std::string& name, const TypeInfo** made);
};

// A content-callable method of T: how to call it with the event's arguments and, for one
// argument, how to read, copy and pass a constant authored in content.
template <class T, class C, class... A>
MethodInfo MakeMethodInfo(const char* name, void (C::*method)(A...)) {
    static_assert(std::is_base_of_v<C, T>);
    MethodInfo mi;
    mi.name = name;
    mi.arity = static_cast<int>(sizeof...(A));
    using Tuple = std::tuple<std::decay_t<A>...>;
    mi.argsType = typeid(Tuple);
    void (T::*m)(A...) = method;
    mi.invoke = [m](void* self, const void* args) {
        std::apply([&](const auto&... a) { (static_cast<T*>(self)->*m)(a...); }, *static_cast<const Tuple*>(args));
    };
    if constexpr (sizeof...(A) == 1) {
        using Arg = std::decay_t<std::tuple_element_t<0, std::tuple<A...>>>;
        // A constant argument must be readable from content: scene-object pointers are not
        // (they come only as the event's own arguments, e.g. the object entering a trigger).
        constexpr bool kAuthorable =
            std::is_default_constructible_v<Arg> &&
            !(std::is_pointer_v<Arg> && !std::is_base_of_v<engine::Asset, std::remove_pointer_t<Arg>>);
        if constexpr (kAuthorable) {
            mi.readConstant = [](const Json& j, std::any& out, LoadContext& ctx) {
                Tuple t{};
                int before = ctx.errorCount();
                FieldTraits<Arg>::Read(j, std::get<0>(t), ctx);
                if (ctx.errorCount() != before) return false;
                out = std::move(t);
                return true;
            };
            mi.cloneConstant = [](const std::any& a, CloneContext& ctx) -> std::any {
                const Tuple* src = std::any_cast<Tuple>(&a);
                if (!src) return a;
                Tuple t{};
                FieldTraits<Arg>::Clone(std::get<0>(*src), std::get<0>(t), ctx);
                return t;
            };
            mi.invokeConstant = [m](void* self, const std::any& a) {
                if (const Tuple* t = std::any_cast<Tuple>(&a)) (static_cast<T*>(self)->*m)(std::get<0>(*t));
            };
        }
    }
    return mi;
}

// ---- the reflector
template <class T>
class Reflector {
public:
    Reflector(TypeRegistry& registry, TypeInfo& info) : _registry(registry), _info(info) {}

    template <class C, class F>
    Reflector& Field(const char* name, F C::*member) {
        static_assert(std::is_base_of_v<C, T>, "field must belong to the type or a base");
        F T::*m = member;
        _info.fields.push_back(std::make_unique<TypedField<F>>(name, m));
        return *this;
    }

    // Two fields holding one value for two kinds of user (one reads it, one subscribes to it):
    // content gives either member and the other is filled from it; giving both with different
    // values is an error naming the two, never a silent choice of one.
    template <class C, class F>
    Reflector& PairedFields(const char* first, F C::*a, const char* second, F C::*b) {
        static_assert(std::is_copy_assignable_v<F>);
        Field(first, a);
        Field(second, b);
        F T::*ma = a;
        F T::*mb = b;
        _info.afterRead.push_back([=](void* self, const Json& obj, LoadContext& ctx) {
            T& t = *static_cast<T*>(self);
            const auto ja = obj.find(first);
            const auto jb = obj.find(second);
            if (ja != obj.end() && jb == obj.end())
                t.*mb = t.*ma;
            else if (jb != obj.end() && ja == obj.end())
                t.*ma = t.*mb;
            else if (ja != obj.end() && !(t.*ma == t.*mb))
                ctx.Error(std::string("\"") + first + "\" " + ja->dump() + " and \"" + second + "\" " + jb->dump() +
                          " disagree: they hold one value; give one of them");
        });
        return *this;
    }

    // A format string authored in content that its user formats with arguments of types A...
    // (FormatField<int, int>("_progressStringFormat", ...)). A run shows a format that does not
    // format as it stands; content validation reports it, naming the file and the member.
    template <class... A, class C>
    Reflector& FormatField(const char* name, std::string C::*member) {
        Field(name, member);
        std::string T::*m = member;
        _info.afterRead.push_back([name, m](void* self, const Json& obj, LoadContext& ctx) {
            if (!ctx.validating() || !obj.contains(name)) return;
            const std::string& format = static_cast<T*>(self)->*m;
            std::string why;
            if (FormatFormats(format, {FormatArgOf<A>()...}, why)) return;
            LoadContext::Scope s(ctx, name);
            ctx.Error("format \"" + format + "\" does not format with the " + std::to_string(sizeof...(A)) +
                      " argument(s) its user passes: " + why);
        });
        return *this;
    }

    template <class B>
    Reflector& Base() {
        static_assert(std::is_base_of_v<B, T>, "Base<B>: T must derive from B");
        _info.baseType = typeid(B);
        _info.toBase = [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); };
        return *this;
    }

    template <class C, class... A>
    Reflector& Method(const char* name, void (C::*method)(A...)) {
        static_assert(std::is_base_of_v<C, T>);
        _info.methods.push_back(MakeMethodInfo<T>(name, method));
        return *this;
    }

    Reflector& ExecutionOrder(int order) {
        _info.component.executionOrder = order;
        return *this;
    }

    TypeRegistry& registry() { return _registry; }

private:
    template <class F>
    class TypedField final : public FieldBase {
    public:
        TypedField(const char* name, F T::*m) : FieldBase(name), _m(m) {}
        void Read(const Json& value, void* self, LoadContext& ctx) const override {
            FieldTraits<F>::Read(value, static_cast<T*>(self)->*_m, ctx);
        }
        void Clone(const void* src, void* dst, CloneContext& ctx) const override {
            FieldTraits<F>::Clone(static_cast<const T*>(src)->*_m, static_cast<T*>(dst)->*_m, ctx);
        }
        std::string TypeName() const override { return FieldDescriber<F>::Name(); }
        Json Describe(const void* self) const override { return FieldDescriber<F>::Value(static_cast<const T*>(self)->*_m); }

    private:
        F T::*_m;
    };

    TypeRegistry& _registry;
    TypeInfo& _info;
};

template <class T>
concept HasReflect = requires(Reflector<T>& r) { T::Reflect(r); };

// Lets the type list its fields, base, methods and order, when it has a Reflect.
template <class T>
void ReflectInto(TypeRegistry& registry, TypeInfo& info) {
    if constexpr (HasReflect<T>) {
        // A type registered again lists its checks once (its fields' second listing is never
        // found: the first one is).
        info.afterRead.clear();
        Reflector<T> r(registry, info);
        T::Reflect(r);
    }
}

// ---- TypeRegistry templates
template <class T>
TypeInfo& TypeRegistry::Component(const std::string& name) {
    static_assert(std::is_base_of_v<engine::Component, T>);
    TypeInfo& info = Add(name, typeid(T), TypeKind::Component);
    info.component.name = name;
    info.component.callbacks = CallbackBitsOf<T>();
    info.component.executionOrder = ExecutionOrderOf<T>();
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        info.createComponent = [] { return std::unique_ptr<engine::Component>(std::make_unique<T>()); };
    info.fromObject = [](Object* o) -> void* { return dynamic_cast<T*>(o); };
    ReflectInto<T>(*this, info);
    Touch();
    return info;
}

template <class T>
TypeInfo& TypeRegistry::Asset(const std::string& name) {
    static_assert(std::is_base_of_v<engine::Asset, T>);
    TypeInfo& info = Add(name, typeid(T), TypeKind::Asset);
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        info.createAsset = [] { return std::unique_ptr<engine::Asset>(std::make_unique<T>()); };
    info.fromObject = [](Object* o) -> void* { return dynamic_cast<T*>(o); };
    ReflectInto<T>(*this, info);
    Touch();
    return info;
}

template <class T>
TypeInfo& TypeRegistry::Record(const std::string& name) {
    TypeInfo& info = Add(name, typeid(T), TypeKind::Record);
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        info.createRecord = []() -> void* { return new T(); };
        info.deleteRecord = [](void* p) { delete static_cast<T*>(p); };
    }
    ReflectInto<T>(*this, info);
    Touch();
    return info;
}

template <class T>
TypeInfo& TypeRegistry::Interface(const std::string& name) {
    TypeInfo& info = Add(name, typeid(T), TypeKind::Interface);
    if constexpr (std::is_polymorphic_v<T>)
        info.fromObject = [](Object* o) -> void* { return dynamic_cast<T*>(o); };
    return info;
}

template <class E>
void TypeRegistry::Enum(const std::string& name, std::vector<std::pair<std::string, E>> values) {
    EnumInfo info;
    info.name = name;
    for (auto& [n, v] : values) info.values.emplace_back(n, static_cast<long long>(v));
    _enums[typeid(E)] = std::move(info);
}

template <class T>
std::string FieldTraits<Ref<T>>::TypeLabel() {
    if constexpr (std::is_same_v<T, GameObject>)
        return "GameObject";
    else if constexpr (std::is_same_v<T, Transform>)
        return "Transform";
    else
        return typeid(T).name();
}

template <class T>
T* ConvertReference(Object* o) {
    if (!o) return nullptr;
    if constexpr (std::is_same_v<T, GameObject> || std::is_same_v<T, Object>) {
        if (auto* c = dynamic_cast<engine::Component*>(o)) return &c->gameObject();
        return dynamic_cast<T*>(o);
    } else {
        if (auto* t = dynamic_cast<T*>(o)) return t;
        GameObject* go = dynamic_cast<GameObject*>(o);
        if (!go) return nullptr;
        if constexpr (std::is_same_v<T, Transform>)
            return &go->transform();
        else
            return go->template GetComponent<T>();
    }
}

template <class B>
void* FieldTraits<std::unique_ptr<B>>::Engine_TypesCreate(const std::string& name, const TypeInfo** made) {
    TypeRegistry* reg = CurrentTypeRegistry();
    return reg ? reg->CreateRecordAs(name, typeid(B), made) : nullptr;
}

}  // namespace engine

// Event fields, which need everything above.
#include "platform/reflect/editor_event_fields.h"
