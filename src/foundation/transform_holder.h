#pragma once
// ITransformHolder: anything that hands out its transform for others to move: pooled objects,
// stacks, and whatever a shared animation animates.

namespace engine {
class Transform;
}

namespace game {

class ITransformHolder {
public:
    virtual ~ITransformHolder() = default;
    virtual engine::Transform& Transform() = 0;
};

}  // namespace game
