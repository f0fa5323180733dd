#include <signal.h>

#include <csignal>
#include <cstdio>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/options.h"
#include "app/session.h"
#include "economy/resource.h"
#include "platform/core/application.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/stop_signals.h"
#include "platform/base/log.h"
#include "progression/quest_base.h"
#include "progression/quest_system.h"

namespace app {

namespace fs = std::filesystem;

namespace {
int CountObjects(const engine::GameObject& o) {
    int n = 1;
    for (auto& c : o.children()) n += CountObjects(*c);
    return n;
}

}  // namespace

int RunHeadless(const Options& opts, HeadlessObserver* observer) {
    // Ctrl-C, SIGTERM or a closed terminal ends the run the way its last frame does: saved. A
    // signal that comes while the game boots is noted too and stops it at its first frame.
    engine::StopSignals::Install();
    SessionConfig config;
    config.contentDir = opts.contentDir;
    config.dataDir = opts.dataDir;
    config.seed = opts.seed;
    Session session(config);
    if (!session.ok()) return 2;
    if (!session.Boot()) {
        std::fprintf(stderr, "the start scene failed to load\n");
        return 2;
    }
    auto& e = session.engine();
    int lastScene = e.activeScene().buildIndex();
    std::printf("scene %d \"%s\" loaded\n", lastScene, e.activeScene().name().c_str());
    std::unique_ptr<Autoplay> bot;
    if (opts.autoplay) bot = std::make_unique<Autoplay>(e, stdout);
    // The quest line as it runs: each begin and claim with the quest's id and index.
    if (!bot) game::QuestSystem::OnQuestBegin().Subscribe([&e](game::QuestBase& q) {
        std::printf("frame %d: quest \"%s\" begun (index %d)\n", e.time().frameCount, q.QuestId().c_str(),
                    game::QuestSystem::QuestIndex());
    });
    if (!bot) game::QuestSystem::OnQuestClaim().Subscribe([&e](game::QuestBase& q) {
        std::printf("frame %d: quest \"%s\" claimed (index %d)\n", e.time().frameCount, q.QuestId().c_str(),
                    game::QuestSystem::QuestIndex());
    });
    if (observer) observer->Booted(session);
    for (int frame = 0; frame < opts.frames; ++frame) {
        if (int sig = engine::StopSignals::Take()) {
            std::fprintf(stderr, "frame %d: %s received: saving and stopping\n", e.time().frameCount,
                         engine::StopSignals::Name(sig));
            break;
        }
        if (bot) bot->Tick();
        session.Step(opts.dt);
        if (observer) observer->FrameDone(session);
        if (e.lastSceneLoadFailed()) {
            std::fprintf(stderr, "frame %d: a scene failed to load\n", frame);
            return 2;
        }
        if (e.activeScene().buildIndex() != lastScene) {
            lastScene = e.activeScene().buildIndex();
            std::printf("frame %d: scene %d \"%s\" loaded\n", e.time().frameCount, lastScene,
                        e.activeScene().name().c_str());
        }
    }
    session.Pause();
    if (bot)
        std::printf("autoplay: unlocks=%d first_unlock=%.2fs events=%zu\n", bot->unlocks(),
                    static_cast<double>(bot->firstUnlockTime()), bot->events().size());
    int objects = 0;
    e.ForEachRoot([&](engine::GameObject& r) { objects += CountObjects(r); });
    // The frame rate the game asked for; a headless run steps its fixed delta regardless.
    std::printf("summary: frames=%d game_time=%.2fs scene=\"%s\" objects=%d target_fps=%d\n", e.time().frameCount,
                e.time().time, e.activeScene().name().c_str(), objects, engine::Application::TargetFrameRate());
    // The wallet: every resource the run loaded, in a stable order.
    std::vector<const game::Resource*> resources;
    for (auto& [path, asset] : session.content().assets().assets())
        if (auto* r = dynamic_cast<const game::Resource*>(asset.get())) resources.push_back(r);
    std::sort(resources.begin(), resources.end(), [](auto* a, auto* b) { return a->Id() < b->Id(); });
    std::string wallet;
    for (auto* r : resources) wallet += " " + r->Id() + "=" + std::to_string(r->Amount());
    std::printf("wallet:%s\n", wallet.empty() ? " (none)" : wallet.c_str());
    std::fflush(stdout);
    return 0;
}

int RunValidate(const Options& opts) {
    fs::path root = opts.contentDir.empty() ? DefaultContentDir() : fs::path(opts.contentDir);
    std::vector<std::string> errors;
    {
        engine::Engine e;
        RegisterAllTypes(e.types());
        engine::InstallStandardModules(e);
        errors = engine::ValidateContent(e, root);
    }
    // The levels are opened (by a session of their own) only when their files are sound.
    if (errors.empty()) errors = ValidateStoredNavMeshes(root);
    for (auto& err : errors) std::fprintf(stderr, "%s\n", err.c_str());
    if (!errors.empty()) {
        std::fprintf(stderr, "content check failed: %zu error(s) in %s\n", errors.size(), root.string().c_str());
        return 1;
    }
    std::printf("content ok: %s\n", root.string().c_str());
    return 0;
}

}  // namespace app
