// Animated pieces and their owners: cancelling flights, absorbers, the player's sources and the
// touch pickup.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "economy_world.h"
#include "platform/tween/tweens.h"

namespace game::testing {
namespace {

// Gives each test an empty wood wallet and a pool of wood pieces. A test takes a piece, starts a
// flight through the piece itself or through an absorber or pickup, then steps the world so the
// tweens advance. Where the piece ends, what the wallet holds and how many pieces lie inactive in
// the pool show whether the flight finished properly.
class PieceTest : public EconomyWorld {
protected:
    PieceTest() {
        wood = AddResource("wood", 0);
        pool = MakePool<WoodObject, WoodObjectPool>(2);
    }
    Resource* wood = nullptr;
    WoodObjectPool* pool = nullptr;
};

// Cancelling always ends the flight and resets the scale. With `complete` set it also moves the
// piece to the tween's end at x = 5 and runs the action once.
TEST_F(PieceTest, CancellingRunsTheCompletionActionOnlyWhenCompleting) {
    for (bool complete : {true, false}) {
        SCOPED_TRACE(complete);
        WoodObject* piece = pool->GetObject();
        // An odd scale, so that the later check for 1 proves the reset.
        piece->transform().SetLocalScale(glm::vec3(0.5f));
        int done = 0;
        piece->BeginAnimation(engine::tween::DoMove(piece->transform(), {5, 0, 0}, 1.0f), [&done] { ++done; });
        Step();
        EXPECT_TRUE(piece->IsAnimating());
        piece->CancelAnimation(complete);
        EXPECT_EQ(done, complete ? 1 : 0);
        EXPECT_FALSE(piece->IsAnimating());
        EXPECT_EQ(piece->transform().localScale(), glm::vec3(1.0f));
        EXPECT_EQ(piece->transform().position().x, complete ? 5.0f : piece->transform().position().x);
        piece->ReturnToPool();
    }
}

TEST_F(PieceTest, ANewFlightStartedFromACompletionStaysTheTweenOfRecord) {
    WoodObject* piece = pool->GetObject();
    // This action runs while the first tween is completing, so the second flight is recorded
    // before the first tween is killed. The cleanup of the first must therefore not touch a record
    // that is no longer its own.
    piece->BeginAnimation(engine::tween::DoMove(piece->transform(), {1, 0, 0}, 0.1f), [piece] {
        piece->BeginAnimation(engine::tween::DoMove(piece->transform(), {2, 0, 0}, 1.0f), nullptr);
    });
    StepSeconds(0.2f);
    EXPECT_TRUE(piece->IsAnimating());  // the first tween's kill did not clear the second
    // The second flight began at about 0.1 s and lasts 1 s, so it is over by 1.2 s.
    StepSeconds(1.0f);
    EXPECT_FLOAT_EQ(piece->transform().position().x, 2.0f);
}

TEST_F(PieceTest, ReparentKeepsTheWorldPoseAndStopsTheFlight) {
    engine::GameObject* parent = world.Create("parent");
    parent->transform().SetPosition({0, 0, 10});
    // A moved and scaled parent makes a kept local position visible: local (1, 2, 3) would land at
    // x = 2, z = 16 instead of x = 1, z = 3.
    parent->transform().SetLocalScale(glm::vec3(2.0f));
    WoodObject* piece = pool->GetObject();
    piece->transform().SetPosition({1, 2, 3});
    piece->BeginAnimation(engine::tween::DoMove(piece->transform(), {5, 0, 0}, 1.0f), nullptr);
    piece->Reparent(&parent->transform());
    EXPECT_FALSE(piece->IsAnimating());
    // The scale is local and goes to 1, so under this parent the piece appears twice as large.
    // Only its position is carried over in world terms.
    EXPECT_EQ(piece->transform().localScale(), glm::vec3(1.0f));
    const glm::vec3 p = piece->transform().position();
    EXPECT_NEAR(p.x, 1.0f, 1e-5f);
    EXPECT_NEAR(p.z, 3.0f, 1e-5f);
}

TEST_F(PieceTest, AbsorberLandsEveryPieceOnItsPointAndReturnsIt) {
    engine::GameObject* point = world.Create("point");
    point->transform().SetPosition({3, 0, 0});
    auto* absorber = Make<AnimatedPooledObjectAbsorber<WoodObject>>("absorber", [&](auto& a) {
        a._receivePoints = {&point->transform()};
        a._duration = 0.3f;
        a._rotationDuration = 0.3f;
        a._downscale = true;
        a._scale = glm::vec3(0.5f);
    });
    std::vector<glm::vec3> landed;
    // Copies the position at the moment of the event, because the pieces are back in the pool by
    // the time the list is checked.
    absorber->OnObjectReceiveComplete.Subscribe(
        [&landed](WoodObject* o) { landed.push_back(o->transform().position()); });
    for (int i = 0; i < 2; ++i) {
        WoodObject* piece = pool->GetObject();
        piece->transform().SetPosition({0, 0, float(i)});
        absorber->ReceiveObject(piece);
    }
    // Enough only if both 0.3 s flights overlap; one after the other they would need 0.6 s.
    StepSeconds(0.5f);
    ASSERT_EQ(landed.size(), 2u);
    for (const glm::vec3& at : landed) EXPECT_NEAR(glm::distance(at, glm::vec3(3, 0, 0)), 0.0f, 1e-5f);
    EXPECT_EQ(pool->store()->CountInactive(), 2);
}

// A source gives min(wish, wallet) and never refuses.
TEST_F(PieceTest, SourceGivesWhatTheWalletHolds) {
    struct Case {
        int wallet, wish, value, left;
    };
    WoodSource* source = Player("player", wood);
    int given = 0;
    source->OnGiveObject.Subscribe([&given](WoodObject*) { ++given; });
    // An empty wallet still yields a piece, worth 0, and a wish of -2 counts as 0, so it cannot
    // add wood to the wallet.
    for (const Case& c : {Case{3, 5, 3, 0}, Case{10, 5, 5, 5}, Case{0, 5, 0, 0}, Case{4, -2, 0, 4}}) {
        // Packs both inputs into one number for the failure message: wallet 3 and wish 5 print as
        // 305.
        SCOPED_TRACE(c.wallet * 100 + c.wish);
        wood->SetAmount(c.wallet);
        EXPECT_EQ(source->HasObject(), c.wallet > 0);
        WoodObject* piece = source->GetObject(c.wish);
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->Value(), c.value);
        EXPECT_EQ(wood->Amount(), c.left);
        piece->ReturnToPool();
    }
    // The event fires for every piece handed out, including the two worth 0.
    EXPECT_EQ(given, 4);
    wood->SetAmount(7);
    // The default takes 5 of the 7 and leaves 2, which sets the boundary for the two HasObject
    // checks below.
    EXPECT_EQ(source->GetObject()->Value(), 5);  // the default value
    EXPECT_TRUE(source->HasObject(2));
    EXPECT_FALSE(source->HasObject(3));
}

TEST_F(PieceTest, TouchPickupCreditsAtTheStartOfTheFlight) {
    engine::GameObject* player = world.Create("player");
    engine::GameObject* backpack = world.Create("backpack", &player->transform());
    backpack->transform().SetLocalPosition({0, 1, -0.5f});
    player->AddComponent<PlayerTopCollector>()->_backpack = &backpack->transform();
    WoodObject* piece = WoodObject::Get({4, 0, 0}, 3, true);
    ASSERT_NE(piece, nullptr);
    piece->_resource = wood;
    piece->_moveUpDuration = 0.2f;
    piece->_moveDownDuration = 0.2f;
    int collected = 0;
    piece->OnCollect.Subscribe([&collected] { ++collected; });
    piece->Collect(player);
    // The second call must be ignored, or the wallet would hold 6 and the event would have fired
    // twice.
    piece->Collect(player);  // passing through the player again on the way down
    EXPECT_EQ(collected, 1);
    EXPECT_EQ(wood->Amount(), 3);
    float highest = 0.0f;
    // These steps must outlast the 0.2 s rise but end before the 0.4 s total, so that the peak is
    // seen while the piece is still flying.
    for (int i = 0; i < 15; ++i) {
        Step();
        highest = std::max(highest, piece->transform().position().y);
    }
    EXPECT_TRUE(piece->gameObject().activeSelf());
    EXPECT_NEAR(highest, 4.0f, 1e-4f);  // rises to the midpoint at height 4 first
    StepSeconds(0.25f);
    EXPECT_FALSE(piece->gameObject().activeSelf());  // back in the pool
    // One piece was taken and one came back, so a second return of the same piece would show here
    // as a higher count.
    EXPECT_EQ(pool->store()->CountInactive(), 1);
    // Landing adds nothing, since the 3 units were credited when the flight began.
    EXPECT_EQ(wood->Amount(), 3);
}

TEST_F(PieceTest, APieceCreditedToAFullWalletLeavesItFull) {
    engine::GameObject* player = world.Create("player");
    // Leaves room for one of the piece's 3 units, so a plain int addition would overflow. The
    // wallet is checked without a step, as the credit happens inside Collect.
    wood->SetAmount(std::numeric_limits<int>::max() - 1);
    WoodObject* piece = WoodObject::Get({4, 0, 0}, 3, true);
    ASSERT_NE(piece, nullptr);
    piece->_resource = wood;
    piece->Collect(player);
    EXPECT_EQ(wood->Amount(), std::numeric_limits<int>::max()) << "never wraps to a debt";
}

TEST_F(PieceTest, TrailShowsFromTheFirstFlightUntilItsTweenDies) {
    engine::GameObject* templ = world.Create("bill template");
    // The template stays inactive and serves only as the pattern for the bills the pool hands out.
    templ->SetActive(false);
    auto* trail = templ->AddComponent<engine::TrailRenderer>();
    auto* bill = templ->AddComponent<MoneyObject>();
    bill->trail = trail;
    auto* bills = Make<MoneyObjectPool>("bills", [&](MoneyObjectPool& p) { p._pooledObject = bill; });
    MoneyObject* b = bills->GetObject();
    EXPECT_FALSE(b->trail->enabled()) << "no trail right after the spawn";
    b->BeginAnimation(engine::tween::DoMove(b->transform(), {1, 0, 0}, 0.1f), nullptr);
    EXPECT_TRUE(b->trail->enabled());
    StepSeconds(0.2f);
    EXPECT_FALSE(b->trail->enabled());
}

TEST_F(PieceTest, ScatteredPickupLandsAtTheDrawnAngleAndDistance) {
    JumpAnimationSettings jump;
    // Equal ends leave the random draw a single outcome: 90 degrees and a distance of 2.
    jump._angleToSpawn = {90.0f, 90.0f};
    jump._distanceRange = {2.0f, 2.0f};
    jump._dropHeight = 0.25f;
    jump._duration = 0.2f;
    engine::GameObject* spot = world.Create("spot");
    spot->transform().SetPosition({1, 3, 1});
    WoodObject* piece = pool->GetObject();
    jump.JumpAnimation(spot->transform(), piece->transform());
    StepSeconds(0.3f);
    const glm::vec3 p = piece->transform().position();
    // An angle of 90 degrees points along +z, so x stays 1 and z becomes 1 + 2 = 3. The height is
    // _dropHeight itself, not an offset from the spot's 3.
    EXPECT_NEAR(p.x, 1.0f, 1e-4f);
    EXPECT_NEAR(p.y, 0.25f, 1e-4f);
    EXPECT_NEAR(p.z, 3.0f, 1e-4f);
}

}  // namespace
}  // namespace game::testing
