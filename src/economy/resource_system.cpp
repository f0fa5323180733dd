/*
 * Carries wallet amounts between the resource assets and the saved game data, and listens for
 * changes once the amounts are restored.
 */
#include "economy/resource_system.h"

#include "foundation/orvik_logger.h"
#include "persistence/game_database.h"
#include "platform/reflect/reflector.h"

namespace game {

void ResourceSystem::Download() {
    const auto& stored = GameDatabase::GameData().ResourceData().Resources();
    for (Resource* resource : resources) {
        if (!resource) {
            ORVIK_ERROR(this, "ResourceSystem has an empty slot in its resource list");
            continue;
        }
        // A stored 0 counts as stored: a player who spent everything stays at 0 and does not get
        // the starting amount again.
        auto it = stored.find(resource->Id());
        resource->InitializeValue(it != stored.end() ? it->second : resource->StartingAmount());
        // Must follow InitializeValue, which drops earlier subscribers and would drop this one
        // too.
        resource->AmountChanged.Subscribe(this, &ResourceSystem::OnResourceAmountChanged);
    }
}

void ResourceSystem::Upload() {
    auto& stored = GameDatabase::GameData().ResourceData().Resources();
    for (Resource* resource : resources)
        if (resource) stored[resource->Id()] = resource->Amount();
}

void ResourceSystem::Reflect(engine::Reflector<ResourceSystem>& r) { r.Field("resources", &ResourceSystem::resources); }

}  // namespace game
