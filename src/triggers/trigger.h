#pragma once
// What every trigger zone shares: the filter kinds, the description of a generic component type,
// and ITrigger, the enter/exit events of a zone.

#include <string>
#include <vector>

#include "platform/core/event.h"
#include "platform/reflect/reflector_fwd.h"

namespace engine {
class GameObject;
struct TypeInfo;
}  // namespace engine

namespace game {

enum class TriggerType {
    GenericInterface = 0,
    GenericComponent = 1,
    Interface = 2,
    Component = 3,
    Layer = 4,
    Tag = 5,
};

// A generic type by name: "IValuedObjectSource" with argument "WoodObject". Generic types are
// registered under their text form ("IValuedObjectSource<WoodObject>"), so resolving one is a
// lookup of that text.
struct GenericTypeInfo {
    std::string TypeName;
    std::vector<std::string> GenericParameterTypeNames;

    // The registered type named by ToString() in the current engine's registry, or nullptr
    // (also when TypeName is empty).
    const engine::TypeInfo* GetGenericType() const;
    // TypeName "<" arguments joined by "," ">"; empty when TypeName is empty.
    std::string ToString() const;

    static void Reflect(engine::Reflector<GenericTypeInfo>& r);
};

// A zone reporting what entered and left it. The events are data of the interface rather than
// accessors, so `trigger->OnEnter.Subscribe(...)` reads the same on every implementation.
// Handlers get the scene object of the counted collider; it is never null.
template <class T>
class ITrigger {
public:
    virtual ~ITrigger() = 0;

    engine::Event<T*> OnEnter;
    engine::Event<T*> OnExit;
};

template <class T>
ITrigger<T>::~ITrigger() = default;

}  // namespace game
