// The game in a real window (run under Xvfb): what the gameplay scene looks like, real X input
// steering the player, the program's screenshot mode, and the window's end of the run.
// Every test leaves its frames as PNGs in the build folder.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <spawn.h>
#include <sys/stat.h>
#include <thread>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "app/window_runner.h"
#include "economy/resource.h"
#include "platform/base/json.h"
#include "platform/camera/camera.h"
#include "platform/camera/camera_brain.h"
#include "platform/math/rotation.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/input/input.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/sky.h"
#include "platform/render/particle_system.h"
#include "platform/render/trail_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/joystick.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite.h"
#include "platform/window/image_file.h"
#include "platform/window/window.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using engine::window::Picture;

const fs::path kFrames = TH_WINDOW_FRAMES_DIR;

struct Rgb {
    int r, g, b;
    int Brightness() const { return r + g + b; }
};

Rgb PixelAt(const Picture& p, glm::vec2 screen) {
    // Screen points are bottom-left based; picture rows run top down.
    int x = std::clamp(static_cast<int>(screen.x), 0, p.width - 1);
    int y = std::clamp(p.height - 1 - static_cast<int>(screen.y), 0, p.height - 1);
    const std::uint8_t* px = p.At(x, y);
    return {px[0], px[1], px[2]};
}

bool Near(Rgb a, const engine::Color& c, int tolerance = 3) {
    auto ch = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return std::abs(a.r - ch(c.r)) <= tolerance && std::abs(a.g - ch(c.g)) <= tolerance &&
           std::abs(a.b - ch(c.b)) <= tolerance;
}

std::string Describe(Rgb c) {
    return fmt::format("({}, {}, {})", c.r, c.g, c.b);
}

// Runs a command in the background (no shell); returns its pid.
pid_t Spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

class PauseProbe : public engine::Component {
public:
    std::vector<bool>* log = nullptr;
    void OnApplicationPause(bool paused) override {
        if (log) log->push_back(paused);
    }
};

class GameWindow : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(kFrames);
        dataDir = fs::path(::testing::TempDir()) / ("th_window_" + std::to_string(::getpid()));
        fs::remove_all(dataDir);
        app::Options opts;
        opts.contentDir = std::string(TH_SOURCE_DIR) + "/content";
        opts.dataDir = dataDir.string();
        std::string why;
        runner = app::WindowRunner::Open(opts, {540, 960}, false, why);
        ASSERT_NE(runner, nullptr) << why;
        ASSERT_TRUE(runner->Boot());
        // Through the start scene into the gameplay scene, then let the camera settle.
        for (int i = 0; i < 600 && engine().activeScene().buildIndex() != 1; ++i) ASSERT_TRUE(Frame());
        ASSERT_EQ(engine().activeScene().buildIndex(), 1);
        for (int i = 0; i < 60; ++i) ASSERT_TRUE(Frame());
    }
    void TearDown() override {
        runner.reset();
        fs::remove_all(dataDir);
    }
    engine::Engine& engine() { return runner->session().engine(); }
    bool Frame(Picture* capture = nullptr) {
        return runner->Frame(1.0f / 60.0f, [&] {
            if (capture) {
                ASSERT_TRUE(runner->window().ReadPixels(*capture));
            }
        });
    }
    Picture Capture(const std::string& name) {
        Picture p;
        EXPECT_TRUE(Frame(&p));
        std::string error;
        EXPECT_TRUE(engine::window::WritePng(kFrames / (name + ".png"), p, error)) << error;
        return p;
    }
    engine::GameObject* Find(const std::string& name) {
        engine::GameObject* found = nullptr;
        engine().ForEachRoot([&](engine::GameObject& r) {
            if (!found && r.Name() == name) found = &r;
        });
        return found;
    }
    engine::Transform& Player() {
        engine::GameObject* p = engine().FindGameObjectWithTag("Player");
        EXPECT_NE(p, nullptr);
        return p->transform();
    }
    // What a ray through a screen point hits first (nullptr: nothing, i.e. open sky or sea).
    engine::Collider* HitAt(glm::vec2 screen) {
        engine::RaycastHit hit;
        const engine::Camera* cam = engine::Camera::main();
        // Trigger volumes are invisible, and so are the walls along the shore (on the layer rays
        // ignore): the eye sees through them to what is drawn behind.
        const int ignoreRaycast = engine().project().LayerIndex("IgnoreRaycast");
        const engine::LayerMask seen{ignoreRaycast >= 0 ? ~(1u << ignoreRaycast) : ~0u};
        return engine::Physics::Raycast(cam->ScreenPointToRay(glm::vec3(screen, 0.0f)), hit, engine::Physics::kInfinity,
                                        seen, false)
                   ? hit.collider
                   : nullptr;
    }
    // Runs `args` while stepping frames until it exits; returns its exit status.
    int RunWhileStepping(const std::vector<std::string>& args, const std::function<void()>& eachFrame = {}) {
        pid_t pid = Spawn(args);
        EXPECT_GT(pid, 0) << "cannot start " << args[0];
        if (pid <= 0) return -1;
        int status = 0;
        for (int i = 0; i < 3000; ++i) {
            EXPECT_TRUE(Frame());
            if (eachFrame) eachFrame();
            if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        ADD_FAILURE() << args[0] << " did not finish";
        return -1;
    }
    std::string WindowId() { return std::to_string(runner->window().nativeId()); }

    fs::path dataDir;
    std::unique_ptr<app::WindowRunner> runner;
};

