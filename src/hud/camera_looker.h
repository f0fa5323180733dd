#pragma once
// CameraLooker: keeps its object's forward axis pointed at the main camera (world up kept up),
// for labels and icons. Nothing happens without a main camera.

#include "platform/core/engine.h"

namespace game {

class CameraLooker : public engine::Component {
public:
    void Update() override;
};

}  // namespace game
