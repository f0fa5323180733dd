/*
 * Loads project.json into ProjectSettings. Reflection first fills a plain record, which reports
 * members of the wrong kind; the Apply functions then check values and copy them over. They also
 * consult the raw JSON, because the record alone cannot tell an omitted member from one that
 * equals its default. Errors gather in one context and later sections still run, so a failed load
 * may leave settings partly changed.
 */
#include "platform/content/project_file.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/base/json.h"
#include "platform/content/content_files.h"
#include "platform/reflect/reflector.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

// The file as authored, read through reflection like every other content file (so a bad value
// is an error naming the file and the member), then checked and turned into ProjectSettings.
struct SceneRecord {
    std::string name;  // the path when not given
    std::string path;
    static void Reflect(Reflector<SceneRecord>& r) { r.Field("name", &SceneRecord::name).Field("path", &SceneRecord::path); }
};

// These defaults count once the file has a navigation member: one that gives only cellSize also
// sets agentRadius to 0.5, whatever settings held. Without the member, settings keeps its own
// values.
struct NavigationRecord {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float cellSize = 0.2f;
    float maxSlope = 45.0f;
    float stepHeight = 0.4f;
    static void Reflect(Reflector<NavigationRecord>& r) {
        r.Field("agentRadius", &NavigationRecord::agentRadius)
            .Field("agentHeight", &NavigationRecord::agentHeight)
            .Field("cellSize", &NavigationRecord::cellSize)
            .Field("maxSlope", &NavigationRecord::maxSlope)
            .Field("stepHeight", &NavigationRecord::stepHeight);
    }
};

struct ProjectRecord {
    std::vector<SceneRecord> scenes;
    std::vector<std::string> layers;
    std::vector<std::string> tags;
    // Pairs of layer names that do not interact: [["Player", "Money"], ...].
    std::vector<std::vector<std::string>> ignoreCollisions;
    // Gravity and fixedDeltaTime are copied to settings even when the file omits them, so the
    // defaults here win over those already in settings.
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    float fixedDeltaTime = 0.02f;
    std::string applicationIdentifier;
    std::string storeHost;
    NavigationRecord navigation;
    static void Reflect(Reflector<ProjectRecord>& r) {
        r.Field("scenes", &ProjectRecord::scenes)
            .Field("layers", &ProjectRecord::layers)
            .Field("tags", &ProjectRecord::tags)
            .Field("ignoreCollisions", &ProjectRecord::ignoreCollisions)
            .Field("gravity", &ProjectRecord::gravity)
            .Field("fixedDeltaTime", &ProjectRecord::fixedDeltaTime)
            .Field("applicationIdentifier", &ProjectRecord::applicationIdentifier)
            .Field("storeHost", &ProjectRecord::storeHost)
            .Field("navigation", &ProjectRecord::navigation);
    }
};

void ApplyScenes(const ProjectRecord& record, const Json& json, const fs::path& root, ProjectSettings& settings,
                 LoadContext& ctx) {
    // Without the member, scenes already in settings stay; with it, the list is replaced, even by
    // an empty one.
    if (!json.contains("scenes")) return;
    LoadContext::Scope s(ctx, "scenes");
    settings.scenes.clear();
    for (std::size_t i = 0; i < record.scenes.size(); ++i) {
        LoadContext::Scope es(ctx, i);
        const SceneRecord& scene = record.scenes[i];
        // The record's list was read from this same array, so index i names the same scene in
        // both. The raw entry shows which members were really given.
        const Json& entry = json.at("scenes").at(i);
        if (!entry.is_object()) continue;  // reported as it was read
        if (!entry.contains("path")) {
            ctx.Error("expected {\"name\", \"path\"}");
            continue;
        }
        // A member of the wrong kind was reported as it was read.
        if (!entry.at("path").is_string() || (entry.contains("name") && !entry.at("name").is_string())) continue;
        std::string why;
        // Only whether the file can be found matters here; the result is not kept. On failure, why
        // carries the reason into the error.
        if (!ContentFile(root, scene.path, ".json", &why)) {
            LoadContext::Scope ps(ctx, "path");
            ctx.Error(why);
            continue;
        }
        // A scene without a name goes by its path, so {"path": "scenes/town"} is listed as
        // scenes/town.
        settings.scenes.push_back({entry.contains("name") ? scene.name : scene.path, scene.path});
    }
}

