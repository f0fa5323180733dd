// Resource collectors fed by their trigger zone: sources start and stop delivering, completion
// runs the editor event and switches the collector off, a restored complete collector hides
// without announcing again.

#include <gtest/gtest.h>

#include "economy/economy_world.h"
#include "triggers/resource_collectors.h"

namespace game::testing {
namespace {

// Shared setup: 100 wood, a player who can deliver it, and a collector that needs 24 and listens
// to a trigger zone. The two counters tell a completion reached now from one that was restored.
class ResourceCollectorTest : public EconomyWorld {
protected:
    ResourceCollectorTest() {
        wood = AddResource("wood", 100);
        MakePool<WoodObject, WoodObjectPool>();
        trigger = Make<SimpleTrigger>("zone");
        collector = Make<WoodCollector>("collector", [this](WoodCollector& c) {
            c._trigger = trigger;
            c._neededValue._value = 24;
            c._receivePoints = {&c.transform()};
        });
        collector->CollectCompleteEvent.AddListener([this] { ++completeEvents; });
        collector->LoadedCollectedEvent.AddListener([this] { ++loadedEvents; });
        player = Player("player", wood);
    }
    Resource* wood = nullptr;
    SimpleTrigger* trigger = nullptr;
    WoodCollector* collector = nullptr;
    WoodSource* player = nullptr;
    int completeEvents = 0, loadedEvents = 0;
};

TEST_F(ResourceCollectorTest, ZoneEntryDeliversUntilCompleteThenTheCollectorSwitchesOff) {
    // The tests raise the zone's events directly, so no body has to be moved through a collider.
    trigger->OnEnter.Raise(&world.Create("passer-by")->transform().gameObject());  // no source: ignored
    EXPECT_EQ(collector->SourceCount(), 0);
    trigger->OnEnter.Raise(&player->gameObject());
    EXPECT_EQ(collector->SourceCount(), 1);
    StepSeconds(1.25f);  // 10 and 14 leave
    // Leaving takes the source away while pieces are still in the air; the checks below show that
    // this does not call them back.
    trigger->OnExit.Raise(&player->gameObject());
    EXPECT_EQ(collector->SourceCount(), 0);
    // 100 - (10 + 14) = 76. The stock already shows the full cost here, before the last pieces
    // have landed.
    EXPECT_EQ(wood->Amount(), 76);
    StepSeconds(1.5f);  // pieces already flying still land and count
    EXPECT_EQ(collector->CurrentValue(), 24);
    EXPECT_EQ(completeEvents, 1);
    EXPECT_FALSE(collector->gameObject().activeSelf());
}

TEST_F(ResourceCollectorTest, RestoredCompletionHidesWithoutAnnouncingAgain) {
    struct Case {
        bool announced;
        int complete, loaded;
    };
    // Both cases restore the full 24, so the collector is complete each time and only the flag
    // decides which event runs: true gives LoadedCollectedEvent, false gives CollectCompleteEvent.
    for (const Case& c : {Case{true, 0, 1}, Case{false, 1, 0}}) {
        SCOPED_TRACE(c.announced);
        completeEvents = loadedEvents = 0;
        // The previous case left the collector's object inactive. It must be on again, or the last
        // check would pass without Initialize hiding anything.
        collector->gameObject().SetActive(true);
        collector->Initialize(24, c.announced);
        EXPECT_EQ(completeEvents, c.complete);
        EXPECT_EQ(loadedEvents, c.loaded);
        EXPECT_FALSE(collector->gameObject().activeSelf());
    }
}

}  // namespace
}  // namespace game::testing

#include "triggers/multi_resource_collector_trigger_detector.h"

namespace game::testing {
namespace {

// Calls the detector's trigger callbacks by hand and follows the collector's source through entry,
// exit and disabling.
TEST_F(EconomyWorld, MultiCollectorZoneSetsAndClearsTheSource) {
    Boot();
    auto* collector = Make<MultiResourceCollector>("collector");
    auto* detector = Make<MultiResourceCollectorTriggerDetector>(
        "zone", [&](MultiResourceCollectorTriggerDetector& d) { d._collector = collector; });
    int enters = 0, exits = 0;
    detector->OnEnter.Subscribe([&] { ++enters; });
    detector->OnExit.Subscribe([&] { ++exits; });
    engine::GameObject* player = world.Create("player");
    auto* body = player->AddComponent<engine::SphereCollider>();
    auto* source = player->AddComponent<MultiResourceCollectorSource>();
    auto* stranger = world.Create("stranger")->AddComponent<engine::SphereCollider>();

    // The stranger has a collider but no MultiResourceCollectorSource, so the detector raises no
    // OnEnter for it.
    detector->OnTriggerEnter(*stranger);
    EXPECT_EQ(enters, 0);
    detector->OnTriggerEnter(*body);
    EXPECT_EQ(collector->ResourceSource(), source);
    EXPECT_EQ(enters, 1);
    detector->OnTriggerExit(*body);
    EXPECT_EQ(collector->ResourceSource(), nullptr);
    // The player goes in again so that the detector is disabled while it still holds a source.
    detector->OnTriggerEnter(*body);
    detector->SetEnabled(false);
    EXPECT_EQ(collector->ResourceSource(), nullptr);
    // One exit came from OnTriggerExit and the second from disabling the detector, which lets go
    // of the source in the same way.
    EXPECT_EQ(exits, 2);
}

}  // namespace
}  // namespace game::testing
