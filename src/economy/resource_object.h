#pragma once
// Resource pieces in the world and the player's sources of them.
//
// ResourceObject<T>: a pooled piece with an int value: bursts out of choppables, lies as a
// pickup, or leaves the player towards a collector. Whoever ends a piece's flight returns it to
// its pool, so no piece is ever left behind in the world.
//
// ResourceSourceBase<T>: on the player; turns wallet amount into pieces on demand. It never
// refuses: with an empty wallet it gives a piece worth 0 (callers ask HasObject first).

#include <string>

#include <fmt/format.h>
#include <glm/glm.hpp>

#include "economy/animated_pooled_object.h"
#include "economy/pickup_stack.h"
#include "economy/resource.h"
#include "foundation/global_object_pool.h"
#include "foundation/object_pools.h"
#include "foundation/resource_kinds.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/reflect/reflector_fwd.h"
#include "platform/tween/tweens.h"

namespace game {

namespace detail {
void ErrorNoResource(const engine::Object& holder);
}  // namespace detail

template <class TResource>
class ResourceObject : public AnimatedPooledObject<TResource>, public IValueHolder<int> {
public:
    game::Resource* _resource = nullptr;
    int _value = 0;
    engine::Ref<engine::GameObject> _normalModel;
    engine::Ref<engine::GameObject> _convertedModel;
    std::string _particleId;
    float _moveUpDuration = 0.3f;
    float _moveDownDuration = 0.3f;

    engine::Event<> OnCollect;

    int Value() const override { return _value; }
    void SetValue(int value) override { _value = value; }

    // A piece from its pool at `position` with `value`; its collider on only when collectable.
    static TResource* Get(const glm::vec3& position, int value, bool collectable) {
        return ExtendedGlobalObjectPool<TResource>::Get(position, value, collectable);
    }

    void OnEnable() override {
        _collected = false;
        if (auto* c = this->template GetComponent<engine::Collider>()) c->SetEnabled(false);
    }

    void ChangeModel(bool change) {
        if (engine::GameObject* n = _normalModel.Get()) n->SetActive(!change);
        if (engine::GameObject* c = _convertedModel.Get()) c->SetActive(change);
    }

    void Despawn() override {
        AnimatedPooledObject<TResource>::Despawn();
        engine::Transform& t = this->transform();
        t.SetParent(nullptr, true);
        t.SetLocalScale(glm::vec3(1.0f));
        t.SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        ChangeModel(false);
    }

    // The touch pickup: the value enters the wallet as the piece rises, then the piece follows
    // the backpack down and goes back to its pool. A piece pays once: on its way down it passes
    // through the player again, and that second touch must not credit it twice.
    void Collect(engine::GameObject* player) {
        if (_collected) return;
        _collected = true;
        if (auto* c = this->template GetComponent<engine::Collider>()) c->SetEnabled(false);
        OnCollect.Raise();
        if (!player) return;
        auto* top = player->GetComponent<PlayerTopCollector>();
        engine::Transform* backpack = top ? top->Backpack() : nullptr;
        if (!backpack) backpack = &player->transform();
        engine::Transform& t = this->transform();
        glm::vec3 mid = (t.position() + backpack->position()) * 0.5f;
        mid.y = 4.0f;
        engine::Ref<engine::Transform> target(backpack);
        this->BeginAnimation(engine::tween::DoMove(t, mid, _moveUpDuration).SetEase(engine::Ease::InOutQuad),
                             [this, target] { MoveDown(target); });
        if (_resource)
            _resource->Add(_value);
        else
            detail::ErrorNoResource(*this);
    }

    // The burst flight of a dropped piece: the jump to `landing` (turning to `firstEuler` on
    // the way), then a turn to fresh random angles while it shrinks and follows `player`; on
    // arrival its value goes to `wallet` and it returns to its pool.
    void BurstTo(const glm::vec3& landing, const glm::vec3& firstEuler, float jumpPower, float jumpDuration,
                 engine::Transform* player, Resource* wallet, float moveDuration) {
        namespace tw = engine::tween;
        engine::Transform& t = this->transform();
        _flightTarget.Reset(player);
        _flightWallet = wallet;
        _flightDuration = moveDuration;
        tw::DoRotate(t, firstEuler, jumpDuration, tw::RotateMode::Fast);
        this->BeginAnimation(tw::DoJump(t, landing, jumpPower, 1, jumpDuration).SetEase(engine::Ease::Linear),
                             [this] { FollowAndCredit(); });
    }
    // Random angles of a burst: x in [-360, 360], y in [0, 360], z in [-90, 90], drawn in order.
    static glm::vec3 RandomBurstEuler() {
        const float x = engine::Random::Range(-360.0f, 360.0f);
        const float y = engine::Random::Range(0.0f, 360.0f);
        const float z = engine::Random::Range(-90.0f, 90.0f);
        return {x, y, z};
    }

