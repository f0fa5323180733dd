/*
 * Moves the whole record between the save store and one static object.
 */
#include "persistence/game_database.h"

#include <optional>

#include "persistence/save_manager.h"
#include "platform/base/statics.h"
#include "platform/reflect/reflector.h"

namespace game {

game::GameData& GameDatabase::GameData() { return engine::ResettableStatic<game::GameData>(); }

void GameDatabase::Download() {
    auto stored = SaveManager::Download<std::optional<game::GameData>>(kSaveKey);
    // Assigns into the existing object even when nothing is stored, so no value from before the
    // download survives.
    GameData() = stored ? std::move(*stored) : game::GameData{};
}

void GameDatabase::Upload() { SaveManager::Upload(kSaveKey, GameData()); }

void GameDatabase::Reflect(engine::Reflector<GameDatabase>& r) { r.Base<BaseDatabase>(); }

}  // namespace game
