/*
 * Hands the registry the persistence types one by one, each as a component, interface, record or
 * asset under a string name. The names are literals, so renaming a C++ class leaves its registered
 * name as it was.
 */
#include "persistence/register_types.h"

#include "persistence/base_database.h"
#include "persistence/game_database.h"
#include "persistence/internal_save_handler.h"
#include "persistence/save_manager.h"
#include "persistence/scene_objects_data_loader.h"
#include "persistence/settings_database.h"
#include "persistence/settings_default_values_asset.h"
#include "platform/reflect/reflector.h"

namespace game {

void RegisterPersistenceTypes(engine::TypeRegistry& registry) {
    registry.Component<SaveSystem::Internal::InternalSaveHandler>("InternalSaveHandler");
    registry.Component<SaveManager>("SaveManager");
    registry.Interface<IDatabaseSubsystem>("IDatabaseSubsystem");
    registry.Component<BaseDatabase>("BaseDatabase");
    registry.Component<GameDatabase>("GameDatabase");
    // Registered under its short name, without the enclosing class, and ahead of the asset class
    // that declares it.
    registry.Record<SettingsDefaultValuesAsset::StringToBoolMapping>("StringToBoolMapping");
    registry.Asset<SettingsDefaultValuesAsset>("SettingsDefaultValuesAsset");
    registry.Component<SettingsDatabase>("SettingsDatabase");
    registry.Interface<ILoadable>("ILoadable");
    registry.Component<SceneObjectsDataLoader>("SceneObjectsDataLoader");
}

}  // namespace game
