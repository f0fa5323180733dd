#pragma once
// XPLevelData: the experience track. Levels are XP thresholds in ascending order (index 0 is the
// starting level: its threshold is never tested and its ids are never unlocked); reaching a level
// unlocks the ids listed on it.

#include <string>
#include <vector>

#include "economy/resource.h"
#include "platform/core/asset.h"
#include "platform/reflect/reflector_fwd.h"

namespace game {

class XPLevelData : public engine::Asset {
public:
    struct LevelData {
        int XpThreshold = 0;
        std::vector<std::string> UnlockableIds;

        static void Reflect(engine::Reflector<LevelData>& r);
    };

    game::Resource* _xpResource = nullptr;
    std::vector<LevelData> _levels;

    game::Resource* XpResource() const { return _xpResource; }
    const std::vector<LevelData>& Levels() const { return _levels; }

    static void Reflect(engine::Reflector<XPLevelData>& r);
};

}  // namespace game
