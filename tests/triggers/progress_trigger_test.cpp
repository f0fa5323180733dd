// ProgressTrigger: the progress rule as a table of event sequences, and filling over time with
// bodies entering and leaving its zone.

#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "triggers/progress_trigger.h"
#include "triggers/simple_trigger.h"
#include "trigger_world.h"

namespace game::testing {
namespace {

using engine::GameObject;
using Log = std::vector<std::string>;

void RecordProgress(ProgressTrigger& p, Log& log) {
    Log* out = &log;
    p.OnProgressBegin().Subscribe([out] { out->push_back("begin"); });
    p.OnProgressComplete().Subscribe([out] { out->push_back("complete"); });
    p.OnProgressChange().Subscribe([out](float v) { out->push_back(fmt::format("change:{}", v)); });
    p.OnProgressCancel().Subscribe([out](float v) { out->push_back(fmt::format("cancel:{}", v)); });
}

struct RuleCase {
    const char* name;
    bool resetOnComplete;
    std::vector<float> before;  // writes made before recording starts
    float write;
    Log events;
    float progressAfter;
};

class ProgressRule : public TriggerWorld, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(ProgressRule, RaisesTheEventsInOrder) {
    const RuleCase& c = GetParam();
    GameObject* pad = world.Create("Pad");
    pad->SetActive(false);
    pad->AddComponent<SimpleTrigger>()->_triggerType = TriggerType::Tag;
    auto* progress = pad->AddComponent<ProgressTrigger>();
    progress->SetResetOnComplete(c.resetOnComplete);
    pad->SetActive(true);
    for (float v : c.before) progress->SetProgress(v);
    Log log;
    RecordProgress(*progress, log);

