/*
 * Describes the float step to reflection purely through its template base's fields.
 */
#include "progression/stat_upgrade.h"

#include "platform/reflect/reflector.h"

namespace game {

void FloatStatUpgrade::Reflect(engine::Reflector<FloatStatUpgrade>& r) {
    r.Base<StatSystem::StatUpgrade<float, FloatStatAsset>>();
}

}  // namespace game
