// Valued collectors: the pulling rule with its curve and clamping, pending values, two sources,
// the sign, and the save handler's record.

#include <gtest/gtest.h>

#include <vector>

#include "economy/valued_collector.h"
#include "economy_world.h"
#include "persistence/internal_save_handler.h"

namespace game::testing {
namespace {

using Collector = ValuedPooledObjectCollector<WoodObject>;

// Records what a collector announces.
struct CollectorLog : engine::Component {
    // The lists hold values in the order they were announced: pieces launched, new amounts, and
    // values credited on arrival.
    std::vector<int> launched, amountChanged, received;
    int started = 0, ended = 0, completed = 0;
    // Keeps the value and not the pointer, because a piece returns to its pool after landing and
    // may be handed out again with another value.
    void Launch(WoodObject* o) { launched.push_back(o->Value()); }
    void Amount(int v) { amountChanged.push_back(v); }
    void Received(int v) { received.push_back(v); }
    void Started() { ++started; }
    void Ended() { ++ended; }
    void Completed() { ++completed; }
};

// Fixture for one collector fed from a wood wallet that starts empty. The pool is not kept in a
// field, because it can be reached through GlobalObjectPool<WoodObject>::GetPool().
class CollectorTest : public EconomyWorld {
protected:
    CollectorTest() {
        wood = AddResource("wood", 0);
        MakePool<WoodObject, WoodObjectPool>();
        landing = world.Create("landing");
    }

    // Each call replaces both `collector` and `log`, so a test that loops over cases reads fresh
    // counters every round. The old collector stays in the world until the test destroys it. The
    // log is subscribed before the collector is returned, so nothing a test triggers afterwards is
    // missed.
    Collector* MakeCollector(int needed, bool takeWhatIsLeft = true) {
        collector = Make<Collector>("collector", [&](Collector& c) {
            c._neededValue._value = needed;
            c._receivePoints = {&landing->transform()};
            c._collectIfDesiredValueNotAvailable = takeWhatIsLeft;
        });
        log = world.Create("log")->AddComponent<CollectorLog>();
        collector->OnObjectReceiveBegin.Subscribe(log, &CollectorLog::Launch);
        collector->OnCollectAmountChanged.Subscribe(log, &CollectorLog::Amount);
        collector->OnValueReceived.Subscribe(log, &CollectorLog::Received);
        collector->OnCollectStarted.Subscribe(log, &CollectorLog::Started);
        collector->OnCollectEnded.Subscribe(log, &CollectorLog::Ended);
        collector->OnCollectCompleted.Subscribe(log, &CollectorLog::Completed);
        return collector;
    }

