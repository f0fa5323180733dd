#pragma once
// A world for character tests: a frame and a fixed step of 1/64 s (exact in binary, one physics
// step per frame), fixture loading that reports every error, and the pieces most fixtures share.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "foundation/value_asset.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "support/world.h"

namespace game::testing {

class CharacterWorld : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 64.0f;

    CharacterWorld() { engine::Time::SetFixedDeltaTime(kDt); }

    void Step(int frames = 1) { world.Step(frames, kDt); }

    void Load(const std::string& json) { ASSERT_TRUE(world.Loads(json)); }
    engine::GameObject* Find(const std::string& id) {
        engine::GameObject* o = world.Find(id);
        EXPECT_NE(o, nullptr) << "no fixture object " << id;
        return o;
    }
    template <class T>
    T* Get(const std::string& id) {
        engine::GameObject* o = Find(id);
        T* c = o ? o->GetComponent<T>() : nullptr;
        EXPECT_NE(c, nullptr) << "no such component on " << id;
        return c;
    }
    // A data asset made in code, referable from fixtures by `path`.
    template <class A>
    A* AddAsset(const std::string& path) {
        return static_cast<A*>(world.content().assets().Add(path, std::make_unique<A>()));
    }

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

    engine::testing::World world;
};

}  // namespace game::testing
