#pragma once
// Shared pieces of the HUD tests: resources with icons of their own.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "economy/resource.h"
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
};

}  // namespace game::testing
