#pragma once
// GroundClickDestinationProvider: sends a destination controller to the ground point under a tap.
//
// A tap is the first touch (index 0) in the frame it began, whatever the number of touches
// down, or, with no touch down, the left mouse button pressed this frame. (Reading the first
// touch only while two or more are down would make a plain tap do nothing.) The point is the
// closest hit of the main camera's ray through the tap, unlimited in length, against the solid
// colliders on the layers of _layerMask (every layer unless set). Trigger volumes are never hit:
// a tap over a collector's zone means the ground under it, not the zone's invisible surface.

#include <glm/vec2.hpp>

#include "platform/core/component.h"
#include "platform/core/layer_mask.h"
#include "platform/reflect/reflector_fwd.h"

namespace engine {
}  // namespace engine

namespace game {

class CharacterControllerDestination;

class GroundClickDestinationProvider : public engine::Component {
public:
    engine::Ref<CharacterControllerDestination> _target;
    engine::LayerMask _layerMask = engine::LayerMask::Everything();

    void Update() override;

    // True with the screen position of a tap made this frame; false with a zero position.
    bool TryGetScreenClickPosition(glm::vec2& position) const;

    static void Reflect(engine::Reflector<GroundClickDestinationProvider>& r);
};

}  // namespace game
