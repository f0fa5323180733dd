#pragma once
// The asset database: every asset and template of the run, loaded on first use from JSON files
// under the content root, owned here for the whole run and shared by pointer.

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/json_fwd.h"
#include "platform/core/asset.h"
#include "platform/core/game_object.h"
#include "platform/core/project_settings.h"
#include "platform/core/type_registry.h"
#include "platform/reflect/load_context.h"

namespace engine {

class AssetDatabase final : public AssetResolver {
public:
    // Tags and layer names in templates are checked against `project` (the built-in ones without).
    AssetDatabase(std::filesystem::path root, TypeRegistry& types, const ProjectSettings* project = nullptr)
        : _root(std::move(root)), _types(types), _project(project) {}
    ~AssetDatabase() override;

    Asset* ResolveAsset(const std::string& path, LoadContext& ctx) override;
    GameObject* ResolvePrefab(const std::string& path, LoadContext& ctx) override;
    const ProjectSettings* project() const override { return _project; }
    bool validating() const override { return _validating; }
    // Validation checks every file read from now on (set before anything is loaded).
    void SetValidating(bool validating) { _validating = validating; }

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
    enum class Kind { Asset, Template };
    // The one loader of both kinds: checks the path, reads the file and builds it into _assets or
    // _prefabs. A failure is remembered for the run, and the file's own errors go to the database
    // and to whoever asked, so a run names the file and path of the fault, not only its referrer.
    bool LoadFile(const std::string& path, Kind kind, LoadContext& ctx);
    bool BuildAsset(const std::string& path, const Json& json, LoadContext& fileCtx);
    bool BuildTemplate(const std::string& path, const Json& json, LoadContext& fileCtx);

    std::filesystem::path _root;
    TypeRegistry& _types;
    const ProjectSettings* _project;
    bool _validating = false;
    std::unordered_map<std::string, std::unique_ptr<Asset>> _assets;
    std::unordered_map<std::string, std::unique_ptr<GameObject>> _prefabs;
    std::unordered_map<std::string, bool> _failed;  // path -> load failed
    std::vector<std::unique_ptr<Asset>> _discarded;  // assets that failed to load, kept for the run
    std::vector<std::string> _loadingTemplates;     // templates being built, outermost first
    std::vector<std::string> _errors;
};

}  // namespace engine
