#include "app/session.h"

#include <cstdlib>
#include <unistd.h>

#include "analytics/register_types.h"
#include "character/register_types.h"
#include "economy/register_types.h"
#include "feedback/register_types.h"
#include "foundation/register_types.h"
#include "harvesting/register_types.h"
#include "hud/register_types.h"
#include "persistence/register_types.h"
#include "progression/register_types.h"
#include "triggers/register_types.h"
#include "platform/runtime/runtime.h"
#include "platform/services/analytics.h"
#include "platform/services/random.h"
#include "platform/storage/files.h"

namespace app {

namespace fs = std::filesystem;

void RegisterAllTypes(engine::TypeRegistry& registry) {
    // The engine's types, then the game's folder by folder (lower folders first).
    engine::RegisterPlatformTypes(registry);
    game::RegisterFoundationTypes(registry);
    game::RegisterPersistenceTypes(registry);
    game::RegisterEconomyTypes(registry);
    game::RegisterHarvestingTypes(registry);
    game::RegisterCharacterTypes(registry);
    game::RegisterTriggersTypes(registry);
    game::RegisterProgressionTypes(registry);
    game::RegisterFeedbackTypes(registry);
    game::RegisterHudTypes(registry);
    game::RegisterAnalyticsTypes(registry);
}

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
    // Each analytics service keeps its own record of the session in the data folder.
    engine::GameAnalyticsService::SetBackend(std::make_unique<engine::FileAnalyticsBackend>(kGameAnalyticsFile));
    engine::PublisherAnalyticsFacade::SetBackend(std::make_unique<engine::FileAnalyticsBackend>(kPublisherAnalyticsFile));
    RegisterAllTypes(_engine->types());
    engine::InstallStandardModules(*_engine);
    _content = engine::InstallContent(*_engine, config.contentDir.empty() ? DefaultContentDir() : config.contentDir);
}

Session::~Session() = default;

bool Session::Boot() {
    if (!_content) return false;
    _engine->LoadScene(0);
    return _engine->ApplyPendingSceneLoad();
}

}  // namespace app
