// SimpleTrigger filters and events, TriggerCounter counting, driven through the physics step.

#include <functional>
#include <string>
#include <vector>

#include "platform/physics/character_controller.h"
#include "platform/reflect/reflector.h"
#include "triggers/layer_trigger.h"
#include "triggers/simple_trigger.h"
#include "trigger_world.h"

namespace game::testing {
namespace {

using engine::GameObject;
using Log = std::vector<std::string>;

TEST_F(TriggerWorld, TagTriggerCountsTheWalkingPlayerOnceEachWayAndIgnoresOtherTags) {
    Load(ZoneFixture(R"({"type": "SimpleTrigger", "_triggerType": "Tag", "_stringValue": "Player"})"));
    auto* zone = Find("zone")->GetComponent<SimpleTrigger>();
    Log log;
    Record(*zone, log);

    GameObject* player = world.Create("Player");
    player->SetTag("Player");
    player->transform().SetPosition({-4, 0, 0});
    auto* capsule = player->AddComponent<engine::CharacterController>();
    capsule->SetCenter({0, 1, 0});
    // A body of another tag walks alongside, through the same zone.
    GameObject* enemy = Body("Enemy", "Enemy");
    enemy->transform().SetPosition({-4, 0.5f, 1});

    // Moves both bodies by 0.25 and steps after each move, so the physics step sees the positions
    // in between. Sixteen steps cover 4 units: the first walk goes from x = -4 to 0, the second
    // from 0 to 4.
    auto walk = [&](int steps) {
        for (int i = 0; i < steps; ++i) {
            capsule->Move({0.25f, 0, 0});
            enemy->transform().Translate({0.25f, 0, 0}, true);
            Step();
        }
    };
    walk(16);  // standing in the middle of the zone
    // A single entry although the player spent several frames inside, and nothing for the enemy,
    // which crossed the same zone.
    EXPECT_EQ(log, (Log{"enter:Player"}));
    walk(16);  // out the other side
    EXPECT_EQ(log, (Log{"enter:Player", "exit:Player"}));
}

// Test-only types for the component filters: an interface, a component implementing it, and a
// generic interface with a generic component over a resource-like argument.
struct ITestMarker {
    virtual ~ITestMarker() = default;
};
class TestMarker : public engine::Component, public ITestMarker {};
// Serves only as a type argument, so it needs no members.
struct TestWood {};
template <class T>
struct ITestSource {
    virtual ~ITestSource() = default;
};
// Is a component and also implements ITestSource for the same argument, so one visitor can serve
// both the generic interface and the generic component cases.
template <class T>
class TestSourceComponent : public engine::Component, public ITestSource<T> {};

// One row of the filter table: the zone's filter, a change made to the visitor, and whether the
// visitor should be reported.
struct FilterCase {
    const char* name;
    const char* trigger;  // the SimpleTrigger's JSON members after "type"
    std::function<void(GameObject&)> makeVisitor;
    bool counted;
};

class TriggerFilter : public TriggerWorld, public ::testing::WithParamInterface<FilterCase> {
protected:
    // Registration happens in the constructor, ahead of the Load in the test body, so the type
    // names in the fixture can be resolved when the zone is built.
    TriggerFilter() {
        world.types().Interface<ITestMarker>("ITestMarker");
        world.types().Component<TestMarker>("TestMarker");
        // Generic types are registered under their full name with the argument. The fixture gives
        // the parts separately, TypeName ITestSource and parameter TestWood, and they have to lead
        // to this entry.
        world.types().Interface<ITestSource<TestWood>>("ITestSource<TestWood>");
        world.types().Component<TestSourceComponent<TestWood>>("TestSourceComponent<TestWood>");
    }
};

TEST_P(TriggerFilter, CountsOnEntryAndExitOnlyWhatPassesTheFilter) {
    const FilterCase& c = GetParam();
    // The case supplies bare JSON members; the opening brace, the type and the closing brace are
    // added here.
    Load(ZoneFixture(std::string(R"({"type": "SimpleTrigger", )") + c.trigger + "}"));
    Log log;
    Record(*Find("zone")->GetComponent<SimpleTrigger>(), log);
    GameObject* visitor = Body("Visitor");
    // Applied before Enter, so the filter meets the visitor with its final tag, layer and
    // components.
    c.makeVisitor(*visitor);

    Enter(visitor);
    Leave(visitor);
    // A rejected visitor must leave the log empty, with no exit event either.
    EXPECT_EQ(log, c.counted ? (Log{"enter:Visitor", "exit:Visitor"}) : Log{});
}

const auto kNothing = [](GameObject&) {};
// The inner lambda keeps the pointer and not a copy of the text, so pass string literals, which
// live as long as the program.
const auto kTag = [](const char* tag) { return [tag](GameObject& o) { o.SetTag(tag); }; };
const auto kLayer = [](int layer) { return [layer](GameObject& o) { o.SetLayer(layer); }; };
const auto kMarker = [](GameObject& o) { o.AddComponent<TestMarker>(); };
const auto kWoodSource = [](GameObject& o) { o.AddComponent<TestSourceComponent<TestWood>>(); };

constexpr const char* kGenericInterface =
    R"("_triggerType": "GenericInterface",
       "_genericTypeInfo": {"TypeName": "ITestSource", "GenericParameterTypeNames": ["TestWood"]})";
constexpr const char* kGenericComponent =
    R"("_triggerType": "GenericComponent",
       "_genericTypeInfo": {"TypeName": "TestSourceComponent", "GenericParameterTypeNames": ["TestWood"]})";

