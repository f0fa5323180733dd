#pragma once
// game::testing::WorldTest: a test fixture on one fresh World, with what the area fixtures share:
// fixture loading that fails the test with every error, lookups of fixture objects that report
// what is missing, assets, resources and settings made in code, components built on an inactive
// object, and stepping at the fixture's own fixed delta.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "economy/resource.h"
#include "persistence/settings_database.h"
#include "persistence/settings_default_values_asset.h"
#include "platform/core/game_object.h"
#include "platform/ui/sprite.h"
#include "support/world.h"

namespace game::testing {

class WorldTest : public ::testing::Test {
protected:
    explicit WorldTest(engine::testing::WorldOptions options = {}, float dt = 1.0f / 60.0f)
        : world(std::move(options)), _dt(dt) {}

    void Step(int frames = 1) { world.Step(frames, _dt); }
    void StepSeconds(float seconds) { world.StepSeconds(seconds, _dt); }

    // Loads a fixture ({"objects": [...]}); a fixture that does not load fails the test.
    void Load(const std::string& json) { ASSERT_TRUE(world.Loads(json)); }
    // The fixture object with this id; a missing one fails the test (World::Find is the quiet one).
    engine::GameObject* Find(const std::string& id) {
        engine::GameObject* o = world.Find(id);
        EXPECT_NE(o, nullptr) << "no fixture object " << id;
        return o;
    }
    // Its component T, reported the same way.
    template <class T>
    T* Get(const std::string& id) {
        engine::GameObject* o = Find(id);
        T* c = o ? o->GetComponent<T>() : nullptr;
        EXPECT_NE(c, nullptr) << "no such component on " << id;
        return c;
    }

    // A data asset made in code, referable from fixtures by `path`.
    template <class A>
    A* AddAsset(const std::string& path, std::unique_ptr<A> asset = std::make_unique<A>()) {
        return static_cast<A*>(world.content().assets().Add(path, std::move(asset)));
    }
    engine::Sprite* AddSprite(const std::string& name) { return AddAsset<engine::Sprite>("sprites/" + name); }
    // A resource at "assets/resources/<id>" holding `amount` (its starting amount stays 0).
    Resource* AddResource(const std::string& id, int amount = 0) {
        Resource* resource = AddAsset<Resource>("assets/resources/" + id);
        resource->_id = id;
        resource->InitializeValue(amount);
        return resource;
    }

    // The settings database with `defaults`, downloaded as the game database would, without the
    // save store.
    SettingsDatabase* BootSettings(std::vector<SettingsDefaultValuesAsset::StringToBoolMapping> defaults) {
        auto* asset = AddAsset<SettingsDefaultValuesAsset>("assets/settings_defaults");
        asset->Booleans = std::move(defaults);
        auto* settings = Make<SettingsDatabase>("settings", [asset](SettingsDatabase& s) { s._keyToBooleanMapping = asset; });
        settings->Download();
        return settings;
    }

    // A component built on an inactive object, set up by `setup`, then activated (so its Awake
    // and OnEnable see the setup).
    template <class T, class F>
    T* Make(const std::string& name, F&& setup, engine::Transform* parent = nullptr) {
        engine::GameObject* go = world.Create(name, parent);
        go->SetActive(false);
        T* c = go->AddComponent<T>();
        setup(*c);
        go->SetActive(true);
        return c;
    }
    template <class T>
    T* Make(const std::string& name) {
        return Make<T>(name, [](T&) {});
    }

    engine::testing::World world;

private:
    float _dt;
};

}  // namespace game::testing
