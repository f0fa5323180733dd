// The foundation's types as authored content: assets from files, components and records from a
// scene, editor-bound calls into the registered methods.

#include <gtest/gtest.h>

#include "foundation/event_listener.h"
#include "foundation/fake_transform_child.h"
#include "foundation/game_event.h"
#include "game/game_settings.h"
#include "foundation/object_activator.h"
#include "foundation/value_asset.h"
#include "foundation/value_reference.h"
#include "platform/reflect/reflector.h"
#include "support/world.h"

namespace {

using engine::testing::World;
using engine::testing::WorldOptions;

// Checks that assets, components and scene records written as JSON end up as working foundation
// objects. Each test builds a World whose content root is the checked-in folder, registers the
// test-only types its content names, loads an asset or an inline scene, then raises events by hand
// and looks at what changed. The wiring under test runs from an event through a listener component
// to a method named in the scene, such as SetActive on the object "door". Refused content is
// checked too, by the error text, which has to name the member at fault.
WorldOptions FoundationContent() {
    WorldOptions o;
    // The macro has to expand to a string literal, since it is joined to the path at compile time.
    // It makes the path independent of the directory the tests are started from.
    o.contentRoot = TH_SOURCE_DIR "/tests/foundation/content";
    return o;
}

TEST(FoundationContentTest, AssetsLoadFromTheirFiles) {
    World w(FoundationContent());
    auto& assets = w.content().assets();
    auto* settings = assets.Load<game::GameSettings>("assets/settings/game");
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->TargetFps(), 30);
    EXPECT_EQ(settings->TweensCapacity(), 600);
    EXPECT_EQ(settings->SequencesCapacity(), 140);
    auto* damage = assets.Load<game::FloatAsset>("assets/stats/damage");
    ASSERT_NE(damage, nullptr);
    EXPECT_EQ(damage->Value(), 2.5f);
    auto* curve = assets.Load<game::AnimationCurveAsset>("assets/stats/jump_curve");
    ASSERT_NE(curve, nullptr);
    EXPECT_FLOAT_EQ(curve->Value().Evaluate(0.5f), 2.0f);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(assets.errors().empty()) << assets.errors().front();
}

TEST(FoundationContentTest, SettingsWithCapacitiesNoPoolCouldHoldAreRefusedByMember) {
    World w(FoundationContent());
    auto& assets = w.content().assets();
    // A refused asset comes back as null, and the reasons are gathered in errors().
    EXPECT_EQ(assets.Load<game::GameSettings>("assets/settings/huge"), nullptr);
    std::string all;
    // Both capacities in the file are out of range. Joining the errors lets the checks below find
    // both messages whatever their order, and shows that the first bad member does not hide the
    // second.
    for (const auto& e : assets.errors()) all += e + "\n";
    EXPECT_NE(all.find("assets/settings/huge.json: /TweensCapacity: capacity 2000000000 is outside 0..65536"),
              std::string::npos)
        << all;
    EXPECT_NE(all.find("assets/settings/huge.json: /SequencesCapacity: capacity -1"), std::string::npos) << all;
}

// A progress source living on a scene object. The getters return references to the public members,
// so raising a member in a test reaches whoever subscribed through the interface.
class Source : public engine::Component, public game::IProgressEvents {
public:
    engine::Event<>& OnProgressBegin() override { return begin; }
    engine::Event<>& OnProgressComplete() override { return complete; }
    engine::Event<float>& OnProgressChange() override { return change; }
    engine::Event<float>& OnProgressCancel() override { return cancel; }
    engine::Event<> begin, complete;
    engine::Event<float> change, cancel;
};

