#include "economy/register_types.h"

#include "economy/price.h"
#include "economy/resource.h"
#include "economy/resource_system.h"
#include "platform/reflect/reflector.h"

namespace game {

void RegisterEconomyTypes(engine::TypeRegistry& registry) {
    registry.Asset<Resource>("Resource");
    registry.Asset<ResourceSystem>("ResourceSystem");
    registry.Record<Price>("Price");
}

}  // namespace game
