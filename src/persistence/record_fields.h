#pragma once
// The hand-written halves of the records kept in "gameData": their fields and JSON forms. The
// accessors are generated from tools/records/*.json by tools/record_generator into the
// companion headers (resource_data.h, settings_data.h, game_data.h); edit the descriptions and
// regenerate rather than editing those.
//
// JSON forms follow the default object conversion: one member per field, by the field's name.
// Reading is lenient (save_read.h): a missing member (or null) leaves the field at its default, so
// a record written before a field existed still loads; a member or dictionary entry that does not
// convert keeps its default and is reported by the save store, and every other field loads.

#include <string>

#include "persistence/dictionary.h"
#include "platform/core/type_registry.h"

namespace game {

class ResourceDataFields {
protected:
    // Resource id to the amount owned.
    Dictionary<std::string, int> resources;

    friend void to_json(engine::Json& j, const ResourceDataFields& d);
    friend void from_json(const engine::Json& j, ResourceDataFields& d);
};

class SettingsDataFields {
protected:
    // Setting key to its value.
    Dictionary<std::string, bool> booleans;

    friend void to_json(engine::Json& j, const SettingsDataFields& d);
    friend void from_json(const engine::Json& j, SettingsDataFields& d);
};

// Levels of stat upgrades: group id to (entry id to the reached step index).
class StatUpgradeData {
public:
    Dictionary<std::string, Dictionary<std::string, int>> Upgrades;

    // The group's entries; an empty entry is stored first when the group has none yet.
    Dictionary<std::string, int>& operator[](const std::string& statUpgradeSystemId) {
        return Upgrades[statUpgradeSystemId];
    }

    friend void to_json(engine::Json& j, const StatUpgradeData& d);
    friend void from_json(const engine::Json& j, StatUpgradeData& d);
};

}  // namespace game
