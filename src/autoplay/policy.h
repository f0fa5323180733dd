#pragma once
// Policy: the bot's errands, decided from a Sight alone. Each frame it returns an Intent: which
// way to push the stick, and what to press. The errands, first that applies:
//   - claim a quest whose claim button answers (alongside whatever else it does);
//   - follow the tutorial's arrows: walk where the world arrow leads, press where the UI arrow
//     points after a moment to read it;
//   - the nearest gate asking for something chopped: deliver when the wallet holds what its sign
//     asks (or, once there, while anything is left), else chop the nearest tree or rock of it;
//   - the east side: coins close by, pay into the house, refill a dry pump while the house asks;
//   - the quarry: mine iron and feed the works, pick the bills up, pay the money stands, and buy
//     the cheapest upgrade the wallet covers on the upgrade pad.
// It keeps only its own memory (what it is in the middle of); nothing refers into the game.

#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "autoplay/sight.h"

namespace autoplay {

struct Intent {
    bool move = false;
    glm::vec2 stick{0.0f};  // the stick's direction (unit length, or zero), in the stick's frame
    std::vector<ButtonId> clicks;  // pressed first, in order
    // A finger tap on the screen there (whatever button is under it answers).
    bool tap = false;
    glm::vec2 tapAt{0.0f};
    // A mouse press there, let go in the next frame; and the letting go.
    bool press = false;
    glm::vec2 pressAt{0.0f};
    bool release = false;
    // Pressed after the tap and the press.
    ButtonId lateClick = kNoButton;
};

class Policy {
public:
    // How close counts as there for a tree or rock (the axe reaches), in metres.
    static constexpr float kReach = 1.6f;
    // How long the UI arrow is looked at before pressing what it points at.
    static constexpr float kReadSeconds = 1.5f;

    Policy() { _intent.clicks.reserve(4); }

    // The intent for this frame; valid until the next call.
    const Intent& Decide(const Sight& sight);

private:
    bool FollowTutorial(const Sight& s, glm::vec3& target, bool& move);
    bool Harvest(const Sight& s, glm::vec3& target, bool& move);
    bool EastErrand(const Sight& s, glm::vec3& target);
    bool QuarryErrand(const Sight& s, glm::vec3& target);
    bool QuarryMenu(const Sight& s);
    bool QuarryMenuBusy(const Sight& s) const { return _mouseDown || _menuCooldown > 0 || s.menuOpen; }
    bool StepOff(glm::vec3 me, glm::vec3& target);
    glm::vec2 Stick(const Sight& s, const glm::vec3& target);
    glm::vec2 Unstick(const glm::vec3& me, glm::vec2 dir);
    glm::vec3 AroundChoppables(const Sight& s, const glm::vec3& target, glm::vec3 way) const;

    Intent _intent;
    bool _delivering = false;       // at a gate, delivering
    bool _feeding = false;          // standing in the works' zone until the iron is gone
    bool _paying = false;           // standing on a money stand until it is complete
    int _cheapestUpgrade = 0;       // the lowest price the menu showed last time (0: not seen yet)
    bool _mouseDown = false;        // a tap on an upgrade button is held for a frame
    int _menuCooldown = 0;          // frames to wait before the next tap in the menu
    bool _padSpent = false;         // the menu was used on this visit to the pad
    std::optional<glm::vec3> _stepOffFrom;
    int _pileFrames = 0;
    // Where the tutorial's UI arrow has pointed since when.
    glm::vec2 _tutorialUiAt{0.0f};
    float _tutorialUiSince = 0.0f;
    bool _eastDelivering = false;   // at a refill or house pad, delivering
    // The spot where the player last made headway, and the sidestep when stuck.
    glm::vec3 _lastSpot{0.0f};
    int _stillFrames = 0;
    int _sidestepFrames = 0;
    std::optional<glm::vec3> _stuckAt;  // where the last sidestep began, until well clear of it
    int _stuckAgain = 0;
};

}  // namespace autoplay
