// The tutorial: steps and targets in order, the saved index, cancelling, the hand-over to the
// quest line, and the pointers (UI arrow, world arrow, ground path).

#include <algorithm>
#include <string>
#include <vector>

#include "guidance/tutorial_manager.h"
#include "guidance/tutorial_upgrade_button_finder.h"
#include "persistence/internal_save_handler.h"
#include "platform/render/material.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "progression/progression_world.h"
#include "progression/quest_system.h"

namespace game::testing {
namespace {

// Three steps: 0 = a button click then a world spot, 1 = entering a zone (does not begin the
// next step by itself; a ground path shows it beside the arrow, bound to the step's events),
// 2 = the same world spot again. The world pointer is an arrow.
constexpr const char* kTutorial = R"(
  {"id": "player", "name": "Player"},
  {"id": "canvas", "components": [{"type": "Canvas"}], "children": [
    {"id": "shop_button", "name": "ShopButton", "components": [{"type": "RectTransform", "sizeDelta": [100, 100]}, {"type": "Image"}, {"type": "Button"}]},
    {"id": "ui_arrow", "name": "UiArrow", "components": [{"type": "RectTransform"}, {"type": "TutorialPointerUIElement", "_animatedPointerTransform": "#ui_arrow_graphic"}],
     "children": [{"id": "ui_arrow_graphic", "components": [{"type": "RectTransform"}]}]}]},
  {"id": "world_arrow", "components": [{"type": "TutorialPointerWorldspace", "_animatedPointerTransform": "#world_arrow_graphic", "_followTransform": "#player"}],
   "children": [{"id": "world_arrow_graphic"}]},
  {"id": "click_shop", "components": [{"type": "TutorialTargetButtonClick", "_target": "#shop_button", "_button": "#shop_button:Button",
     "PointerPositionOffset": [0, -80, 0],
     "OnStart": [{"target": "#shop_started", "method": "SetActive", "argument": true}]}]},
  {"id": "spot", "name": "Spot", "position": [20, 0, 0], "components": [{"type": "TutorialTargetWorldspace"}]},
  {"id": "zone", "position": [0, 0, 10], "components": [{"type": "SimpleTrigger", "_triggerType": "Tag", "_stringValue": "Player"}, {"type": "TutorialTargetEnterTrigger", "_trigger": "#zone:SimpleTrigger"}]},
  {"id": "shop_started", "name": "ShopStarted", "active": false},
  {"id": "step0", "components": [{"type": "TutorialStep", "_targets": ["#click_shop", "#spot"]}]},
  {"id": "path_pointer", "components": [{"type": "TutorialPointerPath", "_followTransform": "#player", "_pathTransform": "#path"}]},
  {"id": "path", "active": false},
  {"id": "step1", "components": [{"type": "TutorialStep", "_targets": ["#zone"], "_beginNextOnComplete": false,
     "OnBegin": [{"target": "#path_pointer:TutorialPointerPath", "method": "SetTarget", "argument": "#zone:TutorialTargetWorldspace"}],
     "OnComplete": [{"target": "#path_pointer:TutorialPointerPath", "method": "ClearTarget"}]}]},
  {"id": "step2", "components": [{"type": "TutorialStep", "_targets": ["#spot"]}]},
  {"id": "tutorial", "components": [{"type": "TutorialManager", "_saveSystemKey": "tutorialData",
     "_worldspacePointer": "#world_arrow:TutorialPointerWorldspace", "_uiPointer": "#ui_arrow:TutorialPointerUIElement",
     "_steps": ["#step0", "#step1", "#step2"]}]})";

// Boots the three-step tutorial above and keeps a log of the manager's step events, so a test can
// check their order as well as the final state. The helpers look objects up by scene id.
class TutorialTest : public ProgressionWorld {
protected:
    // Boots the scene, with any extra objects appended after a comma, and attaches the listeners
    // before the first Step(). The first step begins within that frame, so its "begin" event is
    // logged; attaching after Step() would lose it. A failed assertion here returns only from this
    // helper, not from the calling test.
    void BootTutorial(const std::string& extra = "") {
        Boot(std::string(kTutorial) + (extra.empty() ? "" : ", " + extra));
        manager = TutorialManager::Instance();
        ASSERT_NE(manager, nullptr);
        manager->OnTutorialStepBegin.AddListener([this](TutorialStep* s) { calls.push_back("begin " + Id(s)); });
        manager->OnTutorialStepComplete.AddListener([this](TutorialStep* s) {
            // The index is read inside the event, which shows that CurrentIndex() still names the
            // completing step at that time: step 0 logs "complete step0 at index 0", and the index
            // moves to 1 afterwards.
            calls.push_back("complete " + Id(s) + " at index " + std::to_string(manager->CurrentIndex()));
        });
        Step();
    }
    // Maps a step back to its scene id by comparing object addresses. A null component, or one on
    // another object, gives "?", so an unexpected event shows up as a mismatch in the log instead
    // of a crash.
    std::string Id(const engine::Component* c) {
        for (const char* id : {"step0", "step1", "step2"})
            if (c && &c->gameObject() == world->Find(id)) return id;
        return "?";
    }
    template <class T>
    T* Get(const char* id) {
        // The id must exist in the booted scene, because the result of Find is used without a
        // check. A missing component comes back as null.
        return world->Find(id)->GetComponent<T>();
    }
    TutorialTargetBase* UiTarget() { return Get<TutorialPointerUIElement>("ui_arrow")->Target(); }
    TutorialTargetBase* WorldTarget() { return Get<TutorialPointerWorldspace>("world_arrow")->Target(); }
    // Raises the trigger's entry directly with the player object, so no movement or physics is
    // needed to enter a zone.
    void Enter(const char* zone) { Get<SimpleTrigger>(zone)->Entered(world->Find("player")); }
    // Forces a save before reading the document, so it reports what would be on disk now. Checks
    // of IsDirty() belong before a call to it, as the forced save writes the pending change.
    int SavedIndex() {
        SaveManager::ForceSave();
        return SavedDocument()["tutorialData"]["currentIndex"].get<int>();
    }

