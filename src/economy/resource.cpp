/*
 * Changes a resource's live amount: Add and TrySpend work out a result within bounds and hand it
 * to SetAmount, which stores it and raises AmountChanged.
 */
#include "economy/resource.h"

#include <algorithm>
#include <limits>

#include "platform/reflect/reflector.h"

namespace game {

void Resource::SetAmount(int value) {
    if (value == _amount) return;
    // Stored before the event, so a subscriber reading Amount() sees the new value.
    _amount = value;
    AmountChanged.Raise(_amount);
}

void Resource::Add(std::int64_t delta) {
    constexpr std::int64_t kMax = std::numeric_limits<int>::max();
    // Both operands fit in 33 bits once the delta is bounded, so the sum cannot overflow.
    const std::int64_t step = std::clamp<std::int64_t>(delta, -kMax - 1, kMax);
    const std::int64_t sum = static_cast<std::int64_t>(_amount) + step;
    // Usually 0; at -5 the floor is -5, so Add(-3) leaves -5.
    const std::int64_t floor = std::min<std::int64_t>(_amount, 0);
    // From 10, Add(-30) sums to -20 and is held at 0.
    const std::int64_t bounded = delta < 0 ? std::max(sum, floor) : std::min(sum, kMax);
    SetAmount(static_cast<int>(bounded));
}

bool Resource::TrySpend(int cost) {
    if (cost < 0) return false;
    if (cost == 0) return true;
    if (_amount < cost) return false;
    SetAmount(_amount - cost);
    return true;
}

void Resource::InitializeValue(int amount) {
    AmountChanged.Clear();
    _amount = amount;
}

void Resource::Reflect(engine::Reflector<Resource>& r) {
    r.Field("_icon", &Resource::_icon);
    r.Field("_id", &Resource::_id);
    r.Field("_displayName", &Resource::_displayName);
    r.Field("_startingAmount", &Resource::_startingAmount);
}

}  // namespace game
