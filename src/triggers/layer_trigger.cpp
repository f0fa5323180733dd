/*
 * Filters physics trigger events by layer, and builds one trigger object per layer of a mask.
 * LayerTrigger passes the other collider's game object on through OnEnter or OnExit when its layer
 * is in the mask. MultiLayerTriggerHolder builds its copies in Awake and records them by layer
 * number in _layerTriggerObjects, which EnableTriggers and LayerTriggerObject read later.
 */
#include "triggers/layer_trigger.h"

#include "foundation/orvik_logger.h"
#include "platform/core/engine.h"
#include "platform/reflect/reflector.h"
#include "triggers/layer_mask_extensions.h"

namespace game {

void LayerTrigger::OnTriggerEnter(engine::Collider& other) {
    // The default mask 1 has only bit 0 set: layer 0 gives (1 >> 0) & 1 = 1 and raises, layer 3
    // gives 0 and is ignored.
    if (LayerMaskExtensions::Includes(_triggerLayerMask, other.gameObject().layer())) OnEnter.Raise(&other.gameObject());
}

void LayerTrigger::OnTriggerExit(engine::Collider& other) {
    if (LayerMaskExtensions::Includes(_triggerLayerMask, other.gameObject().layer())) OnExit.Raise(&other.gameObject());
}

void LayerTrigger::Reflect(engine::Reflector<LayerTrigger>& r) {
    r.Field("_triggerLayerMask", &LayerTrigger::_triggerLayerMask);
}

void MultiLayerTriggerHolder::Awake() {
    _layerTriggerObjects.clear();
    // An empty mask asks for no copies, so it ends before the template check: no error is logged
    // and no holder object is made.
    if (_layerMask.value == 0) return;
    const engine::GameObject* layerTemplate = _layerTriggerTemplate.Get();
    if (!layerTemplate) {
        ORVIK_ERROR(this, "Layer trigger template of [", gameObject().Name(), "] is missing!");
        return;
    }
    engine::GameObject* holder = engine::CreateGameObject("LayerTriggersHolder");
    holder->transform().SetParent(&transform(), true);
    _layerTriggersParent = &holder->transform();
    for (int layer = 0; layer <= engine::GameObject::kMaxLayer; ++layer) {
        // Mask 5 (binary 101) makes copies for layers 0 and 2 only.
        if (!LayerMaskExtensions::Includes(_layerMask, layer)) continue;
        engine::GameObject* copy = engine::Instantiate(*layerTemplate, &holder->transform(), false);
        if (!copy) continue;
        // The copy's colliders entered the world on layer 0 during Instantiate; the physics step
        // picks the new layer up before it pairs anything.
        copy->SetLayer(layer);
        _layerTriggerObjects[layer] = copy;
    }
}

void MultiLayerTriggerHolder::EnableTriggers(bool enable) {
    for (auto& [layer, copy] : _layerTriggerObjects)
        if (engine::GameObject* o = copy.Get()) o->SetActive(enable);
}

engine::GameObject* MultiLayerTriggerHolder::LayerTriggerObject(int layer) const {
    // Uses find, not operator[], so asking about a layer without a copy adds no entry.
    auto it = _layerTriggerObjects.find(layer);
    return it == _layerTriggerObjects.end() ? nullptr : it->second.Get();
}

void MultiLayerTriggerHolder::Reflect(engine::Reflector<MultiLayerTriggerHolder>& r) {
    r.Field("_layerMask", &MultiLayerTriggerHolder::_layerMask)
        .Field("_layerTriggerTemplate", &MultiLayerTriggerHolder::_layerTriggerTemplate)
        .Method("EnableTriggers", &MultiLayerTriggerHolder::EnableTriggers);
}

}  // namespace game
