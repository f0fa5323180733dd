// Trigger pairs: which bodies overlap, re-evaluated for the bodies that changed.

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/physics/collision_detail.h"

namespace engine::physics {

using namespace detail;

bool CollisionWorld::Eligible(const Body& a, const Body& b) const {
    return (a.trigger || b.trigger) && (a.moving || b.moving) && a.group != b.group &&
           LayersCollide(a.layer, b.layer);
}

bool CollisionWorld::Narrow(BodySlot ia, BodySlot ib) {
    const Body& a = _bodies[ia];
    const Body& b = _bodies[ib];
    return ShapesOverlap({a.desc, a.pose, a.shape.get()}, {b.desc, b.pose, b.shape.get()});
}

bool CollisionWorld::InPair(BodyId a, BodyId b) const { return IsValid(a) && IsValid(b) && InPairSlots(a.slot, b.slot); }

bool CollisionWorld::InPairSlots(BodySlot a, BodySlot b) const {
    return std::binary_search(_pairs.begin(), _pairs.end(), PairKey(a, b));
}

void CollisionWorld::FindPairsOf(BodySlot id) {
    const Body& m = _bodies[id];
    if (!m.object || !m.enabled) return;
    auto consider = [&](BodySlot c) {
        if (c == id) return;
        const Body& o = _bodies[c];
        // Between two moved bodies the pair is handled once, from the lower id.
        if (o.moved && c < id) return;
        if (!Eligible(m, o)) return;
        if (Narrow(id, c)) _found.push_back(PairKey(id, c));
    };
    // A static body only pairs with moving ones: with few of those, test them directly (a
    // scene load moves thousands of static bodies at once).
    constexpr std::size_t kDirectMovingTest = 64;
    if (!m.moving && _movingBodies.size() <= kDirectMovingTest) {
        for (BodySlot c : _movingBodies) {
            const Body& o = _bodies[c];
            if (BoundsOverlap(m.min, m.max, o.min, o.max)) consider(c);
        }
        return;
    }
    _candidates.clear();
    QueryAabb(m.min, m.max, [this](BodySlot c) { _candidates.push_back(c); });
    for (BodySlot c : _candidates) consider(c);
}

std::span<const TriggerEvent> CollisionWorld::UpdateTriggers() {
    assert(_unplaced.empty() && "bodies wait outside the broadphase: PlaceDeferred first");
    // Bodies added one by one (instantiated in play) are rebuilt into a compact tree once they
    // are an eighth of the world, so the rebuild's cost stays proportional to the additions.
    if (_addedSinceRebuild >= 64 && _addedSinceRebuild * 8 >= _liveBodies) RebuildBroadphase();
    _events.clear();
    if (_moved.empty()) return {};
    _kept.clear();
    _found.clear();
    for (std::uint64_t k : _pairs)
        if (!_bodies[KeyLo(k)].moved && !_bodies[KeyHi(k)].moved) _kept.push_back(k);

    for (BodySlot id : _moved) FindPairsOf(id);
    std::sort(_found.begin(), _found.end());

    _merged.clear();
    std::merge(_kept.begin(), _kept.end(), _found.begin(), _found.end(), std::back_inserter(_merged));

    auto event = [this](std::uint64_t k, bool enter) {
        BodySlot lo = KeyLo(k), hi = KeyHi(k);
        int d = enter ? 1 : -1;
        _bodies[lo].pairCount += d;
        _bodies[hi].pairCount += d;
        // The trigger side first (the lower id when both are triggers).
        bool swap = !_bodies[lo].trigger && _bodies[hi].trigger;
        _events.push_back(swap ? TriggerEvent{HandleOf(hi), HandleOf(lo), enter} : TriggerEvent{HandleOf(lo), HandleOf(hi), enter});
    };
    // Exits first, then enters; both walks are merges of two sorted lists.
    _found.clear();
    auto o = _pairs.begin();
    auto n = _merged.begin();
    while (o != _pairs.end() || n != _merged.end()) {
        if (n == _merged.end() || (o != _pairs.end() && *o < *n)) {
            event(*o++, false);
        } else if (o == _pairs.end() || *n < *o) {
            _found.push_back(*n++);
        } else {
            ++o;
            ++n;
        }
    }
    for (std::uint64_t k : _found) event(k, true);
    _pairs.swap(_merged);

    for (BodySlot id : _moved) _bodies[id].moved = false;
    _moved.clear();
    return _events;
}

}  // namespace engine::physics
