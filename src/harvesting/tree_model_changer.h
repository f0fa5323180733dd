#pragma once
// TreeModelChanger: a tree shows its locked model while an area barrier (a collider tagged
// "EnvironmentBlocker") overlaps its trigger volume, and its normal model otherwise; the barrier
// leaving plays the change effect.

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/reflect/reflector_fwd.h"
#include "platform/render/particle_system.h"

namespace engine {
class Collider;
}

namespace game {

class TreeModelChanger : public engine::Component {
public:
    engine::Ref<engine::GameObject> _unlockedModel;
    engine::Ref<engine::GameObject> _lockedModel;
    engine::Ref<engine::ParticleSystem> _changeParticle;

    bool IsLocked() const { return _isLocked; }

    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    static void Reflect(engine::Reflector<TreeModelChanger>& r);

private:
    bool _isLocked = false;
};

}  // namespace game
