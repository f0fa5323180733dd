#pragma once
// GameDatabase: owns GameData, the record under "gameData" (the wallet, the stat upgrade levels,
// the settings switches), and serves it to the subsystems listed on it.
//
// The record is a static: it exists (empty) from the start, holds the saved data from the save
// store's download on, and keeps its address for the run, so references into it stay valid.

#include <string>

#include "persistence/base_database.h"
#include "persistence/game_data.h"
#include "platform/reflect/reflector_fwd.h"

namespace game {

class GameDatabase : public BaseDatabase {
public:
    static constexpr const char* kSaveKey = "gameData";

    std::string DatabaseSaveKey() const override { return kSaveKey; }
    // GameData = the stored record, or a new empty one when there is none.
    void Download() override;
    // Stores GameData under "gameData" (which marks the save dirty).
    void Upload() override;

    static game::GameData& GameData();
    static void SetGameData(const game::GameData& data) { GameData() = data; }

    static void Reflect(engine::Reflector<GameDatabase>& r);
};

}  // namespace game
