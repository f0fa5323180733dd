/*
 * Applies a tool's impact to the choppables the targeter finds, and keeps the upgrade count, the
 * visible model variant and the saved count in step. The saved count is read first; after that
 * each event of the upgrade stat raises it by one. Axe and Pickaxe override Start and OnDestroy to
 * follow the targeter's swing events, so they have to run the base class's parts themselves.
 */
#include "harvesting/tools.h"

#include "foundation/orvik_logger.h"
#include "persistence/save_manager.h"
#include "platform/haptics/haptics.h"
#include "platform/reflect/reflector.h"

namespace game {

void ToolBase::Hit() {
    // The soft impact comes with every swing, whether or not it lands. (The engine's haptics
    // honour the vibration switch and the device's support, as every pulse of the game does.)
    engine::Haptics::Play(engine::HapticType::SoftImpact);
    ChoppableTargeter* targeter = _targeter.Get();
    if (!targeter) return;
    const std::vector<Choppable*>* found = targeter->GetChoppables();
    if (!found) return;
    // A copy: a hit's listeners may run box casts of their own, which reuse the targeter's list.
    _struck.assign(found->begin(), found->end());
    for (Choppable* c : _struck) {
        // The hit box can hold choppables of several kinds, so one swing of an axe passes over a
        // rock that needs the pickaxe. A choppable without a type names no tool and is skipped as
        // well.
        if (!c->Type() || c->Type()->ToolNeeded() != _toolType) continue;
        c->GetHit(_damage.Value(), _player.Get());
    }
}

void ToolBase::ChangeModel(int index) {
    // A lone model has nothing to switch to and keeps its state. With three variants, index 1
    // turns the second on and the first and third off.
    if (_models.size() < 2) return;
    for (std::size_t i = 0; i < _models.size(); ++i)
        if (engine::GameObject* m = _models[i].Get()) m->SetActive(static_cast<int>(i) == index);
}

// The event's float is ignored: a change of any size counts as one upgrade.
void ToolBase::IncreaseCounter(float) {
    ++_upgradeCounter;
    ChangeModel(_upgradeCounter);
    if (_upgrade) SaveManager::Upload(_upgrade->Id(), _upgradeCounter);
}

void ToolBase::RestoreUpgrades() {
    // Placed above the early return so that a tool without an upgrade stat also gets room for
    // eight targets before its first hit.
    _struck.reserve(8);
    if (!_upgrade) return;
    // Starts at 0 in case the download writes nothing; the count is then 0 and the first variant
    // is the one shown.
    int saved = 0;
    (void)SaveManager::TryDownload(_upgrade->Id(), saved);
    _upgradeCounter = saved;
    ChangeModel(_upgradeCounter);
    _upgrade->ValueChanged.Subscribe(this, &ToolBase::IncreaseCounter);
    _followingUpgrade = true;
}

void ToolBase::Start() { RestoreUpgrades(); }

void ToolBase::OnDestroy() {
    // Assets outlive scenes: a destroyed tool must leave the stat's event.
    if (_followingUpgrade && _upgrade) _upgrade->ValueChanged.Unsubscribe(this, &ToolBase::IncreaseCounter);
    _followingUpgrade = false;
}

void ToolBase::SetModelActive(bool active) {
    if (engine::GameObject* m = _model.Get()) m->SetActive(active);
}

// The axe and the pickaxe follow their swing events as well as their upgrades.

void Axe::Start() {
    RestoreUpgrades();
    if (ChoppableTargeter* t = _targeter.Get()) {
        t->OnSwingAxe.Subscribe(this, &Axe::ShowTool);
        t->OnNotSwing.Subscribe(this, &Axe::HideTool);
        // Remembers which targeter holds the handlers, because _targeter is a public field and may
        // point elsewhere by the time of OnDestroy.
        _subscribedTo = t;
    } else {
        ORVIK_ERROR(this, "Axe has no [_targeter]: it never shows nor hits");
    }
}

void Axe::OnDestroy() {
    // The raw pointer is only compared at first; it is followed once _targeter is seen to yield
    // that same object.
    if (_subscribedTo && _subscribedTo == _targeter.Get()) {
        _subscribedTo->OnSwingAxe.Unsubscribe(this, &Axe::ShowTool);
        _subscribedTo->OnNotSwing.Unsubscribe(this, &Axe::HideTool);
    }
    _subscribedTo = nullptr;
    ToolBase::OnDestroy();
}

void Pickaxe::Start() {
    RestoreUpgrades();
    if (ChoppableTargeter* t = _targeter.Get()) {
        t->OnSwingPickaxe.Subscribe(this, &Pickaxe::ShowTool);
        t->OnNotSwing.Subscribe(this, &Pickaxe::HideTool);
        _subscribedTo = t;
    } else {
        ORVIK_ERROR(this, "Pickaxe has no [_targeter]: it never shows nor hits");
    }
}

void Pickaxe::OnDestroy() {
    if (_subscribedTo && _subscribedTo == _targeter.Get()) {
        _subscribedTo->OnSwingPickaxe.Unsubscribe(this, &Pickaxe::ShowTool);
        _subscribedTo->OnNotSwing.Unsubscribe(this, &Pickaxe::HideTool);
    }
    _subscribedTo = nullptr;
    ToolBase::OnDestroy();
}

void ToolBase::Reflect(engine::Reflector<ToolBase>& r) {
    r.Field("_upgrade", &ToolBase::_upgrade);
    r.Field("_model", &ToolBase::_model);
    r.Field("_models", &ToolBase::_models);
    r.Field("_targeter", &ToolBase::_targeter);
    r.Field("_damage", &ToolBase::_damage);
    r.Field("_player", &ToolBase::_player);
    r.Field("_toolType", &ToolBase::_toolType);
    // Bound by name so that a swing clip's animation event can reach it.
    r.Method("Hit", &ToolBase::Hit);
}

void Axe::Reflect(engine::Reflector<Axe>& r) { r.Base<ToolBase>(); }

void Pickaxe::Reflect(engine::Reflector<Pickaxe>& r) { r.Base<ToolBase>(); }

void Pump::Reflect(engine::Reflector<Pump>& r) { r.Base<ToolBase>(); }

void HitAnimationEvent::Reflect(engine::Reflector<HitAnimationEvent>& r) {
    r.Field("_pickaxe", &HitAnimationEvent::_pickaxe);
    r.Method("CallHitPickaxe", &HitAnimationEvent::CallHitPickaxe);
}

}  // namespace game
