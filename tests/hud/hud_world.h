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
#include "support/world.h"

namespace game::testing {

class HudWorld : public ::testing::Test {
protected:
    Resource* AddResource(const std::string& id, int amount = 0) {
        auto resource = std::make_unique<Resource>();
        resource->_id = id;
        resource->_icon = AddSprite(id + "_icon");
        auto* added = static_cast<Resource*>(world.content().assets().Add("assets/resources/" + id, std::move(resource)));
        added->InitializeValue(amount);
        return added;
    }
    engine::Sprite* AddSprite(const std::string& name) {
        return static_cast<engine::Sprite*>(
            world.content().assets().Add("sprites/" + name, std::make_unique<engine::Sprite>()));
    }
    // The settings database with `defaults`, downloaded as the game database would.
    SettingsDatabase* BootSettings(std::vector<SettingsDefaultValuesAsset::StringToBoolMapping> defaults) {
        auto asset = std::make_unique<SettingsDefaultValuesAsset>();
        asset->Booleans = std::move(defaults);
        auto* added = static_cast<SettingsDefaultValuesAsset*>(
            world.content().assets().Add("assets/settings_defaults", std::move(asset)));
        engine::GameObject* go = world.Create("settings");
        go->SetActive(false);
        auto* settings = go->AddComponent<SettingsDatabase>();
        settings->_keyToBooleanMapping = added;
        go->SetActive(true);
        settings->Download();
        return settings;
    }

    engine::testing::World world;
};

}  // namespace game::testing
