/*
 * Maps the fields of the saved records to JSON members and back. GameDataFields is the outermost
 * record and nests the other three, so converting it runs their converters in turn. The member
 * names are the stored format: writer and reader must use the same string, and renaming one makes
 * existing saves load that field as its default.
 */
#include "persistence/record_fields.h"

#include "platform/base/json_assign.h"

#include "persistence/game_data.h"
#include "persistence/save_read.h"

namespace game {

using SaveSystem::ReadMember;

void to_json(engine::Json& j, const ResourceDataFields& d) {
    engine::AssignMembers(j, "resources", d.resources);
}
void from_json(const engine::Json& j, ResourceDataFields& d) { ReadMember(j, "resources", d.resources); }

void to_json(engine::Json& j, const SettingsDataFields& d) {
    engine::AssignMembers(j, "booleans", d.booleans);
}
void from_json(const engine::Json& j, SettingsDataFields& d) { ReadMember(j, "booleans", d.booleans); }

void to_json(engine::Json& j, const StatUpgradeData& d) {
    engine::AssignMembers(j, "Upgrades", d.Upgrades);
}
void from_json(const engine::Json& j, StatUpgradeData& d) { ReadMember(j, "Upgrades", d.Upgrades); }

void to_json(engine::Json& j, const GameDataFields& d) {
    // The arguments alternate between a member name and its field; these names pair with the three
    // reads below.
    engine::AssignMembers(j, "resourceData", d.resourceData, "statUpgradeData", d.statUpgradeData, "settingsData",
                          d.settingsData);
}
void from_json(const engine::Json& j, GameDataFields& d) {
    ReadMember(j, "resourceData", d.resourceData);
    ReadMember(j, "statUpgradeData", d.statUpgradeData);
    ReadMember(j, "settingsData", d.settingsData);
}

}  // namespace game
