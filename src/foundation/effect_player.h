#pragma once
// The pooled effects as the lower folders see them. An effect id names a pool that the effect
// manager owns; the manager installs itself here when it is created, so gameplay code that
// only needs "play this id here" does not depend on the effect layer.
//
// Every call is quiet about a missing player (no effect manager in the scene, as in most tests)
// and logs once per call for an unknown id, as the manager does.

#include <string>

#include <glm/glm.hpp>

namespace engine {
class Component;
}

namespace game {

class IEffectPlayer {
public:
    virtual ~IEffectPlayer() = default;
    // The id names a pool (quiet lookup).
    virtual bool HasEffect(const std::string& id) const = 0;
    // Takes an effect of the id, moves it to `position` and plays it.
    virtual void PlayEffectAt(const std::string& id, const glm::vec3& position) = 0;
    // The same for an effect that shows a text (already formatted, e.g. "+12"); effects without
    // a text just play.
    virtual void PlayEffectTextAt(const std::string& id, const glm::vec3& position, const std::string& text) = 0;
    // Takes an effect object for the caller to place, animate and hand back itself; nullptr for
    // an unknown id.
    virtual engine::Component* TakeEffect(const std::string& id) = 0;
};

namespace Effects {
// The installed player (an engine object; reads null once it is destroyed).
IEffectPlayer* Player();
void Install(IEffectPlayer* player);
void Uninstall(IEffectPlayer* player);

bool Has(const std::string& id);
void PlayAt(const std::string& id, const glm::vec3& position);
void PlayTextAt(const std::string& id, const glm::vec3& position, const std::string& text);
engine::Component* Take(const std::string& id);
}  // namespace Effects

}  // namespace game
