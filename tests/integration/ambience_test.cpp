// The shore's ambience on the real content, headless: every piece is wired only in content (relay
// loops, a game event, follow providers, a tap target), so a renamed id or method would leave it
// silently still. Each check watches what a player would see move.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "integration/shipped_game.h"
#include "app/session.h"
#include "character/character_animation.h"
#include "platform/base/log.h"
#include "platform/camera/camera.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/ui/sprite.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace {

// Boots the whole game on its real content with a throwaway data folder, steps it at 60 frames a
// second and watches objects under Ambience move. SetUp runs three frames before each test, so the
// times in the tests count from there. Frames drives the clock and can sample a value after each
// step, At finds a piece by its path, and Flat measures distance over the ground. Input is
// injected as keys, mouse state or direct clicks. The tests also expect no errors in the log, so a
// piece that moves but complains still fails.
class AmbienceTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "th-ambience-XXXXXX").string();
        // mkdtemp replaces the X characters inside pattern itself, so the real folder name can be
        // read from pattern only after this call. Each test gets a folder of its own and starts
        // without saved data.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dataDir = pattern;
        app::SessionConfig c;
        c.contentDir = std::filesystem::path(TH_SOURCE_DIR) / "content";
        c.dataDir = dataDir;
        session = std::make_unique<app::Session>(c);
        ASSERT_TRUE(session->Boot());
        Frames(3);
    }
    void TearDown() override {
        // The session is destroyed before its data folder is removed, so it no longer uses the
        // files by then. The error code keeps a failed removal from throwing.
        session.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dataDir, ignored);
    }
    void Frames(int n, const std::function<void()>& each = {}) {
        for (int i = 0; i < n; ++i) {
            session->Step(1.0f / 60.0f);
            // Called after the step, so it sees the state that frame produced.
            if (each) each();
        }
    }
    engine::GameObject* Find(const std::string& name) const { return shipped::FindByName(session->engine(), name); }
    engine::Transform& At(const std::string& path) const {
        engine::GameObject* ambience = Find("Ambience");
        engine::Transform* t = ambience ? ambience->transform().Find(path) : nullptr;
        // Throwing fails the test with the missing path in the message, where a null reference
        // would crash the whole run.
        if (!t) throw std::runtime_error("no Ambience/" + path);
        return *t;
    }
    static float Flat(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

    std::filesystem::path dataDir;
    std::unique_ptr<app::Session> session;
    // As a member it exists before SetUp boots the session, so messages logged during boot can
    // count too.
    engine::LogCapture log;
};

TEST_F(AmbienceTest, TheShoreMovesOnItsOwn) {
    engine::Transform& bell = At("BellBuoy/Bell");
    engine::Transform& boat = At("BoatRoute/Boat");
    engine::GameObject& beam = At("Lighthouse/Lamp/Beam").gameObject();
    engine::GameObject& window = At("Lighthouse/KeeperHut/Window/Light").gameObject();
    const glm::vec3 bellRest = bell.localScale();
    const float boatStart = boat.position().x;

    // Game time is 3 frames in. The beam blinks every 1.5 s and the keeper's window follows it.
    EXPECT_TRUE(beam.activeSelf());
    EXPECT_TRUE(window.activeSelf());
    // 90 frames are 1.5 s, one blink. With the three frames from SetUp the checks fall at frames
    // 93 and 183, just past the switches at 90 and 180 and not on the edge.
    Frames(90);
    EXPECT_FALSE(beam.activeSelf());
    EXPECT_FALSE(window.activeSelf());
    Frames(90);
    EXPECT_TRUE(beam.activeSelf());
    EXPECT_TRUE(window.activeSelf());

    // The bell rings 4 s after the first frame (a game event heard by the bell) and every 12 s.
    float ring = 0.0f;
    // These frames run from about 3 s to 5 s and so include the ring at 4 s. The punch returns to
    // the rest size, so the largest deviation is kept; a single reading at the end could miss it.
    Frames(120, [&] { ring = std::max(ring, std::fabs(bell.localScale().x - bellRest.x)); });
    EXPECT_GT(ring, 0.05f) << "the bell's punch played";
    EXPECT_GT(boat.position().x, boatStart + 0.5f) << "the boat set out east 3 s after it was created";

    // It reaches the east mooring, then sails back west.
    Frames(60 * 18);
    EXPECT_NEAR(boat.position().x, At("BoatRoute/MooringEast").position().x, 0.5f);
    // About 43 s in, the boat must be west of x = 0, which it can reach from the east mooring only
    // by turning round.
    Frames(60 * 20);
    EXPECT_LT(boat.position().x, 0.0f);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}

