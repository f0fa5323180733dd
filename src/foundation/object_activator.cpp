/*
 * Applies one active state to a list of objects, at once or through a delayed call that ends in
 * the same method.
 */
#include "foundation/object_activator.h"

#include "foundation/behaviour_extensions.h"
#include "platform/reflect/reflector.h"

namespace game {

void ObjectActivator::SetObjectsActive(bool active) {
    for (auto& object : _objects)
        if (engine::GameObject* o = object.Get()) o->SetActive(active);
}

void ObjectActivator::ActivateDelayed() {
    // The delay is read now, but the object list only when the call fires, so list changes made in
    // between count.
    InvokeDelayed(*this, [this] { SetObjectsActive(true); }, _delay);
}

void ObjectActivator::DeactivateDelayed() {
    InvokeDelayed(*this, [this] { SetObjectsActive(false); }, _delay);
}

void ObjectActivator::Reflect(engine::Reflector<ObjectActivator>& r) {
    r.Field("_delay", &ObjectActivator::_delay);
    r.Field("_objects", &ObjectActivator::_objects);
    // Editor-bound events reach these methods by the registered names, so the strings must keep
    // matching the content.
    r.Method("ActivateObjects", &ObjectActivator::ActivateObjects);
    r.Method("DeactivateObjects", &ObjectActivator::DeactivateObjects);
    r.Method("SetObjectsActive", &ObjectActivator::SetObjectsActive);
    r.Method("ActivateDelayed", &ObjectActivator::ActivateDelayed);
    r.Method("DeactivateDelayed", &ObjectActivator::DeactivateDelayed);
}

}  // namespace game
