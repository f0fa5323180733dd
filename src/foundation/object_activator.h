#pragma once
// ObjectActivator: switches a list of scene objects on or off, now or after `_delay` seconds of
// game time, from editor-bound events. A delayed switch belongs to the activator: deactivating
// or destroying it first cancels the switch.

#include <vector>

#include "platform/core/engine.h"
#include "platform/reflect/reflector_fwd.h"

namespace game {

class ObjectActivator : public engine::Component {
public:
    float _delay = 0.0f;
    std::vector<engine::Ref<engine::GameObject>> _objects;

    void ActivateObjects() { SetObjectsActive(true); }
    void DeactivateObjects() { SetObjectsActive(false); }
    // In array order; destroyed entries are passed over.
    void SetObjectsActive(bool active);
    void ActivateDelayed();
    void DeactivateDelayed();

    static void Reflect(engine::Reflector<ObjectActivator>& r);
};

}  // namespace game
