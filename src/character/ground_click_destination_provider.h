#pragma once
// GroundClickDestinationProvider: sends a destination controller to the ground point under a tap.
//
// A tap is the first touch (index 0) in the frame it began, whatever the number of touches
// down, or, with no touch down, the left mouse button pressed this frame. (Reading the first
// touch only while two or more are down would make a plain tap do nothing.) The point is the
// closest hit of the main camera's ray through the tap, unlimited in length, against every
// layer.

#include <glm/vec2.hpp>

#include "platform/core/component.h"

namespace engine {
template <class T>
class Reflector;
}  // namespace engine

namespace game {

class CharacterControllerDestination;

class GroundClickDestinationProvider : public engine::Component {
public:
    engine::Ref<CharacterControllerDestination> _target;

    void Update() override;

    // True with the screen position of a tap made this frame; false with a zero position.
    bool TryGetScreenClickPosition(glm::vec2& position) const;

    static void Reflect(engine::Reflector<GroundClickDestinationProvider>& r);
};

}  // namespace game
