// Resource amounts, the wallet's download and upload through the game record, prices.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

#include "economy/price.h"
#include "economy/resource.h"
#include "economy/resource_system.h"
#include "persistence/game_database.h"
#include "support/world.h"

namespace game {
namespace {

// Records what the events deliver. The amounts keep their order, so a test can check both which
// changes were raised and that no extra one came between them.
struct Heard : engine::Component {
    std::vector<int> amounts;
    int updates = 0;
    void OnAmount(int a) { amounts.push_back(a); }
    void OnUpdated() { ++updates; }
};

// Two resources and a ResourceSystem built by hand. Download moves amounts from the game record
// into the resources and Upload writes them back; Stored() lets a test prepare that record
// directly.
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
    // Returns a reference into the game record itself, so an entry written through it is what
    // Download reads next.
    Dictionary<std::string, int>& Stored() { return GameDatabase::GameData().ResourceData().Resources(); }

    engine::testing::World world;
    Resource* wood = nullptr;
    Resource* iron = nullptr;
    ResourceSystem system;
    Heard* heard = nullptr;
};

TEST_F(WalletTest, AmountRaisesOnlyOnChange) {
    wood->AmountChanged.Subscribe(heard, &Heard::OnAmount);
    wood->SetAmount(3);
    wood->SetAmount(3);
    wood->SetAmount(0);
    EXPECT_EQ(heard->amounts, (std::vector<int>{3, 0}));
    wood->InitializeValue(9);  // silent, and drops the subscriber
    wood->SetAmount(1);
    EXPECT_EQ(heard->amounts.size(), 2u);
    // Without an argument the amount goes back to the starting value given in the fixture.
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
    system.Upload();
    // The unlisted "gone" entry survives the upload with its amount. Wood had no entry before, so
    // it is added at the end.
    EXPECT_EQ(engine::Json(GameDatabase::GameData().ResourceData()).dump(),
              R"({"resources":{"iron":7,"gone":4,"wood":6}})");
}

TEST_F(WalletTest, EveryRealChangeRaisesUpdatedAndEarlierSubscribersAreDropped) {
    wood->AmountChanged.Subscribe(heard, &Heard::OnAmount);
    // Drops the subscription made above, so the change to 8 below must not reach `amounts`. The
    // listener for Updated is added only afterwards.
    system.Download();
    system.Updated().Subscribe(heard, &Heard::OnUpdated);
    wood->SetAmount(wood->Amount());
    EXPECT_EQ(heard->updates, 0);
    wood->SetAmount(8);
    iron->SetAmount(1);
    EXPECT_EQ(heard->updates, 2);
    EXPECT_TRUE(heard->amounts.empty()) << "a subscriber from before the download still hears";
}

TEST_F(WalletTest, AddSaturatesAtTheTopAndStopsAtZero) {
    struct Case {
        int before;
        // Wider than the wallet's int so that a large sum arrives whole. Cut to an int, INT_MAX *
        // 4 would become -4 and take units away.
        std::int64_t delta;
        int after;
    };
    const Case cases[] = {
        {10, 5, 15},
        {10, 0, 10},
        {INT_MAX - 3, 3, INT_MAX},
        {INT_MAX - 3, 4, INT_MAX},                  // one past the top: stops, never wraps to the bottom
        {INT_MAX, INT_MAX, INT_MAX},
        {100, std::int64_t{INT_MAX} * 4, INT_MAX},  // a sum of many bills, wider than an int
        {10, -4, 6},
        {10, -10, 0},
        {10, -11, 0},
        {10, INT_MIN, 0},
        {0, std::int64_t{INT_MIN} * 4, 0},
        {-5, -3, -5},  // a hand-edited save's debt is not deepened
        {-5, 3, -2},
    };
    for (const Case& c : cases) {
        // SetAmount stores a negative amount as given, which is how the debt cases get their
        // start. Add never pushes an amount below zero, but it leaves an existing debt where it
        // is.
        wood->SetAmount(c.before);
        wood->Add(c.delta);
        EXPECT_EQ(wood->Amount(), c.after) << c.before << " + " << c.delta;
    }
}

TEST_F(WalletTest, TrySpendTakesAllOrNothing) {
    struct Case {
        int before;
        int cost;
        bool spent;
        int after;
    };
    // A cost of 0 succeeds even at -5, so comparing the amount with the cost is not enough. A
    // negative cost is refused, otherwise spending -3 would raise 10 to 13.
    const Case cases[] = {
        {10, 4, true, 6},   {10, 10, true, 0}, {10, 11, false, 10}, {0, 0, true, 0},
        {0, 1, false, 0},   {-5, 0, true, -5}, {-5, 1, false, -5},  {10, -3, false, 10},
        {INT_MAX, INT_MAX, true, 0},
    };
    for (const Case& c : cases) {
        wood->SetAmount(c.before);
        EXPECT_EQ(wood->TrySpend(c.cost), c.spent) << c.before << " - " << c.cost;
        EXPECT_EQ(wood->Amount(), c.after) << c.before << " - " << c.cost;
    }
}

TEST_F(WalletTest, AddAndSpendRaiseOnlyRealChanges) {
    wood->SetAmount(INT_MAX);
    // Subscribed after the wallet is filled, so that setup change is not among the amounts heard.
    wood->AmountChanged.Subscribe(heard, &Heard::OnAmount);
    wood->Add(1);        // already at the top
    wood->TrySpend(0);
    wood->TrySpend(-1);
    EXPECT_TRUE(heard->amounts.empty());
    wood->TrySpend(7);
    // INT_MAX - 7 minus INT_MAX would be -7; it stops at 0, and the listener hears the stopped
    // value.
    wood->Add(-INT_MAX);
    EXPECT_EQ(heard->amounts, (std::vector<int>{INT_MAX - 7, 0}));
}

TEST_F(WalletTest, PriceIsAffordableFromTheExactAmountOn) {
    // Gives wood its starting amount of 5, exactly the price.
    system.Download();
    const Price price{wood, 5};
    EXPECT_TRUE(price.CanAfford());
    wood->SetAmount(4);
    EXPECT_FALSE(price.CanAfford());
    EXPECT_EQ(wood->Amount(), 4) << "asking takes nothing";
    // A Price made without a resource or an amount answers false rather than counting as free.
    EXPECT_FALSE(Price{}.CanAfford());
}

}  // namespace
}  // namespace game
