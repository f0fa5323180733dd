#include "autoplay/policy.h"

#include <algorithm>
#include <limits>

#include <glm/geometric.hpp>

#include "platform/math/rotation.h"

namespace autoplay {

namespace {

float FlatDistance(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

// The nearest standing tree or rock of `kind`, and how far it is.
const Sight::Choppable* NearestChoppable(const Sight& s, Kind kind, float& distance) {
    const Sight::Choppable* found = nullptr;
    distance = std::numeric_limits<float>::max();
    for (const Sight::Choppable& c : s.choppables) {
        if (!c.choppable || c.kind != kind) continue;
        if (float d = FlatDistance(s.player, c.position); d < distance) distance = d, found = &c;
    }
    return found;
}

// The nearest pad asking for a kind that `accepts` takes (the first of equals).
template <class Accepts>
const Sight::Pad* NearestPad(const Sight& s, Accepts accepts) {
    const Sight::Pad* found = nullptr;
    float best = std::numeric_limits<float>::max();
    for (const Sight::Pad& p : s.pads) {
        if (!accepts(p.kind)) continue;
        if (float d = FlatDistance(s.player, p.position); d < best) best = d, found = &p;
    }
    return found;
}

}  // namespace

const Intent& Policy::Decide(const Sight& s) {
    Intent& in = _intent;
    in.move = false;
    in.stick = glm::vec2(0.0f);
    in.clicks.clear();
    in.tap = in.press = in.release = false;
    in.lateClick = kNoButton;

    for (ButtonId b : s.claimButtons) in.clicks.push_back(b);

    // A tap on an upgrade is pressed in one frame and let go in the next, whatever else happens.
    if (_mouseDown) {
        in.release = true;
        _mouseDown = false;
        _menuCooldown = 12;
        return in;
    }
    if (!s.hasPlayer) return in;

    const glm::vec3 me = s.player;
    bool move = false;
    glm::vec3 target{0.0f};
    if (FollowTutorial(s, target, move)) {
        // The tutorial's arrows lead while it runs.
    } else if (Harvest(s, target, move)) {
        // A gate asks for something chopped.
    } else if (!QuarryMenuBusy(s) && EastErrand(s, target)) {
        move = FlatDistance(me, target) > 0.3f;
    } else {
        move = QuarryErrand(s, target);
    }
    // While a fly-over shows a quest's target the stick is off: let go, as a player would, and
    // press again once the view is back (a press held through it is not seen).
    if (s.attention) move = false;
    if (move) {
        in.move = true;
        in.stick = Stick(s, target);
    }
    return in;
}

bool Policy::FollowTutorial(const Sight& s, glm::vec3& target, bool& move) {
    // A UI arrow: after a moment to read what it points at, tap there as a finger would (only
    // buttons answer).
    if (!s.tutorialUi || s.tutorialUiAt != _tutorialUiAt) _tutorialUiSince = s.time;
    _tutorialUiAt = s.tutorialUiAt;
    if (s.tutorialUi && s.time - _tutorialUiSince >= kReadSeconds) {
        _intent.tap = true;
        _intent.tapAt = s.tutorialUiAt;
    }
    if (!s.tutorialWorld) return false;
    // Walk where the world arrow leads; near a tree the axe does the rest.
    target = s.tutorialWorldAt;
    move = FlatDistance(s.player, target) > kReach;
    return true;
}

bool Policy::Harvest(const Sight& s, glm::vec3& target, bool& move) {
    const Sight::Pad* goal = NearestPad(s, IsChopped);
    if (!goal) return false;
    const int have = s.Has(goal->kind);
    if (have >= goal->asked || (_delivering && have > 0)) {
        _delivering = true;
        target = goal->position;
        move = FlatDistance(s.player, target) > 0.5f;
        return true;
    }
    _delivering = false;
    float distance = 0.0f;
    if (const Sight::Choppable* c = NearestChoppable(s, goal->kind, distance)) {
        target = c->position;
        move = distance > kReach;
    }
    return true;
}

bool Policy::EastErrand(const Sight& s, glm::vec3& target) {
    const glm::vec3 me = s.player;
    const glm::vec3* coin = nullptr;
    float coinDistance = std::numeric_limits<float>::max();
    for (const glm::vec3& p : s.coins)
        if (float d = FlatDistance(me, p); d < coinDistance) coinDistance = d, coin = &p;

    // Coins close by first: they are on the way.
    if (coin && coinDistance < 6.0f && !_eastDelivering) {
        target = *coin;
        return true;
    }

    // A house pad: pay when the wallet covers its sign, or a good part of it.
    const Sight::Pad* house = NearestPad(s, [](Kind k) { return k == Kind::Coins; });
    if (house) {
        const int have = s.Has(Kind::Coins);
        if (have > 0 && (have >= house->asked || have >= 10 || _eastDelivering)) {
            _eastDelivering = true;
            target = house->position;
            return true;
        }
    }

    // A dry pump, while the house still asks for coins: bring what its sign asks for, then stand
    // on its pad while it takes it. The first in sight, not the nearest: the nearest changes on
    // the way and the errand with it.
    if (!s.refills.empty() && house) {
        const Sight::Refill& refill = s.refills.front();
        bool covered = true, anyHeld = false;
        std::optional<Kind> missing;
        for (int i = 0; i < refill.lineCount; ++i) {
            const Sight::Refill::Line& line = refill.lines[static_cast<std::size_t>(i)];
            if (line.remaining <= 0) continue;
            const int have = s.Has(line.kind);
            if (have > 0) anyHeld = true;
            if (have < line.remaining) {
                covered = false;
                if (!missing) missing = line.kind;
            }
        }
        if (covered || (_eastDelivering && anyHeld)) {
            _eastDelivering = true;
            target = refill.position;
            return true;
        }
        _eastDelivering = false;
        float distance = 0.0f;
        if (const Sight::Choppable* c = missing ? NearestChoppable(s, *missing, distance) : nullptr) {
            // Close enough to swing: stand still there.
            target = distance <= kReach ? me : c->position;
            return true;
        }
    }
    _eastDelivering = false;

    if (coin) {
        target = *coin;
        return true;
    }
    return false;
}

bool Policy::StepOff(glm::vec3 me, glm::vec3& target) {
    if (!_stepOffFrom) return false;
    if (FlatDistance(me, *_stepOffFrom) > 2.5f) {
        _stepOffFrom.reset();
        return false;
    }
    target = *_stepOffFrom + glm::vec3(3.5f, 0.0f, 0.0f);
    return true;
}

// Taps the cheapest upgrade the wallet can pay for, one tap at a time; with nothing left to
// buy, remembers the cheapest price on show and closes the menu. True while the menu is open.
bool Policy::QuarryMenu(const Sight& s) {
    if (!s.menuOpen) return false;
    if (s.rows.empty() || _menuCooldown > 0) return true;  // the rows appear a frame after the menu
    const Sight::Row* pick = nullptr;
    int cheapest = std::numeric_limits<int>::max();
    for (const Sight::Row& r : s.rows) {
        if (r.cost < 0) continue;
        cheapest = std::min(cheapest, r.cost);
        if (r.buyable && (!pick || r.cost < pick->cost)) pick = &r;
    }
    if (pick) {
        _intent.press = true;
        _intent.pressAt = pick->buyAt;
        _mouseDown = true;
        return true;
    }
    _cheapestUpgrade = cheapest;
    _padSpent = true;
    _intent.lateClick = s.menuClose;
    _menuCooldown = 6;
    return true;
}

// The quarry, once its works are open: mine iron, feed it to the works, pick the bills up, pay
// for what money stands ask, and buy upgrades on the upgrade pad. Returns whether to walk, and
// sets where.
bool Policy::QuarryErrand(const Sight& s, glm::vec3& target) {
    const glm::vec3 me = s.player;
    if (_menuCooldown > 0) --_menuCooldown;
    if (QuarryMenu(s)) return false;
    if (s.works.empty()) return false;
    if (StepOff(me, target)) return true;

    const Sight::Works& works = s.works.front();
    const int iron = s.Has(works.takes);
    const int cash = s.Has(Kind::Money);
    auto walkTo = [&](glm::vec3 p, float near) {
        target = p;
        return FlatDistance(me, p) > near;
    };

    // A full works takes nothing until its car is back: mine meanwhile rather than wait.
    if (_feeding && iron > 0 && !works.full) return walkTo(works.zone, 0.5f);
    _feeding = false;

    // A money stand, when the wallet holds what its sign asks.
    if (const Sight::Pad* shop = NearestPad(s, [](Kind k) { return k == Kind::Money; })) {
        if (cash >= shop->asked || (_paying && cash > 0)) {
            _paying = true;
            return walkTo(shop->position, 0.5f);
        }
    }
    _paying = false;

    // The upgrade pad: on the first money (its arrow shows), then whenever the cheapest price
    // seen last time is in the wallet.
    if (s.hasMenuPad) {
        if (_padSpent && FlatDistance(me, s.menuPad) > 2.0f) _padSpent = false;
        const bool wanted = _cheapestUpgrade == 0 ? (cash > 0 && s.menuPadArrow) : cash >= _cheapestUpgrade;
        if (wanted) {
            if (!_padSpent) return walkTo(s.menuPad, 0.4f);
            _stepOffFrom = s.menuPad;  // the pad fills again only after stepping off it
            return StepOff(me, target);
        }
    }

    // A pile worth the walk.
    const Sight::Pile* pile = nullptr;
    for (const Sight::Pile& p : s.piles)
        if (p.bills >= 5 && (!pile || p.bills > pile->bills)) pile = &p;
    if (pile) {
        if (FlatDistance(me, pile->position) < 0.8f && ++_pileFrames > 90) {
            // Standing on it: what landed since the hand-over waits for the next visit.
            _pileFrames = 0;
            _stepOffFrom = pile->position;
            return StepOff(me, target);
        }
        return walkTo(pile->position, 0.3f);
    }
    _pileFrames = 0;

    // Mine, and feed the works once the hands are full (or nothing is left to mine).
    float near = 0.0f;
    const Sight::Choppable* rock = NearestChoppable(s, works.takes, near);
    if ((iron >= 9 || (iron > 0 && !rock)) && !(works.full && rock)) {
        _feeding = true;
        return walkTo(works.zone, 0.5f);
    }
    if (rock) return walkTo(rock->position, kReach);
    return false;
}

glm::vec2 Policy::Stick(const Sight& s, const glm::vec3& target) {
    glm::vec3 w = target - s.player;
    w.y = 0.0f;
    w = AroundChoppables(s, target, w);
    // The stick turns by the camera's yaw; turn the wanted direction back.
    const glm::vec3 local = engine::math::AngleAxis(-s.cameraYaw, glm::vec3(0.0f, 1.0f, 0.0f)) * w;
    glm::vec2 dir(local.x, local.z);
    if (glm::length(dir) > 1e-4f) dir = glm::normalize(dir);
    return Unstick(s.player, dir);
}

// Steps sideways for a moment when the player has stood still while pushing (a wall or a rock in
// the way).
glm::vec2 Policy::Unstick(const glm::vec3& me, glm::vec2 dir) {
    if (_sidestepFrames > 0) {
        --_sidestepFrames;
        return glm::vec2(-dir.y, dir.x);
    }
    if (FlatDistance(me, _lastSpot) > 0.3f) {
        _lastSpot = me;
        _stillFrames = 0;
        if (_stuckAt && FlatDistance(me, *_stuckAt) > 5.0f) _stuckAt.reset();  // well clear of it
    } else if (++_stillFrames > 45) {
        // Stuck again where the last sidestep began: the thing in the way is wider than a step
        // (a building), so step further each time, up to four steps.
        _stuckAgain = _stuckAt && FlatDistance(me, *_stuckAt) < 1.5f ? std::min(_stuckAgain + 1, 2) : 0;
        _stuckAt = me;
        _stillFrames = 0;
        _sidestepFrames = 30 << _stuckAgain;
    }
    return dir;
}

// Bends the way to `target` around trees and rocks on it, felled ones included.
glm::vec3 Policy::AroundChoppables(const Sight& s, const glm::vec3& target, glm::vec3 way) const {
    const float length = glm::length(way);
    if (length < 1e-4f) return way;
    const glm::vec3 me = s.player;
    const glm::vec3 ahead = way / length;
    glm::vec3 push(0.0f);
    for (const Sight::Choppable& c : s.choppables) {
        // The one being walked to stays the goal.
        if (FlatDistance(c.position, target) < 0.5f) continue;
        glm::vec3 off = me - c.position;
        off.y = 0.0f;
        const float d = glm::length(off);
        if (d < 1e-3f || d > 2.4f || glm::dot(-off, ahead) < 0.0f) continue;
        // Sideways, away from the spot, stronger the closer it is.
        glm::vec3 side = off - ahead * glm::dot(off, ahead);
        if (glm::length(side) < 1e-3f) side = glm::vec3(ahead.z, 0.0f, -ahead.x);
        push += glm::normalize(side) * ((2.4f - d) / 2.4f) * 2.0f;
    }
    return ahead + push;
}

}  // namespace autoplay
