// The quest sequence: delays, claim order, saving and restoring, the quest kinds' counting, and
// repeated begins.

#include <string>
#include <vector>

#include "persistence/internal_save_handler.h"
#include "platform/input/input.h"
#include "foundation/stat_asset.h"
#include "progression/quests.h"
#include "progression/stat_upgrade_events_channel.h"
#include "progression/unlockable_manager.h"
#include "quest_world.h"

namespace game::testing {
namespace {

using Internal = SaveSystem::Internal::InternalSaveHandler;

// Drives whole quest sequences through saved data, resource amounts and injected input, then
// compares the recorded begin and claim events and the calls made to the attention double.
class QuestSequence : public QuestWorld {
protected:
    // A press takes two frames, one with the key down and one with it up. Without the release
    // frame, a second call would find the key still held and there would be no new press to count.
    void PressKey(engine::KeyCode key) {
        engine::Input::InjectKey(key, true);
        Step();
        engine::Input::InjectKey(key, false);
        Step();
    }
};

// Follows three quests of different kinds from first begin to last claim. Only the second turns
// off saving on completion, so the stored index can be compared under both settings.
TEST_F(QuestSequence, RunsInOrderWithDelaysClaimOrderAndSaves) {
    wood->SetAmount(5);
    BootQuests(CollectWood("q1", 10, R"(, "_claimHandler": {"$type": "QuestClaimResourceHandler", "_resource": "test/coins", "_amount": 5})") +
               ", " + PressSpace("q2", 2, R"(, "_saveOnComplete": false)") + ", " + Unlock("q3", "house"));
    // The activation delay lies between 0.9 and 1.1 seconds of stepped time.
    StepSeconds(0.9f);
    EXPECT_TRUE(events.empty()) << "the first quest waits for the activation delay";
    StepSeconds(0.2f);
    ASSERT_EQ(events, (std::vector<std::string>{"begin q1"}));
    EXPECT_EQ(attention->calls, (std::vector<std::string>{"point Dock", "camera Dock"}));

    int completions = 0;
    Current()->OnCompleted.AddListener([&] { ++completions; });
    // Wood was 5 when the quest began, so 12 is a gain of 7. The drop to 4 leaves the count at 7
    // but moves the base, and the rise to 9 then adds 5, which passes the target of 10.
    wood->SetAmount(12);
    EXPECT_EQ(Current()->GetProgressString(), "7/10") << "measured from the amount at the start";
    wood->SetAmount(4);
    EXPECT_FALSE(Current()->IsCompleted()) << "12 -> 4 is spending, not collecting";
    wood->SetAmount(9);
    EXPECT_TRUE(Current()->IsCompleted());
    EXPECT_EQ(completions, 1);
    wood->SetAmount(20);
    EXPECT_EQ(completions, 1) << "complete once; a completed collect quest stops listening";
    EXPECT_EQ(attention->calls.back(), "clear") << "completion takes the pointer away";

    // Claim: OnQuestClaim sees the running quest's record still stored and no reward yet.
    SaveManager::ForceSave();
    ASSERT_TRUE(Internal::HasKey("currentQuestSaveData"));
    std::vector<std::string> atClaim;
    // Both listeners append to one list, so its order shows the steps of a claim: the system-wide
    // event comes first, then the index advances, then the quest's own event fires. The coins are
    // paid after the first of these and the record is gone by the time Claim returns.
    QuestSystem::OnQuestClaim().Subscribe([&](QuestBase&) {
        atClaim.push_back(std::string("record ") + (Internal::HasKey("currentQuestSaveData") ? "kept" : "gone"));
        atClaim.push_back("coins " + std::to_string(coins->Amount()));
    });
    Current()->OnClaimed.AddListener([&] { atClaim.push_back("index " + std::to_string(QuestSystem::QuestIndex())); });
    Current()->Claim();
    EXPECT_EQ(atClaim, (std::vector<std::string>{"record kept", "coins 0", "index 1"}));
    EXPECT_EQ(coins->Amount(), 5) << "the reward comes after the claim";
    EXPECT_FALSE(Internal::HasKey("currentQuestSaveData"));
    EXPECT_EQ(SaveManager::Download<engine::Json>("questSystemSaveData"), (engine::Json{{"CurrentQuestIndex", 1}}))
        << "saved at once: the quest saves on complete";
    // Between a claim and the next begin there is no current quest, so code running in that gap
    // must expect null.
    EXPECT_EQ(Current(), nullptr);

    // The wait after a claim is shorter than the activation delay: nothing at 0.45 seconds, the
    // next quest by 0.55. The two events so far are the begin and the claim of q1.
    StepSeconds(0.45f);
    EXPECT_EQ(events.size(), 2u) << "the next quest waits for the delay after a claim";
    StepSeconds(0.1f);
    ASSERT_EQ(events.back(), "begin q2");

    // Return is not this quest's key and leaves the count at 0. Of the three Space presses the
    // second reaches the target of 2 and the third is ignored.
    PressKey(engine::KeyCode::Return);
    PressKey(engine::KeyCode::Space);
    EXPECT_EQ(Current()->GetProgressString(), "1/2");
    PressKey(engine::KeyCode::Space);
    PressKey(engine::KeyCode::Space);
    EXPECT_EQ(Current()->GetProgressString(), "2/2") << "presses past the target do not count";
    Current()->Claim();
    // The store still holds the 1 written when q1 was claimed, although the index in memory is
    // already 2. ForceSave collects the current value and writes it to disk.
    EXPECT_EQ(SaveManager::Download<engine::Json>("questSystemSaveData")["CurrentQuestIndex"], 1)
        << "without save-on-complete the advance waits for the next save";
    SaveManager::ForceSave();
    EXPECT_EQ(SavedDocument()["questSystemSaveData"]["CurrentQuestIndex"], 2);

    StepSeconds(0.6f);
    ASSERT_EQ(events.back(), "begin q3");
    EXPECT_EQ(Current()->GetProgressString(), "0/1");
    UnlockableManager::Instance()->UnlockObject("house");
    EXPECT_TRUE(Current()->IsCompleted());
    EXPECT_EQ(Current()->GetProgressString(), "1/1");
    Current()->Claim();
    // Far longer than the delay between quests, so a fourth begin would have shown up. The index
    // rests at 3, one past the last quest.
    StepSeconds(2.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"begin q1", "claim q1", "begin q2", "claim q2", "begin q3", "claim q3"}))
        << "the sequence is finished";
    EXPECT_EQ(QuestSystem::QuestIndex(), 3);
    EXPECT_EQ(log().Count(engine::LogLevel::Error), 0);
}

