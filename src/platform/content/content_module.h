#pragma once
// The content of a run: the module that owns the asset database and builds scenes, how a
// program installs it on its engine, and the validation of a whole content folder.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/content/asset_database.h"
#include "platform/core/engine.h"
#include "platform/core/project_settings.h"
#include "platform/core/scene.h"
#include "platform/core/type_registry.h"

namespace engine {

// Owns the asset database for the run and builds scenes from the project's list.
class ContentModule final : public EngineModule {
public:
    // Loads with these types, for this project (scenes by build index, tags and layers); both
    // outlive the module (the engine's own, when the engine owns the module).
    ContentModule(std::filesystem::path root, TypeRegistry& types, const ProjectSettings& project);
    // The same with the current engine's types and project.
    explicit ContentModule(std::filesystem::path root);

    AssetDatabase& assets() { return *_assets; }
    const std::filesystem::path& root() const { return _root; }
    // Errors of the last scene build.
    const std::vector<std::string>& lastErrors() const { return _lastErrors; }
    // The area files the last scene build included ("scenes/gameplay/quarry"), read or not.
    const std::vector<std::string>& lastAreaFiles() const { return _lastAreaFiles; }
    bool BuildScene(int index, Scene& scene);
    // Builds a scene from a file path under the root (tests, tools).
    bool BuildSceneFile(const std::string& contentPath, Scene& scene);

private:
    std::filesystem::path _root;
    TypeRegistry& _types;
    const ProjectSettings& _project;
    std::unique_ptr<AssetDatabase> _assets;
    std::vector<std::string> _lastErrors;
    std::vector<std::string> _lastAreaFiles;
};

// Loads the project, installs a ContentModule on the engine and wires LoadScene and Instantiate
// to it. Errors are logged; returns nullptr when the project itself is unusable.
ContentModule* InstallContent(Engine& engine, const std::filesystem::path& root);

// Loads every scene, prefab, asset and model file under the root and returns every error found.
// A file under scenes/ that is neither a scene of the project nor an area file one includes is
// an error too: nothing would ever load it.
// The engine supplies the registered types (register every type first).
std::vector<std::string> ValidateContent(Engine& engine, const std::filesystem::path& root);

}  // namespace engine