    // Borrowed from the running world and set again on each boot; after Restart() it must not be
    // used until the next boot.
    TutorialManager* manager = nullptr;
    // Events in the order they were raised. It belongs to the fixture and outlives Restart(), so
    // tests that boot twice clear it themselves.
    std::vector<std::string> calls;
};

// Follows one full run: button, spot, zone, then the spot again. The index goes 0, 1, 2, 3, and 3
// equals the number of steps, which means the tutorial is finished.
TEST_F(TutorialTest, StepsRunTheirTargetsInOrderAndTheIndexIsSaved) {
    BootTutorial();
    ASSERT_EQ(calls, (std::vector<std::string>{"begin step0"}));
    auto* click = Get<TutorialTargetButtonClick>("click_shop");
    EXPECT_EQ(UiTarget(), click);
    EXPECT_EQ(WorldTarget(), nullptr);
    EXPECT_TRUE(click->IsActive());
    EXPECT_TRUE(world->Find("shop_started")->activeSelf()) << "a button target raises OnStart when pointed at";
    EXPECT_TRUE(world->Find("ui_arrow_graphic")->activeSelf());
    // On a canvas the arrow is laid out on screen: its pivot at the button's, moved by the offset
    // in canvas units; its graphic bobs by its anchored position.
    auto* arrowRect = Get<engine::RectTransform>("ui_arrow");
    const glm::vec2 button = Get<engine::RectTransform>("shop_button")->pivotScreenPosition();
    // The offset is given in canvas units while positions are compared in screen pixels, so -80
    // becomes -80 * k. At a scale factor of 2 the arrow would sit 160 pixels below the button's
    // pivot.
    const float k = Get<engine::Canvas>("canvas")->scaleFactor();
    EXPECT_EQ(glm::vec2(click->Position()), button);
    EXPECT_NEAR(arrowRect->pivotScreenPosition().x, button.x, 1e-3f);
    EXPECT_NEAR(arrowRect->pivotScreenPosition().y, button.y - 80.0f * k, 1e-3f);
    // Half a second moves the graphic but not its parent. The offset is held by the arrow's own
    // rect and the bobbing by the child, so the two do not disturb each other.
    world->StepSeconds(0.5f);
    EXPECT_NEAR(arrowRect->pivotScreenPosition().y, button.y - 80.0f * k, 1e-3f) << "the arrow stays put";
    const float bob = Get<engine::RectTransform>("ui_arrow_graphic")->anchoredPosition().y;
    // The bounds are loose on purpose of the check: the graphic must have moved down visibly, but
    // by less than one unit, without fixing the exact phase of the motion.
    EXPECT_LT(bob, -0.1f);
    EXPECT_GT(bob, -1.0f);

    // Completes the first target of step 0. The step stays the same and only its target changes,
    // so the pointer switches from the UI arrow to the world arrow.
    ASSERT_TRUE(engine::ui::Click(Get<engine::Button>("shop_button")));
    EXPECT_FALSE(click->IsActive());
    EXPECT_EQ(WorldTarget(), Get<TutorialTargetWorldspace>("spot"));
    EXPECT_FALSE(world->Find("ui_arrow_graphic")->activeSelf());
    // The button itself still accepts the click, hence the true result; it is the target that has
    // stopped listening.
    EXPECT_TRUE(engine::ui::Click(Get<engine::Button>("shop_button")));
    EXPECT_EQ(WorldTarget(), Get<TutorialTargetWorldspace>("spot")) << "a click while not pointed at does nothing";

    // Finishing one target inside a step leaves the index at 0, so there is nothing to save yet.
    // Only the end of the whole step makes the save dirty.
    EXPECT_FALSE(SaveManager::Instance()->IsDirty());
    Get<TutorialTargetWorldspace>("spot")->Complete();
    EXPECT_EQ(calls, (std::vector<std::string>{"begin step0", "complete step0 at index 0", "begin step1"}));
    EXPECT_EQ(manager->CurrentIndex(), 1);
    // Checked before SavedIndex(), whose forced save would hide whether the step change itself had
    // marked the data dirty.
    EXPECT_TRUE(SaveManager::Instance()->IsDirty()) << "the autosave will write the new index";
    EXPECT_EQ(SavedIndex(), 1);

    auto* path = Get<TutorialPointerPath>("path_pointer");
    // The zone carries a TutorialTargetEnterTrigger, which is found here through
    // TutorialTargetWorldspace. The same target is thus shown by two pointers at once, the arrow
    // set by the manager and the path set by the step's event.
    EXPECT_EQ(path->Target(), Get<TutorialTargetWorldspace>("zone")) << "the step's OnBegin points the path too";
    EXPECT_TRUE(world->Find("path")->activeSelf());
    Enter("zone");
    // With _beginNextOnComplete false the index still advances to 2, but step 2 has not begun.
    // Index and running step differ until BeginNextStep() is called.
    EXPECT_EQ(manager->CurrentIndex(), 2);
    EXPECT_EQ(WorldTarget(), nullptr) << "this step waits for someone to begin the next";
    EXPECT_EQ(path->Target(), nullptr);
    EXPECT_FALSE(world->Find("path")->activeSelf());
    EXPECT_EQ(calls.back(), "complete step1 at index 1");
    Enter("zone");
    EXPECT_EQ(manager->CurrentIndex(), 2) << "a zone no longer pointed at completes nothing";

    // Begins the step at the current index, 2; it does not skip ahead to 3.
    manager->BeginNextStep();
    EXPECT_EQ(WorldTarget(), Get<TutorialTargetWorldspace>("spot"));
    Get<TutorialTargetWorldspace>("spot")->Complete();
    EXPECT_EQ(manager->CurrentIndex(), 3);
    EXPECT_EQ(WorldTarget(), nullptr);
    EXPECT_EQ(SavedIndex(), 3);
    EXPECT_EQ(log().Count(engine::LogLevel::Error), 0);
}

// Boots once for each saved document and checks which step begins and how many errors are logged.
TEST_F(TutorialTest, RestartResumesAtTheSavedStep) {
    struct Case {
        const char* save;
        const char* firstCall;  // nullptr: nothing begins
        int errors;
    };
    // Index 2 resumes at the last step. Index 3 is one past the end of the three steps, a valid
    // finished state with no error. A negative index and a record of the wrong type each log one
    // error and fall back to step 0.
    const std::vector<Case> cases = {
        {R"({"tutorialData": {"currentIndex": 2}})", "begin step2", 0},
        {R"({"tutorialData": {"currentIndex": 3}})", nullptr, 0},
        {R"({"tutorialData": {"currentIndex": -1}})", "begin step0", 1},
        {R"({"tutorialData": "done"})", "begin step0", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.save);
        // The order matters: the old world goes first, then its logged events, and the save file
        // must be in place before the boot that reads it.
        Restart();
        calls.clear();
        SetSaveFile(c.save);
        BootTutorial();
        if (c.firstCall) {
            EXPECT_EQ(calls, (std::vector<std::string>{c.firstCall}));
        } else {
            // A finished tutorial must raise no event and leave both pointers without a target and
            // with their graphics hidden.
            EXPECT_TRUE(calls.empty());
            EXPECT_EQ(UiTarget(), nullptr);
            EXPECT_EQ(WorldTarget(), nullptr);
            EXPECT_FALSE(world->Find("ui_arrow_graphic")->activeSelf());
            EXPECT_FALSE(world->Find("world_arrow_graphic")->activeSelf());
        }
        EXPECT_EQ(log().Count(engine::LogLevel::Error), c.errors);
    }
}

// Cancelling hides the pointer and deactivates the target but neither completes the step nor moves
// the index.
TEST_F(TutorialTest, CancelStepHidesThePointersUntilTheTargetCompletesAnotherWay) {
    BootTutorial();
    auto* click = Get<TutorialTargetButtonClick>("click_shop");
    manager->CancelStep();
    EXPECT_EQ(UiTarget(), nullptr);
    EXPECT_FALSE(click->IsActive());
    EXPECT_TRUE(engine::ui::Click(Get<engine::Button>("shop_button")));
    EXPECT_EQ(WorldTarget(), nullptr) << "the cancelled target no longer listens to its button";
    EXPECT_EQ(manager->CurrentIndex(), 0);
    // Completes the target directly, not through its button. The step still listens for that, so
    // it moves on to the spot, while the index stays 0 because the spot is still to be done.
    click->Complete();
    EXPECT_EQ(WorldTarget(), Get<TutorialTargetWorldspace>("spot")) << "the step goes on from its next target";
    EXPECT_EQ(manager->CurrentIndex(), 0);
}

// Covers steps completed from outside and a target that belongs to two steps, where a stale
// listener would advance the tutorial at the wrong time.
TEST_F(TutorialTest, SteppingPastTargetsAndSharedTargets) {
    BootTutorial();
    auto* step0 = Get<TutorialStep>("step0");
    // Ends the step while neither of its two targets is done, and step 1 begins as usual.
    step0->Complete();
    EXPECT_EQ(calls, (std::vector<std::string>{"begin step0", "complete step0 at index 0", "begin step1"}));
    // The button target belongs to step 0, which is already over. If that step still reacted, the
    // world arrow would leave the zone.
    Get<TutorialTargetButtonClick>("click_shop")->Complete();
    EXPECT_EQ(WorldTarget(), Get<TutorialTargetWorldspace>("zone"))
        << "a target of a step completed early moves nothing later";
    Enter("zone");
    // Entering the zone leaves the tutorial waiting at index 2, so the first call starts step 2
    // and the second begins it again while it is running.
    manager->BeginNextStep();
    manager->BeginNextStep();
    EXPECT_EQ(WorldTarget(), Get<TutorialTargetWorldspace>("spot"));
    Get<TutorialTargetWorldspace>("spot")->Complete();
    // A second count, from step 0 or from the repeated begin, would complete step 2 more than once
    // or push the index past 3.
    EXPECT_EQ(manager->CurrentIndex(), 3) << "the spot was step 0's target too, but only the running step 2 counts it";
    EXPECT_EQ(calls.back(), "complete step2 at index 2");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "complete step2 at index 2"), 1)
        << "beginning the running step twice counts its completion once";
}

