/*
 * Keeps a list of the colliders that entered a zone and passed its check, and reports entries and
 * exits through code events and, if enabled, editor events. Awake picks the check from
 * _triggerType. OnTriggerEnter adds to _occupants and OnTriggerExit removes; Update also lets go
 * of colliders that physics no longer pairs with the zone, and ForgetFreed drops those of a given
 * object. Entered and Exited raise the events, and TriggerCounter extends both to spot the first
 * entry and the last exit.
 */
#include "triggers/simple_trigger.h"

#include "foundation/orvik_logger.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_module.h"
#include "platform/reflect/reflector.h"
#include "triggers/layer_mask_extensions.h"
#include "triggers/trigger_occupancy.h"

namespace game {

void SimpleTrigger::Awake() {
    _occupants.reserve(4);
    TriggerOccupancyModule::Instance().Register(*this);
    switch (_triggerType) {
        case TriggerType::Interface:
        case TriggerType::Component:
            ResolveComponentType(engine::FindType(_stringValue), _stringValue);
            break;
        case TriggerType::Layer:
            _triggerCheck = &SimpleTrigger::LayerCheck;
            break;
        case TriggerType::Tag:
            // _stringValue holds the tag in this mode, but the type name in the Interface and
            // Component modes.
            _triggerCheck = &SimpleTrigger::TagCheck;
            break;
        case TriggerType::GenericInterface:
        case TriggerType::GenericComponent:
            ResolveComponentType(_genericTypeInfo.GetGenericType(), _genericTypeInfo.ToString());
            break;
    }
}

void SimpleTrigger::ResolveComponentType(const engine::TypeInfo* type, const std::string& typeName) {
    _componentType = type;
    // A type that is known but has no fromObject is turned down the same way as an unknown one.
    if (!_componentType || !_componentType->fromObject) {
        // Counting nothing is the safe reading of a misspelt or unregistered type; the zone
        // would otherwise have to guess what the author meant.
        _componentType = nullptr;
        ORVIK_ERROR(this, "Trigger type:[", typeName, "] was not found!");
        _triggerCheck = &SimpleTrigger::NoCheck;
        return;
    }
    _triggerCheck = &SimpleTrigger::HasComponentCheck;
}

bool SimpleTrigger::TriggerCheck(const engine::Collider& other) const { return (this->*_triggerCheck)(other); }

bool SimpleTrigger::HasComponentCheck(const engine::Collider& other) const {
    return engine::HasComponentNamed(other.gameObject(), _componentType->name);
}

bool SimpleTrigger::LayerCheck(const engine::Collider& other) const {
    return LayerMaskExtensions::Includes(_triggerLayerMask, other.gameObject().layer());
}

bool SimpleTrigger::TagCheck(const engine::Collider& other) const { return other.gameObject().CompareTag(_stringValue); }

void SimpleTrigger::OnDestroy() {
    // The module may be absent by now, hence the null test. The list is then emptied without
    // raising exits.
    if (auto* m = engine::FindModule<TriggerOccupancyModule>()) m->Unregister(*this);
    _occupants.clear();
}

std::size_t SimpleTrigger::FindOccupant(const engine::Collider& collider) const {
    for (std::size_t i = 0; i < _occupants.size(); ++i)
        if (_occupants[i].collider.Get() == &collider) return i;
    // The size serves as the not-found value; callers compare the result with it before using it
    // as an index.
    return _occupants.size();
}

// True while the collider is alive, in the world and paired with at least one live collider on
// this object. Several colliders can form one zone, so one remaining pair is enough. Without a
// physics module the answer is false.
bool SimpleTrigger::StillInside(const engine::Collider& collider) const {
    if (!collider.IsAlive() || !collider.inWorld()) return false;
    auto* physics = engine::FindModule<engine::PhysicsModule>();
    if (!physics) return false;
    for (const auto& c : gameObject().components()) {
        const auto* own = dynamic_cast<const engine::Collider*>(c.get());
        if (own && own->IsAlive() && own->inWorld() && physics->world().InPair(own->body(), collider.body())) return true;
    }
    return false;
}

void SimpleTrigger::LetGo(std::size_t index) {
    // Read before erase destroys the entry, and read raw because the object may already be
    // destroyed, when its Ref tests as null.
    engine::GameObject* object = _occupants[index].object.RawUnchecked();
    // Erased before Exited runs, so a handler that changes the list finds this entry gone and
    // cannot let it go twice.
    _occupants.erase(_occupants.begin() + static_cast<std::ptrdiff_t>(index));
    Exited(object);
}

void SimpleTrigger::Update() {
    // Indexed and re-checked: exit handlers may change the list (an object freed at once, a
    // collider let go by a nested call).
    for (std::size_t i = 0; i < _occupants.size();) {
        const Occupant& o = _occupants[i];
        // A destroyed object is let go when it is freed, while it can still be handed out.
        if (!o.object) {
            ++i;
            continue;
        }
        const engine::Collider* collider = o.collider.Get();
        if (collider && StillInside(*collider)) {
            ++i;
            continue;
        }
        // No ++i here, as erasing moves the next occupant into slot i. With three held and the
        // second let go at i = 1, the third is looked at next, again at i = 1.
        LetGo(i);
    }
}

// An object can have several colliders inside, each with its own entry, so the scan goes on after
// a match. With report set, each entry dropped raises an exit; otherwise they go silently.
void SimpleTrigger::ForgetFreed(engine::GameObject& object, bool report) {
    for (std::size_t i = 0; i < _occupants.size();) {
        if (_occupants[i].object.RawUnchecked() != &object) {
            ++i;
            continue;
        }
        if (report)
            LetGo(i);
        else
            _occupants.erase(_occupants.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void SimpleTrigger::OnTriggerEnter(engine::Collider& other) {
    // The engine enters a pair once; a collider still held must have left the world and come back.
    if (std::size_t held = FindOccupant(other); held < _occupants.size()) LetGo(held);
    if (!TriggerCheck(other)) return;
    _occupants.push_back({engine::Ref<engine::Collider>(&other), engine::Ref<engine::GameObject>(&other.gameObject())});
    Entered(&other.gameObject());
}

void SimpleTrigger::OnTriggerExit(engine::Collider& other) {
    if (std::size_t held = FindOccupant(other); held < _occupants.size())
        _occupants.erase(_occupants.begin() + static_cast<std::ptrdiff_t>(held));
    if (TriggerCheck(other)) Exited(&other.gameObject());
}

void SimpleTrigger::Entered(engine::GameObject* enteredObject) {
    // Editor-bound listeners run before the code subscribers, here and in Exited.
    if (_useEditorEvents) OnEditorEnter.Invoke(enteredObject);
    OnEnter.Raise(enteredObject);
}

void SimpleTrigger::Exited(engine::GameObject* enteredObject) {
    if (_useEditorEvents) OnEditorExit.Invoke(enteredObject);
    OnExit.Raise(enteredObject);
}

void SimpleTrigger::Reflect(engine::Reflector<SimpleTrigger>& r) {
    r.Field("_triggerType", &SimpleTrigger::_triggerType)
        .Field("_triggerLayerMask", &SimpleTrigger::_triggerLayerMask)
        .Field("_stringValue", &SimpleTrigger::_stringValue)
        .Field("_genericTypeInfo", &SimpleTrigger::_genericTypeInfo)
        .Field("_useEditorEvents", &SimpleTrigger::_useEditorEvents)
        .Field("OnEditorEnter", &SimpleTrigger::OnEditorEnter)
        .Field("OnEditorExit", &SimpleTrigger::OnEditorExit);
}

void TriggerCounter::Entered(engine::GameObject* enteredObject) {
    SimpleTrigger::Entered(enteredObject);
    // Tested before the increment, so two entries in a row from 0 invoke OnFirstEnter for the
    // first only.
    if (_count == 0) OnFirstEnter.Invoke(enteredObject);
    ++_count;
}

void TriggerCounter::Exited(engine::GameObject* enteredObject) {
    SimpleTrigger::Exited(enteredObject);
    // Tested before the decrement: from a count of 2, the first exit stays quiet and the second
    // sees 1 and invokes OnLastExit.
    if (_count == 1) OnLastExit.Invoke(enteredObject);
    --_count;
}

void TriggerCounter::Reflect(engine::Reflector<TriggerCounter>& r) {
    r.Base<SimpleTrigger>()
        .Field("OnFirstEnter", &TriggerCounter::OnFirstEnter)
        .Field("OnLastExit", &TriggerCounter::OnLastExit);
}

}  // namespace game
