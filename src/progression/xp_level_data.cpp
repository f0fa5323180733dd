/*
 * Lists the experience track's fields for the reflector under their member names, with the nested
 * level entry described separately from the asset holding it.
 */
#include "progression/xp_level_data.h"

#include "platform/reflect/reflector.h"

namespace game {

void XPLevelData::LevelData::Reflect(engine::Reflector<LevelData>& r) {
    r.Field("XpThreshold", &LevelData::XpThreshold);
    r.Field("UnlockableIds", &LevelData::UnlockableIds);
}

void XPLevelData::Reflect(engine::Reflector<XPLevelData>& r) {
    r.Field("_xpResource", &XPLevelData::_xpResource);
    r.Field("_levels", &XPLevelData::_levels);
}

}  // namespace game