// Boots twice: once without a saved index, where the quests stay hidden until BeginQuest(), and
// once with index 1, where they are visible from the start.
TEST_F(TutorialTest, CompletionListenerKeepsTheQuestsHiddenUntilTheFirstStepAndHandsOver) {
    const std::string quests = R"(
      {"id": "quests", "components": [{"type": "QuestSystem", "_questsActivationDelay": 5,
         "_quests": [{"$type": "QuestClickButton", "_questId": "q1", "keyCode": "Space", "_maxCount": 1}]}]},
      {"id": "handover", "components": [{"type": "TutorialCompleteListener", "_tutorialManager": "#tutorial:TutorialManager",
         "_questSystem": "#quests:QuestSystem"}]})";
    // The activation delay of 5 seconds is far longer than the few frames this test runs, so a
    // quest that begins here can only have been begun by the hand-over.
    BootTutorial(quests);
    Step();
    EXPECT_FALSE(world->Find("quests")->activeSelf()) << "a new game keeps the quest line hidden";
    std::vector<std::string> begun;
    // Subscribed before BeginQuest(), because the quest begins inside that call and a later
    // subscriber would miss it.
    QuestSystem::OnQuestBegin().Subscribe([&](QuestBase& q) { begun.push_back(q.QuestId()); });
    Get<TutorialCompleteListener>("handover")->BeginQuest();
    EXPECT_TRUE(world->Find("quests")->activeSelf());
    EXPECT_EQ(begun, (std::vector<std::string>{"q1"})) << "begun at once, not after the activation delay";

    Restart();
    calls.clear();
    // Index 1 means that step 0 is done but the tutorial is not, so the quest line depends on the
    // first step and not on the whole tutorial.
    SetSaveFile(R"({"tutorialData": {"currentIndex": 1}})");
    BootTutorial(quests);
    Step();
    EXPECT_TRUE(world->Find("quests")->activeSelf()) << "after the first step the quest line is there";
}

