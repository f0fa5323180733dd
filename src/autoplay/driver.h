#pragma once
// Driver: the bot's hands and its log. It turns an Intent into what a player's fingers do (a
// drag on the on-screen stick, taps and clicks on buttons) through the engine's input and UI, and
// writes every Happening as one line stamped with the game time:
//   [  123.45s] unlocked "bridge_01"
// (scripts/playthrough reads these lines: their wording is fixed.)

#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "autoplay/policy.h"
#include "autoplay/sight.h"
#include "platform/core/engine.h"
#include "platform/ui/selectable.h"

namespace autoplay {

class Driver {
public:
    // Lines go to out (when not null) and are kept in events().
    Driver(engine::Engine& engine, std::FILE* out);
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // Presses, taps and the stick for this frame; `buttons` resolves the intent's ButtonIds.
    void Apply(const Intent& intent, std::span<const engine::Ref<engine::Button>> buttons);
    // One event line.
    void Write(const Happening& h);

    const std::vector<std::string>& events() const { return _events; }
    int unlocks() const { return _unlocks; }
    // Game time of the first unlock; negative until then.
    float firstUnlockTime() const { return _firstUnlock; }
    int tutorialStepsCompleted() const { return _tutorialSteps; }

private:
    void Line(const std::string& text);

    engine::Engine& _engine;
    std::FILE* _out;
    bool _touching = false;
    bool _mouseDown = false;
    glm::vec2 _origin{0.0f};
    std::vector<std::string> _events;
    int _unlocks = 0;
    float _firstUnlock = -1.0f;
    int _tutorialSteps = 0;
};

}  // namespace autoplay
