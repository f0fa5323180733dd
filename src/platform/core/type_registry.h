#pragma once
// The type registry: every component, asset, record, interface and enum that content can name.
// Types register explicitly (each folder's register_types.cpp); a type lists its fields, base,
// content-callable methods and execution order in a static Reflect(Reflector<T>&).

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/base/json_fwd.h"
#include "platform/core/asset.h"
#include "platform/core/component.h"

namespace engine {

class LoadContext;
class CloneContext;
class GameObject;

// One reflected field of a type. `self` points to the declaring type's instance.
class FieldBase {
public:
    explicit FieldBase(std::string name) : _name(std::move(name)) {}
    virtual ~FieldBase() = default;
    const std::string& name() const { return _name; }
    virtual void Read(const Json& value, void* self, LoadContext& ctx) const = 0;
    virtual void Clone(const void* src, void* dst, CloneContext& ctx) const = 0;
    // For designers (`--describe`): the field's kind as content writes it, and its value on
    // `self` in content form.
    virtual std::string TypeName() const = 0;
    virtual Json Describe(const void* self) const = 0;

private:
    std::string _name;
};

// A content-callable method (editor-bound event targets, animation events).
struct MethodInfo {
    std::string name;
    int arity = 0;
    // typeid(std::tuple<std::decay_t<Args>...>)
    std::type_index argsType = typeid(void);
    // Calls with a pointer to a std::tuple<std::decay_t<Args>...> of the arguments.
    std::function<void(void* self, const void* args)> invoke;
    // One-argument methods: reads a constant argument from content into a tuple held in std::any.
    std::function<bool(const Json&, std::any& out, LoadContext& ctx)> readConstant;
    // Clones a constant (remaps references it may hold).
    std::function<std::any(const std::any&, CloneContext& ctx)> cloneConstant;
    // Calls with the constant produced by readConstant.
    std::function<void(void* self, const std::any& constant)> invokeConstant;
};

enum class TypeKind { Component, Asset, Record, Interface };

struct TypeInfo {
    std::string name;
    TypeKind kind = TypeKind::Record;
    std::type_index type = typeid(void);
    std::type_index baseType = typeid(void);
    const TypeInfo* base = nullptr;  // resolved lazily through baseType
    ComponentTypeInfo component;      // components only
    std::function<std::unique_ptr<Component>()> createComponent;
    std::function<std::unique_ptr<Asset>()> createAsset;
    std::function<void*()> createRecord;            // new T, as T*
    std::function<void(void*)> deleteRecord;        // delete (T*)p
    std::function<void*(Object*)> fromObject;        // dynamic_cast<T*>, as void*
    std::function<void*(void*)> toBase;              // T* -> Base* (as void*)
    std::vector<std::unique_ptr<FieldBase>> fields;  // declared by this type only
    std::vector<MethodInfo> methods;
    // Checks run once every member of a JSON object has been read into this type's fields (the
    // object, for which members it gave); they report through the context.
    std::vector<std::function<void(void* self, const Json& obj, LoadContext& ctx)>> afterRead;

    const FieldBase* FindField(const std::string& n) const;
    const MethodInfo* FindMethod(const std::string& n) const;  // searches bases too
    // True when this type is `other` or derives from it.
    bool IsA(std::type_index other) const;
    // Converts a pointer to this type into a pointer to ancestor `target`; nullptr if unrelated.
    void* CastTo(void* self, std::type_index target) const;
};

struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, long long>> values;
    const long long* Find(const std::string& n) const {
        for (auto& [k, v] : values)
            if (k == n) return &v;
        return nullptr;
    }
    const std::string* NameOf(long long v) const {
        for (auto& [k, val] : values)
            if (val == v) return &k;
        return nullptr;
    }
};

template <class T>
class Reflector;

// Registering with Component<T>/Asset<T>/Record<T> needs platform/reflect/reflector.h, which
// defines these templates next to the field traits they instantiate.
class TypeRegistry {
public:
    TypeRegistry();
    ~TypeRegistry();

    template <class T> TypeInfo& Component(const std::string& name);
    template <class T> TypeInfo& Asset(const std::string& name);
    template <class T> TypeInfo& Record(const std::string& name);
    // An interface (or any non-instantiable base) that name filters and references may use.
    template <class T> TypeInfo& Interface(const std::string& name);
    template <class E> void Enum(const std::string& name, std::vector<std::pair<std::string, E>> values);

    const TypeInfo* Find(const std::string& name) const;
    const TypeInfo* Find(std::type_index type) const;
    const EnumInfo* FindEnum(std::type_index type) const;
    const EnumInfo* FindEnum(const std::string& name) const;
    const ComponentTypeInfo* FindComponentInfo(const std::type_info& type) const;
    // The most derived registered type of a live object (walks its dynamic type).
    const TypeInfo* TypeOf(const engine::Component& c) const;

    // Does the object carry a live component that is (or derives from, or implements) the type
    // named `typeName`? Used by the trigger filters.
    bool HasComponentNamed(const GameObject& o, const std::string& typeName) const;
    // The first such component, or nullptr.
    engine::Component* FindComponentNamed(const GameObject& o, const std::string& typeName) const;
    // Records (polymorphic): create a registered record type by name as a pointer to `base`.
    void* CreateRecordAs(const std::string& name, std::type_index base, const TypeInfo** outInfo = nullptr) const;

    const std::vector<std::unique_ptr<TypeInfo>>& all() const { return _types; }
    // Changes with every registration and differs between registries (never 0), so a lookup
    // may be kept while it stays the same.
    std::uint64_t stamp() const { return _stamp; }

private:
    TypeInfo& Add(const std::string& name, std::type_index type, TypeKind kind);
    // A registration finished (its reflection may have named a base): a new stamp.
    void Touch();
    // Links every type to its registered base; the work is done once per stamp.
    void ResolveBases() const;

    std::vector<std::unique_ptr<TypeInfo>> _types;
    std::unordered_map<std::string, TypeInfo*> _byName;
    std::unordered_map<std::type_index, TypeInfo*> _byType;
    std::unordered_map<std::type_index, EnumInfo> _enums;
    std::uint64_t _stamp = 0;
    mutable std::uint64_t _basesResolvedAt = 0;
};

}  // namespace engine