// Most filters appear with a visitor that passes and one that does not. Mask 8 is 1 << 3, so it
// accepts layer 3 and refuses layer 0, the reverse of the default mask. UnknownTypeName uses a
// visitor that does carry a component, to show that an unresolved name matches nothing.
// DefaultFilterWithoutType shows the same for a zone that names neither a filter nor a type.
INSTANTIATE_TEST_SUITE_P(
    Filters, TriggerFilter,
    ::testing::Values(
        FilterCase{"TagMatches", R"("_triggerType": "Tag", "_stringValue": "Player")", kTag("Player"), true},
        FilterCase{"OtherTag", R"("_triggerType": "Tag", "_stringValue": "Player")", kTag("Enemy"), false},
        FilterCase{"DefaultMaskLayer0", R"("_triggerType": "Layer")", kLayer(0), true},
        FilterCase{"DefaultMaskLayer3", R"("_triggerType": "Layer")", kLayer(3), false},
        FilterCase{"MaskLayer3", R"("_triggerType": "Layer", "_triggerLayerMask": 8)", kLayer(3), true},
        FilterCase{"MaskLayer3Layer0", R"("_triggerType": "Layer", "_triggerLayerMask": 8)", kLayer(0), false},
        FilterCase{"ComponentPresent", R"("_triggerType": "Component", "_stringValue": "TestMarker")", kMarker, true},
        FilterCase{"ComponentAbsent", R"("_triggerType": "Component", "_stringValue": "TestMarker")", kNothing, false},
        FilterCase{"InterfaceImplemented", R"("_triggerType": "Interface", "_stringValue": "ITestMarker")", kMarker,
                   true},
        FilterCase{"InterfaceNotImplemented", R"("_triggerType": "Interface", "_stringValue": "ITestMarker")",
                   kWoodSource, false},
        FilterCase{"GenericInterfaceImplemented", kGenericInterface, kWoodSource, true},
        FilterCase{"GenericInterfaceOther", kGenericInterface, kMarker, false},
        FilterCase{"GenericComponentPresent", kGenericComponent, kWoodSource, true},
        FilterCase{"UnknownTypeName", R"("_triggerType": "Component", "_stringValue": "NoSuchType")", kMarker, false},
        FilterCase{"DefaultFilterWithoutType", R"("_useEditorEvents": true)", kMarker, false}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

// An unresolved name is reported in the engine log. For a generic type the message joins the
// parts, so ISource with A and B reads ISource<A,B>, with no space after the comma.
TEST_F(TriggerWorld, UnresolvedTypeNamesAreReportedByName) {
    Load(ZoneFixture(R"({"type": "SimpleTrigger", "_triggerType": "Interface", "_stringValue": "IMissing"},
                        {"type": "SimpleTrigger", "_triggerType": "GenericInterface",
                         "_genericTypeInfo": {"TypeName": "ISource", "GenericParameterTypeNames": ["A", "B"]}})"));
    EXPECT_TRUE(world.log().Contains(engine::LogLevel::Error, "Trigger type:[IMissing] was not found!"));
    EXPECT_TRUE(world.log().Contains(engine::LogLevel::Error, "Trigger type:[ISource<A,B>] was not found!"));
}

// The trigger does not remember whom it let in; it judges the object's present tag each time.
// Listeners therefore cannot count on enters and exits coming in pairs.
TEST_F(TriggerWorld, FilterRunsAgainOnExitSoRetaggedObjectsEnterOrLeaveUnmatched) {
    Load(ZoneFixture(R"({"type": "SimpleTrigger", "_triggerType": "Tag", "_stringValue": "Player"})"));
    Log log;
    Record(*Find("zone")->GetComponent<SimpleTrigger>(), log);
    GameObject* a = Body("A", "Player");
    GameObject* b = Body("B", "Enemy");
    Enter(a);
    Enter(b);
    // The tags are swapped while both bodies are inside. A was reported on entry and now fails the
    // filter on exit; B was ignored on entry and now passes, so it gives an exit without an enter.
    a->SetTag("Enemy");
    b->SetTag("Player");
    Leave(a);
    Leave(b);
    EXPECT_EQ(log, (Log{"enter:A", "exit:B"}));
}

// The editor events run before the code events, and only when _useEditorEvents is set; the
// authored calls here switch a door off on entry and on again on exit.
class EditorEvents : public TriggerWorld, public ::testing::WithParamInterface<bool> {};

TEST_P(EditorEvents, FireBeforeCodeEventsOnlyWhenEnabled) {
    const bool useEditorEvents = GetParam();
    Load(ZoneFixture(std::string(R"({"type": "SimpleTrigger", "_triggerType": "Tag", "_stringValue": "Player",
                       "_useEditorEvents": )") +
                         (useEditorEvents ? "true" : "false") + R"(,
                       "OnEditorEnter": [{"target": "#door", "method": "SetActive", "argument": false}],
                       "OnEditorExit": [{"target": "#door", "method": "SetActive", "argument": true}]})",
                     R"({"id": "door", "name": "Door"})"));
    auto* zone = Find("zone")->GetComponent<SimpleTrigger>();
    GameObject* door = Find("door");
    Log log;
    // These listeners join the authored door calls on the same events, so the log shows when the
    // editor events run relative to the code events.
    zone->OnEditorEnter.AddListener([&log](GameObject* o) { log.push_back("editor-enter:" + o->Name()); });
    zone->OnEditorExit.AddListener([&log](GameObject* o) { log.push_back("editor-exit:" + o->Name()); });
    Record(*zone, log);
    GameObject* player = Body("P", "Player");

    Enter(player);
    // The authored call switches the door off only if the flag let the editor event run.
    EXPECT_EQ(door->activeSelf(), !useEditorEvents);
    Leave(player);
    // True for both parameters: the door was either switched back on by the exit or never switched
    // off.
    EXPECT_TRUE(door->activeSelf());
    EXPECT_EQ(log, useEditorEvents ? (Log{"editor-enter:P", "enter:P", "editor-exit:P", "exit:P"})
                                   : (Log{"enter:P", "exit:P"}));
}

INSTANTIATE_TEST_SUITE_P(UseEditorEvents, EditorEvents, ::testing::Bool());

class Counter : public TriggerWorld {
protected:
    // Runs before each test body, so every Counter test starts with a newly loaded zone, a count
    // of 0 and an empty log.
    void SetUp() override {
        Load(ZoneFixture(R"({"type": "TriggerCounter", "_triggerType": "Tag", "_stringValue": "Player"})"));
        counter = Find("zone")->GetComponent<TriggerCounter>();
        Record(*counter, log);
        counter->OnFirstEnter.AddListener([this](GameObject* o) { log.push_back("first:" + o->Name()); });
        counter->OnLastExit.AddListener([this](GameObject* o) { log.push_back("last:" + o->Name()); });
    }
    TriggerCounter* counter = nullptr;
    Log log;
};

// The count goes 1, 2, 1, 0. The first enter belongs to the step from 0 to 1 and the last exit to
// the step from 1 to 0; the steps between raise just the plain events.
TEST_F(Counter, TwoBodiesGiveOneFirstEnterAndOneLastExit) {
    GameObject* a = Body("A", "Player");
    GameObject* b = Body("B", "Player");
    Enter(a);
    Enter(b);
    EXPECT_EQ(counter->Count(), 2);
    Leave(a);
    EXPECT_EQ(counter->Count(), 1);
    Leave(b);
    EXPECT_EQ(counter->Count(), 0);
    // For one body the plain event comes before the counter's own: enter before first, exit before
    // last.
    EXPECT_EQ(log, (Log{"enter:A", "first:A", "enter:B", "exit:A", "exit:B", "last:B"}));
}

// The count is a plain running total and is not held at zero, so an exit without a counted entry
// takes it to -1.
TEST_F(Counter, ExitOfAnObjectThatEnteredUnseenGoesNegativeAndDelaysTheNextFirstEnter) {
    GameObject* a = Body("A", "Player");
    counter->SetEnabled(false);
    Enter(a);  // not reported to the disabled counter
    counter->SetEnabled(true);
    // The counter is enabled again by now, so it does see this exit: 0 - 1 = -1.
    Leave(a);
    EXPECT_EQ(counter->Count(), -1);
    EXPECT_EQ(log, (Log{"exit:A"}));  // no last exit from -1

    log.clear();
    GameObject* b = Body("B", "Player");
    GameObject* c = Body("C", "Player");
    Enter(b);
    // B only brings the total from -1 back to 0, which raises no first enter. C takes it from 0 to
    // 1 and gets the event, although B is also inside.
    EXPECT_EQ(counter->Count(), 0);
    Enter(c);
    EXPECT_EQ(counter->Count(), 1);
    EXPECT_EQ(log, (Log{"enter:B", "enter:C", "first:C"}));
}

// Ways a counted body can stop being there without the engine reporting an exit.
struct GoneCase {
    const char* name;
    std::function<void(GameObject&)> remove;
    // GoogleTest finds this through argument-dependent lookup and prints the case by name instead
    // of dumping the bytes of the struct.
    friend void PrintTo(const GoneCase& c, std::ostream* os) { *os << c.name; }
};

class CounterGone : public Counter, public ::testing::WithParamInterface<GoneCase> {};

// However the body goes, the zone must report an exit for it by the end of the next step.
// Otherwise the count would stay at 1 and the next visitor would not be a first enter.
TEST_P(CounterGone, ABodyGoneInsideLeavesTheCountAndTheNextEntryIsAFirstEnter) {
    GameObject* a = Body("A", "Player");
    Enter(a);
    GetParam().remove(*a);
    Step();
    EXPECT_EQ(counter->Count(), 0);
    EXPECT_EQ(log, (Log{"enter:A", "first:A", "exit:A", "last:A"}));

    // Clearing the log separates the two halves: B must get its own first enter, which proves that
    // the count really returned to 0.
    log.clear();
    GameObject* b = Body("B", "Player");
    Enter(b);
    EXPECT_EQ(counter->Count(), 1);
    EXPECT_EQ(log, (Log{"enter:B", "first:B"}));
}

// The first three cases remove the object itself, Deactivated keeps it but switches it off, and
// the last two leave the object active and take away just its collider.
INSTANTIATE_TEST_SUITE_P(
    Ways, CounterGone,
    ::testing::Values(GoneCase{"Destroyed", [](GameObject& o) { engine::Destroy(&o); }},
                      GoneCase{"DestroyedAtOnce", [](GameObject& o) { engine::Engine::Current().DestroyImmediate(&o); }},
                      GoneCase{"ParentDestroyed",
                               [](GameObject& o) {
                                   // The body is not passed to Destroy itself; it goes because its
                                   // new parent does.
                                   GameObject* parent = engine::CreateGameObject("Parent");
                                   o.transform().SetParent(&parent->transform(), true);
                                   engine::Destroy(parent);
                               }},
                      GoneCase{"Deactivated", [](GameObject& o) { o.SetActive(false); }},
                      GoneCase{"ColliderDisabled",
                               [](GameObject& o) { o.GetComponent<engine::Collider>()->SetEnabled(false); }},
                      GoneCase{"ColliderDestroyed",
                               [](GameObject& o) { engine::Destroy(o.GetComponent<engine::Collider>()); }}),
    [](const ::testing::TestParamInfo<GoneCase>& info) { return std::string(info.param.name); });

// Each time the body is switched off its stay ends, and switching it on again inside the zone
// starts a new one, so the count returns to 1 and does not climb to 2.
TEST_F(Counter, ABodyDeactivatedAndReactivatedInsideCountsOnceAndItsExitIsTheLast) {
    GameObject* a = Body("A", "Player");
    Enter(a);
    a->SetActive(false);
    Step();
    a->SetActive(true);
    Step();
    EXPECT_EQ(counter->Count(), 1);
    // Off and on again between two frames: the engine enters it afresh.
    a->SetActive(false);
    a->SetActive(true);
    Step();
    EXPECT_EQ(counter->Count(), 1);
    Leave(a);
    EXPECT_EQ(counter->Count(), 0);
    // Three stays of four entries each: the first ends with the deactivation before a step, the
    // second with the off and on between two frames, the third with Leave.
    EXPECT_EQ(log, (Log{"enter:A", "first:A", "exit:A", "last:A", "enter:A", "first:A", "exit:A", "last:A",
                        "enter:A", "first:A", "exit:A", "last:A"}));
}

// A leaves while the zone is inactive. Once the zone is back, A must no longer be counted and B,
// who stayed, must count once and not twice.
TEST_F(Counter, AZoneSwitchedOffLetsGoOfWhatLeftMeanwhileAndCountsWhatStayedOnce) {
    GameObject* a = Body("A", "Player");
    GameObject* b = Body("B", "Player");
    Enter(a);
    Enter(b);
    GameObject* zone = Find("zone");
    zone->SetActive(false);
    Leave(a);
    zone->SetActive(true);
    Step();
    EXPECT_EQ(counter->Count(), 1);
    // What was logged while the zone went off and on is dropped unchecked; the test is about the
    // count and about B's exit being the last.
    log.clear();
    Leave(b);
    EXPECT_EQ(counter->Count(), 0);
    EXPECT_EQ(log, (Log{"exit:B", "last:B"}));
}

TEST_F(Counter, ObjectsOfAnUnloadingSceneAreForgottenWithoutExits) {
    GameObject* a = Body("A", "Player");
    Enter(a);
    log.clear();
    // Replaces the builder that World installed with one that adds nothing and reports success, so
    // the load below ends in an empty scene.
    world.engine().SetSceneBuilder([](int, engine::Scene&) { return true; });
    world.engine().LoadScene(0);
    Step();
    // Unloading is not leaving: listeners get neither exit nor last. The counter belonged to the
    // old scene, so the test looks at the log, which the fixture owns, and not at the count.
    EXPECT_TRUE(log.empty());
}

// The _useEditorEvents flag holds back OnEditorEnter but not OnFirstEnter and OnLastExit. The
// plain code events are not recorded here, so two entries are the whole expected log.
TEST_F(TriggerWorld, CounterFiresFirstAndLastEvenWithoutEditorEvents) {
    Load(ZoneFixture(R"({"type": "TriggerCounter", "_triggerType": "Tag", "_stringValue": "Player",
                         "_useEditorEvents": false})"));
    auto* counter = Find("zone")->GetComponent<TriggerCounter>();
    Log log;
    counter->OnEditorEnter.AddListener([&log](GameObject*) { log.push_back("editor-enter"); });
    counter->OnFirstEnter.AddListener([&log](GameObject*) { log.push_back("first"); });
    counter->OnLastExit.AddListener([&log](GameObject*) { log.push_back("last"); });
    GameObject* a = Body("A", "Player");
    Enter(a);
    Leave(a);
    EXPECT_EQ(log, (Log{"first", "last"}));
}

class LayerTriggerLayers : public TriggerWorld, public ::testing::WithParamInterface<std::pair<int, bool>> {};

// The fixture sets no mask, so the result rests on the default of LayerTrigger.
TEST_P(LayerTriggerLayers, DefaultMaskCountsOnlyLayer0) {
    const auto [layer, counted] = GetParam();
    Load(ZoneFixture(R"({"type": "LayerTrigger"})"));
    Log log;
    Record(*Find("zone")->GetComponent<LayerTrigger>(), log);
    GameObject* visitor = Body("V", "Untagged", layer);
    Enter(visitor);
    Leave(visitor);
    EXPECT_EQ(log, counted ? (Log{"enter:V", "exit:V"}) : Log{});
}

// Layer 0 is the one accepted; 1 is its direct neighbour and 31 the highest bit of a 32-bit mask.
INSTANTIATE_TEST_SUITE_P(Layers, LayerTriggerLayers,
                         ::testing::Values(std::pair{0, true}, std::pair{1, false}, std::pair{31, false}));

}  // namespace
}  // namespace game::testing