TEST_F(GameWindow, GameplaySceneShowsSeaGroundHudAndShadow) {
    // Near the north shore, so the top of the view looks out to sea.
    Player().SetPosition({-15.0f, 0.05f, 12.0f});
    for (int i = 0; i < 90; ++i) ASSERT_TRUE(Frame());
    Picture p = Capture("gameplay");
    ASSERT_EQ(p.width, 540);
    ASSERT_EQ(p.height, 960);
    EXPECT_TRUE(runner->hasSound()) << "the sound card (a dummy one here) is the mixer's output";
    const engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);

    // The top of the view looks past the island: the sea, blue and drawn (not a clear colour).
    const glm::vec2 sea(270, 955);
    if (engine::Collider* seen = HitAt(sea))
        ADD_FAILURE() << "the test expects open sea at the top of the view, not " << seen->gameObject().Name();
    const Rgb water = PixelAt(p, sea);
    EXPECT_GT(water.b, water.r + 60) << Describe(water);
    EXPECT_GE(water.b, water.g) << Describe(water);
    EXPECT_FALSE(Near(water, cam->backgroundColor(), 8)) << Describe(water);
    if (const engine::Sky* sky = engine::Sky::main()) {
        EXPECT_FALSE(Near(water, sky->fogColor(), 8)) << Describe(water);
    }

    // The ground: green, lit, and unlike the sea.
    const glm::vec2 groundPoint(80, 300);
    engine::Collider* ground = HitAt(groundPoint);
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->gameObject().tag(), "Ground");
    Rgb g = PixelAt(p, groundPoint);
    EXPECT_GT(g.g, g.r + 30) << Describe(g);
    EXPECT_GT(g.g, g.b + 30) << Describe(g);

    // The wood counter's panel fills exactly the rect its RectTransform gives.
    engine::GameObject* hud = Find("HUD");
    ASSERT_NE(hud, nullptr);
    engine::Transform* counter = hud->transform().Find("Counters/WoodCounter");
    ASSERT_NE(counter, nullptr);
    auto* rect = counter->gameObject().GetComponent<engine::RectTransform>();
    auto* panel = counter->gameObject().GetComponent<engine::Image>();
    ASSERT_TRUE(rect && panel);
    const engine::UIRect r = rect->GetScreenRect();
    ASSERT_GT(r.size().x, 20.0f);
    const float in = 3.0f, out = 3.0f;
    for (glm::vec2 inside : {glm::vec2(r.max.x - in, r.min.y + in), glm::vec2(r.max.x - in, r.max.y - in),
                             glm::vec2(r.min.x + in, r.min.y + in), glm::vec2(r.min.x + in, r.max.y - in)})
        EXPECT_TRUE(Near(PixelAt(p, inside), panel->color())) << "inside at " << inside.x << "," << inside.y << " "
                                                               << Describe(PixelAt(p, inside));
    for (glm::vec2 outside : {glm::vec2(r.max.x + out, r.center().y), glm::vec2(r.center().x, r.min.y - out)})
        EXPECT_FALSE(Near(PixelAt(p, outside), panel->color(), 20)) << "outside at " << outside.x << "," << outside.y;

    // Its icon: a sprite's picture (the pale wood at its centre, the panel showing through the
    // transparent corners), or a plain swatch of its colour when it has no sprite.
    engine::Transform* icon = counter->Find("Icon");
    ASSERT_NE(icon, nullptr);
    const auto* iconImage = icon->gameObject().GetComponent<engine::Image>();
    ASSERT_NE(iconImage, nullptr);
    const engine::UIRect ir = icon->gameObject().GetComponent<engine::RectTransform>()->GetScreenRect();
    Rgb iconCentre = PixelAt(p, ir.center());
    if (const engine::Sprite* s = iconImage->sprite()) {
        Picture sprite;
        std::string error;
        ASSERT_TRUE(engine::window::ReadImage(std::string(TH_SOURCE_DIR) + "/content/" + s->file(), sprite, error))
            << error;
        const std::uint8_t* centre = sprite.At(sprite.width / 2, sprite.height / 2);
        const engine::Color tint = iconImage->color();
        EXPECT_TRUE(Near(iconCentre,
                         engine::Color(tint.r * centre[0] / 255.0f, tint.g * centre[1] / 255.0f, tint.b * centre[2] / 255.0f),
                         8))
            << Describe(iconCentre);
    } else {
        EXPECT_TRUE(Near(iconCentre, iconImage->color())) << Describe(iconCentre);
    }

    // The player's shadow: the ground straight down the light from the player is darker than
    // the same ground a few steps aside.
    const engine::Light* sun = engine::Light::main();
    ASSERT_NE(sun, nullptr);
    const glm::vec3 dir = glm::normalize(sun->transform().forward());
    ASSERT_LT(dir.y, -0.1f);
    const glm::vec3 player = Player().position();
    glm::vec3 lo, hi;
    ground->GetBounds(lo, hi);
    const float groundY = hi.y;
    // The shadow of the upper body falls farthest, past the player's own outline as the camera
    // sees it: take the first point along it that the camera sees. The arms and the pack reach
    // past the character's collider, so the point must also lie outside the screen box of the
    // figure; the right arm's shadow is the one that clears it.
    glm::vec2 figureLo(1e9f), figureHi(-1e9f);
    for (float x : {-0.55f, 0.55f})
        for (float y : {0.0f, 2.3f})
            for (float z : {-0.4f, 0.3f}) {
                const glm::vec2 c(cam->WorldToScreenPoint(player + glm::vec3(x, y, z)));
                figureLo = glm::min(figureLo, c);
                figureHi = glm::max(figureHi, c);
            }
    auto onFigure = [&](glm::vec2 q) { return glm::all(glm::greaterThan(q, figureLo)) && glm::all(glm::lessThan(q, figureHi)); };
    glm::vec3 shadow{0.0f};
    glm::vec2 shadowPx{0.0f};
    bool seen = false;
    struct BodyPoint {
        float side, height;
    };
    const BodyPoint body[] = {{0.0f, 1.8f}, {0.0f, 1.5f}, {0.0f, 1.2f}, {0.0f, 0.9f}, {0.0f, 0.7f}, {0.0f, 0.5f}, {0.0f, 0.3f},
                              {0.42f, 1.5f}, {0.42f, 1.2f}, {-0.42f, 1.5f}, {-0.42f, 1.2f}};
    for (const BodyPoint& b : body) {
        const glm::vec3 from = player + glm::vec3(b.side, b.height, 0.0f);
        shadow = from + dir * ((groundY - from.y) / dir.y);
        shadowPx = glm::vec2(cam->WorldToScreenPoint(shadow));
        if ((seen = HitAt(shadowPx) == ground && !onFigure(shadowPx))) break;
    }
    ASSERT_TRUE(seen) << "every point of the player's shadow is hidden from the camera";
    const glm::vec3 aside = shadow + glm::normalize(glm::vec3(-dir.z, 0.0f, dir.x)) * 4.0f;
    const glm::vec2 asidePx(cam->WorldToScreenPoint(aside));
    ASSERT_EQ(HitAt(asidePx), ground);
    Rgb dark = PixelAt(p, shadowPx), lit = PixelAt(p, asidePx);
    EXPECT_LT(dark.Brightness() * 10, lit.Brightness() * 8) << "shadow " << Describe(dark) << " lit " << Describe(lit);
    // Shade, not a black patch: the shadowed ground keeps the hue of the same ground in the sun.
    auto strongest = [](Rgb c) { return c.r >= c.g && c.r >= c.b ? 0 : c.g >= c.b ? 1 : 2; };
    EXPECT_EQ(strongest(dark), strongest(lit)) << "shadow " << Describe(dark) << " lit " << Describe(lit);
    EXPECT_GT(dark.Brightness(), lit.Brightness() / 4) << "shadow " << Describe(dark) << " lit " << Describe(lit);
}

