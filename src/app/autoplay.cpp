#include "app/autoplay.h"

#include "autoplay/driver.h"
#include "autoplay/policy.h"
#include "autoplay/sight.h"
#include "autoplay_view/view.h"

namespace app {

// The driver is made first and goes last: the view's event lines go to it until the view is gone.
Autoplay::Autoplay(engine::Engine& engine, std::FILE* out)
    : _driver(std::make_unique<autoplay::Driver>(engine, out)),
      _view(std::make_unique<autoplay::View>(engine, [d = _driver.get()](const autoplay::Happening& h) { d->Write(h); })),
      _policy(std::make_unique<autoplay::Policy>()),
      _sight(std::make_unique<autoplay::Sight>()) {}

Autoplay::~Autoplay() = default;

void Autoplay::Tick() {
    _view->Look(*_sight);
    _driver->Apply(_policy->Decide(*_sight), _view->Buttons());
}

const std::vector<std::string>& Autoplay::events() const { return _driver->events(); }
int Autoplay::unlocks() const { return _driver->unlocks(); }
float Autoplay::firstUnlockTime() const { return _driver->firstUnlockTime(); }
int Autoplay::tutorialStepsCompleted() const { return _driver->tutorialStepsCompleted(); }
int Autoplay::sceneWalks() const { return _view->Walks(); }

}  // namespace app