TEST_F(AmbienceTest, TheGullKeepsUpWithThePlayerTheDogWithTheBoatAndTheCrabGoesWhereTapped) {
    engine::Transform& player = Find("Player")->transform();
    engine::Transform& dog = At("Dog");
    engine::Transform& gull = At("Gull");
    engine::Transform& shadow = At("GullShadow");
    auto* steps = Find("Player")->GetComponent<game::CharacterStepObserver>();
    ASSERT_NE(steps, nullptr);
    int footfalls = 0;
    // Both callbacks hold a reference to the local footfalls, so no frame may be stepped once this
    // test body has returned.
    steps->OnLeftStep.Subscribe([&footfalls] { ++footfalls; });
    steps->OnRightStep.Subscribe([&footfalls] { ++footfalls; });

    // Walk east along the beach for 3 s, then stand.
    engine::Input::InjectKey(engine::KeyCode::D, true);
    bool dust = false;
    Frames(180, [&] {
        engine::GameObject* d = Find("step_dust");
        // Looked up anew each frame, as the dust object may be absent. One active sighting is
        // enough and stays recorded.
        dust = dust || (d && d->activeInHierarchy());
    });
    engine::Input::InjectKey(engine::KeyCode::D, false);
    // The key is up, so these 3 s let the gull close in on a player who has stopped.
    Frames(180);
    ASSERT_GT(player.position().x, 6.0f) << "the player walked";
    EXPECT_GE(footfalls, 8) << "the run cycle's footfalls reach the step observer";
    EXPECT_TRUE(dust) << "each footfall kicks up dust";
    EXPECT_LT(Flat(gull.position(), player.position()), 5.0f);
    EXPECT_GT(gull.position().y, 4.0f) << "the gull flies";
    // The shadow copies the gull's x but keeps its own height, 0.52, while the gull is above 4.
    EXPECT_NEAR(shadow.position().x, gull.position().x, 0.01f);
    EXPECT_NEAR(shadow.position().y, 0.52f, 0.01f) << "the shadow stays on the sand";

    // The dog runs along the waterline after the boat (which sets out 3 s after it was created).
    Frames(60 * 8);
    EXPECT_LT(std::fabs(dog.position().x - At("BoatRoute/Boat").position().x), 5.0f)
        << "it trails the boat along the waterline";
    engine::Transform& bundle = At("Dog/Bundle");
    ASSERT_EQ(bundle.childCount(), 3) << "the dog carries three bills";
    float sway = 0.0f;
    // The sway can go either way along z, so the absolute value is taken, and its peak is kept
    // because the bill may be near the middle on the last frame. Index 2 is the last of the three
    // bills.
    Frames(60, [&] { sway = std::max(sway, std::fabs(bundle.GetChild(2)->localPosition().z)); });
    EXPECT_GT(sway, 0.001f) << "the bundle sways while the dog runs";

    // A click on the shore's sand sends the crab there; a click elsewhere does not.
    engine::Transform& crab = At("Crab");
    const glm::vec3 spot(-2.0f, 0.5f, 15.0f);
    // Clicks are given in screen pixels, so the spot is projected with the camera as it stands
    // now, after the player's walk.
    const glm::vec3 screen = engine::Camera::main()->WorldToScreenPoint(spot);
    engine::Input::InjectMousePosition(glm::vec2(screen.x, screen.y));
    // The button is held for exactly one stepped frame, so the game sees a press and then a
    // release. The 240 frames after it give the crab 4 s to arrive.
    engine::Input::InjectMouseButton(0, true);
    Frames(1);
    engine::Input::InjectMouseButton(0, false);
    Frames(240);
    EXPECT_LT(Flat(crab.position(), spot), 1.0f);
    const glm::vec3 inland = engine::Camera::main()->WorldToScreenPoint(player.position());
    engine::Input::InjectMousePosition(glm::vec2(inland.x, inland.y));
    engine::Input::InjectMouseButton(0, true);
    Frames(1);
    engine::Input::InjectMouseButton(0, false);
    Frames(120);
    // The crab had 2 s to leave, so still being within 1 unit of the first spot means the second
    // click did not move it.
    EXPECT_LT(Flat(crab.position(), spot), 1.0f) << "the player's own patch of ground is not the crab's";
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}

TEST_F(AmbienceTest, TheDebugPanelTogglesTheFrameCounterAndItsPicture) {
    auto press = [&](const std::string& name) {
        engine::GameObject* o = Find(name);
        if (!o) return false;
        if (auto* b = o->GetComponent<engine::Button>()) return engine::ui::Click(b);
        if (auto* t = o->GetComponent<engine::Toggle>()) return engine::ui::Click(t);
        return false;
    };
    ASSERT_TRUE(press("MenuButton"));
    Frames(30);
    ASSERT_TRUE(press("DebugButton"));
    Frames(1);
    auto* picture = Find("FpsToggle")->GetComponent<engine::Image>();
    auto* on = session->content().assets().Load<engine::Sprite>("assets/sprites/toggle_on");
    auto* off = session->content().assets().Load<engine::Sprite>("assets/sprites/toggle_off");
    // The frame counter is off until the debug menu turns it on.
    EXPECT_EQ(picture->sprite(), off);
    EXPECT_FALSE(Find("FPS")->activeSelf());
    ASSERT_TRUE(press("FpsToggle"));
    EXPECT_TRUE(Find("FPS")->activeSelf());
    EXPECT_EQ(picture->sprite(), on);
    ASSERT_TRUE(press("FpsToggle"));
    EXPECT_FALSE(Find("FPS")->activeSelf());
    EXPECT_EQ(picture->sprite(), off);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
