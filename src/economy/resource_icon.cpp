/*
 * Registers the icon component's fields so reflection can fill them by name.
 */
#include "economy/resource_icon.h"

#include "platform/reflect/reflector.h"

namespace game {

void ResourceIcon::Reflect(engine::Reflector<ResourceIcon>& r) {
    r.Field("_resource", &ResourceIcon::_resource);
    r.Field("_image", &ResourceIcon::_image);
}

}  // namespace game
