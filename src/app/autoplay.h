#pragma once
// The autoplay bot: plays the loaded game the way a player would. It moves the player by
// dragging a finger on the on-screen joystick and presses buttons with ui::Click, and it decides
// only from what is on screen: the world positions of visible trees, rocks and collector pads,
// the amounts the collector signs ask for, the wallet's counters and the quest panel's buttons.
// Every event worth knowing (unlock, level, quest begin and claim, tutorial step, upgrade) is
// written as one line with the game time.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/engine.h"

namespace app {

class Autoplay {
public:
    // Lines go to out (and are kept in events()).
    explicit Autoplay(engine::Engine& engine, std::FILE* out);
    ~Autoplay();
    Autoplay(const Autoplay&) = delete;
    Autoplay& operator=(const Autoplay&) = delete;

    // Call once a frame before the engine steps.
    void Tick();

    const std::vector<std::string>& events() const { return _events; }
    int unlocks() const { return _unlocks; }
    // Game time of the first unlock; negative until then.
    float firstUnlockTime() const { return _firstUnlock; }
    int tutorialStepsCompleted() const { return _tutorialSteps; }

private:
    struct Impl;
    void Event(const std::string& text);
    // Tutorial: step lines, and following its pointers (true while a world pointer leads).
    void WatchTutorial();
    bool FollowTutorial(glm::vec3& target, bool& move);
    // The east side's errand when no delivery pad asks for a choppable's resource: refill a dry
    // pump with wood and iron while the house asks for coins, pick up coins, pay coins into the
    // house; false when there is nothing to do there.
    bool EastErrand(const glm::vec3& me, glm::vec3& target);
    // Event lines for pumps refilled and house stages reached.
    void EastEvents();
    // Steps sideways for a moment when the player has stood still while pushing (a wall or a
    // rock in the way); returns the stick direction to use.
    glm::vec2 Unstick(const glm::vec3& me, glm::vec2 dir);
    // Bends the way to `target` around trees and rocks on it, felled ones included.
    glm::vec3 AroundChoppables(const glm::vec3& me, const glm::vec3& target, glm::vec3 way) const;

    engine::Engine& _engine;
    std::FILE* _out;
    std::unique_ptr<Impl> _impl;
    std::vector<std::string> _events;
    int _unlocks = 0;
    float _firstUnlock = -1.0f;
    int _tutorialSteps = 0;
};

}  // namespace app
