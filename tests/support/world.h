#pragma once
// engine::testing::World: a fresh headless engine per test, with the engine's types and modules,
// helpers to build objects in code or from a small JSON fixture, and fixed-delta stepping.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/content/content_module.h"
#include "platform/base/log.h"

namespace engine::testing {

struct WorldOptions {
    bool registerGameTypes = true;  // also the game's types (everything the program knows)
    bool standardModules = true;
    std::string contentRoot;        // default: tests/fixtures
};

class World {
public:
    explicit World(WorldOptions options = {});
    ~World();

    Engine& engine() { return *_engine; }
    TypeRegistry& types() { return _engine->types(); }
    ContentModule& content() { return *_content; }
    LogCapture& log() { return *_log; }

    GameObject* Create(const std::string& name = "GameObject", Transform* parent = nullptr) {
        return _engine->CreateGameObject(name, parent);
    }
    // Steps `frames` frames of `dt` seconds.
    void Step(int frames = 1, float dt = 1.0f / 60.0f);
    void StepSeconds(float seconds, float dt = 1.0f / 60.0f);

    // Builds the objects of a JSON fixture ({"objects": [...]}) into the active scene and
    // activates them. Returns false and fills errors when the fixture does not load.
    bool Load(const std::string& json, std::vector<std::string>* errors = nullptr);
    // The same, as a test assertion that lists every error: ASSERT_TRUE(world.Loads(json)).
    ::testing::AssertionResult Loads(const std::string& json);
    // The object a fixture gave this id.
    GameObject* Find(const std::string& id) const;

private:
    std::unique_ptr<LogCapture> _log;
    std::unique_ptr<Engine> _engine;
    ContentModule* _content = nullptr;
    std::unordered_map<std::string, GameObject*> _ids;
};

}  // namespace engine::testing