// Looking out level at the horizon: the sky's gradient above (the zenith's colour towards the
// top, the horizon's lower down), the sea below, and where the sea meets the sky the fog's colour
// on both sides, so the far rim of the water does not show as a line.
TEST_F(GameWindow, TheSkyFillsWhatTheSeaDoesNotAndTheHorizonFadesIntoFog) {
    engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    auto* brain = cam->gameObject().GetComponent<engine::CameraBrain>();
    ASSERT_NE(brain, nullptr);
    brain->SetEnabled(false);
    cam->transform().SetPosition({0.0f, 3.0f, 18.0f});
    cam->transform().SetRotation(engine::math::FromEuler({-10.0f, 0.0f, 0.0f}));
    Picture p = Capture("horizon");
    const engine::Sky* sky = engine::Sky::main();
    ASSERT_NE(sky, nullptr);
    // Screen rows from the bottom: tilted 10 degrees up, the view has the horizon 10 degrees
    // below its middle.
    const float half = std::tan(glm::radians(cam->fieldOfView() * 0.5f));
    const float horizonY = 480.0f - 480.0f * std::tan(glm::radians(10.0f)) / half;
    const Rgb top = PixelAt(p, {270, 955});
    const Rgb low = PixelAt(p, {270, horizonY + 25});
    const Rgb at = PixelAt(p, {270, horizonY + 1});
    const Rgb below = PixelAt(p, {270, horizonY - 3});
    EXPECT_TRUE(Near(top, sky->topColor(), 40)) << "top " << Describe(top);
    EXPECT_FALSE(Near(top, sky->fogColor(), 10)) << "top " << Describe(top);
    EXPECT_GT(low.Brightness(), top.Brightness()) << "paler towards the horizon: " << Describe(low) << " over " << Describe(top);
    EXPECT_TRUE(Near(at, sky->fogColor(), 12)) << "at the horizon " << Describe(at);
    EXPECT_TRUE(Near(below, sky->fogColor(), 16)) << "the farthest sea is fogged: " << Describe(below);
    const Rgb sea = PixelAt(p, {270, 60});
    EXPECT_GT(sea.b, sea.r + 60) << "near water " << Describe(sea);
    brain->SetEnabled(true);
}

