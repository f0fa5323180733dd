#pragma once
// TriggerOccupancyModule: tells zones when the engine frees an object they still count.
//
// The engine reports no exit for a body that is deactivated or destroyed inside a trigger volume
// (its collider just leaves the collision world), so a zone that counts what entered would go on
// counting it for good: a counter stuck above 0, a pad filling with nobody on it. A SimpleTrigger
// therefore remembers the colliders it counted and lets each go, with an exit, when it is gone:
//   - a collider that left the collision world (object deactivated, collider disabled or
//     destroyed) or no longer pairs with the zone: noticed by the zone itself each frame;
//   - an object that is destroyed: noticed here, as the engine frees it. Its memory is still
//     there at that moment, so the exit handlers get a valid (if dead) object; any later, and
//     there would be nothing left to hand them.
//
// A zone hears of frees only while it is active and enabled (like any trigger report); a
// disabled zone simply forgets the object. While a scene unloads, zones of that scene forget
// without reporting: nobody left, the world is going away.
//
// The module is installed by the first zone that wakes (Instance()).

#include <vector>

#include "platform/core/engine.h"
#include "platform/core/object.h"

namespace game {

class SimpleTrigger;

class TriggerOccupancyModule final : public engine::EngineModule {
public:
    // The current engine's module, installed on first use.
    static TriggerOccupancyModule& Instance();

    void Register(SimpleTrigger& zone);
    void Unregister(SimpleTrigger& zone);

    void OnObjectFreed(engine::GameObject& object) override;
    void OnSceneUnloading(engine::Scene& scene) override { _unloading = &scene; }
    void OnSceneLoaded(engine::Scene&) override { _unloading = nullptr; }

private:
    // Unregistering leaves a hole (a handle reading null) so that a zone going away while the
    // list is walked moves nothing under the walk; holes are refilled by later registrations.
    std::vector<engine::Ref<SimpleTrigger>> _zones;
    const engine::Scene* _unloading = nullptr;
};

}  // namespace game
