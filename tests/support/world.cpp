/*
 * Builds an engine that a test drives by hand: the constructor wires types, modules and content,
 * then fixtures are loaded and frames stepped. Loading parses, builds and activates in that order
 * with one shared error list, so a fixture that fails to parse or build leaves the scene and the
 * id map as they were. Ids accumulate over several loads.
 */
#include "platform/content/content.h"
#include "support/world.h"

#include "game/register_types.h"
#include "platform/reflect/reflector.h"
#include "platform/runtime/runtime.h"

namespace engine::testing {

World::World(WorldOptions options) {
    _engine = std::make_unique<Engine>();
    _log = std::make_unique<LogCapture>();
    if (options.registerGameTypes)
        game::RegisterGameTypes(_engine->types());
    else
        RegisterPlatformTypes(_engine->types());
    if (options.standardModules) InstallStandardModules(*_engine);
    std::string root = options.contentRoot.empty() ? std::string(TH_FIXTURES_DIR) : options.contentRoot;
    _engine->project().contentRoot = root;  // assets that read files (sounds) resolve against it
    _content = &_engine->AddModule<ContentModule>(root);
    _engine->SetCloner([](const GameObject& original, Transform* parent) { return CloneObjectTree(original, parent); });
    // The callback runs later through `this`, so the World must stay at the address where it was
    // built.
    _engine->SetSceneBuilder([this](int index, Scene& scene) { return _content->BuildScene(index, scene); });
}

World::~World() {
    // The engine goes first, so the log capture is still there while the engine is torn down.
    _engine.reset();
    _log.reset();
}

void World::Step(int frames, float dt) {
    for (int i = 0; i < frames; ++i) _engine->Step(dt);
}

void World::StepSeconds(float seconds, float dt) {
    // Rounds to the nearest frame: 0.03 s at 1/60 gives 1.8 + 0.5 = 2.3, so 2 frames.
    int frames = static_cast<int>(seconds / dt + 0.5f);
    Step(frames, dt);
}

bool World::Load(const std::string& text, std::vector<std::string>* errorsOut) {
    std::vector<std::string> errors;
    Json json;
    if (auto parsed = ParseContentJson(text, "fixture.json", errors)) json = std::move(*parsed);
    std::vector<std::unique_ptr<GameObject>> roots;
    LoadContext ctx("fixture.json", _engine->types(), &_content->assets(), errors);
    if (errors.empty()) {
        if (!json.is_object() || !json.contains("objects"))
            ctx.Error("expected {\"objects\": [...]}");
        else
            roots = BuildObjects(json["objects"], ctx);
    }
    if (errorsOut) *errorsOut = errors;
    if (!errors.empty()) return false;
    // A later fixture that reuses an id takes it over.
    for (auto& [id, go] : ctx.ids()) _ids[id] = go;
    std::vector<GameObject*> raw;
    for (auto& r : roots) raw.push_back(_engine->activeScene().AddRoot(std::move(r)));
    // Runs once every root is in the scene, so the whole fixture is activated together.
    _engine->ActivateStaged(_engine->activeScene(), raw);
    return true;
}

::testing::AssertionResult World::Loads(const std::string& json) {
    std::vector<std::string> errors;
    if (Load(json, &errors)) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    for (auto& e : errors) failure << e << "\n";
    return failure;
}

GameObject* World::Find(const std::string& id) const {
    auto it = _ids.find(id);
    return it == _ids.end() ? nullptr : it->second;
}

}  // namespace engine::testing
