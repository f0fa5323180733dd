#pragma once
// Rigidbody: marks an object as a moving body. There are no dynamics; the flags are data for
// game code. What it changes: the colliders on it and below it form one body, so they never
// trigger each other, and that body moves (it triggers static zones). Adding one to an object
// already in the world, or removing it, re-evaluates those colliders at once (they pair anew at
// the next physics step).

#include "platform/core/component.h"
#include "platform/reflect/reflector_fwd.h"

namespace engine {

class Rigidbody final : public Component {
public:
    bool isKinematic = true;
    bool useGravity = false;
    void Awake() override;
    void OnDestroy() override;
    static void Reflect(Reflector<Rigidbody>& r);
};

}  // namespace engine