    Resource* wood = nullptr;
    engine::GameObject* landing = nullptr;
    Collector* collector = nullptr;
    CollectorLog* log = nullptr;
};

// The wallet and the need are both 1000, far above what is taken here, so neither limits the
// pieces and the values show the curve alone.
TEST_F(CollectorTest, FirstPieceLeavesAfterIntervalAndDelayThenValuesFollowTheCurve) {
    wood->SetAmount(1000);
    MakeCollector(1000);
    collector->BeginCollecting(Player("player", wood));
    EXPECT_EQ(log->started, 1);
    Step(64);  // 1.07 s: still waiting for 1.1 s
    EXPECT_TRUE(log->launched.empty());
    Step(4);
    ASSERT_EQ(log->launched.size(), 1u);
    StepSeconds(0.48f);  // four more intervals of 0.1 s (a frame of slack each)
    // 10 + 3.8 n, halves to even: 10, 13.8, 17.6, 21.4, 25.2
    EXPECT_EQ(log->launched, (std::vector<int>{10, 14, 18, 21, 25}));
    // 10 + 14 + 18 + 21 + 25 = 88 has left the wallet. The next check adds pending and current
    // value, so it holds wherever the pieces are on their way.
    EXPECT_EQ(wood->Amount(), 1000 - 88);
    EXPECT_EQ(collector->PendingValue() + collector->CurrentValue(), 88);
}

// The first piece wants 10 but the wallet holds 7. With takeWhatIsLeft the 7 is launched and the
// wallet ends at 0; without it nothing is launched and the 7 stays.
TEST_F(CollectorTest, ShortWalletGivesWhatIsLeftThenWaitsWithoutGrowingTime) {
    struct Case {
        bool takeWhatIsLeft;
        std::vector<int> launched;
        int walletAfter;
    };
    for (const Case& c : {Case{true, {7}, 0}, Case{false, {}, 7}}) {
        SCOPED_TRACE(c.takeWhatIsLeft);
        wood->SetAmount(7);
        MakeCollector(300, c.takeWhatIsLeft);
        WoodSource* source = Player("player", wood);
        collector->BeginCollecting(source);
        StepSeconds(1.5f);
        EXPECT_EQ(log->launched, c.launched);
        EXPECT_EQ(wood->Amount(), c.walletAfter);
        const auto* data = collector->FindCollectData(source);
        // An empty wallet does not drop the source: it stays registered and is served again once
        // it can pay.
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->RemainingTime, 0.0f);  // asked again every frame
        // The time that drives the curve grows by one interval of 0.1 s per launched piece. A
        // request that yields nothing leaves it alone, so waiting does not make the next piece
        // larger.
        EXPECT_EQ(data->TotalTime, c.takeWhatIsLeft ? 0.1f : 0.0f);
        // Both the collector and its source are removed, and a frame passes, so the next case
        // starts without them.
        engine::Destroy(&collector->gameObject());
        engine::Destroy(&source->gameObject());
        Step();
    }
}

TEST_F(CollectorTest, TakeNeverExceedsWhatIsMissingAndCompletionComesOnce) {
    wood->SetAmount(500);
    MakeCollector(300);
    // Starts 5 short of the need of 300, so the first piece, which would be 10 on the curve, has
    // to be cut down.
    collector->Initialize(295, false);
    EXPECT_EQ(log->completed, 0);
    collector->BeginCollecting(Player("player", wood));
    StepSeconds(1.2f);
    EXPECT_EQ(log->launched, (std::vector<int>{5}));  // 10 wanted, 5 missing
    EXPECT_EQ(wood->Amount(), 495);
    StepSeconds(1.5f);  // it lands
    EXPECT_EQ(collector->CurrentValue(), 300);
    EXPECT_EQ(log->completed, 1);
    EXPECT_EQ(log->ended, 1);  // completion ends collecting
    EXPECT_EQ(collector->SourceCount(), 0);
    // Two more seconds would cover many intervals, so an unchanged wallet shows that a finished
    // collector no longer pulls.
    StepSeconds(2.0f);
    EXPECT_EQ(log->launched.size(), 1u);
    EXPECT_EQ(wood->Amount(), 495);
}

// Each source runs on its own timer, so both give their first 10 in the same frame at about 1.1 s.
// Started is raised for the first source to join and ended for the last one to leave, not once per
// source.
TEST_F(CollectorTest, TwoSourcesAreServedInTurnWithinOneFrame) {
    Resource* wood2 = AddResource("wood2", 100);
    wood->SetAmount(100);
    MakeCollector(1000);
    WoodSource* a = Player("a", wood);
    WoodSource* b = Player("b", wood2);
    collector->BeginCollecting(a);
    collector->BeginCollecting(b);
    collector->BeginCollecting(a);  // already in: ignored
    EXPECT_EQ(collector->SourceCount(), 2);
    EXPECT_EQ(log->started, 1);
    StepSeconds(1.12f);
    EXPECT_EQ(log->launched, (std::vector<int>{10, 10}));
    EXPECT_EQ(wood->Amount(), 90);
    EXPECT_EQ(wood2->Amount(), 90);
    collector->EndCollecting(a);
    EXPECT_EQ(log->ended, 0);
    collector->EndCollecting(b);
    EXPECT_EQ(log->ended, 1);
}

// Pieces are handed over directly, without a source, so nothing trims their values beforehand. Of
// the need of 20, the first 15 is credited in full. The second brings the sum to 30, of which 5 is
// credited, and the third changes nothing but still returns to the pool.
TEST_F(CollectorTest, ArrivalsPastTheNeedAreClamped) {
    MakeCollector(20);
    GlobalObjectPool<WoodObject>* pool = GlobalObjectPool<WoodObject>::GetPool();
    for (int i = 0; i < 3; ++i) {
        WoodObject* piece = pool->GetObject();
        piece->SetValue(15);
        collector->ReceiveObject(piece);
    }
    // Pending value is not limited by the need: it counts all 45 on the way, while the current
    // value is still 0.
    EXPECT_EQ(collector->PendingValue(), 45);
    EXPECT_TRUE(collector->IsCollectedIncludingPending());
    StepSeconds(1.2f);
    EXPECT_EQ(collector->CurrentValue(), 20);
    EXPECT_EQ(collector->PendingValue(), 0);
    EXPECT_EQ(log->amountChanged, (std::vector<int>{15, 30}));  // the value before the clamp
    EXPECT_EQ(log->received, (std::vector<int>{15, 5}));
    EXPECT_EQ(log->completed, 1);
    EXPECT_EQ(pool->store()->CountInactive(), 3);  // every piece went back
}

TEST_F(CollectorTest, NullPieceIsLoggedAndAnnouncesNothing) {
    MakeCollector(20);
    collector->ReceiveObject(nullptr);
    EXPECT_TRUE(log->launched.empty());
    EXPECT_TRUE(world.log().Contains("Received object is null in object absorber collector"));
}

TEST_F(CollectorTest, SignShowsRemainingAndFill) {
    wood->SetAmount(100);
    auto* material = static_cast<engine::Material*>(
        world.content().assets().Add("assets/sign", std::make_unique<engine::Material>()));
    MakeCollector(40);
    // The object is inactive while the sign is added, so its text and renderer are set before it
    // first becomes active.
    collector->gameObject().SetActive(false);
    auto* text = world.Create("text")->AddComponent<engine::Text>();
    auto* bar = world.Create("bar")->AddComponent<engine::MeshRenderer>();
    bar->SetSharedMaterial(material);
    auto* ui = collector->gameObject().AddComponent<ResourceCollectorUI>();
    ui->_remainingAmountText = text;
    ui->_fillRenderer = bar;
    collector->gameObject().SetActive(true);
    Step();
    EXPECT_EQ(text->text(), "40");
    collector->BeginCollecting(Player("player", wood));
    StepSeconds(1.2f);
    EXPECT_EQ(text->text(), "40");  // pieces in flight are not subtracted
    StepSeconds(1.0f);
    // The first piece of 10 has landed and the later ones have not, so the sign reads 40 - 10 = 30
    // and the fill is 10 / 40 = 0.25.
    EXPECT_EQ(text->text(), "30");
    EXPECT_FLOAT_EQ(bar->material()->GetFloat("_Fill"), 0.25f);
}

// ---- the save handler

class CollectorSaveTest : public CollectorTest {
protected:
    // Works on the current `collector`, so MakeCollector has to run first. The object is switched
    // off around the addition so that the handler has its key by the time it becomes active.
    ResourceCollectorSaveHandler* AddSaveHandler(const char* key) {
        collector->gameObject().SetActive(false);
        auto* h = collector->gameObject().AddComponent<ResourceCollectorSaveHandler>();
        h->_databaseKey = key;
        collector->gameObject().SetActive(true);
        return h;
    }
};

TEST_F(CollectorSaveTest, SaveCountsPiecesInFlightAndMarksTheAnnouncement) {
    Boot();
    wood->SetAmount(1000);
    MakeCollector(60);
    auto* handler = AddSaveHandler("collector_a");
    handler->Load();
    collector->BeginCollecting(Player("player", wood));
    StepSeconds(1.25f);  // 10 and 14 in flight
    // Both pieces are still in the air, so a save that counted landed value alone would store 0
    // and lose the 24 already taken from the wallet.
    ASSERT_EQ(collector->PendingValue(), 24);
    SaveManager::ForceSave();
    const engine::Json& saved = SaveSystem::Internal::InternalSaveHandler::Root()["collector_a"];
    EXPECT_EQ(saved.dump(), R"({"collectedAmount":24,"collectEventInvoked":false})");
    // The need of 60 is met by 10 + 14 + 18 and a last piece cut from 21 to 18. The record is then
    // read without another ForceSave.
    StepSeconds(4.0f);
    EXPECT_EQ(log->completed, 1);
    EXPECT_EQ(SaveSystem::Internal::InternalSaveHandler::Root()["collector_a"].dump(),
              R"({"collectedAmount":60,"collectEventInvoked":true})");
}

TEST_F(CollectorSaveTest, LoadRestoresAndAnnouncesOnlyWhatWasNotAnnounced) {
    struct Case {
        const char* record;
        int current;
        int completions;
    };
    const Case cases[] = {
        {R"({"collectedAmount": 25, "collectEventInvoked": false})", 25, 0},
        {R"({"collectedAmount": 60, "collectEventInvoked": false})", 60, 1},
        {R"({"collectedAmount": 60, "collectEventInvoked": true})", 60, 0},
        {R"({"collectedAmount": "lots", "collectEventInvoked": true})", 0, 0},  // unreadable: defaults
    };
    Boot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        // The record is put into the store before the handler loads, as if an earlier session had
        // left it there.
        SaveManager::Upload("collector_b", engine::Json::parse(c.record));
        MakeCollector(60);
        auto* handler = AddSaveHandler("collector_b");
        handler->Load();
        EXPECT_EQ(collector->CurrentValue(), c.current);
        // The log was subscribed before Load, so a completion raised during loading is counted.
        // The full but unannounced record gives one; the same amount already marked gives none.
        EXPECT_EQ(log->completed, c.completions);
        engine::Destroy(&collector->gameObject());
        Step();
    }
    EXPECT_TRUE(world.log().Contains("collector_b"));  // the unreadable record, named
}

}  // namespace
}  // namespace game::testing
