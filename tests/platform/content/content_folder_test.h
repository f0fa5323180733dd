#pragma once
// A content folder of the test's own in the temporary directory, with an engine whose content
// module reads it: write files into it, build a scene file from it and read the errors.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/content/content.h"
#include "platform/core/engine.h"

namespace engine::testing {

class ContentFolderTest : public ::testing::Test {
protected:
    // The folder is "<prefix><seed>_<test name>" in the temporary directory.
    explicit ContentFolderTest(std::string prefix) : _prefix(std::move(prefix)) {}

    // Registers the fixture's types and writes the files the module must find from its start.
    virtual void Prepare() {}

    void SetUp() override {
        const auto* unit = ::testing::UnitTest::GetInstance();
        root = std::filesystem::temp_directory_path() /
               (_prefix + std::to_string(unit->random_seed()) + "_" + unit->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        engine = std::make_unique<Engine>();
        Prepare();
        content = &engine->AddModule<ContentModule>(root);
        engine->SetCloner([](const GameObject& o, Transform* p) { return CloneObjectTree(o, p); });
    }
    void TearDown() override {
        engine.reset();
        std::filesystem::remove_all(root);
    }
    void Write(const std::string& rel, const std::string& text) {
        std::filesystem::create_directories((root / rel).parent_path());
        std::ofstream(root / rel, std::ios::binary) << text;
    }
    // Writes scenes/<name>.json, builds it into `scene` and returns the errors.
    std::vector<std::string> Build(const std::string& sceneJson, const std::string& name = "test") {
        Write("scenes/" + name + ".json", sceneJson);
        scene = std::make_unique<Scene>(name, 0);
        content->BuildSceneFile("scenes/" + name, *scene);
        return content->lastErrors();
    }

    std::filesystem::path root;
    std::unique_ptr<Engine> engine;
    ContentModule* content = nullptr;
    std::unique_ptr<Scene> scene;

private:
    std::string _prefix;
};

}  // namespace engine::testing
