#pragma once
// ShiftIntensitySource: how strongly the carrier of a stack is moving (0 when still), read by
// stacks that sway with their carrier. Kept apart from the character components so a stack
// needs only this header.

#include "platform/core/component.h"
#include "platform/reflect/reflector_fwd.h"

namespace engine {
}  // namespace engine

namespace game {

class ShiftIntensitySource : public engine::Component {
public:
    virtual float ShiftIntensity() const = 0;

    static void Reflect(engine::Reflector<ShiftIntensitySource>&);
};

}  // namespace game
