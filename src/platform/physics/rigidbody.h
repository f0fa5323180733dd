#pragma once
// Rigidbody: marks an object as a moving body. There are no dynamics; the flags are data for
// game code. What it changes: the colliders on it and below it form one body, so they never
// trigger each other.

#include "platform/core/component.h"

namespace engine {

template <class T>
class Reflector;

class Rigidbody final : public Component {
public:
    bool isKinematic = true;
    bool useGravity = false;
    static void Reflect(Reflector<Rigidbody>& r);
};

}  // namespace engine
