#pragma once
// Content loading: project settings, scenes, prefabs (templates) and assets, all JSON under one
// content root. Loading is strict: an unknown type or member, a wrong value kind, a dangling
// reference, malformed JSON or a path leaving the content root is an error naming the file and
// the JSON path, and nothing half-loaded is used.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/engine.h"
#include "platform/reflect/load_context.h"

namespace engine {

// Deepest JSON nesting content may use (a scene nests two levels per object generation).
inline constexpr int kMaxContentDepth = 256;

// Parses content text; on failure (malformed, or nested deeper than kMaxContentDepth) adds
// "file: ..." to errors and returns nullopt.
std::optional<Json> ParseContentJson(const std::string& text, const std::string& displayName,
                                     std::vector<std::string>& errors);
// Reads a JSON file (regular files only, never blocking on a FIFO); on failure adds "file: ..."
// (missing, a folder, unreadable, malformed) to errors and returns nullopt.
std::optional<Json> ReadJsonFile(const std::filesystem::path& file, const std::string& displayName,
                                 std::vector<std::string>& errors);

// Maps a content path ("assets/resources/wood", "scenes/start") to a file under the root.
// Rejects absolute paths, "..", backslashes and anything that resolves outside the root.
std::optional<std::filesystem::path> ContentFile(const std::filesystem::path& root, const std::string& contentPath,
                                                 const char* extension, std::string* whyNot = nullptr);

class AssetDatabase final : public AssetResolver {
public:
    AssetDatabase(std::filesystem::path root, TypeRegistry& types) : _root(std::move(root)), _types(types) {}
    ~AssetDatabase() override;

    Asset* ResolveAsset(const std::string& path, LoadContext& ctx) override;
    GameObject* ResolvePrefab(const std::string& path, LoadContext& ctx) override;

    // Quiet lookups for code: load (or find) an asset or a template; errors go to the log.
    Asset* LoadAsset(const std::string& path);
    template <class T>
    T* Load(const std::string& path) {
        return dynamic_cast<T*>(LoadAsset(path));
    }
    GameObject* LoadPrefab(const std::string& path);

    // Every error met so far while loading assets and templates.
    const std::vector<std::string>& errors() const { return _errors; }
    const std::filesystem::path& root() const { return _root; }
    const std::unordered_map<std::string, std::unique_ptr<Asset>>& assets() const { return _assets; }

    // Registers an asset made in code (tests); the database owns it.
    Asset* Add(const std::string& path, std::unique_ptr<Asset> asset);

private:
    struct Loaded {
        bool failed = false;
    };
    std::filesystem::path _root;
    TypeRegistry& _types;
    std::unordered_map<std::string, std::unique_ptr<Asset>> _assets;
    std::unordered_map<std::string, std::unique_ptr<GameObject>> _prefabs;
    std::unordered_map<std::string, bool> _failed;  // path -> load failed
    std::vector<std::string> _loadingTemplates;     // templates being built, outermost first
    std::vector<std::string> _errors;
};

// Builds GameObjects from the "objects" array of a scene or prefab file. Objects are created
// first, then fields are read, so references may point forward. Nothing is activated.
std::vector<std::unique_ptr<GameObject>> BuildObjects(const Json& objects, LoadContext& ctx);

// Copies a template tree (no callbacks). The copy is parented under `parent` or, without one,
// added as a root of the engine's active scene; it is not activated.
GameObject* CloneObjectTree(const GameObject& original, Transform* parent);

// Owns the asset database for the run and installs the scene builder and the cloner.
class ContentModule final : public EngineModule {
public:
    explicit ContentModule(std::filesystem::path root);
    AssetDatabase& assets() { return *_assets; }
    const std::filesystem::path& root() const { return _root; }
    // Errors of the last scene build.
    const std::vector<std::string>& lastErrors() const { return _lastErrors; }
    bool BuildScene(int index, Scene& scene);
    // Builds a scene from a file path under the root (tests, tools).
    bool BuildSceneFile(const std::string& contentPath, Scene& scene);

private:
    std::filesystem::path _root;
    std::unique_ptr<AssetDatabase> _assets;
    std::vector<std::string> _lastErrors;
};

// Loads content/project.json into settings. Returns false (errors filled) on any problem.
bool LoadProject(const std::filesystem::path& root, ProjectSettings& settings, std::vector<std::string>& errors);

// Loads the project, installs a ContentModule on the engine and wires LoadScene and Instantiate
// to it. Errors are logged; returns nullptr when the project itself is unusable.
ContentModule* InstallContent(Engine& engine, const std::filesystem::path& root);

// Loads every scene, prefab and asset under the root and returns every error found.
// The engine supplies the registered types (register every type first).
std::vector<std::string> ValidateContent(Engine& engine, const std::filesystem::path& root);

}  // namespace engine