// An upgrade menu with two rows (a button and a hidden highlight each) and a one-step tutorial
// whose target is found in the menu: row _childIndex's button.
std::string UpgradeMenuTutorial(int childIndex) {
    // Holds the JSON of both rows. Each id ends in the row number, so row 1 consists of row1, buy1
    // and mark1, and its highlight reference "#mark1" resolves within the same row. The buttons
    // are 50 high and placed at y 0 and 100, so they do not overlap.
    std::string rows;
    for (int i = 0; i < 2; ++i) {
        const std::string n = std::to_string(i);
        rows += std::string(i ? ", " : "") + R"({"id": "row)" + n + R"(", "components": [{"type": "RectTransform"},
            {"type": "StatUpgradePointer", "_pointer": "#mark)" + n + R"("}], "children": [
            {"id": "buy)" + n + R"(", "components": [{"type": "RectTransform", "anchoredPosition": [0, )" + std::to_string(100 * i) +
                R"(], "sizeDelta": [100, 50]}, {"type": "Image"}, {"type": "Button"}]},
            {"id": "mark)" + n + R"(", "active": false}]})";
    }
    // Both the finder and the step refer to buy_target, which starts with no button of its own.
    // childIndex is pasted in unchecked, so a test can ask for a row that does not exist.
    return R"(
      {"id": "canvas", "components": [{"type": "Canvas"}], "children": [
        {"id": "menu", "components": [{"type": "RectTransform"}], "children": [
          {"id": "rows", "components": [{"type": "RectTransform"}], "children": [)" + rows + R"(]},
          {"id": "buy_target", "components": [{"type": "RectTransform"}, {"type": "TutorialTargetButtonClick"}]}]},
        {"id": "ui_arrow", "components": [{"type": "RectTransform"}, {"type": "TutorialPointerUIElement", "_animatedPointerTransform": "#ui_arrow_graphic"}],
         "children": [{"id": "ui_arrow_graphic", "components": [{"type": "RectTransform"}]}]}]},
      {"id": "finder", "components": [{"type": "Tutorial_UpgradeButtonFinder", "_tutorial": "#buy_target:TutorialTargetButtonClick",
         "_buttonsParent": "#rows", "_childIndex": )" + std::to_string(childIndex) + R"(}]},
      {"id": "step0", "components": [{"type": "TutorialStep", "_targets": ["#buy_target"]}]},
      {"id": "tutorial", "components": [{"type": "TutorialManager", "_saveSystemKey": "tutorialData",
         "_uiPointer": "#ui_arrow:TutorialPointerUIElement", "_steps": ["#step0"]}]})";
}

