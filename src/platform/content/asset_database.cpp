/*
 * Serves assets and templates from two maps keyed by content path and loads a file the first time
 * it is asked for. LoadFile does the shared work of path checks, reading and error forwarding,
 * then BuildAsset or BuildTemplate fills the matching map. The database passes itself as resolver
 * to each file's context, so reading one file can load others before the first is finished. Failed
 * builds are remembered by path and not retried.
 */
#include "platform/content/asset_database.h"

#include <algorithm>

#include "platform/base/json.h"
#include "platform/base/log.h"
#include "platform/content/content_files.h"
#include "platform/content/object_builder.h"
#include "platform/reflect/reflector.h"

namespace fs = std::filesystem;

namespace engine {

AssetDatabase::~AssetDatabase() = default;

Asset* AssetDatabase::Add(const std::string& path, std::unique_ptr<Asset> asset) {
    asset->SetPath(path);
    // Without a slash, npos + 1 wraps to 0 and the whole path becomes the name;
    // "assets/resources/wood" gives "wood".
    if (asset->Name().empty()) asset->SetName(path.substr(path.find_last_of('/') + 1));
    Asset* raw = asset.get();
    // An asset already stored under this path is destroyed here, so nothing may still point to it.
    _assets[path] = std::move(asset);
    return raw;
}

Asset* AssetDatabase::ResolveAsset(const std::string& path, LoadContext& ctx) {
    if (auto it = _assets.find(path); it != _assets.end()) return it->second.get();
    return LoadFile(path, Kind::Asset, ctx) ? _assets.at(path).get() : nullptr;
}

GameObject* AssetDatabase::ResolvePrefab(const std::string& path, LoadContext& ctx) {
    if (auto it = _prefabs.find(path); it != _prefabs.end()) return it->second.get();
    return LoadFile(path, Kind::Template, ctx) ? _prefabs.at(path).get() : nullptr;
}

bool AssetDatabase::LoadFile(const std::string& path, Kind kind, LoadContext& ctx) {
    const std::string what = kind == Kind::Asset ? "asset" : "template";
    // Only a failed read or build is recorded here, under one key for both kinds. A rejected path
    // or missing file is checked again on every request.
    if (_failed.count(path)) {
        ctx.Error(what + " \"" + path + "\" failed to load");
        return false;
    }
    std::string why;
    auto file = ContentFile(_root, path, ".json", &why);
    if (!file) {
        ctx.Error("bad " + what + " path \"" + path + "\": " + why);
        return false;
    }
    if (!fs::exists(*file)) {
        ctx.Error("missing " + what + " \"" + path + "\"");
        return false;
    }
    // Assets need no such check: one still being built is already in _assets, so ResolveAsset
    // returns it without coming here.
    if (kind == Kind::Template) {
        if (auto loading = std::find(_loadingTemplates.begin(), _loadingTemplates.end(), path);
            loading != _loadingTemplates.end()) {
            // A template that includes itself, directly or through others (as an instance or a
            // field reference), would be copied into itself without end.
            std::string chain;
            // The chain starts at the repeated template, leaving out those outside the loop: with
            // x, a, b loading and a requested again, it reads a.json -> b.json -> a.json.
            for (auto it = loading; it != _loadingTemplates.end(); ++it) chain += *it + ".json -> ";
            ctx.Error("template include cycle: " + chain + path + ".json");
            return false;
        }
    }
    std::vector<std::string> errors;
    bool loaded = false;
    if (auto json = ReadJsonFile(*file, path + ".json", errors)) {
        // The file gets its own error list, so its lines can be copied both to the database and to
        // the requester.
        LoadContext fileCtx(path + ".json", _types, this, errors);
        loaded = kind == Kind::Asset ? BuildAsset(path, *json, fileCtx) : BuildTemplate(path, *json, fileCtx);
    }
    if (!loaded) {
        _failed[path] = true;
        for (auto& e : errors) _errors.push_back(e);
        for (auto& e : errors) ctx.Note(e);
        ctx.Error(what + " \"" + path + "\" failed to load");
    }
    return loaded;
}

bool AssetDatabase::BuildAsset(const std::string& path, const Json& json, LoadContext& fileCtx) {
    auto t = json.is_object() ? json.find("type") : json.end();
    if (t == json.end() || !t->is_string()) {
        fileCtx.Error("asset needs a \"type\"");
        return false;
    }
    const TypeInfo* info = _types.Find(t->get<std::string>());
    if (!info || info->kind != TypeKind::Asset || !info->createAsset) {
        LoadContext::Scope s(fileCtx, "type");
        fileCtx.Error("unknown asset type \"" + t->get<std::string>() + "\"");
        return false;
    }
    // Registered before its fields are read, so assets may refer to each other.
    Asset* a = Add(path, info->createAsset());
    ReadFields(*info, info->fromObject(a), json, fileCtx, {"type"});
    // OnLoaded sees only assets whose fields were read without error. It can report errors through
    // the same context, hence the second check.
    if (!fileCtx.failed()) a->OnLoaded(fileCtx);
    if (fileCtx.failed()) {
        // No longer found by its path, but kept: an asset it loaded on the way may point at it.
        auto it = _assets.find(path);
        _discarded.push_back(std::move(it->second));
        _assets.erase(it);
        return false;
    }
    return true;
}

bool AssetDatabase::BuildTemplate(const std::string& path, const Json& json, LoadContext& fileCtx) {
    _loadingTemplates.push_back(path);
    // A template file holds one object: { "objects": [ root ] } like a scene, or the root itself.
    const Json* objects = nullptr;
    // Declared at function scope because objects may point to it until BuildObjects returns.
    Json wrapped;
    if (json.is_object() && json.contains("objects")) {
        objects = &json.at("objects");
    } else {
        wrapped = Json::array({json});
        objects = &wrapped;
    }
    auto roots = BuildObjects(*objects, fileCtx);
    // Must be reached on every way out of the build; a path left on the stack would make a later
    // request for it look like a cycle.
    _loadingTemplates.pop_back();
    // The count is judged only when nothing else failed, since an object that failed to build
    // could make it misleading.
    if (roots.size() != 1 && !fileCtx.failed()) fileCtx.Error("a template must hold exactly one root object");
    if (fileCtx.failed()) return false;
    // Stored only once complete, unlike an asset, so a nested request for the same template misses
    // the map and reaches the cycle check.
    _prefabs[path] = std::move(roots.front());
    return true;
}

Asset* AssetDatabase::LoadAsset(const std::string& path) {
    std::vector<std::string> errors;
    // "(code)" stands where a file name would be, as the request comes from no content file.
    LoadContext ctx("(code)", _types, this, errors);
    Asset* a = ResolveAsset(path, ctx);
    for (auto& e : errors) Log::Error(e);
    return a;
}

GameObject* AssetDatabase::LoadPrefab(const std::string& path) {
    std::vector<std::string> errors;
    LoadContext ctx("(code)", _types, this, errors);
    GameObject* g = ResolvePrefab(path, ctx);
    for (auto& e : errors) Log::Error(e);
    return g;
}

}  // namespace engine
