#pragma once
// The autoplay bot: plays the loaded game the way a player would. Each frame its view looks at
// the screen (autoplay_view/view.h), its policy picks the errand and the stick's direction from
// that alone (autoplay/policy.h), and its driver drags a finger on the on-screen joystick and
// presses buttons (autoplay/driver.h). Every event worth knowing (unlock, level, quest begin and
// claim, tutorial step, upgrade, pump refill, house stage) is written as one line with the game
// time.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace autoplay {
class Driver;
class Policy;
class View;
struct Sight;
}  // namespace autoplay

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

    const std::vector<std::string>& events() const;
    int unlocks() const;
    // Game time of the first unlock; negative until then.
    float firstUnlockTime() const;
    int tutorialStepsCompleted() const;
    // How many times the view walked the whole scene.
    int sceneWalks() const;

private:
    std::unique_ptr<autoplay::Driver> _driver;
    std::unique_ptr<autoplay::View> _view;
    std::unique_ptr<autoplay::Policy> _policy;
    std::unique_ptr<autoplay::Sight> _sight;
};

}  // namespace app
