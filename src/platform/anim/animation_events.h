#pragma once
// Methods that animation events may call, by name. A type registers each callable method once
// (the reflection layer does it for methods it lists, tests may do it by hand):
//   engine::anim::RegisterAnimationEvent<Axe>("Hit", &Axe::Hit);
// An event named N then calls N on every live component of the animator's object whose type (or
// a base of it) registered N, in component order, once per component even when both a base and
// a derived type registered it (the first matching registration wins; the methods are virtual in
// practice).
//
// Methods a type lists for content in its Reflect (r.Method("Hit", &Axe::Hit), no arguments) are
// found through the engine's type registry without registering here.
//
// Registrations are process statics reset with engine::Statics, i.e. they have the lifetime of
// the engine's type registry: register after constructing the Engine. Registering the same
// (type, name) again is a no-op.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/component.h"

namespace engine {
class GameObject;
}

namespace engine::anim {

class AnimationEventRegistry {
public:
    using Invoker = std::function<bool(Component&)>;  // false when the component is not of the type

    static void Register(std::string name, std::type_index type, Invoker invoker);
    static bool IsRegistered(std::string_view name);
    // Calls `name` on the components of `target`; returns how many were called. Safe against
    // handlers that add components (added ones are not called) or destroy objects (dead
    // components are skipped).
    static int Dispatch(GameObject& target, const std::string& name);

private:
    struct Entry {
        std::type_index type;
        Invoker invoke;
    };
    using Table = std::map<std::string, std::vector<Entry>, std::less<>>;
    static Table& table();
};

template <class T>
void RegisterAnimationEvent(std::string name, void (T::*method)()) {
    static_assert(std::is_base_of_v<Component, T>, "animation events call methods of components");
    AnimationEventRegistry::Register(std::move(name), std::type_index(typeid(T)), [method](Component& c) {
        auto* t = dynamic_cast<T*>(&c);
        if (!t) return false;
        (t->*method)();
        return true;
    });
}

}  // namespace engine::anim
