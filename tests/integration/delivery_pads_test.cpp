// Every delivery spot of the shipped island shows what it asks for and what it builds: a sign
// with the amount still needed, the resource's icon and a title; and the buildings of the
// island rise when their unlock is revealed.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "economy/resource_icon.h"
#include "economy/valued_collector.h"
#include "feedback/build_rise.h"
#include "integration/shipped_game.h"
#include "platform/ui/graphic.h"
#include "progression/unlockable_manager.h"

namespace {

// Boots a fresh session on the shipped content for each test and lets a few frames run before
// looking at the island. One test walks the delivery spots and checks the parts of their signs;
// the other unlocks an object by id and follows a rock's height over the next frames.
class DeliveryPads : public shipped::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        session = std::make_unique<app::Session>(Config());
        ASSERT_TRUE(session->Boot());
        for (int i = 0; i < 5; ++i) session->Step(1.0f / 60.0f);
    }
    void TearDown() override {
        // The session goes before the base fixture is torn down, the reverse of the set-up order.
        session.reset();
        GameTest::TearDown();
    }
    std::unique_ptr<app::Session> session;
};

TEST_F(DeliveryPads, EverySpotShowsItsNeedIconAndTitle) {
    const auto spots = session->engine().FindObjectsOfType<game::IValueCollector>(true);
    // Without a minimum, an empty list would skip the loop and pass.
    ASSERT_GE(spots.size(), 7u);
    for (game::IValueCollector* spot : spots) {
        // The collector interface gives no way to its game object, so this casts across to the
        // component; null fails the next check.
        auto* c = dynamic_cast<engine::Component*>(spot);
        ASSERT_NE(c, nullptr);
        SCOPED_TRACE(c->gameObject().Name());
        auto* ui = c->GetComponent<game::ResourceCollectorUI>();
        ASSERT_NE(ui, nullptr) << "a delivery spot with no sign";
        ASSERT_NE(ui->_remainingAmountText.Get(), nullptr);
        EXPECT_NE(ui->_fillRenderer.Get(), nullptr);
        std::vector<game::ResourceIcon*> icons;
        c->gameObject().GetComponentsInChildren<game::ResourceIcon>(icons, true);
        ASSERT_EQ(icons.size(), 1u);
        EXPECT_NE(icons[0]->_resource, nullptr);
        EXPECT_NE(icons[0]->_image.Get(), nullptr);
        std::vector<engine::Text*> texts;
        c->gameObject().GetComponentsInChildren<engine::Text>(texts, true);
        bool titled = false;
        // The amount label is left out, or its number would count as a title.
        for (engine::Text* t : texts) titled = titled || (t != ui->_remainingAmountText.Get() && !t->text().empty());
        EXPECT_TRUE(titled) << "the sign names what the spot builds";
        // Inactive spots need the parts but not a current number. With 40 needed and 15 delivered,
        // the text must be exactly "25".
        if (c->isActiveAndEnabled()) {
            EXPECT_EQ(ui->_remainingAmountText.Get()->text(), std::to_string(spot->NeededValue() - spot->CurrentValue()));
        }
    }
}

TEST_F(DeliveryPads, BuildingTheBridgeRaisesTheQuarryIntoPlace) {
    engine::GameObject* rock = shipped::FindByName(session->engine(), "Rock0");
    ASSERT_NE(rock, nullptr);
    // Read before the unlock, while the rock is still at its final place.
    const glm::vec3 rest = rock->transform().localPosition();
    ASSERT_NE(game::UnlockableManager::Instance(), nullptr);
    game::UnlockableManager::Instance()->UnlockObject("bridge_01");
    session->Step(1.0f / 60.0f);
    EXPECT_TRUE(rock->activeInHierarchy());
    EXPECT_LT(rock->transform().localPosition().y, rest.y - 0.5f) << "it comes up from below";
    for (int i = 0; i < 180; ++i) session->Step(1.0f / 60.0f);
    // After 3 seconds (180 frames) the match is exact, so the rise must end on the rest position
    // itself, not near it.
    EXPECT_EQ(rock->transform().localPosition(), rest);
}

}  // namespace
