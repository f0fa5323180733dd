#pragma once
// What a choppable (a tree, a rock, an oil spot) tells its listeners (the resource droppers)
// about hits, without the choppable component itself: the damage event, raised while the health
// still holds its value from before the hit, and the health.

#include "platform/core/event.h"

namespace engine {
class Transform;
}

namespace game {

// One hit: who struck it and how hard.
struct ChoppableDamageTakeData {
    engine::Transform* Player = nullptr;
    float Damage = 0.0f;
};

class IChoppable {
public:
    virtual ~IChoppable() = 0;

    // Raised for each hit on a live choppable, before the damage is taken.
    engine::Event<ChoppableDamageTakeData> OnDamageTake;

    virtual float CurrentHealth() const = 0;
};

inline IChoppable::~IChoppable() = default;

}  // namespace game