TEST(FoundationContentTest, SceneWiringThroughEditorBoundCalls) {
    World w(FoundationContent());
    // Registration comes before the load because the scene refers to the type by this name.
    w.types().Component<Source>("Source");
    std::vector<std::string> errors;
    // Two chains meet at "door". The wave event runs the listener's response, which calls
    // DeactivateObjects on the switch and turns the door off. The source's complete event runs
    // through the progress listener, which calls SetActive with the authored argument true and
    // turns it on again.
    ASSERT_TRUE(w.Load(R"({"objects": [
        {"id": "door"},
        {"id": "switch", "components": [{"type": "ObjectActivator", "_objects": ["#door"]}]},
        {"id": "wave", "components": [{"type": "GameEventListener", "Event": "assets/events/wave",
            "Response": [{"target": "#switch:ObjectActivator", "method": "DeactivateObjects"}]}]},
        {"id": "src", "components": [{"type": "Source"}]},
        {"id": "progress", "components": [{"type": "ProgressEventsListener", "_subscribeMethod": "CreateDestroy",
            "_progressEventsObject": "#src:Source",
            "OnProgressComplete": [{"target": "#door", "method": "SetActive", "argument": true}]}]},
        {"id": "follower", "components": [{"type": "FakeTransformChild", "_fakeParentTransform": "#door",
            "_ignoredPositionAxis": "XZ", "_lerpPosition": true, "_positionLerpSpeed": 4}]}
    ]})",
                       &errors))
        << errors.front();

    auto* wave = w.content().assets().Load<game::GameEvent>("assets/events/wave");
    ASSERT_NE(wave, nullptr);
    // No frame is stepped between the raise and the check, so the whole chain has to run inside
    // Raise.
    wave->Raise();
    EXPECT_FALSE(w.Find("door")->activeSelf()) << "the listener's response ran the activator";

    // The door is inactive at this point because of the wave, so finding it active proves that
    // this second chain ran.
    w.Find("src")->GetComponent<Source>()->complete.Raise();
    EXPECT_TRUE(w.Find("door")->activeSelf()) << "the progress relay fired its editor-bound event";

    auto* follower = w.Find("follower")->GetComponent<game::FakeTransformChild>();
    // The authored string "XZ" names two axes and must arrive as the combination of both flags.
    EXPECT_EQ(follower->_ignoredPositionAxis, game::Axis::X | game::Axis::Z);
    EXPECT_EQ(follower->_positionLerpSpeed, 4.0f);
    // The scene names the object "#door", while the field holds that object's transform.
    EXPECT_EQ(follower->_fakeParentTransform.Get(), &w.Find("door")->transform());
}

// A progress source that is a data asset rather than a scene component.
class TimerProgress : public engine::Asset, public game::IProgressEvents {
public:
    engine::Event<>& OnProgressBegin() override { return begin; }
    engine::Event<>& OnProgressComplete() override { return complete; }
    engine::Event<float>& OnProgressChange() override { return change; }
    engine::Event<float>& OnProgressCancel() override { return cancel; }
    engine::Event<> begin, complete;
    engine::Event<float> change, cancel;
};

TEST(FoundationContentTest, ProgressRelayHearsAnAssetSourceAndRefusesAssetsThatAreNone) {
    World w(FoundationContent());
    // The asset file can only become a TimerProgress once the type is known under this name, so
    // this precedes the scene that refers to it.
    w.types().Asset<TimerProgress>("TimerProgress");
    ASSERT_TRUE(w.Loads(R"({"objects": [
        {"id": "door"},
        {"id": "relay", "components": [{"type": "ProgressEventsListener", "_progressEventsObject": "assets/progress/timer",
            "OnProgressChange": [{"target": "#door", "method": "SetActive", "argument": false}]}]}
    ]})"));
    auto* timer = w.content().assets().Load<TimerProgress>("assets/progress/timer");
    ASSERT_NE(timer, nullptr);
    // The event carries 0.5, but SetActive receives the argument authored in the scene, false.
    timer->change.Raise(0.5f);
    EXPECT_FALSE(w.Find("door")->activeSelf()) << "the asset's event reached the relay";

    std::vector<std::string> errors;
    // The named asset is a valid GameSettings that loads in the first test. The load must fail
    // because of its type, not because the asset is absent.
    EXPECT_FALSE(w.Load(R"({"objects": [{"components": [{"type": "ProgressEventsListener",
        "_progressEventsObject": "assets/settings/game"}]}]})",
                        &errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find("/_progressEventsObject: asset \"assets/settings/game\" does not implement IProgressEvents"),
              std::string::npos)
        << errors.front();
}

}  // namespace