    progress->SetProgress(c.write);
    EXPECT_EQ(log, c.events);
    EXPECT_FLOAT_EQ(progress->Progress(), c.progressAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Writes, ProgressRule,
    ::testing::Values(
        RuleCase{"RiseFromZero", false, {}, 0.4f, {"begin", "change:0.4"}, 0.4f},
        RuleCase{"Rise", false, {0.4f}, 0.7f, {"change:0.7"}, 0.7f},
        RuleCase{"FallToZero", false, {0.4f}, 0.0f, {"cancel:0.4", "change:0"}, 0.0f},
        RuleCase{"FallBelowZero", false, {0.4f}, -2.0f, {"cancel:0.4", "change:0"}, 0.0f},
        RuleCase{"ZeroAtZero", false, {}, 0.0f, {"change:0"}, 0.0f},
        RuleCase{"Complete", false, {0.7f}, 1.3f, {"complete", "change:1"}, 1.0f},
        RuleCase{"CompleteFromZero", false, {}, 1.0f, {"begin", "complete", "change:1"}, 1.0f},
        RuleCase{"AgainWhenComplete", false, {1.0f}, 1.5f, {}, 1.0f},
        RuleCase{"FallFromComplete", false, {1.0f}, 0.0f, {"cancel:1", "change:0"}, 0.0f},
        RuleCase{"BelowOneWhenComplete", false, {1.0f}, 0.5f, {"change:0.5"}, 0.5f},
        RuleCase{"ResetOnComplete", true, {0.7f}, 1.0f, {"complete", "cancel:0.7", "change:0"}, 0.0f},
        RuleCase{"ResetFromZero", true, {}, 2.0f, {"begin", "complete", "change:0"}, 0.0f}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

// A pad at the origin filling at `rate` per second after `delay` seconds, counting "Player"s.
class Pad : public TriggerWorld {
protected:
    void Make(float delay, float rate, bool resetOnComplete = false) {
        Load(ZoneFixture(fmt::format(R"({{"type": "SimpleTrigger", "_triggerType": "Tag", "_stringValue": "Player"}},
                                        {{"type": "ProgressTrigger", "_delay": {}, "_progressPerSecond": {},
                                          "_resetOnComplete": {}}})",
                                     delay, rate, resetOnComplete)));
        pad = Find("zone")->GetComponent<ProgressTrigger>();
        RecordProgress(*pad, log);
    }
    // Frames until `event` shows up in the log (counting the current call's frames from 1).
    int FramesUntil(const std::string& event, int limit) {
        for (int frame = 1; frame <= limit; ++frame) {
            Step();
            for (auto& e : log)
                if (e == event) return frame;
        }
        return -1;
    }
    ProgressTrigger* pad = nullptr;
    Log log;
};

TEST_F(Pad, StartsAfterTheDelayCompletesAtTheRateAndHoldsUntilTheExit) {
    Make(1.0f, 0.5f);
    GameObject* player = Body("P", "Player");
    player->transform().SetPosition({0, 0, 0});
    // The entry is seen in the physics step of frame 1; the delay runs from that frame's Update
    // and is used up in frame 64, which is also the first frame of filling.
    EXPECT_EQ(FramesUntil("begin", 200), 64);
    EXPECT_EQ(log.size(), 2u);  // begin, then the first change
    EXPECT_FLOAT_EQ(pad->Progress(), 0.5f * kDt);
    // 2 s of filling = 128 frames, the first of which was frame 64.
    log.clear();
    EXPECT_EQ(FramesUntil("complete", 200), 127);
    EXPECT_EQ(log.back(), "change:1");
    EXPECT_FLOAT_EQ(pad->Progress(), 1.0f);

    log.clear();
    Step(64);  // staying after completion changes nothing
    EXPECT_TRUE(log.empty());
    Leave(player);
    EXPECT_EQ(log, (Log{"cancel:1", "change:0"}));
    EXPECT_FALSE(pad->IsTriggered());
}

TEST_F(Pad, LeavingMidwayCancelsWithTheProgressReached) {
    Make(0.0f, 0.5f);
    GameObject* player = Body("P", "Player");
    Enter(player);  // frame 1 fills already: no delay
    Step(50);       // 51 frames * 0.5/64
    const float reached = pad->Progress();
    EXPECT_FLOAT_EQ(reached, 51 * 0.5f * kDt);
    log.clear();
    Leave(player);
    EXPECT_EQ(log, (Log{fmt::format("cancel:{}", reached), "change:0"}));
    Step(10);
    EXPECT_FLOAT_EQ(pad->Progress(), 0.0f);
}

TEST_F(Pad, ResetOnCompleteRefillsWhileTheObjectStays) {
    Make(0.0f, 16.0f, true);  // a quarter per frame: full on the 4th frame
    GameObject* player = Body("P", "Player");
    Enter(player);
    Step(3);
    EXPECT_EQ(log, (Log{"begin", "change:0.25", "change:0.5", "change:0.75", "complete", "cancel:0.75", "change:0"}));
    log.clear();
    Step();
    EXPECT_EQ(log, (Log{"begin", "change:0.25"}));
}

TEST_F(Pad, FirstOfTwoToLeaveResetsAndStopsTheFill) {
    Make(0.0f, 0.5f);
    GameObject* a = Body("A", "Player");
    GameObject* b = Body("B", "Player");
    Enter(a);
    Enter(b);
    Step(10);
    Leave(a);
    EXPECT_FALSE(pad->IsTriggered());
    Step(30);  // B is still inside
    EXPECT_FLOAT_EQ(pad->Progress(), 0.0f);
}

TEST_F(Pad, ABodyGoneFromThePadCancelsAndTheFillStops) {
    Make(0.0f, 0.5f);
    GameObject* a = Body("A", "Player");
    GameObject* b = Body("B", "Player");
    Enter(a);
    Step(9);  // 10 frames of filling
    a->SetActive(false);
    Step();
    EXPECT_EQ(log.back(), "change:0");
    EXPECT_FALSE(pad->IsTriggered());
    Step(200);  // long enough to have completed twice over
    EXPECT_FLOAT_EQ(pad->Progress(), 0.0f);

    Enter(b);
    Step(9);
    log.clear();
    engine::Destroy(b);
    Step();  // fills once more, then lets go as the body is freed at the end of the frame
    const float reached = 11 * 0.5f * kDt;
    EXPECT_EQ(log, (Log{fmt::format("change:{}", reached), fmt::format("cancel:{}", reached), "change:0"}));
    Step(200);
    EXPECT_FLOAT_EQ(pad->Progress(), 0.0f);
    EXPECT_EQ(std::count(log.begin(), log.end(), "complete"), 0);
}

TEST_F(Pad, ListensOnlyWhileEnabled) {
    Make(0.0f, 0.5f);
    pad->SetEnabled(false);
    GameObject* player = Body("P", "Player");
    Enter(player);
    EXPECT_FALSE(pad->IsTriggered());
    Leave(player);
    EXPECT_TRUE(log.empty());
}

TEST_F(TriggerWorld, ProgressEventsListenerRelaysThePadFromContent) {
    Load(ZoneFixture(R"({"type": "SimpleTrigger", "_triggerType": "Tag", "_stringValue": "Player"},
                        {"type": "ProgressTrigger", "_progressPerSecond": 32},
                        {"type": "ProgressEventsListener", "_progressEventsObject": "#zone:ProgressTrigger",
                         "OnProgressComplete": [{"target": "#door", "method": "SetActive", "argument": false}]})",
                     R"({"id": "door", "name": "Door"})"));
    GameObject* player = Body("P", "Player");
    Enter(player);
    EXPECT_TRUE(Find("door")->activeSelf());
    Step();  // half per frame: full on the second
    EXPECT_FALSE(Find("door")->activeSelf());
}

TEST_F(TriggerWorld, ProgressTriggerWithoutAZoneReportsIt) {
    GameObject* pad = world.Create("Pad");
    auto* progress = pad->AddComponent<ProgressTrigger>();
    EXPECT_EQ(progress->Trigger(), nullptr);
    EXPECT_TRUE(world.log().Contains(engine::LogLevel::Error, "ProgressTrigger on [Pad] has no SimpleTrigger!"));
    Step();
}

}  // namespace
}  // namespace game::testing
