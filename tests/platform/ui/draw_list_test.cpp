/*
 * Checks what BuildDrawList puts in its list and in which order, then checks the clock of a
 * UIParticleEffect by itself. The first test builds canvases through UiFixture, changes their
 * state and builds the list again into the same vectors. The second needs no engine: it moves the
 * effect along by hand with Advance, so each expected state follows from the summed time.
 */
#include "platform/ui/ui_draw_list.h"

#include "platform/ui/graphic.h"
#include "platform/ui/ui_particle_effect.h"
#include "ui_fixture.h"

namespace engine::testing_ui {
namespace {

class DrawListTest : public UiFixture {};

TEST_F(DrawListTest, DrawingOrderAndVisibility) {
    Screen::SetSize(540, 960);
    GameObject* popup = MakeCanvas("Popup", 3);
    Text* title = MakeElement(popup, "Title", {0, 0}, {200, 100})->AddComponent<Text>();
    GameObject* hud = MakeCanvas("Hud", 0);
    GameObject* panel = MakeElement(hud, "Panel", {100, 100}, {400, 400});
    Image* back = panel->AddComponent<Image>();
    Image* icon = MakeFull(panel, "Icon")->AddComponent<Image>();
    Image* hidden = MakeFull(panel, "Hidden")->AddComponent<Image>();
    hidden->gameObject().SetActive(false);
    UIParticleEffect* fx = MakeFull(panel, "Fx")->AddComponent<UIParticleEffect>();
    GameObject* world = MakeCanvas("Label", 1);
    world->GetComponent<Canvas>()->SetRenderMode(CanvasRenderMode::WorldSpace);
    world->AddComponent<RectTransform>()->SetLayout({{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {4, 2}});
    Text* worldText = world->AddComponent<Text>();

    // The expected order is by sorting order, Hud 0, Label 1, Popup 3, although Popup was created
    // first. Within Hud, a parent comes before its children.
    std::vector<UIDrawItem> items;
    std::vector<Canvas*> scratch;
    BuildDrawList(items, scratch);
    ASSERT_EQ(items.size(), 4u);  // the stopped effect and the inactive image are not drawn
    EXPECT_EQ(items[0].image, back);
    EXPECT_EQ(items[1].image, icon);
    EXPECT_EQ(items[2].text, worldText);
    // A world-space canvas ignores the screen scale: a 4 by 2 rect centred on the origin stays in
    // its own units.
    EXPECT_EQ(items[2].rect, (UIRect{{-2, -1}, {2, 1}}));
    EXPECT_EQ(items[3].text, title);
    // The screen is half the reference size, so canvas units 100 to 500 become 50 to 250.
    EXPECT_EQ(items[0].rect, (UIRect{{50, 50}, {250, 250}}));
    EXPECT_EQ(items[0].scale, glm::vec2(0.5f));

    fx->Play();
    hud->GetComponent<Canvas>()->SetSortingOrder(9);
    BuildDrawList(items, scratch);
    // Five and not nine: a rebuild replaces the old contents of the vector. Hud now has order 9,
    // so its three items move behind Label and Popup, with the effect last.
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].text, worldText);
    EXPECT_EQ(items[4].particles, fx);
}

TEST(UIParticleEffectData, PlayStopAndLifetime) {
    UIParticleEffect fx;
    fx.SetDuration(1.0f);
    fx.SetStartLifetime(0.5f);
    fx.Play();
    fx.Advance(0.8f);
    EXPECT_TRUE(fx.isEmitting());
    fx.Advance(0.3f);  // past the duration: emission ends, particles live on
    EXPECT_FALSE(fx.isEmitting());
    EXPECT_TRUE(fx.isPlaying());
    // The total is now 1.6 s, past the 1.0 s duration plus the 0.5 s lifetime, so the last
    // particle is gone too.
    fx.Advance(0.5f);
    EXPECT_FALSE(fx.isPlaying());

    fx.Play();
    fx.Stop(UIParticleStopBehavior::StopEmittingAndClear);
    EXPECT_FALSE(fx.isPlaying());
    fx.Play();
    // Without an argument, Stop ends emission only, so the effect still counts as playing while
    // its particles live out their time.
    fx.Stop();
    EXPECT_TRUE(fx.isPlaying());
    fx.Play();  // replaying restarts from the beginning
    EXPECT_TRUE(fx.isEmitting());
    EXPECT_EQ(fx.time(), 0.0f);
    // One count for each Play call above; neither Stop nor a replay during playback resets it.
    EXPECT_EQ(fx.playCount(), 4);
}

}  // namespace
}  // namespace engine::testing_ui
