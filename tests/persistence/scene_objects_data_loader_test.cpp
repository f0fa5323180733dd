// Ordered loading of scene components, inactive objects included, before their own Awake.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "persistence/scene_objects_data_loader.h"
#include "platform/reflect/reflector.h"
#include "support/world.h"

namespace game {
namespace {

// Checks that one loader component loads the loadables of a whole scene in ascending order, before
// their own Awake. Each probe appends its tag to a shared static journal when it is loaded, so the
// journal shows both the order and the number of calls. The fixture empties the journal and
// registers the probe type before a test loads its scene from JSON.
std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

class ProbeLoadable : public engine::Component, public ILoadable {
public:
    int _order = 0;
    std::string _tag;
    bool awoken = false;

    int LoadOrder() const override { return _order; }
    // The suffix turns a load after Awake into a different string, so one list comparison checks
    // order and timing together.
    void Load() override { Journal().push_back(_tag + (awoken ? " (after awake)" : "")); }
    void Awake() override { awoken = true; }

    static void Reflect(engine::Reflector<ProbeLoadable>& r) {
        r.Field("_order", &ProbeLoadable::_order);
        r.Field("_tag", &ProbeLoadable::_tag);
    }
};

class SceneObjectsDataLoaderTest : public ::testing::Test {
protected:
    SceneObjectsDataLoaderTest() {
        // The journal is static and outlives the fixture, so entries of an earlier test would
        // otherwise count here.
        Journal().clear();
        world.types().Component<ProbeLoadable>("ProbeLoadable");
    }
    engine::testing::World world;
};

TEST_F(SceneObjectsDataLoaderTest, LoadsByOrderStablyInactiveObjectsTooBeforeTheirAwake) {
    ASSERT_TRUE(world.Load(R"({"objects": [
        {"components": [{"type": "ProbeLoadable", "_order": 2, "_tag": "unlocker"}]},
        {"components": [{"type": "ProbeLoadable", "_order": 1, "_tag": "collector a"}]},
        {"active": false, "components": [{"type": "ProbeLoadable", "_order": 0, "_tag": "hidden building"}]},
        {"components": [{"type": "SceneObjectsDataLoader"}],
         "children": [{"components": [{"type": "ProbeLoadable", "_order": 1, "_tag": "collector b"}]}]},
        {"components": [{"type": "ProbeLoadable", "_order": 0, "_tag": "building"}]}
    ]})"));
    // Equal orders keep scene order: at 1, collector a comes before collector b, which is a child
    // of the loader's own object.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"hidden building", "building", "collector a", "collector b",
                                                   "unlocker"}));
    world.Step();
    EXPECT_EQ(Journal().size(), 5u) << "each loadable is loaded once";
}

TEST_F(SceneObjectsDataLoaderTest, ASceneWithoutLoadablesLoadsNothing) {
    ASSERT_TRUE(world.Load(R"({"objects": [{"components": [{"type": "SceneObjectsDataLoader"}]}]})"));
    world.Step();
    EXPECT_TRUE(Journal().empty());
}

}  // namespace
}  // namespace game
