#pragma once
// CameraLead: the point the follow camera frames, kept ahead of the walking character.
//
// Each LateUpdate (before the camera brain places the view) it reads how fast _target moved
// since the last frame, turns that into a lead (full at _fullLeadSpeed, none when standing) and
// eases its own position toward target + lead, covering 99% of a change in _easeSeconds. The
// lead is measured in the view's ground axes (_view's forward and right flattened; world +Z and
// +X without a view) and has its own length per side: a tilted perspective camera shows much
// more ground above the framed point than below it, so walking toward the camera needs a longer
// lead (_leadToward) than walking away (_leadAway) for the player to see as far ahead either way.
//
// A jump of the target (a teleport, a restored save) is not walking: a move faster than
// _maxTrackedSpeed snaps to the target with no lead. The first frame snaps too.

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/reflect/reflector_fwd.h"

namespace engine {
}  // namespace engine

namespace game {

class CameraLead : public engine::Component {
public:
    engine::Ref<engine::Transform> _target;
    engine::Ref<engine::Transform> _view;
    float _leadAway = 1.5f;
    float _leadToward = 5.0f;
    float _leadSide = 2.0f;
    float _fullLeadSpeed = 4.0f;
    float _easeSeconds = 0.8f;
    float _maxTrackedSpeed = 40.0f;

    // The lead currently applied (world, flat).
    const glm::vec3& Lead() const { return _lead; }
    // Snap to the target with no lead (the next frame starts from there).
    void Snap();
    // Frames another object from now on (snapping to it).
    void SetTarget(engine::Transform* target) {
        _target.Reset(target);
        Snap();
    }

    void Start() override;
    void LateUpdate() override;

    static void Reflect(engine::Reflector<CameraLead>& r);

private:
    glm::vec3 WantedLead(const glm::vec3& velocity) const;

    glm::vec3 _lead{0.0f};
    glm::vec3 _lastTarget{0.0f};
    bool _started = false;
};

}  // namespace game
