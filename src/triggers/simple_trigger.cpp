#include "triggers/simple_trigger.h"

#include "foundation/orvik_logger.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/reflect/reflector.h"
#include "triggers/layer_mask_extensions.h"

namespace game {

void SimpleTrigger::Awake() {
    switch (_triggerType) {
        case TriggerType::Interface:
        case TriggerType::Component:
            ResolveComponentType(engine::FindType(_stringValue), _stringValue);
            break;
        case TriggerType::Layer:
            _triggerCheck = &SimpleTrigger::LayerCheck;
            break;
        case TriggerType::Tag:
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

void SimpleTrigger::OnTriggerEnter(engine::Collider& other) {
    if (TriggerCheck(other)) Entered(&other.gameObject());
}

void SimpleTrigger::OnTriggerExit(engine::Collider& other) {
    if (TriggerCheck(other)) Exited(&other.gameObject());
}

void SimpleTrigger::Entered(engine::GameObject* enteredObject) {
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
    if (_count == 0) OnFirstEnter.Invoke(enteredObject);
    ++_count;
}

void TriggerCounter::Exited(engine::GameObject* enteredObject) {
    SimpleTrigger::Exited(enteredObject);
    if (_count == 1) OnLastExit.Invoke(enteredObject);
    --_count;
}

void TriggerCounter::Reflect(engine::Reflector<TriggerCounter>& r) {
    r.Base<SimpleTrigger>()
        .Field("OnFirstEnter", &TriggerCounter::OnFirstEnter)
        .Field("OnLastExit", &TriggerCounter::OnLastExit);
}

}  // namespace game
