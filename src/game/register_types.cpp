#include "game/register_types.h"

#include "character/register_types.h"
#include "economy/register_types.h"
#include "feedback/register_types.h"
#include "foundation/register_types.h"
#include "persistence/register_types.h"
#include "platform/runtime/runtime.h"
#include "triggers/register_types.h"

namespace game {

void RegisterGameTypes(engine::TypeRegistry& registry) {
    // The engine's types, then the game's folder by folder (lower folders first).
    engine::RegisterPlatformTypes(registry);
    RegisterFoundationTypes(registry);
    RegisterPersistenceTypes(registry);
    RegisterEconomyTypes(registry);
    RegisterCharacterTypes(registry);
    RegisterTriggersTypes(registry);
    RegisterFeedbackTypes(registry);
}

}  // namespace game