// Reuses the helpers of TutorialTest with a different scene: the menu and its single step in place
// of the three-step tutorial.
class UpgradeButtonFinderTest : public TutorialTest {
protected:
    // Unlike BootTutorial it attaches no listeners, so calls stays empty in these tests.
    void BootMenu(int childIndex) {
        Boot(UpgradeMenuTutorial(childIndex));
        manager = TutorialManager::Instance();
        ASSERT_NE(manager, nullptr);
        Step();
    }
    // Looks at the whole parent chain, so an object inside a closed menu counts as hidden even if
    // its own flag is still on.
    bool Active(const char* id) { return world->Find(id)->activeInHierarchy(); }
    bool Click(const char* id) { return engine::ui::Click(Get<engine::Button>(id)); }
};

// Follows the found button through a first showing, a closed and reopened menu, and the click that
// ends the tutorial.
TEST_F(UpgradeButtonFinderTest, TheStartedTargetShowsTheRowsButtonAndItsClickCompletesTheStep) {
    BootMenu(1);
    // The menu is shown and the step begins (again): the rows are found a moment later.
    manager->BeginNextStep();
    // The highlight is still off straight after the step begins, and one more frame turns it on.
    // Checking both sides of Step() pins down that delay.
    EXPECT_FALSE(Active("mark1"));
    Step();
    EXPECT_TRUE(Active("mark1"));
    EXPECT_FALSE(Active("mark0"));
    EXPECT_EQ(UiTarget(), Get<TutorialTargetBase>("buy_target"));
    // The finder has filled in the target's own reference with the transform of buy1, the button
    // of row 1.
    EXPECT_EQ(Get<TutorialTargetUIElement>("buy_target")->_target.Get(), &world->Find("buy1")->transform())
        << "the UI arrow points at the row's button";
    EXPECT_EQ(UiTarget()->Position(), glm::vec3(Get<engine::RectTransform>("buy1")->pivotScreenPosition(), 0.0f));
    EXPECT_TRUE(Active("ui_arrow_graphic"));

    // The menu closes and opens again: the arrow hides meanwhile, and the row is listened to once.
    world->Find("menu")->SetActive(false);
    Step();
    EXPECT_FALSE(Active("ui_arrow_graphic")) << "no arrow over a closed menu";
    // Closing the menu hides only the graphic. The pointer keeps its target, so the arrow can
    // return when the menu opens again.
    EXPECT_EQ(UiTarget(), Get<TutorialTargetBase>("buy_target"));
    world->Find("menu")->SetActive(true);
    manager->BeginNextStep();
    Step();
    EXPECT_TRUE(Active("ui_arrow_graphic"));

    // Counted from here, after the step has been begun again on the reopened menu. If that had
    // added a second listener to the button, one click would give 2.
    int completions = 0;
    Get<TutorialTargetBase>("buy_target")->Completed.AddListener([&] { ++completions; });
    ASSERT_TRUE(Click("buy0"));
    EXPECT_EQ(manager->CurrentIndex(), 0) << "another row's button is not the target";
    ASSERT_TRUE(Click("buy1"));
    EXPECT_EQ(completions, 1);
    // The tutorial has one step, so index 1 is past its end and the UI arrow loses its target.
    EXPECT_EQ(manager->CurrentIndex(), 1);
    EXPECT_FALSE(Active("mark1")) << "the click hides the row's highlight";
    EXPECT_EQ(UiTarget(), nullptr);
    EXPECT_EQ(log().Count(engine::LogLevel::Error), 0);
}

