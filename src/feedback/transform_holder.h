#pragma once
// ITransformHolder: anything a shared animation can animate; the animation moves its Transform.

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