void ApplyLayers(const ProjectRecord& record, const Json& json, ProjectSettings& settings, LoadContext& ctx) {
    if (json.contains("layers")) {
        LoadContext::Scope s(ctx, "layers");
        // The layer array has a fixed size, so a longer list is refused whole, before the copy
        // could run past its end.
        if (record.layers.size() > settings.layers.size()) {
            ctx.Error("expected array of at most 32 names");
        } else {
            // Clears the old names first: a list of three would otherwise leave earlier names in
            // slot 3 and up.
            settings.layers.fill("");
            std::copy(record.layers.begin(), record.layers.end(), settings.layers.begin());
        }
    }
    if (json.contains("tags")) {
        // The built-in tags come first and repeats are dropped: ["Enemy", "Player"] gives
        // Untagged, MainCamera, Player, Enemy.
        settings.tags = {"Untagged", "MainCamera", "Player"};
        for (const std::string& t : record.tags)
            if (std::find(settings.tags.begin(), settings.tags.end(), t) == settings.tags.end()) settings.tags.push_back(t);
    }
    // Collision pairs name layers, so they are applied once the layers are known, wherever the
    // file lists them.
    if (json.contains("ignoreCollisions")) {
        LoadContext::Scope s(ctx, "ignoreCollisions");
        // Starts with every bit set, so all layers interact until a pair below says otherwise.
        settings.collisionMatrix.fill(0xffffffffu);
        for (std::size_t i = 0; i < record.ignoreCollisions.size(); ++i) {
            const auto& pair = record.ignoreCollisions[i];
            // A list that does not hold exactly two names gives -1, the same as an unknown layer,
            // so one check reports both.
            const int a = pair.size() == 2 ? settings.LayerIndex(pair[0]) : -1;
            const int b = pair.size() == 2 ? settings.LayerIndex(pair[1]) : -1;
            if (a < 0 || b < 0) {
                LoadContext::Scope ps(ctx, i);
                ctx.Error("expected a pair of known layer names");
                continue;
            }
            // Bit b of row a says whether the two layers interact, and both rows are changed to
            // keep the matrix symmetric. For layers 3 and 5, row 3 becomes 0xffffffdf and row 5
            // becomes 0xfffffff7.
            settings.collisionMatrix[a] &= ~(1u << b);
            settings.collisionMatrix[b] &= ~(1u << a);
        }
    }
}

void ApplyNavigation(const NavigationRecord& nav, ProjectSettings& settings, LoadContext& ctx) {
    LoadContext::Scope s(ctx, "navigation");
    // Ranges a bake can use: a cell size of 0 divides by zero, a tiny one asks for billions of
    // cells, a negative radius or height has no meaning.
    struct Range {
        const char* name;
        float value;
        float* target;
        float min, max;
    };
    const Range ranges[] = {
        {"agentRadius", nav.agentRadius, &settings.navAgentRadius, 0.0f, 10.0f},
        {"agentHeight", nav.agentHeight, &settings.navAgentHeight, 0.1f, 20.0f},
        {"cellSize", nav.cellSize, &settings.navCellSize, 0.05f, 2.0f},
        {"maxSlope", nav.maxSlope, &settings.navMaxSlope, 0.0f, 90.0f},
        {"stepHeight", nav.stepHeight, &settings.navStepHeight, 0.0f, 10.0f},
    };
    // Both ends of a range are allowed. A refused value leaves its setting as it was, and the loop
    // goes on to report the other bad ones.
    for (const Range& r : ranges) {
        if (r.value >= r.min && r.value <= r.max) {
            *r.target = r.value;
            continue;
        }
        // Hides the filesystem alias fs inside this block.
        LoadContext::Scope fs(ctx, r.name);
        ctx.Error(fmt::format("expected a number from {} to {}, got {}", r.min, r.max, r.value));
    }
    // Checked after the loop because it compares two settings that may each be in range: height
    // 0.5 with cell size 2 fails, as 0.5 is below 1.
    if (settings.navAgentHeight < settings.navCellSize * 0.5f) {
        LoadContext::Scope fs(ctx, "agentHeight");
        ctx.Error("expected at least half the cell size (one cell of height)");
    }
}

}  // namespace

// Returns true only if no error was reported. Callers should not use settings after false.
bool LoadProject(const fs::path& root, ProjectSettings& settings, std::vector<std::string>& errors) {
    auto json = ReadJsonFile(root / "project.json", "project.json", errors);
    if (!json) return false;
    // A registry for this call alone, holding just the record types that make up the project file.
    TypeRegistry types;
    types.Record<SceneRecord>("SceneEntry");
    types.Record<NavigationRecord>("Navigation");
    types.Record<ProjectRecord>("Project");
    LoadContext ctx("project.json", types, nullptr, errors);

    ProjectRecord record;
    ReadFields(*types.Find(typeid(ProjectRecord)), &record, *json, ctx);
    // The steps below look members up by name, so the top level must be an object. Up to here
    // settings is untouched.
    if (!json->is_object()) return false;
    settings.contentRoot = root.string();
    ApplyScenes(record, *json, root, settings, ctx);
    ApplyLayers(record, *json, settings, ctx);
    // Zero and negative steps are refused, and settings then keeps its earlier value.
    if (record.fixedDeltaTime > 0.0f) {
        settings.fixedDeltaTime = record.fixedDeltaTime;
    } else {
        LoadContext::Scope s(ctx, "fixedDeltaTime");
        ctx.Error("expected positive number");
    }
    settings.gravity = record.gravity;
    // Copied only when present, so an omitted identifier does not blank the one already in
    // settings.
    if (json->contains("applicationIdentifier")) settings.applicationIdentifier = record.applicationIdentifier;
    if (json->contains("storeHost")) settings.storeHost = record.storeHost;
    if (json->contains("navigation")) ApplyNavigation(record.navigation, settings, ctx);
    // Reported only when nothing else went wrong: if every scene was refused above, those errors
    // already explain the empty list.
    if (settings.scenes.empty() && !ctx.failed()) {
        LoadContext::Scope s(ctx, "scenes");
        ctx.Error("the project lists no scenes");
    }
    return !ctx.failed();
}

}  // namespace engine