// Saves in the middle of the second quest and boots again from the same disk. The index picks the
// quest and the separate count record restores its progress.
TEST_F(QuestSequence, RestartResumesTheSavedQuestAndItsCount) {
    BootQuests(CollectWood("q1", 10) + ", " + PressSpace("q2", 3));
    StepSeconds(1.1f);
    Current()->Claim();  // incomplete quests may still be claimed by code; the panel refuses
    StepSeconds(0.6f);
    PressKey(engine::KeyCode::Space);
    SaveManager::ForceSave();
    // The record holds only the count, with no quest id, so it has meaning only together with the
    // saved index.
    EXPECT_EQ(SavedDocument()["currentQuestSaveData"], (engine::Json{{"Count", 1}}));

    RestartWorld();
    BootQuests(CollectWood("q1", 10) + ", " + PressSpace("q2", 3));
    StepSeconds(1.1f);
    // Only q2 begins after the restart; the claimed q1 is not replayed.
    ASSERT_EQ(events, (std::vector<std::string>{"begin q2"}));
    EXPECT_EQ(Current()->GetProgressString(), "1/3");
}

// Covers two ways of being done before the begin: a restored count, and a condition already true
// in another system's data. The second save has no quest index, so the sequence starts at quest 0.
TEST_F(QuestSequence, QuestRestoredCompleteOffersItsClaimAtOnce) {
    struct Case {
        const char* what;
        std::string quests;
        std::string save;
    };
    const std::vector<Case> cases = {
        {"counter at its target", PressSpace("q1", 2),
         R"({"questSystemSaveData": {"CurrentQuestIndex": 0}, "currentQuestSaveData": {"Count": 2}})"},
        {"id already unlocked", Unlock("q1", "house"), R"({"unlockableData": {"house": {"Unlocked": true}}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RestartWorld();
        SetSaveFile(c.save);
        BootQuests(c.quests);
        int completions = 0;
        StepSeconds(1.1f);
        ASSERT_NE(Current(), nullptr);
        // The listener is added after the begin, so it counts only completions raised from here
        // on.
        Current()->OnCompleted.AddListener([&] { ++completions; });
        EXPECT_TRUE(Current()->IsCompleted());
        EXPECT_EQ(Current()->GetProgress(), 1.0f);
        EXPECT_TRUE(attention->calls.empty()) << "no pointer, no camera for a quest that is already done";
        // For the counter case this press would be a third one past the target of 2; for the
        // unlock case it means nothing.
        PressKey(engine::KeyCode::Space);
        EXPECT_EQ(completions, 0) << "not completed a second time";
        Current()->Claim();
        EXPECT_EQ(events, (std::vector<std::string>{"begin q1", "claim q1"}));
    }
}

TEST_F(QuestSequence, RepeatedBeginIsAbsorbedAndAnEarlyBeginUsesTheSavedIndex) {
    SetSaveFile(R"({"questSystemSaveData": {"CurrentQuestIndex": 1}, "currentQuestSaveData": {"Count": 4}})");
    // The tutorial's hand-over: the system's object starts inactive, is activated and begun in the
    // same frame, before the system's first frame.
    BootQuests(CollectWood("q1", 10) + ", " + CollectWood("q2", 10), R"("_questsActivationDelay": 1)");
    engine::GameObject& object = System().gameObject();
    object.SetActive(false);
    object.SetActive(true);
    // Begins directly, with no frame stepped since boot, so the saved index must be available
    // before the system's first update.
    System().BeginCurrentQuest();
    ASSERT_EQ(events, (std::vector<std::string>{"begin q2"})) << "the saved index, not quest 0";
    wood->SetAmount(3);
    // Steps past the 1 second activation delay, so the scheduled begin comes due while q2 is
    // already running.
    StepSeconds(1.5f);
    System().BeginCurrentQuest();
    EXPECT_EQ(events, (std::vector<std::string>{"begin q2"})) << "the delayed begin and a second call change nothing";
    wood->SetAmount(5);
    // A second subscription would have added the last gain twice, giving 4 + 3 + 4 = 11, shown as
    // 10/10. Loading the record again would have dropped the 3 already gained.
    EXPECT_EQ(Current()->GetProgressString(), "9/10") << "restored 4, +3, +2: counted once each, never reset";
    EXPECT_EQ(attention->calls, (std::vector<std::string>{"point Dock", "camera Dock"}));
}

// With two quests, index 2 means all are claimed. It is a valid state, and both the delayed begin
// and the direct call must leave the current quest null.
TEST_F(QuestSequence, IndexAtTheEndBeginsNothing) {
    SetSaveFile(R"({"questSystemSaveData": {"CurrentQuestIndex": 2}})");
    BootQuests(CollectWood("q1", 10) + ", " + CollectWood("q2", 10));
    StepSeconds(3.0f);
    System().BeginCurrentQuest();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(Current(), nullptr);
}

TEST_F(QuestSequence, DamagedRecordsAreReportedAndReadAsTheStart) {
    struct Case {
        const char* what;
        const char* save;
    };
    // Each save damages one record and leaves the other out, so the single error expected below
    // belongs to that record. A count must be a whole, non-negative number that fits an int; 2.5
    // is refused, not rounded.
    const std::vector<Case> cases = {
        {"index not a number", R"({"questSystemSaveData": {"CurrentQuestIndex": "one"}})"},
        {"negative index", R"({"questSystemSaveData": {"CurrentQuestIndex": -4}})"},
        {"index record not an object", R"({"questSystemSaveData": [1]})"},
        {"fractional count", R"({"currentQuestSaveData": {"Count": 2.5}})"},
        {"count beyond int", R"({"currentQuestSaveData": {"Count": 99999999999}})"},
        {"negative count", R"({"currentQuestSaveData": {"Count": -1}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RestartWorld();
        SetSaveFile(c.save);
        BootQuests(CollectWood("q1", 10));
        StepSeconds(1.1f);
        ASSERT_EQ(events, (std::vector<std::string>{"begin q1"}));
        EXPECT_EQ(Current()->GetProgressString(), "0/10");
        // Exactly one error per damaged save: the bad value is neither passed over silently nor
        // reported repeatedly.
        EXPECT_EQ(log().Count(engine::LogLevel::Error), 1);
    }
}

// Plays a series of amounts against each resource quest, all starting from 100, to show what each
// kind counts as progress.
TEST_F(QuestSequence, EachKindCountsItsOwnChanges) {
    struct Case {
        const char* what;
        std::string quest;
        std::vector<int> amounts;  // wood amounts set in turn, from 100
        const char* progress;
    };
    // Collect adds 50, ignores the drop to 120, then adds 10 for 60. Consume adds 30, ignores the
    // rise to 90, then adds 5 for 35. Type-collect ignores size and direction: 101, 99 and 5000
    // count one each, and setting 99 again changes nothing.
    const std::vector<Case> cases = {
        {"collect counts gains by their size", CollectWood("q", 100), {150, 120, 130}, "60/100"},
        {"a gain past the target shows the target", CollectWood("q", 20), {204}, "20/20"},
        {"consume counts spending by its size",
         R"({"$type": "Quest_CollectOrConsumeResource", "_questId": "q", "_resource": "test/wood", "_questType": "Consume", "_maxCount": 50})",
         {70, 90, 85},
         "35/50"},
        {"type-collect counts each change once",
         R"({"$type": "Quest_TypeCollectListener", "_questId": "q", "_resource": "test/wood", "_maxCount": 5, "_progressStringFormat": "{0} of {1}"})",
         {101, 99, 99, 5000},
         "3 of 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RestartWorld();
        // Set before the quest boots, so that 100 is the base and does not itself count as a gain.
        wood->SetAmount(100);
        BootQuests(c.quest);
        StepSeconds(1.1f);
        ASSERT_NE(Current(), nullptr);
        for (int a : c.amounts) wood->SetAmount(a);
        EXPECT_EQ(Current()->GetProgressString(), c.progress);
    }
}

TEST_F(QuestSequence, BuyQuestCountsPurchasesOfItsGroupAndNothingElse) {
    BootQuests(R"({"$type": "Quest_BuyStatUpgrade", "_questId": "q", "_upgradeGroupId": "player", "_maxCount": 2})");
    StepSeconds(1.1f);
    ASSERT_NE(Current(), nullptr);
    engine::Input::InjectMouseButton(0, true);  // a tap on anything else
    Step();
    engine::Input::InjectMouseButton(0, false);
    Step();
    PressKey(engine::KeyCode::Space);
    // A purchase in another group does not count, and neither did the tap or the key press before
    // it.
    StatUpgradeEventsChannel::InvokeUpgradeEvent("houses", "roof", 1);
    EXPECT_EQ(Current()->GetProgressString(), "0/2");
    StatUpgradeEventsChannel::InvokeUpgradeEvent("player", "axe_damage", 1);
    EXPECT_EQ(Current()->GetProgressString(), "1/2");
    StatUpgradeEventsChannel::InvokeUpgradeEvent("player", "pickaxe_damage", 1);
    EXPECT_TRUE(Current()->IsCompleted());
    EXPECT_FALSE(StatUpgradeEventsChannel::UpgradeEvent().HasSubscribers()) << "a complete quest stops listening";

    // The count is restored, and with no group named every purchase counts.
    SaveManager::ForceSave();
    RestartWorld();
    // The saved count of 2 meets a larger target of 3, so the restored quest is still open and one
    // purchase from any group finishes it.
    BootQuests(R"({"$type": "Quest_BuyStatUpgrade", "_questId": "q", "_maxCount": 3})");
    StepSeconds(1.1f);
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(Current()->GetProgressString(), "2/3");
    StatUpgradeEventsChannel::InvokeUpgradeEvent("houses", "roof", 1);
    EXPECT_TRUE(Current()->IsCompleted());
}

TEST_F(QuestSequence, StatQuestCompletesWhenTheStatReachesItsTargetEvenBeforeItBegins) {
    // Camera attention is switched off, so beginning this quest makes a pointer call and no camera
    // call.
    const std::string quest =
        R"({"$type": "Quest_ReachStatValue", "_questId": "q", "_stat": "test/level", "_targetValue": 1,
            "_attentionTargetData": {"HasCameraAttention": false, "PointerSettings": {"TargetTransform": "#dock"}}})";
    // Below, exactly at and above the target of 1: reaching it is enough, and a value of 2 still
    // shows as 1/1.
    for (const float before : {0.0f, 1.0f, 2.0f}) {
        SCOPED_TRACE(before);
        RestartWorld();
        // The asset belongs to the current world, so it is added again after every restart, and
        // before booting so that the quest can find it by path.
        auto* level = AddAsset<FloatStatAsset>("test/level");
        level->SetValue(before);
        BootQuests(quest);
        StepSeconds(1.1f);
        ASSERT_NE(Current(), nullptr);
        if (before >= 1.0f) {
            // Bought before the quest came up: claimable at once, no pointer at a done job.
            EXPECT_TRUE(Current()->IsCompleted());
            EXPECT_EQ(Current()->GetProgressString(), "1/1");
            EXPECT_TRUE(attention->calls.empty());
            EXPECT_FALSE(level->ValueChanged.HasSubscribers());
            continue;
        }
        EXPECT_EQ(attention->calls, (std::vector<std::string>{"point Dock"}));
        // Halfway to the target the quest stays open and keeps listening.
        level->SetValue(0.5f);
        EXPECT_FALSE(Current()->IsCompleted());
        level->SetValue(1.0f);
        EXPECT_TRUE(Current()->IsCompleted());
        EXPECT_EQ(attention->calls.back(), "clear");
        EXPECT_FALSE(level->ValueChanged.HasSubscribers()) << "a complete quest stops listening";
    }
}

TEST_F(QuestSequence, BadProgressFormatIsReportedOnceAndShownAsItIs) {
    BootQuests(R"({"$type": "QuestClickButton", "_questId": "q", "keyCode": "Space", "_maxCount": 2, "_progressStringFormat": "{0}/{5}"})");
    StepSeconds(1.1f);
    // There is no value for placeholder 5, so the whole format is returned unformatted, including
    // the {0} that could have been filled. The second call must return the same text without
    // logging again.
    EXPECT_EQ(Current()->GetProgressString(), "{0}/{5}");
    EXPECT_EQ(Current()->GetProgressString(), "{0}/{5}");
    EXPECT_EQ(log().Count(engine::LogLevel::Error), 1);
}

TEST_F(QuestSequence, DestroyingTheSystemLeavesNoListenerBehind) {
    BootQuests(CollectWood("q1", 10) + ", " + Unlock("q2", "boat"));
    StepSeconds(1.1f);
    // Confirms that the running quest is subscribed; otherwise finding no subscribers later would
    // prove nothing.
    ASSERT_TRUE(wood->AmountChanged.HasSubscribers());
    engine::Destroy(&System().gameObject());
    Step();
    EXPECT_FALSE(wood->AmountChanged.HasSubscribers());
    wood->SetAmount(50);  // would reach a freed quest if anything were left
    // Saving must also work once the system is gone, without an error from a save callback left
    // behind.
    SaveManager::ForceSave();
    EXPECT_EQ(log().Count(engine::LogLevel::Error), 0);
}

TEST_F(QuestSequence, ClaimRewardSaturatesInsteadOfWrapping) {
    // 2147483000 + 1000 is 353 more than an int can hold, so the amount stops at 2147483647 where
    // wrapping would have made it negative.
    coins->SetAmount(2147483000);
    BootQuests(PressSpace("q1", 0, R"(, "_claimHandler": {"$type": "QuestClaimResourceHandler", "_resource": "test/coins", "_amount": 1000})"));
    StepSeconds(1.1f);
    ASSERT_TRUE(Current()->IsCompleted()) << "a target of 0 is met at once";
    Current()->Claim();
    EXPECT_EQ(coins->Amount(), 2147483647);
}

}  // namespace
}  // namespace game::testing
