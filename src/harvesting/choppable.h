#pragma once
// Choppable: a harvestable world object with health. A hit lowers the health, shows the model
// matching what is left, shakes the object and plays its hit sound and effect, and tells
// listeners about the damage (OnDamageTake, raised before the health drops, then the editor-bound
// OnDamageTakeEvent). At 0 health it is dead; ChoppableBehaviour decides when regrowth is
// allowed, and the per-frame timers here grow it back one step at a time.
//
// Models: the scene objects of _models, ordered from least to most health; with n models,
// model i shows for health fractions from i/n up to (i+1)/n (model 0 also at 0, the last one at
// full health).
//
// The object's own trigger volume notices two kinds of collider: one tagged "Player" freezes the
// regrowth timers at 0 while inside; one tagged "EnvironmentBlocker" shows the locked material
// while inside (only the look: hits still land).
//
// The collider and renderer that tools and the locked look use are taken once, before the first
// frame, from the first active model's ModelEssentials; model swaps do not change them.

#include <string>
#include <vector>

#include "harvesting/choppable_events.h"
#include "harvesting/choppable_type.h"
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/physics/collider.h"
#include "platform/reflect/editor_event.h"
#include "platform/reflect/reflector_fwd.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"

namespace game {

// The collider and renderer of one model variant.
class ModelEssentials : public engine::Component {
public:
    engine::Ref<engine::Collider> _collider;
    engine::Ref<engine::MeshRenderer> _meshRenderer;

    engine::Collider* Collider() const { return _collider.Get(); }
    engine::MeshRenderer* MeshRenderer() const { return _meshRenderer.Get(); }

    static void Reflect(engine::Reflector<ModelEssentials>& r);
};

// Model variants as authored data (no behaviour reads it).
struct ChoppableModels {
    std::vector<engine::Ref<engine::GameObject>> _modelVariants;

    const std::vector<engine::Ref<engine::GameObject>>& Models() const { return _modelVariants; }

    static void Reflect(engine::Reflector<ChoppableModels>& r);
};

class Choppable : public engine::Component, public IChoppable {
public:
    static constexpr const char* kPlayerTag = "Player";
    static constexpr const char* kEnvironmentBlockerTag = "EnvironmentBlocker";

    ChoppableType* _type = nullptr;
    engine::Ref<engine::Transform> _modelsParent;
    std::vector<engine::Ref<engine::GameObject>> _models;
    engine::Material* _unlockedMaterial = nullptr;
    engine::Material* _lockedMaterial = nullptr;
    engine::Ref<engine::AudioSource> _chopSFX;
    std::string _particleId;
    float _punchScaleDuration = 0.25f;
    float _scaleDuration = 0.3f;
    float _punchScaleOnY = 0.15f;

    // After each regrowth step.
    engine::Event<> OnHealUp;
    // For scenes: after OnDamageTake, with the damage.
    engine::EditorEvent<float> OnDamageTakeEvent;
    // For scenes: after OnHealUp.
    engine::EditorEvent<> OnHealUpEvent;

    ChoppableType* Type() const { return _type; }
    bool PlayerEntered() const { return _playerEntered; }
    bool IsLocked() const { return _isLocked; }
    engine::Collider* Collider() const { return _collider.Get(); }
    void SetCollider(engine::Collider* collider) { _collider.Reset(collider); }
    engine::MeshRenderer* MeshRenderer() const { return _meshRenderer.Get(); }

    float CurrentHealth() const override { return _currentHealth; }
    // Clamps to [0, Health] and shows the matching model.
    void SetCurrentHealth(float health);
    bool Chopping() const { return _chopping; }
    void SetChopping(bool chopping) { _chopping = chopping; }
    bool CanRegen() const { return _canRegen; }
    void SetCanRegen(bool canRegen) { _canRegen = canRegen; }

    // The type's full health (0 without a type).
    float Health() const { return _type ? _type->Health() : 0.0f; }
    bool IsDead() const { return _currentHealth <= 0.0f; }
    bool IsFullHealth() const { return _currentHealth >= Health(); }

    // One hit of `damage` by `player` (the hitter's transform); nothing on a dead choppable.
    void GetHit(float damage, engine::Transform* player);
    // One regrowth step: nothing while being chopped or at full health.
    void Regen();
    // Activates exactly the model for the current health.
    void ChangeModel();
    int GetModelIndexByHealth(float health) const;
    void SearchForActiveCollider();

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    static void Reflect(engine::Reflector<Choppable>& r);

private:
    engine::Ref<engine::Collider> _collider;
    engine::Ref<engine::MeshRenderer> _meshRenderer;
    float _currentHealth = 0.0f;
    float _timer = 0.0f;
    float _delayTimer = 0.0f;
    bool _chopping = false;
    bool _canRegen = false;
    bool _playerEntered = false;
    bool _isLocked = false;
};

// A tree: a choppable with nothing added.
class TreeChoppable : public Choppable {
public:
    static void Reflect(engine::Reflector<TreeChoppable>& r);
};

}  // namespace game
