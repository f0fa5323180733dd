/*
 * Keeps the table of registered types and answers lookups by name or by C++ type. Add stores each
 * entry in _types and indexes it in two maps, taking a new stamp that makes the next successful
 * Find link entries to their bases. IsA, CastTo and FindMethod climb those links. Record creation
 * relies on that climb, while component filters use the entry's fromObject cast instead.
 */
#include "platform/core/type_registry.h"

#include <atomic>

#include <cassert>

#include "platform/core/game_object.h"

namespace engine {

const FieldBase* TypeInfo::FindField(const std::string& n) const {
    for (auto& f : fields)
        if (f->name() == n) return f.get();
    return nullptr;
}

// Starts at the type itself, so a derived method hides a base method of the same name.
const MethodInfo* TypeInfo::FindMethod(const std::string& n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& m : t->methods)
            if (m.name == n) return &m;
    return nullptr;
}

bool TypeInfo::IsA(std::type_index other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t->type == other) return true;
    return false;
}

// Converts one base at a time, because each toBase may shift the address and accepts only its own
// type's pointer. A link without toBase ends in nullptr even where IsA is true.
void* TypeInfo::CastTo(void* self, std::type_index target) const {
    const TypeInfo* t = this;
    void* p = self;
    while (t) {
        if (t->type == target) return p;
        if (!t->base || !t->toBase) return nullptr;
        p = t->toBase(p);
        t = t->base;
    }
    return nullptr;
}

TypeRegistry::TypeRegistry() {
    // GameObject is always a valid event target (its SetActive(bool) comes with the editor-bound
    // events, platform/reflect/editor_event.cpp); Transform is on every object.
    TypeInfo& go = Add("GameObject", typeid(GameObject), TypeKind::Record);
    go.fromObject = [](Object* o) -> void* { return dynamic_cast<GameObject*>(o); };
    // `go` stays valid across this second Add: _types may reallocate, but it holds pointers to
    // separately allocated entries.
    TypeInfo& tr = Add("Transform", typeid(Transform), TypeKind::Component);
    tr.component.name = "Transform";
    tr.fromObject = [](Object* o) -> void* { return dynamic_cast<Transform*>(o); };
}

TypeRegistry::~TypeRegistry() = default;

namespace {
// One counter serves all registries, so no two share a stamp. If the first registry's constructor
// takes 1 and 2, one built right after it starts at 3. Relaxed order is enough, since only
// uniqueness matters.
std::uint64_t NextRegistryStamp() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

TypeInfo& TypeRegistry::Add(const std::string& name, std::type_index type, TypeKind kind) {
    // Taken before the duplicate check, so a repeated registration also invalidates kept lookups;
    // its caller gets a mutable entry back.
    _stamp = NextRegistryStamp();
    if (auto it = _byName.find(name); it != _byName.end()) {
        // Registering twice (a test calling a folder's registration again) replaces nothing.
        assert(it->second->type == type && "two types registered under one name");
        return *it->second;
    }
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = type;
    info->kind = kind;
    TypeInfo* raw = info.get();
    _types.push_back(std::move(info));
    _byName[name] = raw;
    _byType[type] = raw;
    return *raw;
}

void TypeRegistry::Touch() { _stamp = NextRegistryStamp(); }

// _basesResolvedAt starts at 0, which is never a stamp, so the first call does the work. A base
// that is not registered yet stays null and is tried again after the next stamp change.
void TypeRegistry::ResolveBases() const {
    if (_basesResolvedAt == _stamp) return;
    _basesResolvedAt = _stamp;
    for (auto& t : _types)
        if (!t->base && t->baseType != std::type_index(typeid(void))) {
            auto it = _byType.find(t->baseType);
            if (it != _byType.end()) t->base = it->second;
        }
}

const TypeInfo* TypeRegistry::Find(const std::string& name) const {
    auto it = _byName.find(name);
    if (it == _byName.end()) return nullptr;
    ResolveBases();
    return it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = _byType.find(type);
    if (it == _byType.end()) return nullptr;
    ResolveBases();
    return it->second;
}

const EnumInfo* TypeRegistry::FindEnum(std::type_index type) const {
    auto it = _enums.find(type);
    return it == _enums.end() ? nullptr : &it->second;
}

const EnumInfo* TypeRegistry::FindEnum(const std::string& name) const {
    for (auto& [type, info] : _enums)
        if (info.name == name) return &info;
    return nullptr;
}

const ComponentTypeInfo* TypeRegistry::FindComponentInfo(const std::type_info& type) const {
    auto it = _byType.find(std::type_index(type));
    if (it == _byType.end() || it->second->kind != TypeKind::Component) return nullptr;
    return &it->second->component;
}

const TypeInfo* TypeRegistry::TypeOf(const engine::Component& c) const { return Find(std::type_index(typeid(c))); }

engine::Component* TypeRegistry::FindComponentNamed(const GameObject& o, const std::string& typeName) const {
    const TypeInfo* info = Find(typeName);
    if (!info || !info->fromObject) return nullptr;
    // fromObject casts dynamically, so derived components match too; the first live match in
    // component order wins.
    for (auto& c : o.components())
        if (c->IsAlive() && info->fromObject(c.get())) return c.get();
    return nullptr;
}

bool TypeRegistry::HasComponentNamed(const GameObject& o, const std::string& typeName) const {
    return FindComponentNamed(o, typeName) != nullptr;
}

void* TypeRegistry::CreateRecordAs(const std::string& name, std::type_index base, const TypeInfo** outInfo) const {
    const TypeInfo* info = Find(name);
    if (!info || info->kind != TypeKind::Record || !info->createRecord) return nullptr;
    if (!info->IsA(base)) return nullptr;
    void* p = info->createRecord();
    // The result can differ in address from p, so the failure path deletes through p, the pointer
    // deleteRecord expects. On success the caller takes over the record, and outInfo is written
    // only then.
    void* b = info->CastTo(p, base);
    if (!b) {
        info->deleteRecord(p);
        return nullptr;
    }
    if (outInfo) *outInfo = info;
    return b;
}

}  // namespace engine
