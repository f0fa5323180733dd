// The game in a browser tab (the emscripten build): the same WindowRunner as the desktop, driven
// by the browser's animation frames instead of a loop of our own.
//
// The page (web/index.html, web/pre.js) mounts the data folder on IndexedDB before main runs and
// fills it from there; the browser's file system, vibration and links are web_platform.h's.
// A hidden tab gets no more frames and a phone may end it unasked, so hiding the page pauses the
// game at once (the pause saves), outside any frame.
//
// The page reads the game through the th_web_* functions (its test hook): a JSON summary of the
// state, what the camera sees at a pixel, and a fast-forward in which the autoplay bot plays
// without drawing.
#include "app/options.h"

#ifdef __EMSCRIPTEN__

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/autoplay.h"
#include "app/window_runner.h"
#include "economy/resource.h"
#include "economy/resource_system.h"
#include "platform/camera/camera.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/sky.h"
#include "progression/unlockable_database.h"
#include "progression/unlockable_manager.h"
#include "platform/window/web_platform.h"

namespace app {
namespace {

constexpr const char* kDataDir = "/data";        // IndexedDB behind it (the page mounts it)
constexpr const char* kContentDir = "/content";  // packed with the page (timberhaven.data)
constexpr int kGameplayScene = 1;

struct WebGame {
    std::unique_ptr<WindowRunner> runner;
    std::unique_ptr<Autoplay> bot;
    double lastFrameMs = -1.0;
    bool gameplayFrameReported = false;
    bool stopped = false;
    std::string state;  // the last th_web_state answer (its text must outlive the call)
};

WebGame& Game() {
    static WebGame* game = new WebGame();  // lives as long as the page: never destroyed
    return *game;
}

void Fail(const std::string& why) {
    std::fprintf(stderr, "[error] %s\n", why.c_str());
    EM_ASM({ if (Module.thFail) Module.thFail(UTF8ToString($0)); }, why.c_str());
}

void Frame() {
    WebGame& g = Game();
    if (g.stopped || !g.runner) return;
    const double now = emscripten_get_now();
    // The first frame, and a frame after the tab was away, step one display frame.
    float dt = g.lastFrameMs < 0 ? 1.0f / 60.0f : static_cast<float>((now - g.lastFrameMs) / 1000.0);
    dt = std::clamp(dt, 0.0f, 0.25f);
    g.lastFrameMs = now;
    if (!g.runner->Frame(dt)) {
        g.stopped = true;
        emscripten_cancel_main_loop();
        if (g.runner->failed()) Fail("the game stopped: a scene failed to load");
        return;
    }
    if (!g.gameplayFrameReported && g.runner->session().engine().activeScene().buildIndex() == kGameplayScene) {
        g.gameplayFrameReported = true;
        EM_ASM({ if (Module.thGameplayFrame) Module.thGameplayFrame(); });
    }
}

EM_BOOL OnVisibilityChange(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    WebGame& g = Game();
    if (!g.runner || g.stopped) return EM_FALSE;
    g.runner->SetInBackground(event->hidden != 0);
    if (!event->hidden) g.lastFrameMs = -1.0;  // no catching up on the time away
    return EM_FALSE;
}

}  // namespace

int RunWeb(const Options& given) {
    Options opts = given;
    opts.contentDir = kContentDir;
    opts.dataDir = kDataDir;

    WebGame& g = Game();
    std::string why;
    g.runner = WindowRunner::Open(opts, {540, 960}, true, why);
    if (!g.runner) {
        Fail("the game cannot start: " + why);
        return 1;
    }
    // After the engine's construction, which resets them to the desktop's, and before the
    // start scene reads the data folder.
    engine::window::InstallWebBackends();
    if (!g.runner->Boot()) {
        Fail("the start scene failed to load");
        return 1;
    }
    g.runner->SetFreezeWhilePaused(true);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibilityChange);
    emscripten_set_main_loop(Frame, 0, EM_FALSE);
    return 0;
}

}  // namespace app

