#pragma once
// The player's tools. A swing clip's animation event calls Hit() at the moment of impact: a soft
// haptic, then every choppable in the targeter's hit box that needs this tool takes the current
// damage value. The axe and the pickaxe show their hand model while the targeter swings them and
// hide it when it stops swinging (not when the other tool swings).
//
// Upgrade visuals: each change of the tool's upgrade stat counts one upgrade, shows the model
// variant of that count and stores the count in the save under the stat's id; before the first
// frame a tool restores the count and shows its variant. Every tool does this, the axe and the
// pickaxe as well as the pump, so a bought upgrade is still shown after a restart.

#include <vector>

#include "foundation/stat_asset.h"
#include "foundation/value_reference.h"
#include "harvesting/choppable_targeter.h"
#include "harvesting/choppable_type.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/reflect/reflector_fwd.h"

namespace game {

class ToolBase : public engine::Component {
public:
    FloatStatAsset* _upgrade = nullptr;
    engine::Ref<engine::GameObject> _model;
    std::vector<engine::Ref<engine::GameObject>> _models;
    engine::Ref<ChoppableTargeter> _targeter;
    FloatReference _damage{1.0f};
    engine::Ref<engine::Transform> _player;
    ChoppableType::ToolType _toolType = ChoppableType::ToolType::Axe;

    int UpgradeCounter() const { return _upgradeCounter; }

    // One impact.
    virtual void Hit();
    virtual void ShowTool() {}
    virtual void HideTool() {}

    // With at least two variants: shows the one at `index` and hides the others (past the end:
    // hides all).
    void ChangeModel(int index);
    void IncreaseCounter(float);

    void Start() override;
    void OnDestroy() override;

    static void Reflect(engine::Reflector<ToolBase>& r);

protected:
    // Restores the upgrade counter and follows the upgrade stat.
    void RestoreUpgrades();
    // Shows / hides _model.
    void SetModelActive(bool active);

private:
    int _upgradeCounter = 0;
    bool _followingUpgrade = false;
    std::vector<Choppable*> _struck;  // this hit's targets, reused
};

class Axe : public ToolBase {
public:
    void ShowTool() override { SetModelActive(true); }
    void HideTool() override { SetModelActive(false); }
    void Start() override;
    void OnDestroy() override;

    static void Reflect(engine::Reflector<Axe>& r);

private:
    ChoppableTargeter* _subscribedTo = nullptr;
};

class Pickaxe : public ToolBase {
public:
    void ShowTool() override { SetModelActive(true); }
    void HideTool() override { SetModelActive(false); }
    void Start() override;
    void OnDestroy() override;

    static void Reflect(engine::Reflector<Pickaxe>& r);

private:
    ChoppableTargeter* _subscribedTo = nullptr;
};

class Pump : public ToolBase {
public:
    static void Reflect(engine::Reflector<Pump>& r);
};

// On the animated character model: lets the pickaxe swing's animation event reach the pickaxe.
class HitAnimationEvent : public engine::Component {
public:
    engine::Ref<Pickaxe> _pickaxe;

    void CallHitPickaxe() {
        if (Pickaxe* p = _pickaxe.Get()) p->Hit();
    }

    static void Reflect(engine::Reflector<HitAnimationEvent>& r);
};

}  // namespace game
