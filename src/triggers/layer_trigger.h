#pragma once
// LayerTrigger: a plain zone that counts colliders on the layers of its mask.
// MultiLayerTriggerHolder: one copy of a trigger template per layer of a mask, each copy on its
// own physics layer so that the collision matrix decides what each copy meets.
//
// Copies live under a "LayerTriggersHolder" child of the holder's object:
//   owner (MultiLayerTriggerHolder) -> LayerTriggersHolder -> copy (collider, trigger components)
// which is the shape GetComponentInParent relies on to get back from a copy's collider to the owner.

#include <map>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/layer_mask.h"
#include "platform/physics/collider.h"
#include "triggers/trigger.h"

namespace game {

class LayerTrigger : public engine::Component, public ITrigger<engine::GameObject> {
public:
    engine::LayerMask _triggerLayerMask{1u};

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    static void Reflect(engine::Reflector<LayerTrigger>& r);
};

class MultiLayerTriggerHolder : public engine::Component {
public:
    engine::LayerMask _layerMask{};
    engine::Ref<engine::GameObject> _layerTriggerTemplate;

    void Awake() override;

    // Activates or deactivates every copy still alive.
    void EnableTriggers(bool enable);

    // From a copy's collider: two levels up (the copies' holder, then its owner), that owner's
    // component of type T; nullptr when either parent is missing or the owner has no T.
    template <class T>
    static T* GetComponentInParent(const engine::Collider& collider) {
        engine::Transform* holder = collider.transform().parent();
        if (!holder) return nullptr;
        engine::Transform* owner = holder->parent();
        if (!owner) return nullptr;
        return owner->gameObject().GetComponent<T>();
    }

    engine::Transform* LayerTriggersParent() const { return _layerTriggersParent.Get(); }
    // The copy made for `layer`, or nullptr.
    engine::GameObject* LayerTriggerObject(int layer) const;
    const std::map<int, engine::Ref<engine::GameObject>>& LayerTriggerObjects() const { return _layerTriggerObjects; }

    static void Reflect(engine::Reflector<MultiLayerTriggerHolder>& r);

private:
    engine::Ref<engine::Transform> _layerTriggersParent;
    std::map<int, engine::Ref<engine::GameObject>> _layerTriggerObjects;
};

}  // namespace game
