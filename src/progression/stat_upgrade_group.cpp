/*
 * Describes the float upgrade group to reflection through its base alone.
 */
#include "progression/stat_upgrade_group.h"

#include "platform/reflect/reflector.h"

namespace game {

void FloatStatUpgradeSystem::Reflect(engine::Reflector<FloatStatUpgradeSystem>& r) { r.Base<Base>(); }

}  // namespace game
