// The list of resource kinds: every kind's classes are registered under the names content uses,
// and each name makes the class of that kind, so a kind's collector, pool and dropper work on the
// pieces its source gives.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "harvesting/resource_dropper.h"
#include "economy/resource_object.h"
#include "foundation/object_pools.h"
#include "foundation/resource_kinds.h"
#include "support/world.h"
#include "triggers/resource_collectors.h"

namespace game {
namespace {

TEST(ResourceKindsTest, EachKindsNamesMakeTheClassesOfThatKind) {
    engine::testing::World world;
    ForEachResourceKind([&]<class Piece>(std::string_view kindName) {
        const std::string kind(kindName);
        SCOPED_TRACE(kind);
        // Inactive, so nothing wakes up without the rest of a scene.
        ASSERT_TRUE(world.Loads(R"({"objects": [{"id": ")" + kind + R"(", "active": false, "components": [
            {"type": ")" + kind + R"(Source"}, {"type": ")" + kind + R"(ObjectPool"},
            {"type": ")" + kind + R"(Collector"}]}]})"));
        engine::GameObject* go = world.Find(kind);
        ASSERT_NE(go, nullptr);
        EXPECT_NE(go->GetComponent<IValuedObjectSource<Piece>>(), nullptr) << "what the kind's collector pulls from";
        EXPECT_NE(go->GetComponent<GlobalObjectPool<Piece>>(), nullptr);
        EXPECT_NE(go->GetComponent<ResourceCollectorBase<Piece>>(), nullptr);
    });

    ForEachDroppedResourceKind([&]<class Piece>(std::string_view kindName) {
        const std::string kind(kindName);
        SCOPED_TRACE(kind);
        ASSERT_TRUE(world.Loads(R"({"objects": [{"id": "dropper )" + kind + R"(", "active": false, "components": [
            {"type": ")" + kind + R"(Dropper"}]}]})"));
        engine::GameObject* go = world.Find("dropper " + kind);
        ASSERT_NE(go, nullptr);
        EXPECT_NE(go->GetComponent<ResourceDropper<Piece>>(), nullptr);
    });
}

}  // namespace
}  // namespace game
