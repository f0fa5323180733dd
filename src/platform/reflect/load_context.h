#pragma once
// State of one content file being read: where we are (file and JSON path, for error messages),
// the objects of the file by id, and how to reach assets and templates.

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/project_settings.h"
#include "platform/core/type_registry.h"

namespace engine {

class GameObject;

// Resolves content paths to assets and templates (implemented by the asset database).
class AssetResolver {
public:
    virtual ~AssetResolver() = default;
    // "assets/resources/wood" -> the asset (loaded on first use); nullptr and an error on failure.
    virtual Asset* ResolveAsset(const std::string& path, LoadContext& ctx) = 0;
    // "prefabs/wood_piece" -> the template's root object; nullptr and an error on failure.
    virtual GameObject* ResolvePrefab(const std::string& path, LoadContext& ctx) = 0;
    // The project whose tags and layers content is checked against; nullptr for the built-in ones.
    virtual const ProjectSettings* project() const { return nullptr; }
    // True while content is validated (--validate): checks that a run leaves to the code reading
    // the data (a format string that would not format is shown as it stands) are errors then.
    virtual bool validating() const { return false; }
};

class LoadContext {
public:
    LoadContext(std::string file, TypeRegistry& types, AssetResolver* assets, std::vector<std::string>& errors)
        : _file(std::move(file)), _types(types), _assets(assets), _errors(errors) {}

    const std::string& file() const { return _file; }
    TypeRegistry& types() { return _types; }
    AssetResolver* assets() { return _assets; }
    // Tags and layer names are those of the project the resolver loads for, else the built-in ones.
    const ProjectSettings& project() const;
    bool validating() const { return _assets && _assets->validating(); }

    // "scenes/gameplay.json: /objects/3/components/1/_neededValue: expected number". Control
    // bytes from the file (a NUL in a member name) are shown escaped, so no line is cut short.
    void Error(const std::string& message);
    // Adds a finished error line of another file (an asset this one refers to) without counting
    // it as an error of this file.
    void Note(const std::string& line) { _errors.push_back(line); }
    std::string Pointer() const;
    bool failed() const { return _errorCount > 0; }
    int errorCount() const { return _errorCount; }

    // RAII step into a member or an array element of the JSON path.
    class Scope {
    public:
        Scope(LoadContext& ctx, std::string segment) : _ctx(ctx) { _ctx._path.push_back(std::move(segment)); }
        Scope(LoadContext& ctx, std::size_t index) : _ctx(ctx) { _ctx._path.push_back(std::to_string(index)); }
        ~Scope() { _ctx._path.pop_back(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        LoadContext& _ctx;
    };

    // The JSON path as it stands, to come back to later: the fields of a file's objects are read
    // once every object exists, each at the path its component was met at.
    using Path = std::vector<std::string>;
    Path Mark() const { return _path; }
    // RAII: the JSON path is `path` until this ends, then what it was.
    class At {
    public:
        At(LoadContext& ctx, Path path) : _ctx(ctx), _saved(std::exchange(ctx._path, std::move(path))) {}
        ~At() { _ctx._path = std::move(_saved); }
        At(const At&) = delete;
        At& operator=(const At&) = delete;

    private:
        LoadContext& _ctx;
        Path _saved;
    };

    // Objects of this file by their "id".
    std::unordered_map<std::string, GameObject*>& ids() { return _ids; }
    GameObject* FindId(const std::string& id) const {
        auto it = _ids.find(id);
        return it == _ids.end() ? nullptr : it->second;
    }

    // A scene split into area files: each file keeps its own ids, and a reference names an object
    // of another file by that file's area name, "#quarry/upgrade_pad". Every file of the scene
    // shares one list (the scene's own file first); it must outlive the reading of the fields.
    struct Area {
        std::string name;  // the last segment of the file's content path: "scenes/gameplay/quarry" -> "quarry"
        const LoadContext* file;
    };
    using Areas = std::vector<Area>;
    void SetAreas(const Areas* areas) { _areas = areas; }
    const Areas* areas() const { return _areas; }
    // The object a reference's "#..." part names: an id of this file, or "area/id" in a scene made
    // of areas. Reports an error naming `reference` (the whole text, for the message) and returns
    // nullptr when there is no such object, or when the name is ambiguous: it is both an id of
    // this file and an id of the area it starts with.
    GameObject* ResolveId(const std::string& id, const std::string& reference);

private:
    const Area* FindArea(const std::string& name) const;

    std::string _file;
    TypeRegistry& _types;
    AssetResolver* _assets;
    std::vector<std::string>& _errors;
    Path _path;
    std::unordered_map<std::string, GameObject*> _ids;
    const Areas* _areas = nullptr;
    int _errorCount = 0;
};

// Copying a template: maps every object of the original tree to its copy, so that references
// into the tree are redirected and references out of it are kept.
class CloneContext {
public:
    std::unordered_map<const Object*, Object*>& map() { return _map; }
    Object* Remap(const Object* o) const {
        if (!o) return nullptr;
        auto it = _map.find(o);
        return it == _map.end() ? const_cast<Object*>(o) : it->second;
    }

private:
    std::unordered_map<const Object*, Object*> _map;
};

}  // namespace engine
