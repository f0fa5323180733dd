#pragma once
// Shared pieces of the HUD tests: resources and sprites as assets, and the settings database
// filled from defaults without the save store.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "economy/resource.h"
#include "persistence/settings_database.h"
#include "persistence/settings_default_values_asset.h"
#include "platform/ui/sprite.h"
#include "support/world_test.h"

namespace game::testing {

class HudWorld : public WorldTest {
protected:
    // A resource with an icon of its own ("sprites/<id>_icon").
    Resource* AddResource(const std::string& id, int amount = 0) {
        engine::Sprite* icon = AddSprite(id + "_icon");
        Resource* resource = WorldTest::AddResource(id, amount);
        resource->_icon = icon;
        return resource;
    }
    // The settings database with `defaults`, downloaded as the game database would.
    SettingsDatabase* BootSettings(std::vector<SettingsDefaultValuesAsset::StringToBoolMapping> defaults) {
        auto* added = AddAsset<SettingsDefaultValuesAsset>("assets/settings_defaults");
        added->Booleans = std::move(defaults);
        engine::GameObject* go = world.Create("settings");
        go->SetActive(false);
        auto* settings = go->AddComponent<SettingsDatabase>();
        settings->_keyToBooleanMapping = added;
        go->SetActive(true);
        settings->Download();
        return settings;
    }
};

}  // namespace game::testing
