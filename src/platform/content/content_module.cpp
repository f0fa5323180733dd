#include "platform/content/content_module.h"

#include <algorithm>
#include <deque>

#include "platform/base/log.h"
#include "platform/base/printable.h"
#include "platform/content/content_files.h"
#include "platform/content/model_file.h"
#include "platform/content/object_builder.h"
#include "platform/content/object_clone.h"
#include "platform/content/project_file.h"
#include "platform/reflect/load_context.h"
#include "platform/storage/file_system.h"

namespace fs = std::filesystem;

namespace engine {

// The database is built from the member _root because the parameter has been moved from, so _root
// must be declared before _assets. The database keeps the address of project, which must therefore
// outlive it.
ContentModule::ContentModule(fs::path root, TypeRegistry& types, const ProjectSettings& project)
    : _root(std::move(root)),
      _types(types),
      _project(project),
      _assets(std::make_unique<AssetDatabase>(_root, types, &project)) {}

ContentModule::ContentModule(fs::path root)
    : ContentModule(std::move(root), Engine::Current().types(), Engine::Current().project()) {}

namespace {

// The area name of a file: the last segment of its content path.
std::string AreaName(const std::string& contentPath) { return contentPath.substr(contentPath.find_last_of('/') + 1); }

}  // namespace

// A scene file lists objects and, among them, area files to build in their place:
// { "include": "scenes/gameplay/quarry" }. An area file is { "objects": [ ... ] } like a scene,
// includes nothing itself, and keeps its own ids; its objects take its place in the scene's order,
// so a split scene is created exactly as the single file it was.
bool ContentModule::BuildSceneFile(const std::string& contentPath, Scene& scene) {
    _lastErrors.clear();
    _lastAreaFiles.clear();
    std::string why;
    auto file = ContentFile(_root, contentPath, ".json", &why);
    if (!file) {
        _lastErrors.push_back(contentPath + ".json: bad scene path: " + why);
    } else if (auto json = ReadJsonFile(*file, contentPath + ".json", _lastErrors)) {
        LoadContext ctx(contentPath + ".json", _types, _assets.get(), _lastErrors);
        // Every file of the scene: its contexts and area names live until the fields are read.
        std::vector<std::unique_ptr<LoadContext>> areaContexts;
        std::deque<Json> areaJson;  // the builder keeps pointers into these: no moves
        LoadContext::Areas areas{{AreaName(contentPath), &ctx}};
        ctx.SetAreas(&areas);
        bool split = false;
        ObjectBuilder builder;
        std::vector<std::unique_ptr<GameObject>> roots;

        // One area file, met at the scene's current JSON path (the include entry).
        auto include = [&](const Json& entry) {
            for (auto it = entry.begin(); it != entry.end(); ++it)
                if (it.key() != "include") {
                    LoadContext::Scope s(ctx, it.key());
                    ctx.Error("unknown member of an include (it holds only \"include\")");
                }
            LoadContext::Scope s(ctx, "include");
            const Json& path = entry.at("include");
            if (!path.is_string() || path.get<std::string>().empty()) return ctx.Error("expected an area file path");
            const std::string areaPath = path.get<std::string>();
            _lastAreaFiles.push_back(areaPath);
            std::string whyNot;
            auto areaFile = ContentFile(_root, areaPath, ".json", &whyNot);
            if (!areaFile) return ctx.Error("bad area file path \"" + areaPath + "\": " + whyNot);
            const std::string name = AreaName(areaPath);
            for (const auto& a : areas)
                if (a.name == name)
                    return ctx.Error("a second area named \"" + name + "\": references \"#" + name +
                                     "/...\" would be ambiguous");
            const std::size_t errorsBefore = _lastErrors.size();
            auto areaData = ReadJsonFile(*areaFile, areaPath + ".json", _lastErrors);
            if (!areaData) {
                // The file's own line says why; this one says who asked.
                std::string line = _lastErrors.size() > errorsBefore ? _lastErrors.back() : std::string();
                _lastErrors.resize(errorsBefore);
                ctx.Error("area file \"" + areaPath + "\" failed to load");
                if (!line.empty()) ctx.Note(line);
                return;
            }
            split = true;
            areaJson.push_back(std::move(*areaData));
            const Json& area = areaJson.back();
            areaContexts.push_back(std::make_unique<LoadContext>(areaPath + ".json", _types, _assets.get(), _lastErrors));
            LoadContext& actx = *areaContexts.back();
            areas.push_back({name, &actx});
            actx.SetAreas(&areas);
            if (!area.is_object() || !area.contains("objects")) return actx.Error("expected object {\"objects\": [...]}");
            for (auto it = area.begin(); it != area.end(); ++it)
                if (it.key() != "objects") {
                    LoadContext::Scope m(actx, it.key());
                    actx.Error("unknown member of an area file");
                }
            const Json& objects = area.at("objects");
            LoadContext::Scope os(actx, "objects");
            if (!objects.is_array()) return actx.Error("expected array of objects");
            for (std::size_t i = 0; i < objects.size(); ++i) {
                LoadContext::Scope is(actx, i);
                if (objects[i].is_object() && objects[i].contains("include")) {
                    actx.Error("an area file includes no other files");
                    continue;
                }
                if (auto go = builder.Create(objects[i], actx)) roots.push_back(std::move(go));
            }
        };

        if (!json->is_object()) {
            ctx.Error("expected object {\"objects\": [...]}");
        } else {
            for (auto it = json->begin(); it != json->end(); ++it)
                if (it.key() != "objects") {
                    LoadContext::Scope s(ctx, it.key());
                    ctx.Error("unknown member of a scene");
                }
            auto objs = json->find("objects");
            if (objs == json->end()) {
                ctx.Error("missing \"objects\"");
            } else if (!objs->is_array()) {
                ctx.Error("expected array of objects");
            } else {
                {
                    LoadContext::Scope s(ctx, "objects");
                    for (std::size_t i = 0; i < objs->size(); ++i) {
                        LoadContext::Scope os(ctx, i);
                        const Json& entry = (*objs)[i];
                        if (entry.is_object() && entry.contains("include"))
                            include(entry);
                        else if (auto go = builder.Create(entry, ctx))
                            roots.push_back(std::move(go));
                    }
                }
                // Ids of one file are its own: a scene that is one file keeps the plain messages.
                if (!split) ctx.SetAreas(nullptr);
                builder.ReadFields();
                bool failed = ctx.failed();
                for (const auto& a : areaContexts) failed = failed || a->failed();
                if (!failed) {
                    for (auto& r : roots) scene.AddRoot(std::move(r));
                    return true;
                }
            }
        }
    }
    for (auto& e : _lastErrors) Log::Error(e);
    return false;
}

bool ContentModule::BuildScene(int index, Scene& scene) {
    auto& scenes = _project.scenes;
    // Negative indices are refused before the cast to size_t, which would turn them into huge
    // values.
    if (index < 0 || index >= static_cast<int>(scenes.size())) {
        _lastErrors = {"project.json: no scene with build index " + std::to_string(index)};
        Log::Error(_lastErrors.front());
        return false;
    }
    const std::string& path = scenes[static_cast<std::size_t>(index)].path;
    // Only a missing file is reported here, because the fault lies in project.json: index 2 is
    // reported at /scenes/2/path. A bad path or an unreadable file goes on to BuildSceneFile,
    // which describes it.
    if (auto file = ContentFile(_root, path, ".json"); file && PosixFileSystem().Kind(*file) == FileKind::Missing) {
        _lastErrors = {"project.json: /scenes/" + std::to_string(index) + "/path: scene file \"" + path +
                       ".json\" does not exist"};
        Log::Error(Printable(_lastErrors.front()));
        return false;
    }
    return BuildSceneFile(path, scene);
}

namespace {
void InstallCloner(Engine& engine) {
    engine.SetCloner([&engine](const GameObject& original, Transform* parent) {
        return CloneObjectTree(original, parent, engine);
    });
}
}  // namespace

ContentModule* InstallContent(Engine& engine, const fs::path& root) {
    std::vector<std::string> errors;
    // On failure nothing has been installed yet: no module, scene builder or cloner.
    if (!LoadProject(root, engine.project(), errors)) {
        for (auto& e : errors) Log::Error(e);
        return nullptr;
    }
    engine.time().fixedDeltaTime = engine.project().fixedDeltaTime;
    ContentModule& content = engine.AddModule<ContentModule>(root, engine.types(), engine.project());
    // The builder keeps a reference to the module, so the module must live as long as the builder
    // can be called.
    engine.SetSceneBuilder([&content](int index, Scene& scene) { return content.BuildScene(index, scene); });
    InstallCloner(engine);
    return &content;
}

std::vector<std::string> ValidateContent(Engine& engine, const fs::path& root) {
    std::vector<std::string> errors;
    ProjectSettings settings;
    if (!LoadProject(root, settings, errors)) return errors;
    engine.project() = settings;
    ContentModule* content = engine.FindModule<ContentModule>();
    if (!content) content = &engine.AddModule<ContentModule>(root, engine.types(), engine.project());
    content->assets().SetValidating(true);
    InstallCloner(engine);
    // Scenes: build each and discard the staged objects without running anything.
    std::vector<std::string> sceneFiles;  // content paths of the scenes and the area files they include
    for (std::size_t i = 0; i < settings.scenes.size(); ++i) {
        Scene staged(settings.scenes[i].name, static_cast<int>(i));
        Log::SetStderrEnabled(false);
        content->BuildScene(static_cast<int>(i), staged);
        Log::SetStderrEnabled(true);
        for (auto& e : content->lastErrors()) errors.push_back(e);
        sceneFiles.push_back(settings.scenes[i].path);
        for (auto& a : content->lastAreaFiles()) sceneFiles.push_back(a);
    }
    // A scene or area file nothing loads (an area left out of its scene) is never checked
    // either, and its objects are missing from the game. (When a scene does not load, what it
    // includes is unknown: its own errors say enough.)
    if (errors.empty()) {
        std::error_code ec;
        fs::recursive_directory_iterator it(root / "scenes", fs::directory_options::none, ec);
        for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            std::error_code kindEc;
            if (!it->is_regular_file(kindEc) || it->path().extension() != ".json") continue;
            std::error_code relEc;
            const std::string rel = fs::relative(it->path(), root, relEc).replace_extension("").generic_string();
            if (relEc || std::find(sceneFiles.begin(), sceneFiles.end(), rel) != sceneFiles.end()) continue;
            errors.push_back(Printable(rel + ".json: neither a scene of project.json nor an area file a scene includes"));
        }
    }
    // Every asset and template file, referenced or not.
    auto walk = [&](const char* folder, bool prefab) {
        fs::path dir = root / folder;
        std::error_code ec;
        if (!fs::exists(dir, ec)) return;
        // Every step reports through `ec`: a ring of links or an unreadable folder is an error
        // line naming it, never an exception out of the walk. Linked folders are not entered (a
        // ring would have no end), linked files are read.
        auto named = [&](const fs::path& p) {
            std::error_code relEc;
            auto rel = fs::relative(p, root, relEc);
            return Printable(relEc ? p.string() : rel.generic_string());
        };
        fs::recursive_directory_iterator it(dir, fs::directory_options::none, ec);
        if (ec) {
            errors.push_back(named(dir) + ": cannot list the folder: " + ec.message());
            return;
        }
        for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (ec) {
                errors.push_back(named(dir) + ": the walk stopped: " + ec.message());
                break;
            }
            const fs::directory_entry& entry = *it;
            std::error_code kindEc;
            const bool regular = entry.is_regular_file(kindEc);
            if (kindEc) {
                // A link that leads nowhere or round in a ring.
                errors.push_back(named(entry.path()) + ": cannot be followed: " + kindEc.message());
                continue;
            }
            if (!regular || entry.path().extension() != ".json") continue;
            std::string rel = fs::relative(entry.path(), root, ec).replace_extension("").generic_string();
            std::vector<std::string> errs;
            LoadContext ctx("(validate)", engine.types(), &content->assets(), errs);
            if (prefab)
                content->assets().ResolvePrefab(rel, ctx);
            else
                content->assets().ResolveAsset(rel, ctx);
        }
    };
    walk("assets", false);
    walk("prefabs", true);
    for (auto& e : content->assets().errors())
        if (std::find(errors.begin(), errors.end(), e) == errors.end()) errors.push_back(e);
    // Every model file: the window reads them only when something draws them.
    std::error_code ec;
    if (fs::exists(root / "models", ec))
        for (auto& entry : fs::recursive_directory_iterator(root / "models", ec)) {
            const auto ext = entry.path().extension();
            if (!entry.is_regular_file() || (ext != ".gltf" && ext != ".glb")) continue;
            ModelData model;
            std::string why;
            if (!LoadModelFile(entry.path(), model, why))
                errors.push_back(fs::relative(entry.path(), root, ec).generic_string() + ": " +
                                 why.substr(why.find(": ") == std::string::npos ? 0 : why.find(": ") + 2));
        }
    return errors;
}

}  // namespace engine