// Input is held for a span of game time, not wall time, so a slow machine sees the same walk:
// press and drag, then step while the button stays down, then release.
// A smaller render scale draws the scene into a smaller target and scales it up to the whole
// window: the frame keeps its size, the sea and the ground are where they were.
TEST_F(GameWindow, AHalfScaleSceneStillFillsTheWindow) {
    runner->window().SetRenderScale(0.5f);
    EXPECT_EQ(runner->window().renderScale(), 0.5f);
    Picture p = Capture("half_scale");
    ASSERT_EQ(p.width, 540);
    ASSERT_EQ(p.height, 960);
    const engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    // The scaled-up scene reaches every corner: ground at the top left and the bottom right,
    // never the clear colour left where a smaller target did not reach.
    for (const glm::vec2 at : {glm::vec2(80, 300), glm::vec2(530, 950)}) {
        Rgb g = PixelAt(p, at);
        EXPECT_FALSE(Near(g, cam->backgroundColor())) << Describe(g);
        EXPECT_GT(g.g, g.r + 30) << Describe(g);
        EXPECT_GT(g.g, g.b + 30) << Describe(g);
    }
}

TEST(RenderScale, ZeroPicksBySizeOthersAreClamped) {
    using engine::window::EffectiveRenderScale;
    struct Case {
        float asked;
        glm::ivec2 size;
        float expected;
    } cases[] = {
        {0.0f, {540, 960}, 1.0f},  {0.0f, {1000, 1000}, 1.0f},     {0.0f, {1080, 1920}, 0.6944f},
        {0.0f, {4000, 4000}, 0.25f}, {0.5f, {1080, 1920}, 0.5f},   {2.0f, {540, 960}, 1.0f},
        {0.1f, {540, 960}, 0.25f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(EffectiveRenderScale(c.asked, c.size), c.expected, 1e-3f) << c.asked << " at " << c.size.x << "x" << c.size.y;
}

TEST_F(GameWindow, PressAndDragOnTheLowerHalfWalksThePlayerUpTheScreen) {
    const std::string id = WindowId();
    ASSERT_NE(id, "0");
    const glm::vec3 start = Player().position();
    ASSERT_EQ(RunWhileStepping({"xdotool", "mousemove", "--window", id, "270", "760", "mousedown", "1", "sleep", "0.1",
                                "mousemove", "--window", id, "270", "600"}),
              0);
    engine::Joystick* stick = Find("HUD")->GetComponentInChildren<engine::Joystick>();
    ASSERT_NE(stick, nullptr);
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(Frame());  // the events arrive with the next polls
    ASSERT_TRUE(stick->IsDragging()) << "the press never reached the joystick";
    EXPECT_GT(stick->Direction().y, 0.9f) << "dragged up by more than the stick's reach";
    Capture("joystick_drag");
    for (int i = 0; i < 60; ++i) ASSERT_TRUE(Frame());  // a second of walking
    ASSERT_EQ(RunWhileStepping({"xdotool", "mouseup", "1"}), 0);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(Frame());
    EXPECT_FALSE(stick->IsDragging());
    const glm::vec3 moved = Player().position() - start;
    // Up the screen is away from the camera, +z at the camera's heading of zero.
    EXPECT_GT(moved.z, 4.0f) << moved.x << "," << moved.y << "," << moved.z;
    EXPECT_LT(std::abs(moved.x), 0.5f);
    const glm::vec3 stopped = Player().position();
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(Frame());
    EXPECT_LT(glm::length(Player().position() - stopped), 0.05f) << "releasing stops the player";
    Capture("after_drag");
}

TEST_F(GameWindow, HoldingAKeySteersTheSameStick) {
    const std::string id = WindowId();
    // Keyboard focus follows the pointer on a bare X server: point at the window first.
    ASSERT_EQ(RunWhileStepping({"xdotool", "mousemove", "--window", id, "270", "200"}), 0);
    const glm::vec3 start = Player().position();
    ASSERT_EQ(RunWhileStepping({"xdotool", "keydown", "d"}), 0);
    for (int i = 0; i < 60; ++i) ASSERT_TRUE(Frame());
    ASSERT_EQ(RunWhileStepping({"xdotool", "keyup", "d"}), 0);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(Frame());
    const glm::vec3 moved = Player().position() - start;
    EXPECT_GT(moved.x, 3.0f) << "D walks right: " << moved.x << "," << moved.z;
    EXPECT_LT(std::abs(moved.z), 0.5f);
}

// Things the gameplay scene does not hold yet, added beside the player: a world-space label,
// see-through boxes, a fill bar and a particle burst.
TEST_F(GameWindow, LabelsTransparencyFillBarsAndParticlesDraw) {
    const engine::Camera* cam = engine::Camera::main();
    const glm::vec3 player = Player().position();
    auto box = [&](const char* name, glm::vec3 at, glm::vec3 scale, engine::Material* m, const char* mesh = "Cube") {
        engine::GameObject* o = engine().CreateGameObject(name);
        o->transform().SetPosition(at);
        o->transform().SetLocalScale(scale);
        auto* r = o->AddComponent<engine::MeshRenderer>();
        r->SetMesh(mesh);
        r->SetSharedMaterial(m);
        return o;
    };
    auto px = [&](glm::vec3 world) { return glm::vec2(cam->WorldToScreenPoint(world)); };

    // The ground where the see-through box and the fill bar will stand, as it is now.
    const glm::vec3 glassAt = player + glm::vec3(-4.0f, 0.0f, 2.0f);
    const glm::vec3 pairAt = player + glm::vec3(4.0f, 0.0f, 2.0f);
    Picture before = Capture("effects_before");
    const Rgb groundBehindGlass = PixelAt(before, px(glassAt));

    engine::Material glass("Glass"), nearRed("NearRed"), farGreen("FarGreen"), fill("Fill");
    glass.SetShader("Unlit");
    glass.SetColor({0, 0, 1, 0.5f});
    nearRed.SetShader("Unlit");
    nearRed.SetColor({1, 0, 0, 0.5f});
    farGreen.SetShader("Unlit");
    farGreen.SetColor({0, 1, 0, 0.5f});
    fill.SetShader("Unlit");
    fill.SetColor({1, 1, 1, 1});
    fill.SetFloat("_Fill", 0.5f);
    box("Glass", glassAt, glm::vec3(1.5f, 1.0f, 1.5f), &glass);
    // Two see-through boxes one behind the other along the view: the far one goes in first.
    const glm::vec3 toCamera = glm::normalize(cam->transform().position() - pairAt);
    box("FarGreen", pairAt, glm::vec3(1.0f), &farGreen);
    box("NearRed", pairAt + toCamera * 2.0f, glm::vec3(1.0f), &nearRed);
    const glm::vec3 barAt = player + glm::vec3(0.0f, 2.5f, -1.0f);
    engine::GameObject* bar = box("FillBar", barAt, glm::vec3(3.0f, 0.6f, 1.0f), &fill, "Quad");
    bar->transform().SetRotation(cam->transform().rotation());

    // A world-space label above the player, facing the camera, 2 x 1 units.
    engine::GameObject* label = engine().CreateGameObject("Label");
    label->transform().SetPosition(player + glm::vec3(0.0f, 4.2f, 0.0f));
    label->transform().SetRotation(cam->transform().rotation());
    label->transform().SetLocalScale(glm::vec3(0.01f));
    label->AddComponent<engine::RectTransform>()->SetSizeDelta({200, 100});
    label->AddComponent<engine::Canvas>()->SetRenderMode(engine::CanvasRenderMode::WorldSpace);
    engine::GameObject* plate = engine().CreateGameObject("Plate", &label->transform());
    auto* plateRect = plate->AddComponent<engine::RectTransform>();
    plateRect->SetAnchorMin({0, 0});
    plateRect->SetAnchorMax({1, 1});
    plateRect->SetSizeDelta({0, 0});
    plate->AddComponent<engine::Image>()->SetColor({1, 0, 0, 1});

    engine::GameObject* burst = engine().CreateGameObject("Burst");
    burst->transform().SetPosition(player + glm::vec3(0.0f, 0.5f, -3.0f));
    auto* ps = burst->AddComponent<engine::ParticleSystem>();
    ps->SetStartColor({1, 0, 1, 1});
    ps->SetRateOverTime(200.0f);
    ps->Play();

    // A streak: an object with a trail crossing in front of the player.
    engine::GameObject* streak = engine().CreateGameObject("Streak");
    streak->AddComponent<engine::TrailRenderer>();
    // In front of the first row of trees, whose crowns would hide it from the camera.
    const glm::vec3 streakFrom = player + glm::vec3(-7.0f, 1.0f, 3.5f), streakTo = player + glm::vec3(-1.0f, 1.0f, 3.5f);
    const Rgb groundUnderStreak = PixelAt(before, px((streakFrom + streakTo) * 0.5f));

    for (int i = 0; i < 20; ++i) {
        streak->transform().SetPosition(glm::mix(streakFrom, streakTo, static_cast<float>(i) / 19.0f));
        ASSERT_TRUE(Frame());
    }
    Picture p = Capture("effects");

    // Half blue over the ground that was there: blended, not painted over.
    Rgb g = PixelAt(p, px(glassAt + glm::vec3(0, 0.5f, 0)));
    EXPECT_NEAR(g.r, groundBehindGlass.r / 2, 4) << Describe(g) << " over " << Describe(groundBehindGlass);
    EXPECT_NEAR(g.g, groundBehindGlass.g / 2, 4) << Describe(g);
    EXPECT_NEAR(g.b, (groundBehindGlass.b + 255) / 2, 4) << Describe(g);
    // Back to front: the near red box is blended last, so red outweighs green.
    Rgb pair = PixelAt(p, px(pairAt + toCamera * 2.0f));
    EXPECT_GT(pair.r, pair.g + 30) << Describe(pair);
    // The fill bar: the filled left half bright, the rest dimmed.
    const glm::vec3 right = cam->transform().right();
    Rgb filled = PixelAt(p, px(barAt - right * 0.75f)), empty = PixelAt(p, px(barAt + right * 0.75f));
    EXPECT_GT(filled.Brightness(), 700) << Describe(filled);
    EXPECT_LT(empty.Brightness(), 300) << Describe(empty);
    // The label's plate, where the camera sees the label's centre.
    Rgb plateColour = PixelAt(p, px(label->transform().position()));
    EXPECT_GT(plateColour.r, 200) << Describe(plateColour);
    EXPECT_LT(plateColour.g + plateColour.b, 60) << Describe(plateColour);
    // Particles: magenta dots around the burst.
    int magenta = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const std::uint8_t* c = p.At(x, y);
            magenta += c[0] > 150 && c[2] > 150 && c[1] < 120;
        }
    EXPECT_GT(magenta, 50) << "particles drawn";
    EXPECT_GT(ps->particleCount(), 0);
    // The white ribbon over the ground, half faded halfway along.
    Rgb streakMid = PixelAt(p, px((streakFrom + streakTo) * 0.5f));
    EXPECT_GT(streakMid.Brightness(), groundUnderStreak.Brightness() + 60)
        << Describe(streakMid) << " over " << Describe(groundUnderStreak);
    // The window drew one call per mesh and material, not one per object.
    // With primitives the level took 25 calls here; a model per kind of object may take up to
    // twice that, never one per object.
    EXPECT_LE(runner->window().stats().drawCalls, 50);
}

TEST_F(GameWindow, ResizingLaysTheHudOutAgain) {
    EXPECT_EQ(RunWhileStepping({"xdotool", "windowsize", "--sync", WindowId(), "800", "600"}), 0);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(Frame());
    EXPECT_EQ(engine::Screen::width(), 800);
    EXPECT_EQ(engine::Screen::height(), 600);
    Picture p = Capture("resized");
    ASSERT_EQ(p.width, 800);
    ASSERT_EQ(p.height, 600);
    engine::Transform* counter = Find("HUD")->transform().Find("Counters/WoodCounter");
    ASSERT_NE(counter, nullptr);
    const engine::UIRect r = counter->gameObject().GetComponent<engine::RectTransform>()->GetScreenRect();
    // The HUD keeps its sizes on the short side: 600 pixels for the reference's 1080.
    const float scale = engine::CanvasShortSideScaleFactor({800, 600}, engine::Canvas::kReferenceResolution);
    EXPECT_NEAR(r.max.y, 600.0f - 30.0f * scale, 1.0f);
    EXPECT_NEAR(r.size().x, 260.0f * scale, 1.0f)
        << "anchored to the new top edge";
    const engine::Color panel = counter->gameObject().GetComponent<engine::Image>()->color();
    EXPECT_TRUE(Near(PixelAt(p, {r.max.x - 3, r.max.y - 3}), panel)) << Describe(PixelAt(p, {r.max.x - 3, r.max.y - 3}));
    EXPECT_TRUE(Near(PixelAt(p, {r.min.x + 3, r.min.y + 3}), panel));
}

TEST_F(GameWindow, ClosingPausesOnceSavesAndStops) {
    std::vector<bool> pauses;
    engine::GameObject* probe = engine().CreateGameObject("PauseProbe");
    probe->AddComponent<PauseProbe>()->log = &pauses;
    // A terminal's Ctrl-C or a system shutdown arrives as a close.
    std::raise(SIGTERM);
    bool more = true;
    for (int i = 0; i < 5 && more; ++i) more = Frame();
    EXPECT_FALSE(more) << "the window did not close";
    EXPECT_FALSE(Frame()) << "nothing runs after the close";
    runner->Finish();
    runner->Finish();
    EXPECT_EQ(pauses, std::vector<bool>{true});
    EXPECT_TRUE(fs::exists(dataDir / "SaveData")) << "the pause saved the game";
}

TEST_F(GameWindow, LosingTheFocusPausesOnceAndAClosePausesNoMore) {
    std::vector<bool> pauses;
    engine::GameObject* probe = engine().CreateGameObject("PauseProbe");
    probe->AddComponent<PauseProbe>()->log = &pauses;
    const std::string id = WindowId();
    auto focusWindow = [&] { return RunWhileStepping({"xdotool", "windowfocus", "--sync", id}); };
    // The bare X server's root window takes the focus away from the game.
    auto focusElsewhere = [&] { return RunWhileStepping({"xdotool", "search", "--maxdepth", "0", "--name", "", "windowfocus"}); };
    ASSERT_EQ(focusWindow(), 0);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(Frame());
    pauses.clear();  // whatever focus the window had before the test is not the point

    runner->SetFreezeWhilePaused(true);
    ASSERT_EQ(focusElsewhere(), 0);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(Frame());
    EXPECT_EQ(pauses, std::vector<bool>{true}) << "losing the focus saves";
    EXPECT_TRUE(fs::exists(dataDir / "SaveData"));
    // The game stands still while away, so the save lost nothing.
    EXPECT_TRUE(runner->frozen());
    const int frame = engine().time().frameCount;
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(Frame());
    EXPECT_EQ(engine().time().frameCount, frame);
    ASSERT_EQ(focusElsewhere(), 0);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(Frame());
    EXPECT_EQ(pauses, std::vector<bool>{true}) << "nothing more while it stays away";

    ASSERT_EQ(focusWindow(), 0);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(Frame());
    EXPECT_EQ(pauses, (std::vector<bool>{true, false})) << "coming back resumes";
    EXPECT_GT(engine().time().frameCount, frame);
    ASSERT_EQ(focusElsewhere(), 0);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(Frame());
    std::raise(SIGTERM);
    while (Frame()) {
    }
    runner->Finish();
    EXPECT_EQ(pauses, (std::vector<bool>{true, false, true})) << "closing while away does not save twice";
}

// A scripted run plays on while away: what it played then is saved again at the close.
TEST_F(GameWindow, AScriptedRunThatPlaysOnAfterLosingTheFocusSavesAgainAtTheClose) {
    std::vector<bool> pauses;
    engine::GameObject* probe = engine().CreateGameObject("PauseProbe");
    probe->AddComponent<PauseProbe>()->log = &pauses;
    const std::string id = WindowId();
    ASSERT_EQ(RunWhileStepping({"xdotool", "windowfocus", "--sync", id}), 0);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(Frame());
    pauses.clear();
    runner->SetFreezeWhilePaused(false);
    ASSERT_EQ(RunWhileStepping({"xdotool", "search", "--maxdepth", "0", "--name", "", "windowfocus"}), 0);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(Frame());
    ASSERT_EQ(pauses, std::vector<bool>{true});
    ASSERT_FALSE(runner->frozen());
    auto* wood = runner->session().content().assets().Load<game::Resource>("assets/resources/wood");
    ASSERT_NE(wood, nullptr);
    wood->SetAmount(wood->Amount() + 11);
    const int expected = wood->Amount();
    ASSERT_TRUE(Frame());
    std::raise(SIGTERM);
    while (Frame()) {
    }
    runner->Finish();
    EXPECT_EQ(pauses, (std::vector<bool>{true, true}));
    std::ifstream in(dataDir / "SaveData");
    const engine::Json save = engine::Json::parse(in, nullptr, false);
    ASSERT_TRUE(save.is_object());
    EXPECT_EQ(save["gameData"]["resourceData"]["resources"]["wood"], expected);
}

// The program itself: --screenshot writes the frame at the size asked for.
TEST(WindowProgram, ScreenshotWritesThePictureAtTheAskedSize) {
    fs::create_directories(kFrames);
    const fs::path shot = kFrames / "program_screenshot.png";
    fs::remove(shot);
    const fs::path data = fs::path(::testing::TempDir()) / "th_window_program";
    const std::string cmd = std::string("'") + TH_PROGRAM + "' --screenshot '" + shot.string() +
                            "' --frames 20 --size 360x640 --data-dir '" + data.string() + "' --content '" +
                            TH_SOURCE_DIR + "/content' > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    Picture p;
    std::string error;
    ASSERT_TRUE(engine::window::ReadImage(shot, p, error)) << error;
    EXPECT_EQ(p.width, 360);
    EXPECT_EQ(p.height, 640);
    const std::string bad = std::string("'") + TH_PROGRAM + "' --screenshot x.png --size 12 2> /dev/null";
    EXPECT_NE(std::system(bad.c_str()), 0) << "a malformed size is refused";
    fs::remove_all(data);
}

// Without a display the program says why and plays headless.
TEST(WindowProgram, WithoutADisplayItRunsHeadlessOrRefusesTheScreenshot) {
    const fs::path dir = fs::path(::testing::TempDir()) / "th_window_nodisplay";
    fs::create_directories(dir);
    const std::string base = std::string("env -u DISPLAY -u WAYLAND_DISPLAY '") + TH_PROGRAM + "' --data-dir '" +
                             (dir / "data").string() + "' --content '" + TH_SOURCE_DIR + "/content'";
    auto slurp = [](const fs::path& f) {
        std::ifstream in(f);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::string play = base + " --frames 5 > '" + (dir / "out").string() + "' 2> '" + (dir / "err").string() + "'";
    EXPECT_EQ(std::system(play.c_str()), 0);
    EXPECT_NE(slurp(dir / "err").find("no window: no display"), std::string::npos) << slurp(dir / "err");
    EXPECT_NE(slurp(dir / "err").find("running headless"), std::string::npos);
    EXPECT_NE(slurp(dir / "out").find("summary: frames=5"), std::string::npos) << slurp(dir / "out");

    // A screenshot draws without a display where the GL driver can (SDL's offscreen driver),
    // and otherwise says it cannot.
    const std::string shot = base + " --screenshot '" + (dir / "s.png").string() + "' --frames 3 2> '" +
                             (dir / "err").string() + "' > /dev/null";
    if (std::system(shot.c_str()) == 0) {
        EXPECT_TRUE(fs::exists(dir / "s.png"));
    } else {
        EXPECT_NE(slurp(dir / "err").find("cannot take a screenshot"), std::string::npos) << slurp(dir / "err");
        EXPECT_FALSE(fs::exists(dir / "s.png"));
    }
    fs::remove_all(dir);
}

// The ways a player's game ends from outside: the X server goes away under it (killed, crashed,
// the session ended), or a signal comes (Ctrl-C, a shutdown, the terminal closing). Each time
// the game saves, says on stderr what happened, and the next start loads the save. Each case
// runs the program on an X server of its own, with the bot playing until a tutorial step is saved.
struct OutsideEnd {
    const char* name;
    int signal;          // sent to the game; 0: the X server is killed instead
    int exitCode;
    const char* message;
};

class WindowProgramEnd : public ::testing::TestWithParam<OutsideEnd> {
protected:
    void TearDown() override {
        if (game > 0) {
            kill(game, SIGKILL);
            waitpid(game, nullptr, 0);
        }
        StopServer();
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    // An X server on a free display; false when none could start.
    bool StartServer() {
        for (int n = 90 + getpid() % 400, tries = 0; tries < 50; ++n, ++tries) {
            const fs::path socket = fmt::format("/tmp/.X11-unix/X{}", n);
            if (fs::exists(socket) || fs::exists(fmt::format("/tmp/.X{}-lock", n))) continue;
            display = fmt::format(":{}", n);
            server = Spawn({"Xvfb", display, "-screen", "0", "640x1000x24", "-nolisten", "tcp"});
            if (server <= 0) return false;
            for (int i = 0; i < 200 && !fs::exists(socket); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
            if (fs::exists(socket)) return true;
            StopServer();
        }
        return false;
    }
    void StopServer() {
        if (server <= 0) return;
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
        server = -1;
    }
    pid_t SpawnGame(const std::vector<std::string>& args) {
        std::vector<std::string> env{"DISPLAY=" + display, "SDL_AUDIODRIVER=dummy", "LIBGL_ALWAYS_SOFTWARE=1"};
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "DISPLAY=", 8) != 0) env.emplace_back(*e);
        std::vector<char*> envp, argv;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::vector<std::string> copy = args;
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, (dir / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&fa, 2, (dir / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = -1;
        if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&fa);
        return pid;
    }
    static std::string Slurp(const fs::path& f) {
        std::ifstream in(f);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    fs::path dir;
    std::string display;
    pid_t server = -1;
    pid_t game = -1;
};

TEST_P(WindowProgramEnd, SavesSaysWhyAndTheNextStartLoadsIt) {
    const OutsideEnd& c = GetParam();
    dir = fs::path(::testing::TempDir()) / ("th_window_end_" + std::string(c.name) + "_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    ASSERT_TRUE(StartServer()) << "no X server of its own";
    const std::string content = std::string(TH_SOURCE_DIR) + "/content";
    game = SpawnGame({TH_PROGRAM, "--autoplay", "--frames", "1000000", "--size", "270x480", "--data-dir",
                      (dir / "data").string(), "--content", content});
    ASSERT_GT(game, 0);
    // Play on until an autosave holds the first tutorial step done.
    const fs::path saveFile = dir / "data" / "SaveData";
    auto tutorialIndex = [&] {
        auto doc = nlohmann::json::parse(Slurp(saveFile), nullptr, false);
        const auto* index = doc.is_object() && doc.contains("tutorialData") ? &doc["tutorialData"]["currentIndex"] : nullptr;
        return index && index->is_number_integer() ? index->get<int>() : -1;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (tutorialIndex() < 1) {
        int status = 0;
        ASSERT_NE(waitpid(game, &status, WNOHANG), game) << "the game ended early: " << Slurp(dir / "err");
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no tutorial step saved";
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Every save puts a new file in place (written aside, then renamed over the old one).
    auto fileId = [&] {
        struct stat st {};
        return ::stat(saveFile.c_str(), &st) == 0 ? st.st_ino : 0;
    };
    const auto before = fileId();
    if (c.signal)
        kill(game, c.signal);
    else
        StopServer();
    int status = 0;
    ASSERT_EQ(waitpid(game, &status, 0), game);
    game = -1;
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), c.exitCode);
    const std::string err = Slurp(dir / "err");
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_EQ(err.find("[error]"), std::string::npos) << err;

    // Saved on the way out, and what the save holds is what the next start (headless) loads.
    EXPECT_NE(fileId(), before) << "nothing saved after the end came";
    EXPECT_GE(tutorialIndex(), 1);
    auto save = nlohmann::json::parse(Slurp(saveFile), nullptr, false);
    ASSERT_TRUE(save.is_object()) << "no save";
    const std::string next = std::string("'") + TH_PROGRAM + "' --headless --frames 1 --data-dir '" +
                             (dir / "data").string() + "' --content '" + content + "' > '" + (dir / "next").string() +
                             "' 2>&1";
    ASSERT_EQ(std::system(next.c_str()), 0) << Slurp(dir / "next");
    const std::string loaded = Slurp(dir / "next");
    EXPECT_EQ(loaded.find("[error]"), std::string::npos) << loaded;
    for (auto& [id, amount] : save["gameData"]["resourceData"]["resources"].items())
        EXPECT_NE(loaded.find(" " + id + "=" + std::to_string(amount.get<int>())), std::string::npos)
            << id << " " << amount << " in " << loaded;
}

INSTANTIATE_TEST_SUITE_P(
    Ends, WindowProgramEnd,
    ::testing::Values(OutsideEnd{"XServerGone", 0, engine::window::Window::kDisplayLostExitCode, "the display went away"},
                      OutsideEnd{"Hangup", SIGHUP, 0, "SIGHUP received: saving and closing"},
                      OutsideEnd{"Terminate", SIGTERM, 0, "SIGTERM received: saving and closing"},
                      OutsideEnd{"Interrupt", SIGINT, 0, "SIGINT received: saving and closing"}),
    [](const auto& info) { return std::string(info.param.name); });


// A screenshot without a display, with no sound card to be had and nothing of a desktop session
// in the environment, is a normal run: its only complaint is one line saying there is no audio
// device (none where one opens), with no report from the window system or the sound library.
TEST(WindowProgram, AnOffscreenScreenshotSaysOnlyThatThereIsNoAudioDevice) {
    const fs::path dir = fs::path(::testing::TempDir()) / "th_window_quiet";
    fs::create_directories(dir);
    const std::string shot = std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_AUDIODRIVER '") +
                             TH_PROGRAM + "' --data-dir '" + (dir / "data").string() + "' --content '" + TH_SOURCE_DIR +
                             "/content' --screenshot '" + (dir / "s.png").string() + "' --frames 3 2> '" +
                             (dir / "err").string() + "' > /dev/null";
    if (std::system(shot.c_str()) != 0) GTEST_SKIP() << "this machine's GL driver cannot draw offscreen";
    std::ifstream err(dir / "err");
    std::vector<std::string> complaints;
    int audioLines = 0;
    for (std::string line; std::getline(err, line);) {
        if (line.rfind("[info] ", 0) == 0) continue;
        if (line.rfind("no audio device: ", 0) == 0 && ++audioLines == 1) continue;
        complaints.push_back(line);
    }
    EXPECT_TRUE(complaints.empty()) << ::testing::PrintToString(complaints);
    fs::remove_all(dir);
}

}  // namespace
