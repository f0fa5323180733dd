#pragma once
// What the tests of the shipped game share: a data folder of its own for each test, a session
// configuration on the real content, and finding an object of the running game by name.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

#include "app/session.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace shipped {

// The first object named `name`, depth first over the roots; nullptr when there is none.
inline engine::GameObject* FindByName(engine::Engine& engine, const std::string& name) {
    engine::GameObject* found = nullptr;
    std::function<void(engine::GameObject&)> visit = [&](engine::GameObject& o) {
        if (found) return;
        if (o.Name() == name) found = &o;
        for (int i = 0; !found && i < o.transform().childCount(); ++i) visit(o.transform().GetChild(i)->gameObject());
    };
    engine.ForEachRoot(visit);
    return found;
}

// A fresh data folder per test (removed afterwards) and sessions on the shipped content in it.
class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "th-game-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dataDir = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(dataDir, ignored);
    }
    app::SessionConfig Config() const {
        app::SessionConfig c;
        c.contentDir = std::filesystem::path(TH_SOURCE_DIR) / "content";
        c.dataDir = dataDir;
        return c;
    }

    std::filesystem::path dataDir;
};

}  // namespace shipped
