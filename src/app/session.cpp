#include "app/session.h"

#include <cstdlib>
#include <unistd.h>

#include "game/register_types.h"
#include "persistence/save_manager.h"
#include "platform/audio/audio_module.h"
#include "platform/nav/nav_module.h"
#include "platform/runtime/runtime.h"
#include "platform/services/analytics.h"
#include "platform/services/clock.h"
#include "platform/services/random.h"
#include "platform/storage/files.h"

namespace app {

namespace fs = std::filesystem;

void RegisterAllTypes(engine::TypeRegistry& registry) { game::RegisterGameTypes(registry); }

fs::path DefaultContentDir() {
    if (const char* env = std::getenv("TIMBERHAVEN_CONTENT"); env && *env) return env;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path())
            if (fs::exists(dir / "content" / "project.json", ec)) return dir / "content";
    }
#ifdef TIMBERHAVEN_DEFAULT_CONTENT
    return TIMBERHAVEN_DEFAULT_CONTENT;
#else
    return "content";
#endif
}

Session::Session(const SessionConfig& config) : _engine(std::make_unique<engine::Engine>()) {
    // Statics are reset by the engine's construction: set process-wide state after it.
    if (!config.dataDir.empty()) engine::files::SetDataDirOverride(config.dataDir);
    engine::Random::InitState(static_cast<int>(config.seed));
    if (config.gameClock) {
        engine::Engine* clock = _engine.get();
        engine::Clock::SetSource([clock] { return static_cast<std::int64_t>(clock->time().unscaledTime * 1000.0); });
    }
    game::SaveManager::SetWritesEndWithinAFrame(config.writesEndWithinAFrame);
    // Each analytics service keeps its own record of the session in the data folder.
    engine::GameAnalyticsService::SetBackend(std::make_unique<engine::FileAnalyticsBackend>(kGameAnalyticsFile));
    engine::PublisherAnalyticsFacade::SetBackend(std::make_unique<engine::FileAnalyticsBackend>(kPublisherAnalyticsFile));
    RegisterAllTypes(_engine->types());
    engine::InstallStandardModules(*_engine);
    // Until a window installs a real device, plays go to the silent one: counted, not recorded.
    if (auto* audio = _engine->FindModule<engine::AudioModule>())
        if (engine::NullAudioDevice* silent = audio->nullDevice()) silent->SetKeepsRecords(false);
    const fs::path content = config.contentDir.empty() ? DefaultContentDir() : config.contentDir;
    _content = engine::InstallContent(*_engine, content);
    if (auto* nav = _engine->FindModule<engine::NavModule>()) nav->SetBakeCacheDir(content / kNavMeshFolder);
}

Session::~Session() {
    // The clock reads this session's engine: back to the wall clock before the engine goes.
    engine::Clock::SetSource({});
}

bool Session::Boot() {
    if (!_content) return false;
    _engine->LoadScene(0);
    return _engine->ApplyPendingSceneLoad();
}

}  // namespace app
