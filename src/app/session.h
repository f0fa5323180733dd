#pragma once
// One run of the game: an engine with every type registered, the standard modules and the
// content installed, the data folder and the random seed set. The program and the integration
// tests both go through here.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/content/content_module.h"

namespace app {

// Where the two analytics services record their calls, one JSON line each, in the data folder.
inline constexpr const char* kGameAnalyticsFile = "game_analytics.jsonl";
inline constexpr const char* kPublisherAnalyticsFile = "publisher_analytics.jsonl";

// The folder of the content that holds the levels' baked navigation meshes.
inline constexpr const char* kNavMeshFolder = "navmesh";

// The stored navigation meshes against the content: every level a first start opens has one,
// it matches a fresh bake, and no stored file is left over. One message per problem.
std::vector<std::string> ValidateStoredNavMeshes(const std::filesystem::path& content);

struct SessionConfig {
    std::filesystem::path contentDir;  // empty: DefaultContentDir()
    std::filesystem::path dataDir;     // empty: the usual data folder
    std::uint32_t seed = 1;
    // Tick counts (what seeds a randomised pile, for one) follow the game's own clock, so a run
    // with the same seed plays the same; false: the wall clock, for a player's variety.
    bool gameClock = true;
    // The autosave's background write ends, as the game sees it, in the frame after it began
    // (that frame waits for it), so the save cadence does not follow the wall clock either;
    // false: the frame never waits, for a player's smooth frames.
    bool writesEndWithinAFrame = true;
};

class Session {
public:
    explicit Session(const SessionConfig& config);
    ~Session();

    // False when the project could not be loaded (errors logged).
    bool ok() const { return _content != nullptr; }
    engine::Engine& engine() { return *_engine; }
    engine::ContentModule& content() { return *_content; }

    // Requests the start scene and applies it before the first frame.
    bool Boot();
    void Step(float dt) { _engine->Step(dt); }
    // The app going to the background (saves), as at the end of a headless run.
    void Pause() { _engine->RaiseApplicationPause(true); }

private:
    std::unique_ptr<engine::Engine> _engine;
    engine::ContentModule* _content = nullptr;
};

// Where the content folder is when --content is not given: $TIMBERHAVEN_CONTENT, then a
// content/ folder beside or above the executable, then the source tree's.
std::filesystem::path DefaultContentDir();

// Registers every type of the engine layer and of the game (game::RegisterGameTypes).
void RegisterAllTypes(engine::TypeRegistry& registry);

}  // namespace app