// Sets two cases apart: rows that exist but not at the wanted index, which is an error, and a
// parent with no rows at all, which is silent.
TEST_F(UpgradeButtonFinderTest, ARowThatIsNotThereIsReportedAndNothingIsShown) {
    // The menu has rows 0 and 1, so index 5 is out of range.
    BootMenu(5);
    manager->BeginNextStep();
    Step();
    EXPECT_FALSE(Active("mark0"));
    EXPECT_FALSE(Active("mark1"));
    EXPECT_EQ(log().Count(engine::LogLevel::Error), 1);

    // A menu never shown has no rows yet: nothing to find, nothing to report.
    Restart();
    Boot(UpgradeMenuTutorial(0));
    // Index 0 would be valid with the rows in place. Destroying both leaves the finder's parent
    // there but empty, as in a menu that has not been filled yet.
    for (const char* row : {"row0", "row1"}) engine::Destroy(world->Find(row));
    Step();
    TutorialManager::Instance()->BeginNextStep();
    Step(2);
    EXPECT_EQ(log().Count(engine::LogLevel::Error), 0);
}

// Tests the pointers by themselves in a plain world, without a tutorial manager, so each target is
// set by hand.
class TutorialPointerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Added before the scene is loaded, because path_mesh refers to this material by name.
        world.content().assets().Add("test/path_material", std::make_unique<engine::Material>("Path"));
        ASSERT_TRUE(world.Loads(R"({"objects": [
          {"id": "player", "name": "Player"},
          {"id": "near", "position": [0, 0, 5], "components": [{"type": "TutorialTargetWorldspace", "CloseDistance": 5}]},
          {"id": "far", "position": [0, 0, 10], "components": [{"type": "TutorialTargetWorldspace"}]},
          {"id": "arrow", "components": [{"type": "TutorialPointerWorldspace", "_animatedPointerTransform": "#arrow_graphic",
             "_followTransform": "#player", "_lerpSpeed": 0.5}], "children": [{"id": "arrow_graphic"}]},
          {"id": "path_pointer", "components": [{"type": "TutorialPointerPath", "_followTransform": "#player", "_pathTransform": "#path",
             "_meshTransform": "#path_mesh", "_pathRenderer": "#path_mesh:MeshRenderer", "_distanceFromSource": 1}]},
          {"id": "path", "children": [{"id": "path_mesh", "scale": [3, 1, 1.5],
             "components": [{"type": "MeshRenderer", "mesh": "Quad", "sharedMaterial": "test/path_material"}]}]}
        ]})"));
        world.Step();
        for (const char* id : {"near", "far"}) {
            auto* t = world.Find(id)->GetComponent<TutorialTargetWorldspace>();
            // Captures id by value: the loop variable changes on the next pass, and the listener
            // runs long after the loop has ended.
            t->Activated.AddListener([this, id] { calls.push_back(std::string("activate ") + id); });
            t->Deactivated.AddListener([this, id] { calls.push_back(std::string("deactivate ") + id); });
        }
    }
    TutorialTargetWorldspace* Target(const char* id) { return world.Find(id)->GetComponent<TutorialTargetWorldspace>(); }
    engine::Transform& T(const char* id) { return world.Find(id)->transform(); }

    engine::testing::World world;
    std::vector<std::string> calls;
};

