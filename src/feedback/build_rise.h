#pragma once
// BuildRise: a new building rising out of the ground. Rise() (bound in content to the reveal of
// an unlocked object) drops each part of _parts below its place, shrunk to _startScale of its
// size, and tweens it back up to where it was authored with _ease over _duration, each part
// _stagger seconds after the one before; the sound _soundId plays once as it starts.
//
// The authored pose of the parts is taken once, before anything moves them (at creation, or at
// the first Rise when that comes first), so a Rise during a Rise starts again from below and
// still ends exactly in place. Loading an unlocked building shows it in place with no rise.
//
// With _upgradable set it also rises at each stage that object reaches in play (a house going
// from plot to frame to finished); stages restored from the save show in place.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/math/ease.h"
#include "platform/reflect/reflector_fwd.h"
#include "progression/upgradable_object.h"

namespace engine {
}  // namespace engine

namespace game {

class BuildRise : public engine::Component {
public:
    std::vector<engine::Ref<engine::Transform>> _parts;
    float _depth = 1.5f;
    float _startScale = 0.3f;
    float _duration = 0.7f;
    float _stagger = 0.12f;
    engine::Ease _ease = engine::Ease::OutBack;
    std::string _soundId = "rise";
    engine::Ref<BasicUpgradableObject> _upgradable;

    void Awake() override { CaptureRest(); }
    void OnEnable() override;
    void OnDisable() override;
    void Rise();

    static void Reflect(engine::Reflector<BuildRise>& r);

private:
    struct Rest {
        engine::Ref<engine::Transform> part;
        glm::vec3 position{0.0f};
        glm::vec3 scale{1.0f};
    };
    void CaptureRest();

    std::vector<Rest> _rest;
    bool _captured = false;
    engine::Connection _upgraded;
    engine::Ref<BasicUpgradableObject> _subscribedTo;
};

}  // namespace game
