#pragma once
// EditorEvent<A...> as a content field: reading its authored calls, copying them into a clone,
// describing it for designers. platform/reflect/reflector.h includes this, so every Reflect body
// sees it.

#include <string>
#include <type_traits>
#include <typeindex>

#include "platform/reflect/editor_event.h"
#include "platform/reflect/reflector.h"

namespace engine {

// Reads one authored call; returns false (after reporting) when it is unusable.
bool ReadPersistentCall(const Json& j, PersistentCall& call, std::type_index dynamicArgs, int dynamicArity,
                        LoadContext& ctx);
void ClonePersistentCall(const PersistentCall& s, PersistentCall& d, CloneContext& ctx);

// An event argument by name: an object the event passes (a collider, a game object) by its type.
template <class T>
std::string EventArgumentName() {
    using V = std::remove_cv_t<std::remove_pointer_t<std::remove_cvref_t<T>>>;
    if constexpr (std::is_base_of_v<Object, V>)
        return DescribedTypeName(typeid(V));
    else
        return FieldDescriber<std::remove_cvref_t<T>>::Name();
}

template <class... A>
struct FieldDescriber<EditorEvent<A...>> {
    static std::string Name() {
        std::string args;
        ((args += (args.empty() ? "" : ", ") + EventArgumentName<A>()), ...);
        return "event(" + args + ")";
    }
    static Json Value(const EditorEvent<A...>& v) {
        Json calls = Json::array();
        for (auto& c : v.persistentCalls()) calls.push_back(c.method ? Json(c.method->name) : Json(nullptr));
        return calls;
    }
};

template <class... A>
struct FieldTraits<EditorEvent<A...>> {
    static void Read(const Json& j, EditorEvent<A...>& v, LoadContext& ctx) {
        if (!j.is_array()) return ctx.Error("expected array of calls");
        auto& calls = v.persistentCalls();
        calls.clear();
        for (std::size_t i = 0; i < j.size(); ++i) {
            LoadContext::Scope s(ctx, i);
            PersistentCall call;
            if (ReadPersistentCall(j[i], call, typeid(typename EditorEvent<A...>::ArgsTuple),
                                   static_cast<int>(sizeof...(A)), ctx))
                calls.push_back(std::move(call));
        }
    }
    static void Clone(const EditorEvent<A...>& s, EditorEvent<A...>& d, CloneContext& ctx) {
        // Authored calls are copied (targets remapped into the copy); run-time listeners are not.
        auto& out = d.persistentCalls();
        out.clear();
        for (auto& c : s.persistentCalls()) {
            PersistentCall n;
            ClonePersistentCall(c, n, ctx);
            out.push_back(std::move(n));
        }
    }
};

}  // namespace engine