// Setting null with no target raises no event. Switching must log "deactivate near" before
// "activate far", so two targets are never active together through one pointer.
TEST_F(TutorialPointerTest, SwitchingTargetsDeactivatesTheOldFirstAndEmptyOnlyHides) {
    auto* arrow = world.Find("arrow")->GetComponent<TutorialPointerWorldspace>();
    arrow->SetTarget(nullptr);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(world.Find("arrow_graphic")->activeSelf());
    EXPECT_FALSE(arrow->IsBobbing());
    arrow->SetTarget(Target("near"));
    EXPECT_TRUE(arrow->IsBobbing());
    arrow->SetTarget(Target("far"));
    EXPECT_EQ(calls, (std::vector<std::string>{"activate near", "deactivate near", "activate far"}));
    EXPECT_TRUE(Target("far")->IsActive());
    EXPECT_FALSE(Target("near")->IsActive());
}

TEST_F(TutorialPointerTest, WorldArrowSettlesAboveANearTargetAndFloatsTowardAFarOne) {
    auto* arrow = world.Find("arrow")->GetComponent<TutorialPointerWorldspace>();
    arrow->SetTarget(Target("near"));
    // Sixty frames give the smoothed position time to settle within the 1e-3 tolerance.
    world.Step(60);
    // The player is at 0 and the target at z 5 with a CloseDistance of 5, so the distance equals
    // the limit exactly. Only a smaller distance switches the mode.
    EXPECT_FALSE(arrow->IsClose()) << "exactly at the close distance the mode does not change";
    EXPECT_NEAR(T("arrow").position().z, 3.0f, 1e-3f) << "far: 3 units from the character toward the target";
    EXPECT_NEAR(T("arrow").position().y, 2.0f, 1e-3f);
    EXPECT_NEAR(T("arrow").forward().z, 1.0f, 1e-3f);

    // One hundredth of a unit brings the distance to 4.99, just under the limit of 5.
    T("player").SetPosition({0, 0, 0.01f});
    world.Step(60);
    EXPECT_TRUE(arrow->IsClose());
    // The target is at (0, 0, 5), so the settled place is (0, 3, 5), no longer tied to the
    // character.
    EXPECT_NEAR(glm::distance(T("arrow").position(), glm::vec3(0, 3, 5)), 0.0f, 1e-3f) << "3 units above the target";
    EXPECT_NEAR(T("arrow").forward().y, -1.0f, 1e-3f) << "facing down";

    arrow->SetTarget(Target("far"));
    // One frame is enough, because the mode follows the new distance of 9.99 at once while the
    // position still has to move.
    world.Step();
    EXPECT_FALSE(arrow->IsClose()) << "the distance test flips it back for the far target";
}

