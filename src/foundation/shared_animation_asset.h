#pragma once
// A shared transform animation as the lower folders see it: a data asset that prepares one tween
// per registered object and replays it on request (the effect layer implements it). Holders
// register when enabled and unregister when disabled.

#include "foundation/transform_holder.h"
#include "platform/core/asset.h"

namespace game {

class SharedAnimationAsset : public engine::Asset {
public:
    virtual void RegisterAnimatedObject(ITransformHolder& animatedObject) = 0;
    virtual void UnregisterAnimatedObject(ITransformHolder& animatedObject) = 0;
    virtual void Animate(ITransformHolder& animatedObject) = 0;
};

}  // namespace game
