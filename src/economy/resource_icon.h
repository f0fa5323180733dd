#pragma once
// ResourceIcon: shows a resource's icon on an image (a delivery pad's sign, a counter), so the
// picture follows the resource asset. A resource without an icon leaves the authored sprite.

#include "economy/resource.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/reflect/reflector_fwd.h"
#include "platform/ui/graphic.h"

namespace game {

class ResourceIcon : public engine::Component {
public:
    Resource* _resource = nullptr;
    engine::Ref<engine::Image> _image;

    void Awake() override {
        engine::Image* image = _image.Get();
        if (_resource && image && _resource->Icon()) image->SetSprite(_resource->Icon());
    }

    static void Reflect(engine::Reflector<ResourceIcon>& r);
};

}  // namespace game