TEST_F(TutorialPointerTest, PathStretchesToTheTargetWithTheTextureScale) {
    auto* path = world.Find("path_pointer")->GetComponent<TutorialPointerPath>();
    EXPECT_FALSE(world.Find("path")->activeSelf());
    path->SetTarget(Target("far"));
    EXPECT_TRUE(world.Find("path")->activeSelf());
    world.Step();
    // The mesh is scaled 3 in x and 1.5 in z; their ratio is 2, and with the factor 3 the
    // multiplier becomes 6.
    EXPECT_FLOAT_EQ(path->ScaleMultiplier(), 3.0f * (3.0f / 1.5f));
    // The length is the full distance from the character to the target, 10, and is not shortened
    // by the starting offset of 1.
    EXPECT_NEAR(T("path").localScale().z, 10.0f, 1e-4f);
    EXPECT_NEAR(T("path").position().z, 1.0f, 1e-4f) << "starts _distanceFromSource from the character";
    EXPECT_NEAR(T("path").position().y, 0.0001f, 1e-6f);
    const glm::vec4 scale = world.Find("path_mesh")->GetComponent<engine::MeshRenderer>()->material()->GetVector("_Scale");
    // The texture repeats with the length: 10 * 6 gives 60 in the second component, while the
    // first stays 1. Stretching the path without this would stretch its pattern too.
    EXPECT_EQ(scale, glm::vec4(1.0f, 10.0f * path->ScaleMultiplier(), 0.0f, 0.0f));
    path->SetTarget(nullptr);
    EXPECT_FALSE(world.Find("path")->activeSelf());
}

}  // namespace
}  // namespace game::testing
