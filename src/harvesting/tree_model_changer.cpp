/*
 * Keeps one flag for whether a blocker overlaps the tree: the trigger callbacks set and clear it,
 * and Update copies it to both models every frame. The callbacks leave the models alone, so a
 * change shows at the next Update.
 */
#include "harvesting/tree_model_changer.h"

#include "harvesting/choppable.h"
#include "platform/physics/collider.h"
#include "platform/reflect/reflector.h"

namespace game {

void TreeModelChanger::Update() {
    if (engine::GameObject* locked = _lockedModel.Get()) locked->SetActive(_isLocked);
    if (engine::GameObject* unlocked = _unlockedModel.Get()) unlocked->SetActive(!_isLocked);
}

void TreeModelChanger::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject().CompareTag(Choppable::kEnvironmentBlockerTag)) _isLocked = true;
}

void TreeModelChanger::OnTriggerExit(engine::Collider& other) {
    // Other colliders leaving the volume must neither unlock the tree nor play the effect.
    if (!other.gameObject().CompareTag(Choppable::kEnvironmentBlockerTag)) return;
    _isLocked = false;
    if (engine::ParticleSystem* particle = _changeParticle.Get()) particle->Play();
}

void TreeModelChanger::Reflect(engine::Reflector<TreeModelChanger>& r) {
    r.Field("_unlockedModel", &TreeModelChanger::_unlockedModel);
    r.Field("_lockedModel", &TreeModelChanger::_lockedModel);
    r.Field("_changeParticle", &TreeModelChanger::_changeParticle);
}

}  // namespace game