    static void Reflect(engine::Reflector<ResourceObject>& r) {
        r.Field("_resource", &ResourceObject::_resource);
        r.Field("_value", &ResourceObject::_value);
        r.Field("_normalModel", &ResourceObject::_normalModel);
        r.Field("_convertedModel", &ResourceObject::_convertedModel);
        r.Field("_particleId", &ResourceObject::_particleId);
        r.Field("_moveUpDuration", &ResourceObject::_moveUpDuration);
        r.Field("_moveDownDuration", &ResourceObject::_moveDownDuration);
        r.Method("Collect", &ResourceObject::Collect);
    }

private:
    void FollowAndCredit() {
        namespace tw = engine::tween;
        engine::Transform& t = this->transform();
        tw::DoRotate(t, RandomBurstEuler(), _flightDuration, tw::RotateMode::Fast);
        tw::DoScale(t, glm::vec3(0.0f), _flightDuration);
        engine::Transform* target = _flightTarget.Get();
        if (!target) return Credit();
        this->BeginAnimation(tw::DoFollow(t, *target, _flightDuration).SetEase(engine::Ease::InOutQuad),
                             [this] { Credit(); });
    }
    void Credit() {
        if (_flightWallet) _flightWallet->Add(_value);
        _flightWallet = nullptr;
        _flightTarget.Reset();
        this->ReturnToPool();
    }

    engine::Ref<engine::Transform> _flightTarget;
    Resource* _flightWallet = nullptr;
    bool _collected = false;
    float _flightDuration = 0.0f;

    void MoveDown(engine::Ref<engine::Transform> target) {
        engine::Transform& t = this->transform();
        if (!_particleId.empty()) Effects::PlayTextAt(_particleId, t.position(), fmt::format("+{}", _value));
        engine::Transform* backpack = target.Get();
        if (!backpack) {
            this->ReturnToPool();
            return;
        }
        this->BeginAnimation(engine::tween::DoFollow(t, *backpack, _moveDownDuration).SetEase(engine::Ease::InOutQuad),
                             [this] { this->ReturnToPool(); });
    }
};

// The piece class of every resource kind (foundation/resource_kinds.h).
#define GAME_DEFINE_PIECE(Kind, Piece)                            \
    class Piece final : public ResourceObject<Piece> {            \
    public:                                                       \
        static void Reflect(engine::Reflector<Piece>& r);         \
    };
GAME_RESOURCE_KINDS(GAME_DEFINE_PIECE)
#undef GAME_DEFINE_PIECE

template <class TPooledObject>
class ResourceSourceBase : public engine::Component, public IValuedObjectSource<TPooledObject> {
public:
    game::Resource* _resource = nullptr;
    engine::Ref<engine::Transform> _resourceOrigin;
    int _defaultResourceValue = 5;

    game::Resource* Resource() const { return _resource; }

    void Awake() override {
        if (!_resourceOrigin) _resourceOrigin.Reset(&transform());
    }

    TPooledObject* GetObject() override { return GetObject(_defaultResourceValue); }

    // A piece worth min(desiredValue, wallet), which leaves the wallet. Never negative: a wallet
    // or a wish below zero gives a piece worth 0 rather than one that would pay the player.
    TPooledObject* GetObject(int desiredValue) override {
        if (!_resource) {
            detail::ErrorNoResource(*this);
            return nullptr;
        }
        const int amount = _resource->Amount();
        GlobalObjectPool<TPooledObject>* pool = GlobalObjectPool<TPooledObject>::GetPool();
        TPooledObject* object = pool ? pool->GetObject() : nullptr;
        if (!object) return nullptr;
        engine::Transform* origin = _resourceOrigin.Get();
        object->Transform().SetPosition(origin ? origin->position() : transform().position());
        int value = desiredValue < amount ? desiredValue : amount;
        if (value < 0) value = 0;
        object->SetValue(value);
        this->OnGiveObject.Raise(object);
        _resource->TrySpend(value);
        return object;
    }

    bool HasObject() override { return _resource && _resource->Amount() > 0; }
    bool HasObject(int minimumValue) override { return _resource && _resource->Amount() >= minimumValue; }

    static void Reflect(engine::Reflector<ResourceSourceBase>& r) {
        r.Field("_resource", &ResourceSourceBase::_resource);
        r.Field("_resourceOrigin", &ResourceSourceBase::_resourceOrigin);
        r.Field("_defaultResourceValue", &ResourceSourceBase::_defaultResourceValue);
    }
};

class MoneyObject;

// The player's source of every resource kind: WoodSource, IronSource, ...
#define GAME_DEFINE_SOURCE(Kind, Piece)                               \
    class Kind##Source final : public ResourceSourceBase<Piece> {     \
    public:                                                           \
        static void Reflect(engine::Reflector<Kind##Source>& r);      \
    };
GAME_RESOURCE_KINDS(GAME_DEFINE_SOURCE)
#undef GAME_DEFINE_SOURCE

// Spins a coin pickup until it is collected.
class ResourceHoverer : public engine::Component {
public:
    engine::Ref<CoinObject> _coinResource;
    float hoverHeight = 0.5f;
    float spinSpeed = 1.0f;

    void Start() override;
    void OnDestroy() override;
    void KillTweens();

    static void Reflect(engine::Reflector<ResourceHoverer>& r);

private:
    engine::tween::SequenceHandle _hoverSequence;
};

// A marker without behaviour.
class ResourceCollector : public engine::Component {};

}  // namespace game