// ---- the page's hook
extern "C" {

// A JSON summary: the scene, the frame, whether it is paused and has sound, the player's place (in
// the world and in drawable pixels, bottom-left origin), the drawable size, the camera's clear
// colour, the wallet and the unlocked ids.
EMSCRIPTEN_KEEPALIVE const char* th_web_state() {
    using nlohmann::json;
    app::WebGame& g = app::Game();
    json out = json::object();
    if (!g.runner) {
        out["running"] = false;
        g.state = out.dump();
        return g.state.c_str();
    }
    app::Session& session = g.runner->session();
    engine::Engine& e = session.engine();
    out["running"] = !g.stopped;
    out["scene"] = e.activeScene().buildIndex();
    out["frame"] = e.time().frameCount;
    out["paused"] = g.runner->paused();
    out["sound"] = g.runner->hasSound();
    const glm::ivec2 size = g.runner->window().drawableSize();
    out["drawable"] = {size.x, size.y};
    if (engine::GameObject* player = e.FindGameObjectWithTag("Player")) {
        const glm::vec3 p = player->transform().position();
        out["player"] = {p.x, p.y, p.z};
        if (const engine::Camera* cam = engine::Camera::main()) {
            const glm::vec3 s = cam->WorldToScreenPoint(p);
            out["playerScreen"] = {s.x, s.y};
        }
    }
    // What the renderer clears to: the sky's fog where there is a sky, else the camera's background.
    if (const engine::Camera* cam = engine::Camera::main()) {
        const engine::Sky* sky = engine::Sky::main();
        const engine::Color& c = sky ? sky->fogColor() : cam->backgroundColor();
        out["clearColour"] = {c.r, c.g, c.b};
    }
    json wallet = json::object();
    if (auto* resources = session.content().assets().Load<game::ResourceSystem>("assets/databases/resource_system"))
        for (const game::Resource* r : resources->Resources())
            if (r) wallet[r->Name()] = r->Amount();
    out["wallet"] = wallet;
    json unlocked = json::array();
    if (const game::UnlockableManager* m = game::UnlockableManager::Instance(); m && m->_unlockableDatabase)
        for (const auto& u : m->_unlockableDatabase->Unlockables())
            if (m->IsObjectUnlocked(u.Id)) unlocked.push_back(u.Id);
    out["unlocked"] = unlocked;
    g.state = out.dump();
    return g.state.c_str();
}

// The tag of what the camera sees first at a drawable pixel (bottom-left origin), trigger
// volumes and the shore's walls seen through; "" for open sky or sea. Lets a test pick pixels of known things.
EMSCRIPTEN_KEEPALIVE const char* th_web_probe(float x, float y) {
    static std::string tag;
    tag.clear();
    const engine::Camera* cam = engine::Camera::main();
    engine::RaycastHit hit;
    // The walls along the shore are invisible too (on the layer rays ignore): seen through.
    app::WebGame& g = app::Game();
    const int ignoreRaycast = g.runner ? g.runner->session().engine().project().LayerIndex("IgnoreRaycast") : -1;
    const engine::LayerMask seen{ignoreRaycast >= 0 ? ~(1u << ignoreRaycast) : ~0u};
    if (cam && engine::Physics::Raycast(cam->ScreenPointToRay(glm::vec3(x, y, 0.0f)), hit, engine::Physics::kInfinity,
                                        seen, false))
        tag = hit.collider->gameObject().tag();
    return tag.c_str();
}

// Puts the player at (x, z) on the ground: a test's way to stand where a known view is (near the
// north shore the top of the view looks out to sea). 0 when there is no player.
EMSCRIPTEN_KEEPALIVE int th_web_place_player(float x, float z) {
    app::WebGame& g = app::Game();
    if (!g.runner || g.stopped || !std::isfinite(x) || !std::isfinite(z)) return 0;
    engine::GameObject* player = g.runner->session().engine().FindGameObjectWithTag("Player");
    if (!player) return 0;
    player->transform().SetPosition({x, 0.05f, z});
    return 1;
}

// Plays `seconds` of game time at once with the autoplay bot (fixed 1/60 s steps, nothing
// drawn); returns how many unlocks the bot has seen so far.
EMSCRIPTEN_KEEPALIVE int th_web_autoplay(float seconds) {
    app::WebGame& g = app::Game();
    if (!g.runner || g.stopped) return -1;
    engine::Engine& e = g.runner->session().engine();
    if (!g.bot) g.bot = std::make_unique<app::Autoplay>(e, stdout);
    const int steps = static_cast<int>(std::clamp(seconds, 0.0f, 600.0f) * 60.0f);
    for (int i = 0; i < steps; ++i) {
        g.bot->Tick();
        g.runner->session().Step(1.0f / 60.0f);
        if (e.lastSceneLoadFailed()) return -1;
    }
    return g.bot->unlocks();
}

}  // extern "C"

#endif
