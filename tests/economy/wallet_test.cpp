// Resource amounts, the wallet's download and upload through the game record, prices.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "economy/price.h"
#include "economy/resource.h"
#include "economy/resource_system.h"
#include "persistence/game_database.h"
#include "support/world.h"

namespace game {
namespace {

// Checks how resource amounts change, who hears about it and how the amounts travel to and from
// the stored game record. Download fills each listed resource from the record or from its starting
// amount, and Upload writes the current amounts back. Heard records the events raised in between.
// Downloading a resource or initialising its value drops earlier subscribers, so a listener has to
// subscribe afterwards.
struct Heard : engine::Component {
    std::vector<int> amounts;
    int updates = 0;
    void OnAmount(int a) { amounts.push_back(a); }
    void OnUpdated() { ++updates; }
};

class WalletTest : public ::testing::Test {
protected:
    WalletTest() {
        wood = AddResource("wood", 5);
        iron = AddResource("iron", 0);
        system.resources = {wood, iron};
        heard = world.Create("listener")->AddComponent<Heard>();
    }
    Resource* AddResource(const char* id, int starting) {
        auto r = std::make_unique<Resource>();
        r->_id = id;
        r->_startingAmount = starting;
        return static_cast<Resource*>(world.content().assets().Add(std::string("assets/resources/") + id, std::move(r)));
    }
    // This returns a reference to the live record, so entries written here are what Download
    // reads.
    Dictionary<std::string, int>& Stored() { return GameDatabase::GameData().ResourceData().Resources(); }

    engine::testing::World world;
    Resource* wood = nullptr;
    Resource* iron = nullptr;
    ResourceSystem system;
    Heard* heard = nullptr;
};

TEST_F(WalletTest, AmountRaisesOnlyOnChange) {
    wood->AmountChanged.Subscribe(heard, &Heard::OnAmount);
    // The amount goes from 5 to 3, stays at 3 and then drops to 0. The repeated 3 raises nothing,
    // so two values are heard.
    wood->SetAmount(3);
    wood->SetAmount(3);
    wood->SetAmount(0);
    EXPECT_EQ(heard->amounts, (std::vector<int>{3, 0}));
    wood->InitializeValue(9);  // silent, and drops the subscriber
    wood->SetAmount(1);
    EXPECT_EQ(heard->amounts.size(), 2u);
    // Without an argument the amount returns to the starting value given in the fixture.
    wood->InitializeValue();
    EXPECT_EQ(wood->Amount(), 5);
}

TEST_F(WalletTest, DownloadTakesStoredAmountsElseStartingOnes) {
    Stored()["iron"] = 7;
    Stored()["gone"] = 4;  // a kind no longer listed
    system.Download();
    EXPECT_EQ(wood->Amount(), 5);
    EXPECT_EQ(iron->Amount(), 7);
    wood->SetAmount(6);
    // Uploading updates the listed kinds and leaves the unlisted "gone" entry in the record.
    system.Upload();
    EXPECT_EQ(engine::Json(GameDatabase::GameData().ResourceData()).dump(),
              R"({"resources":{"iron":7,"gone":4,"wood":6}})");
}

TEST_F(WalletTest, EveryRealChangeRaisesUpdatedAndEarlierSubscribersAreDropped) {
    wood->AmountChanged.Subscribe(heard, &Heard::OnAmount);
    system.Download();
    system.Updated().Subscribe(heard, &Heard::OnUpdated);
    // Setting the amount it already has is no change, so no update is raised.
    wood->SetAmount(wood->Amount());
    EXPECT_EQ(heard->updates, 0);
    wood->SetAmount(8);
    iron->SetAmount(1);
    EXPECT_EQ(heard->updates, 2);
    EXPECT_TRUE(heard->amounts.empty()) << "a subscriber from before the download still hears";
}

TEST_F(WalletTest, PriceIsAffordableFromTheExactAmountOn) {
    system.Download();
    const Price price{wood, 5};
    EXPECT_TRUE(price.CanAfford());
    wood->SetAmount(4);
    EXPECT_FALSE(price.CanAfford());
    EXPECT_EQ(wood->Amount(), 4) << "asking takes nothing";
    // A default-built price counts as not affordable, not as free.
    EXPECT_FALSE(Price{}.CanAfford());
}

}  // namespace
}  // namespace game
