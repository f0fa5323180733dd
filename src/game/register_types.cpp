/*
 * Fills a type registry in one fixed sequence: the engine's types, the four declared in this
 * folder, then one call for each included game folder. The folder functions do the detailed work,
 * so a new type in such a folder is added there, and only a new folder needs a line here.
 */
#include "game/register_types.h"

#include "analytics/register_types.h"
#include "buildings/register_types.h"
#include "character/register_types.h"
#include "economy/register_types.h"
#include "feedback/register_types.h"
#include "foundation/register_types.h"
#include "game/boot.h"
#include "game/game_settings.h"
#include "guidance/register_types.h"
#include "harvesting/register_types.h"
#include "hud/register_types.h"
#include "persistence/register_types.h"
#include "platform/reflect/reflector.h"
#include "platform/runtime/runtime.h"
#include "progression/register_types.h"
#include "triggers/register_types.h"

namespace game {

void RegisterGameTypes(engine::TypeRegistry& registry) {
    // The engine's types, then the game's folder by folder (lower folders first).
    engine::RegisterPlatformTypes(registry);
    registry.Component<DontDestroyOnLoad>("DontDestroyOnLoad");
    registry.Component<GameplaySceneLoader>("GameplaySceneLoader");
    // GameSettings derives from engine::Asset, not engine::Component, hence the different call.
    registry.Asset<GameSettings>("GameSettings");
    registry.Component<GameSettingsInitializer>("GameSettingsInitializer");
    RegisterFoundationTypes(registry);
    RegisterPersistenceTypes(registry);
    RegisterEconomyTypes(registry);
    RegisterHarvestingTypes(registry);
    RegisterCharacterTypes(registry);
    RegisterTriggersTypes(registry);
    RegisterProgressionTypes(registry);
    RegisterBuildingsTypes(registry);
    RegisterGuidanceTypes(registry);
    RegisterFeedbackTypes(registry);
    RegisterHudTypes(registry);
    RegisterAnalyticsTypes(registry);
}

}  // namespace game
