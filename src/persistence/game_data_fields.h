#pragma once
// The hand-written half of GameData, the record under "gameData": the wallet, the stat upgrade
// levels and the settings switches. Each part is written once, under its field's name; the
// accessors (game_data.h) are generated.

#include "persistence/record_fields.h"
#include "persistence/resource_data.h"
#include "persistence/settings_data.h"

namespace game {

class GameDataFields {
protected:
    game::ResourceData resourceData;
    game::StatUpgradeData statUpgradeData;
    game::SettingsData settingsData;

    friend void to_json(engine::Json& j, const GameDataFields& d);
    friend void from_json(const engine::Json& j, GameDataFields& d);
};

}  // namespace game
