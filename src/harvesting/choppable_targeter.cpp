/*
 * Keeps track of the choppables near the character and turns them into arm animation and swing
 * events. ChoppableEntered and ChoppableExited maintain _choppables; each Update picks one live
 * entry from it, blends the arms layer and raises the event for the tool it needs, or OnNotSwing
 * when there is none. GetChoppables is independent of that list: it runs a fresh box query and
 * collects the result in _hits. The chop speed follows _animationSpeedMultiplier from Start until
 * OnDestroy.
 */
#include "harvesting/choppable_targeter.h"

#include <algorithm>

#include "foundation/cast_utilities.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/reflect/reflector.h"
#include "platform/tween/tweens.h"

namespace game {

namespace {
bool Alive(const Choppable* c) { return c && c->CurrentHealth() > 0.0f; }
}  // namespace

void ChoppableTargeter::ChoppableEntered(engine::GameObject* choppable) {
    if (!choppable) return;
    // Duplicates are kept on purpose of pairing: each enter adds one entry and each exit removes
    // one, so a choppable that entered twice stays listed until its second exit.
    if (Choppable* c = choppable->GetComponent<Choppable>()) _choppables.emplace_back(c);
}

void ChoppableTargeter::ChoppableExited(engine::GameObject* choppable) {
    // Choppables destroyed while near never report an exit: drop them here.
    std::erase_if(_choppables, [](const engine::Ref<Choppable>& e) { return !e; });
    if (!choppable) return;
    Choppable* c = choppable->GetComponent<Choppable>();
    if (!c) return;
    auto it = std::find_if(_choppables.begin(), _choppables.end(),
                           [c](const engine::Ref<Choppable>& e) { return e.Get() == c; });
    if (it != _choppables.end()) _choppables.erase(it);
}

glm::vec3 ChoppableTargeter::CastCenter() const {
    const engine::Transform* point = _castPoint.Get();
    return point ? point->position() : transform().position();
}

Choppable* ChoppableTargeter::GetBestChoppable() const {
    // Entries destroyed since they entered read null and count as dead.
    if (_choppables.empty()) return nullptr;
    const glm::vec3 center = CastCenter();
    // The first entry is taken unchecked and may be null or dead. In the loop, Alive(best) is
    // tested before best is dereferenced, so a live entry replaces such a start straight away; the
    // final check covers a list with nobody alive.
    Choppable* best = _choppables.front().Get();
    for (std::size_t i = 1; i < _choppables.size(); ++i) {
        Choppable* c = _choppables[i].Get();
        if (!Alive(c)) continue;
        if (!Alive(best) ||
            glm::distance(c->transform().position(), center) > glm::distance(best->transform().position(), center))
            best = c;
    }
    return Alive(best) ? best : nullptr;
}

// Returns nullptr instead of an empty list. The pointer refers to _hits, which the next call
// clears and refills, so callers must not keep it. Dead choppables are not filtered out here,
// unlike in GetBestChoppable.
const std::vector<Choppable*>* ChoppableTargeter::GetChoppables() {
    _hits.clear();
    for (engine::Collider* collider : CastUtilities::GenerateBoxCast(CastCenter(), _size, _choppableLayer)) {
        if (!collider) continue;
        Choppable* c = collider->gameObject().GetComponent<Choppable>();
        // An object with several colliders in the box appears once per collider; the search keeps
        // it to one entry, so a caller going through the list meets it once.
        if (c && std::find(_hits.begin(), _hits.end(), c) == _hits.end()) _hits.push_back(c);
    }
    return _hits.empty() ? nullptr : &_hits;
}

void ChoppableTargeter::SetChopSpeed(float speed) {
    if (engine::Animator* anim = _anim.Get()) anim->SetFloat(kChopSpeed, speed);
}

void ChoppableTargeter::Start() {
    _choppables.reserve(8);
    _hits.reserve(CastUtilities::kBufferSize);
    // Applied once by hand so the animator has the current speed without waiting for the first
    // change.
    SetChopSpeed(_animationSpeedMultiplier.Value());
    _animationSpeedMultiplier.ValueChanged().Subscribe(this, &ChoppableTargeter::SetChopSpeed);
    _speedSubscribed = true;
}

void ChoppableTargeter::OnDestroy() {
    // The flag covers a component destroyed before its Start ran, when there is no subscription to
    // remove.
    if (_speedSubscribed) _animationSpeedMultiplier.ValueChanged().Unsubscribe(this, &ChoppableTargeter::SetChopSpeed);
    _speedSubscribed = false;
}

void ChoppableTargeter::BlendArms(float target) {
    engine::Animator* anim = _anim.Get();
    if (!anim) return;
    // Each frame's blend replaces the last one: the weight keeps easing from where it is.
    _armsBlend.Kill();
    _armsBlend = engine::tween::DoFloat(
        *anim, [anim] { return anim->GetLayerWeight(kArmsLayer); },
        [anim](float w) { anim->SetLayerWeight(kArmsLayer, w); }, target, _animationTransitionSpeed);
}

void ChoppableTargeter::Update() {
    Choppable* best = GetBestChoppable();
    engine::Animator* anim = _anim.Get();
    if (!best) {
        BlendArms(0.0f);
        if (anim) {
            anim->SetBool(kChopAxe, false);
            anim->SetBool(kChopPickaxe, false);
        }
        // Raised on every frame without a live target, not just when the last one is lost, so
        // listeners must cope with repeats. The swing events below repeat in the same way.
        OnNotSwing.Raise();
        return;
    }
    BlendArms(1.0f);
    // Type() is used without a null check because health is clamped to 0 when there is no type, so
    // a typeless choppable does not gain the health needed to be picked.
    switch (best->Type()->ToolNeeded()) {
        case ChoppableType::ToolType::Pickaxe:
            if (anim) anim->SetBool(kChopPickaxe, true);
            OnSwingPickaxe.Raise();
            break;
        case ChoppableType::ToolType::Axe:
            if (anim) anim->SetBool(kChopAxe, true);
            OnSwingAxe.Raise();
            break;
        // A pump target still raises the arms through the blend above, but sets no chop flag and
        // raises no swing event.
        case ChoppableType::ToolType::Pump:
            break;
    }
}

void ChoppableTargeter::Reflect(engine::Reflector<ChoppableTargeter>& r) {
    r.Field("_castPoint", &ChoppableTargeter::_castPoint);
    r.Field("_choppableLayer", &ChoppableTargeter::_choppableLayer);
    r.Field("_size", &ChoppableTargeter::_size);
    r.Field("_anim", &ChoppableTargeter::_anim);
    r.Field("_animationTransitionSpeed", &ChoppableTargeter::_animationTransitionSpeed);
    r.Field("_animationSpeedMultiplier", &ChoppableTargeter::_animationSpeedMultiplier);
    r.Method("ChoppableEntered", &ChoppableTargeter::ChoppableEntered);
    r.Method("ChoppableExited", &ChoppableTargeter::ChoppableExited);
}

}  // namespace game
