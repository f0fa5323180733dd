#pragma once
// ResourceDropper<T>: bursts pieces out of a choppable when it is hit. The damage of a hit plus
// what earlier hits left over is turned into batches of _damageToDrop; every batch drops
// _resourceDropMultiplier pieces and every hit _resourceDropIncreaser more. The remainder
// carries to the next hit, except after the killing hit, so a regrown choppable starts afresh.
// Each piece jumps out, then flies to the hitter; the wallet grows as each one arrives, while
// the "+N" text shows at once.

#include <string>

#include <fmt/format.h>
#include <glm/glm.hpp>

#include "economy/resource_object.h"
#include "foundation/effect_player.h"
#include "foundation/resource_kinds.h"
#include "harvesting/choppable_events.h"
#include "platform/reflect/reflector_fwd.h"
#include "platform/services/random.h"
#include "platform/tween/tweens.h"

namespace game {

template <class TResource>
class ResourceDropper : public engine::Component {
public:
    Resource* _resource = nullptr;
    engine::Ref<IChoppable> _choppable;
    std::string _particleId;
    int _damageToDrop = 10;
    int _resourceDropIncreaser = 0;
    int _resourceDropMultiplier = 1;
    glm::vec3 _resourceDropOffset{0.0f, 1.0f, 0.0f};
    float _jumpHeight = 0.0f;
    float _radius = 1.5f;
    float _jumpPower = 2.0f;
    float _jumpDuration = 0.5f;
    float _moveDuration = 0.4f;

    void OnEnable() override {
        if (IChoppable* c = _choppable.Get()) c->OnDamageTake.Subscribe(this, &ResourceDropper::DropResources);
    }
    void OnDisable() override {
        if (IChoppable* c = _choppable.Get()) c->OnDamageTake.Unsubscribe(this, &ResourceDropper::DropResources);
    }

    void DropResources(ChoppableDamageTakeData data) {
        // A batch size below 1 is an authoring slip; it reads as 1 rather than dividing by 0.
        const int perBatch = _damageToDrop < 1 ? 1 : _damageToDrop;
        const int n = static_cast<int>(data.Damage + static_cast<float>(_remainder));
        _resourceDropCount = _resourceDropIncreaser + (n / perBatch) * _resourceDropMultiplier;
        _remainder = n % perBatch;
        if (IChoppable* c = _choppable.Get(); c && c->CurrentHealth() - data.Damage <= 0.0f) _remainder = 0;

        const glm::vec3 p = transform().position();
        int dropped = 0;
        for (int i = 0; i < _resourceDropCount; ++i) {
            TResource* piece = ResourceObject<TResource>::Get(glm::vec3(0.0f), 1, false);
            if (!piece) break;
            piece->SetValue(1);
            engine::Transform& t = piece->transform();
            t.SetPosition(p + _resourceDropOffset);
            engine::tween::DoScale(t, 0.8f, 0.3f).SetEase(engine::Ease::Linear);
            const glm::vec2 c = engine::Random::insideUnitCircle();
            const glm::vec3 landing(p.x + c.x * _radius, _jumpHeight, p.z + c.y * _radius);
            const glm::vec3 euler = ResourceObject<TResource>::RandomBurstEuler();
            piece->BurstTo(landing, euler, _jumpPower, _jumpDuration, data.Player, _resource, _moveDuration);
            dropped += piece->Value();
        }
        if (!_particleId.empty() && data.Player)
            Effects::PlayTextAt(_particleId, data.Player->position() + glm::vec3(0.0f, 1.0f, 0.0f),
                                fmt::format("+{}", dropped));
    }

    int ResourceDropCount() const { return _resourceDropCount; }
    // The wallet the pieces fly into, and the choppable whose hits drop them.
    Resource* DroppedResource() const { return _resource; }
    IChoppable* ChoppableSource() const { return _choppable.Get(); }
    int Remainder() const { return _remainder; }

    static void Reflect(engine::Reflector<ResourceDropper>& r) {
        r.Field("_resource", &ResourceDropper::_resource);
        r.Field("_choppable", &ResourceDropper::_choppable);
        r.Field("_particleId", &ResourceDropper::_particleId);
        r.Field("_damageToDrop", &ResourceDropper::_damageToDrop);
        r.Field("_resourceDropIncreaser", &ResourceDropper::_resourceDropIncreaser);
        r.Field("_resourceDropMultiplier", &ResourceDropper::_resourceDropMultiplier);
        r.Field("_resourceDropOffset", &ResourceDropper::_resourceDropOffset);
        r.Field("_jumpHeight", &ResourceDropper::_jumpHeight);
        r.Field("_radius", &ResourceDropper::_radius);
        r.Field("_jumpPower", &ResourceDropper::_jumpPower);
        r.Field("_jumpDuration", &ResourceDropper::_jumpDuration);
        r.Field("_moveDuration", &ResourceDropper::_moveDuration);
    }

private:
    int _resourceDropCount = 0;
    int _remainder = 0;
};

// The dropper of every kind that choppables drop: WoodDropper, IronDropper, ...
#define GAME_DEFINE_DROPPER(Kind, Piece)                           \
    class Kind##Dropper final : public ResourceDropper<Piece> {    \
    public:                                                        \
        static void Reflect(engine::Reflector<Kind##Dropper>& r);  \
    };
GAME_DROPPED_RESOURCE_KINDS(GAME_DEFINE_DROPPER)
#undef GAME_DEFINE_DROPPER

}  // namespace game
