#pragma once
// A world for character tests: a frame and a fixed step of 1/64 s (exact in binary, one physics
// step per frame), and the pieces most fixtures share.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "foundation/value_asset.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "support/world_test.h"

namespace game::testing {

class CharacterWorld : public WorldTest {
protected:
    static constexpr float kDt = 1.0f / 64.0f;

    CharacterWorld() : WorldTest({}, kDt) { engine::Time::SetFixedDeltaTime(kDt); }

    // A flat 40 x 40 ground whose top is y = 0, baked for navigation.
    static std::string Ground() {
        return R"({"id": "ground", "position": [0, -0.5, 0],
                   "components": [{"type": "BoxCollider", "size": [40, 1, 40]}, {"type": "NavMeshSurface"}]})";
    }
    // A constant-mode float reference.
    static std::string Speed(float value) { return fmt::format(R"({{"useValue": true, "_value": {}}})", value); }
    // An asset-mode float reference.
    static std::string SpeedAsset(const std::string& path) {
        return fmt::format(R"({{"useValue": false, "assetReference": "{0}", "_assetReference": "{0}"}})", path);
    }
};

}  // namespace game::testing
