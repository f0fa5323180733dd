/*
 * Hands the reflector the data members of a harvestable kind under their string names; the
 * header's accessors read these same members, so they need no entries.
 */
#include "harvesting/choppable_type.h"

#include "platform/reflect/reflector.h"

namespace game {

void ChoppableType::Reflect(engine::Reflector<ChoppableType>& r) {
    r.Field("_icon", &ChoppableType::_icon);
    r.Field("_name", &ChoppableType::_name);
    r.Field("_health", &ChoppableType::_health);
    r.Field("_regenAmount", &ChoppableType::_regenAmount);
    r.Field("_regenTime", &ChoppableType::_regenTime);
    r.Field("_delayBeforeRegen", &ChoppableType::_delayBeforeRegen);
    r.Field("_toolNeeded", &ChoppableType::_toolNeeded);
}

}  // namespace game
