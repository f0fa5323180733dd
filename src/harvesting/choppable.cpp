/*
 * Turns health into what the player sees and hears. Hits, regrowth and the initial fill all go
 * through SetCurrentHealth, which clamps the value and swaps the model to match. Update drives
 * regrowth with two timers, one between steps while some health is left and one for the first step
 * from 0; both wait for _canRegen, which is set from outside through SetCanRegen. The trigger
 * callbacks only store flags, which Update reads on its next run.
 */
#include "harvesting/choppable.h"

#include <algorithm>
#include <cmath>

#include "foundation/effect_player.h"
#include "foundation/orvik_logger.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/reflect/reflector.h"
#include "platform/tween/tweens.h"

namespace game {

void Choppable::Reflect(engine::Reflector<Choppable>& r) {
    r.Field("_type", &Choppable::_type);
    r.Field("_modelsParent", &Choppable::_modelsParent);
    r.Field("_models", &Choppable::_models);
    r.Field("_unlockedMaterial", &Choppable::_unlockedMaterial);
    r.Field("_lockedMaterial", &Choppable::_lockedMaterial);
    r.Field("_chopSFX", &Choppable::_chopSFX);
    r.Field("_particleId", &Choppable::_particleId);
    r.Field("_punchScaleDuration", &Choppable::_punchScaleDuration);
    r.Field("_scaleDuration", &Choppable::_scaleDuration);
    r.Field("_punchScaleOnY", &Choppable::_punchScaleOnY);
    r.Field("OnDamageTakeEvent", &Choppable::OnDamageTakeEvent);
    r.Field("OnHealUpEvent", &Choppable::OnHealUpEvent);
    r.Method("Regen", &Choppable::Regen);
}

void Choppable::SetCurrentHealth(float health) {
    // The inner max keeps the upper bound from falling below 0, because std::clamp is undefined
    // when its bounds are reversed. Without a type the only possible health is 0.
    _currentHealth = std::clamp(health, 0.0f, std::max(0.0f, Health()));
    ChangeModel();
}

// With 4 models and a full health of 100, health 60 gives 0.6 * 4 = 2.4 and so model 2; health 100
// gives 4, which the clamp brings down to 3. A full health of 0 selects model 0 instead of
// dividing by zero.
int Choppable::GetModelIndexByHealth(float health) const {
    const int count = static_cast<int>(_models.size());
    if (count == 0) return 0;
    const float full = Health();
    const float fraction = full > 0.0f ? health / full : 0.0f;
    const float index = std::floor(fraction * static_cast<float>(count));
    // Clamped as a float first: a NaN or huge health must not reach the integer conversion.
    return static_cast<int>(std::clamp(std::isnan(index) ? 0.0f : index, 0.0f, static_cast<float>(count - 1)));
}

void Choppable::ChangeModel() {
    const int active = GetModelIndexByHealth(_currentHealth);
    // An empty entry is skipped but keeps its place in the order, so no model shows while its
    // index is the active one.
    for (int i = 0; i < static_cast<int>(_models.size()); ++i)
        if (engine::GameObject* model = _models[static_cast<std::size_t>(i)].Get()) model->SetActive(i == active);
}

void Choppable::SearchForActiveCollider() {
    engine::Transform* parent = _modelsParent.Get();
    if (!parent) return;
    for (int i = 0; i < parent->childCount(); ++i) {
        engine::Transform* child = parent->GetChild(i);
        if (!child) break;
        if (!child->gameObject().activeInHierarchy()) continue;
        if (auto* essentials = child->gameObject().GetComponent<ModelEssentials>()) {
            _collider.Reset(essentials->Collider());
            _meshRenderer.Reset(essentials->MeshRenderer());
        }
        // The first active child ends the search even if it has no ModelEssentials; the collider
        // and renderer then stay as they were.
        return;
    }
}

void Choppable::Start() {
    if (!_type) ORVIK_ERROR(this, "Choppable has no [_type]: it has no health and cannot be hit");
    // Must come before the search: it activates the full-health model, and the search looks only
    // at active children.
    SetCurrentHealth(Health());
    SearchForActiveCollider();
}

void Choppable::GetHit(float damage, engine::Transform* player) {
    if (_currentHealth <= 0.0f) return;
    // Listeners run while the old health is still readable. At health 30, a hit of 50 reports
    // damage 50 with CurrentHealth still 30; the clamp then stores 0, not -20.
    OnDamageTake.Raise(ChoppableDamageTakeData{player, damage});
    OnDamageTakeEvent.Invoke(damage);
    SetCurrentHealth(_currentHealth - damage);

    if (engine::AudioSource* sfx = _chopSFX.Get()) sfx->Play();
    // One unit up and one back in world space, in front of the trunk as the camera sees it.
    if (!_particleId.empty()) Effects::PlayAt(_particleId, transform().position() + glm::vec3(0.0f, 1.0f, -1.0f));

    // A hit during a running shake or regrowth pop does not shake again.
    if (!engine::tween::IsTweening(&transform()))
        engine::tween::DoPunchScale(transform(), glm::vec3(0.0f, -_punchScaleOnY, 0.0f), _punchScaleDuration, 10, 1.0f);
}

void Choppable::Regen() {
    if (_chopping || IsFullHealth()) return;
    engine::Transform& t = transform();
    // Read before the y scale is set to 0 below, because the tween needs a height to grow back to.
    const float targetY = t.localScale().y;
    SetCurrentHealth(_currentHealth + (_type ? _type->RegenAmount() : 0.0f));
    glm::vec3 scale = t.localScale();
    scale.y = 0.0f;
    t.SetLocalScale(scale);
    engine::tween::DoScaleY(t, targetY, _scaleDuration).SetEase(engine::Ease::OutBounce);
    OnHealUp.Raise();
    OnHealUpEvent.Invoke();
}

void Choppable::Update() {
    // Runs ahead of the early return, so the locked look keeps following _isLocked while regrowth
    // is frozen.
    if (engine::MeshRenderer* renderer = _meshRenderer.Get())
        renderer->SetMaterial(_isLocked ? _lockedMaterial : _unlockedMaterial);

    // The timers are reset, not paused: once chopping ends and the player has left, the whole wait
    // starts over.
    if (_chopping || _playerEntered) {
        _timer = 0.0f;
        _delayTimer = 0.0f;
        return;
    }
    const float dt = engine::Time::deltaTime();
    if (_currentHealth > 0.0f) {
        _timer += dt;
        if (_timer >= (_type ? _type->RegenTime() : 0.0f) && !IsFullHealth() && _canRegen) {
            Regen();
            _timer = 0.0f;
        }
    } else {
        // Time counts even while _canRegen is false. With a delay of 3 seconds and permission
        // given after 2, the first step comes about 1 second later, not 3.
        _delayTimer += dt;
        if (_delayTimer >= (_type ? _type->DelayBeforeRegen() : 0.0f) && _canRegen) {
            Regen();
            _delayTimer = 0.0f;
        }
    }
}

void Choppable::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject().CompareTag(kEnvironmentBlockerTag)) _isLocked = true;
    if (other.gameObject().CompareTag(kPlayerTag)) _playerEntered = true;
}

void Choppable::OnTriggerExit(engine::Collider& other) {
    if (other.gameObject().CompareTag(kEnvironmentBlockerTag)) _isLocked = false;
    if (other.gameObject().CompareTag(kPlayerTag)) _playerEntered = false;
}

void ModelEssentials::Reflect(engine::Reflector<ModelEssentials>& r) {
    r.Field("_collider", &ModelEssentials::_collider);
    r.Field("_meshRenderer", &ModelEssentials::_meshRenderer);
}

void ChoppableModels::Reflect(engine::Reflector<ChoppableModels>& r) {
    r.Field("_modelVariants", &ChoppableModels::_modelVariants);
}

void TreeChoppable::Reflect(engine::Reflector<TreeChoppable>& r) { r.Base<Choppable>(); }

}  // namespace game
