#pragma once
// SimpleTrigger: a trigger volume (a collider with isTrigger on the same object) that counts a
// collider when its scene object passes the filter chosen by _triggerType, and announces each
// counted entry and exit. TriggerCounter adds the number of objects inside.
//
// The filter is chosen once, in Awake; editing _triggerType or the names later changes nothing.
// It runs again on exit, so an object whose tag, layer or components changed while inside may
// enter without leaving or leave without having entered.
//
// The engine reports no exit for an object deactivated or destroyed inside the volume, so the
// zone keeps the colliders it counted and lets each go with an exit (whatever the filter says
// by then) once it is gone: out of the collision world or no longer paired with the zone (seen
// in Update), its object freed (seen by TriggerOccupancyModule), or entering again while still
// held (it must have left the world in between; its old stay ends first). A zone that was itself
// switched off lets go, on coming back, of what it held and then hears fresh entries.

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/layer_mask.h"
#include "platform/reflect/editor_event.h"
#include "triggers/trigger.h"

namespace engine {
class Collider;
}

namespace game {

class SimpleTrigger : public engine::Component, public ITrigger<engine::GameObject> {
public:
    TriggerType _triggerType = TriggerType::GenericInterface;
    engine::LayerMask _triggerLayerMask{1u};
    std::string _stringValue;
    GenericTypeInfo _genericTypeInfo;
    bool _useEditorEvents = true;
    engine::EditorEvent<engine::GameObject*> OnEditorEnter;
    engine::EditorEvent<engine::GameObject*> OnEditorExit;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // The filter chosen in Awake; false for everything before Awake and when the named type is
    // not registered.
    bool TriggerCheck(const engine::Collider& other) const;
    // The type the component filters resolved to (null for the other filters).
    const engine::TypeInfo* ComponentType() const { return _componentType; }

    // A counted entry / exit: the editor event (when _useEditorEvents), then OnEnter / OnExit.
    virtual void Entered(engine::GameObject* enteredObject);
    virtual void Exited(engine::GameObject* enteredObject);

    // How many counted colliders the zone holds as inside.
    int OccupantCount() const { return static_cast<int>(_occupants.size()); }
    // `object` is being freed: forget the colliders it counted, with an exit when `report`.
    void ForgetFreed(engine::GameObject& object, bool report);

    static void Reflect(engine::Reflector<SimpleTrigger>& r);

private:
    struct Occupant {
        engine::Ref<engine::Collider> collider;
        engine::Ref<engine::GameObject> object;
    };
    // Whether a held collider is still inside: alive, in the world, paired with a collider of
    // this zone's object.
    bool StillInside(const engine::Collider& collider) const;
    // Drops occupant `index` and reports its exit.
    void LetGo(std::size_t index);
    std::size_t FindOccupant(const engine::Collider& collider) const;

    bool HasComponentCheck(const engine::Collider& other) const;
    bool LayerCheck(const engine::Collider& other) const;
    bool TagCheck(const engine::Collider& other) const;
    bool NoCheck(const engine::Collider&) const { return false; }
    void ResolveComponentType(const engine::TypeInfo* type, const std::string& typeName);

    using Check = bool (SimpleTrigger::*)(const engine::Collider&) const;
    Check _triggerCheck = &SimpleTrigger::NoCheck;
    const engine::TypeInfo* _componentType = nullptr;
    std::vector<Occupant> _occupants;
};

// Counts counted entries minus counted exits. The count is not clamped: an object that was
// inside before the zone was enabled can leave and take it below 0, and OnFirstEnter then waits
// until the count is back at 0.
class TriggerCounter : public SimpleTrigger {
public:
    engine::EditorEvent<engine::GameObject*> OnFirstEnter;
    engine::EditorEvent<engine::GameObject*> OnLastExit;

    int Count() const { return _count; }

    // The base events first, then OnFirstEnter when the count was 0 / OnLastExit when it was 1
    // (whatever _useEditorEvents says), then the count changes.
    void Entered(engine::GameObject* enteredObject) override;
    void Exited(engine::GameObject* enteredObject) override;

    static void Reflect(engine::Reflector<TriggerCounter>& r);

private:
    int _count = 0;
};

}  // namespace game
