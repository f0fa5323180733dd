/*
 * Turns JSON content on disk into engine objects: project settings, scenes, prefab templates and
 * assets. A content path is checked against the content root, the file is read and parsed under a
 * depth limit, and object trees are then built in two phases, so that fields are read only once
 * the file's ids are known. Assets and templates are cached by path, and resolving one may recurse
 * into others through the LoadContext. Template instances are clones, also made in two phases.
 * Project settings have to be loaded before scenes, because tags, layers and scene paths are
 * looked up in the current engine's project.
 */
#include "platform/reflect/content.h"


#include "platform/base/json_depth.h"
#include "platform/base/json_number.h"
#include "platform/base/printable.h"
#include "platform/reflect/reflector.h"
#include "platform/base/log.h"
#include "platform/storage/file_system.h"

namespace fs = std::filesystem;

namespace engine {

// ---------------------------------------------------------------- files and paths

std::optional<Json> ReadJsonFile(const fs::path& file, const std::string& displayName, std::vector<std::string>& errors) {
    // Content is read straight from disk, whatever file layer the data folder uses; only regular
    // files are read, and without blocking (a FIFO named like an asset must not hang the game).
    PosixFileSystem disk;
    // A nullopt result comes with a message in errors. The list is appended to and not cleared
    // here, so one list can gather the faults of several files. displayName is used only in
    // messages; the file opened is given by the first argument.
    std::string text;
    if (auto read = disk.Read(file, text); !read) {
        if (read.IsNotFound())
            errors.push_back(Printable(displayName + ": cannot open file (it does not exist)"));
        else if (read.IsNotRegular())
            errors.push_back(Printable(displayName + ": " +
                                       (disk.Kind(file) == FileKind::Directory ? "is a folder, not a file"
                                                                              : "is not a regular file")));
        else
            errors.push_back(Printable(displayName + ": cannot read file: " + read.Error()));
        return std::nullopt;
    }
    return ParseContentJson(text, displayName, errors);
}

// Works on text already in memory and touches no disk. A parse_error becomes a message that
// carries displayName, so callers need only test the optional.
std::optional<Json> ParseContentJson(const std::string& text, const std::string& displayName,
                                     std::vector<std::string>& errors) {
    // The parser itself is iterative, but reading the tree (objects inside children inside
    // objects) recurses: content nested deeper than any real scene is refused before that. A
    // linear scan of the text, not a parser callback: the callback runs for every value and made
    // large arrays quadratic.
    if (!JsonDepthWithin(text, kMaxContentDepth)) {
        errors.push_back(Printable(displayName + ": nested deeper than " + std::to_string(kMaxContentDepth) + " levels"));
        return std::nullopt;
    }
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& e) {
        errors.push_back(Printable(displayName + ": malformed JSON: " + e.what()));
        return std::nullopt;
    }
}

// Maps a content path, written without its extension, to a file under root: with root
// "/game/content", path "scenes/main" and extension ".json" the result is
// "/game/content/scenes/main.json". The file need not exist, so callers test for that themselves.
// whyNot may be null when the reason is not wanted.
std::optional<fs::path> ContentFile(const fs::path& root, const std::string& contentPath, const char* extension,
                                    std::string* whyNot) {
    auto refuse = [&](const char* why) -> std::optional<fs::path> {
        if (whyNot) *whyNot = why;
        return std::nullopt;
    };
    if (contentPath.empty()) return refuse("empty path");
    // A backslash or a colon has a special meaning in Windows paths, and a NUL would end the name
    // early in system calls that take C strings. Refusing them keeps a content path the same on
    // each platform.
    if (contentPath.find('\\') != std::string::npos || contentPath.find('\0') != std::string::npos ||
        contentPath.find(':') != std::string::npos)
        return refuse("path has forbidden characters");
    fs::path rel(contentPath);
    // Indexing the first character is valid because the empty path was refused above. The separate
    // test for '/' matters where is_absolute() also wants a drive letter, as on Windows.
    if (rel.is_absolute() || contentPath[0] == '/') return refuse("path leaves content/ (absolute)");
    for (auto& part : rel)
        if (part == "..") return refuse("path leaves content/ (\"..\")");
    std::error_code ec;
    fs::path canonicalRoot = fs::weakly_canonical(root, ec);
    // weakly_canonical resolves links in the part of the path that exists and accepts a missing
    // tail. The overload with an error code reports trouble through ec instead of throwing.
    fs::path full = fs::weakly_canonical(root / (contentPath + extension), ec);
    if (ec) return refuse("path cannot be resolved");
    auto r = canonicalRoot.string();
    auto f = full.string();
    // A plain prefix test is not enough. With root "/game/content" (13 characters),
    // "/game/content2/a.json" also starts with the root, but its character at index 13 is '2' and
    // not '/', so it is refused. The size test comes first, so that index 13 exists, and it also
    // refuses the root itself.
    if (f.size() <= r.size() || f.compare(0, r.size(), r) != 0 || f[r.size()] != '/')
        return refuse("path leaves content/ (through a link)");
    return full;
}

// ---------------------------------------------------------------- objects

namespace {

// A component made in phase 1 whose fields wait for phase 2. The pointers own nothing: the
// component belongs to its object's tree, and json points into the parsed document, which must
// therefore outlive BuildObjects.
struct PendingComponent {
    Component* component;
    const TypeInfo* info;
    const Json* json;
    std::string pointer;  // JSON path segments joined, for re-entering scope
};

// Reads n floats of an optional member into out. It returns false when the key is absent, which is
// no error, and otherwise passes on the result of ReadFloats, so the caller sets a value only on
// true.
bool ReadTransformMember(const Json& o, const char* key, LoadContext& ctx, float* out, int n) {
    auto it = o.find(key);
    if (it == o.end()) return false;
    LoadContext::Scope s(ctx, key);
    return ReadFloats(*it, out, n, ctx);
}

// The member names CreateObject accepts. Another key is reported as an error, so a new member must
// be added here as well as read below.
const std::vector<std::string> kObjectKeys = {"id", "name", "tag", "layer", "active", "position", "rotation",
                                              "scale", "components", "children", "prefab", "overrides"};

// Phase 1: create objects and components, register ids. Fields are read in phase 2.
std::unique_ptr<GameObject> CreateObject(const Json& o, LoadContext& ctx,
                                         std::vector<std::pair<std::vector<std::string>, PendingComponent>>& pending,
                                         std::vector<std::string>& pathStack);

// Applies only the members that are present. That matters for a template instance, where an absent
// member leaves the value copied from the template as it is. A bad value is reported and skipped,
// and the remaining members are still read, so one run can show several errors.
void ApplyObjectHeader(const Json& o, GameObject& go, LoadContext& ctx) {
    if (auto it = o.find("name"); it != o.end()) {
        LoadContext::Scope s(ctx, "name");
        if (it->is_string())
            go.SetName(it->get<std::string>());
        else
            ctx.Error("expected string");
    }
    if (auto it = o.find("tag"); it != o.end()) {
        LoadContext::Scope s(ctx, "tag");
        if (!it->is_string())
            ctx.Error("expected string");
        else {
            std::string tag = it->get<std::string>();
            // A tag must be listed in the project, so the project settings have to be in place
            // before objects are built.
            auto& tags = Engine::Current().project().tags;
            if (std::find(tags.begin(), tags.end(), tag) == tags.end())
                ctx.Error("unknown tag \"" + tag + "\" (not in project.json)");
            else
                go.SetTag(tag);
        }
    }
    // A layer is given by name or by index. A name is looked up in the project, where a negative
    // result means unknown. A number must fit an int and lie in 0..31, so 31 is taken while 32 and
    // -1 are reported.
    if (auto it = o.find("layer"); it != o.end()) {
        LoadContext::Scope s(ctx, "layer");
        if (it->is_string()) {
            int l = Engine::Current().project().LayerIndex(it->get<std::string>());
            if (l < 0)
                ctx.Error("unknown layer \"" + it->get<std::string>() + "\"");
            else
                go.SetLayer(l);
        } else if (int layer = -1; JsonNumberFits(*it, layer) && layer >= 0 && layer <= 31) {
            go.SetLayer(layer);
        } else {
            ctx.Error("expected layer name or 0..31");
        }
    }
    if (auto it = o.find("active"); it != o.end()) {
        LoadContext::Scope s(ctx, "active");
        if (it->is_boolean())
            go.SetActive(it->get<bool>());  // staged: no callbacks run yet
        else
            ctx.Error("expected boolean");
    }
    // One vector serves all three reads. It holds no defined value until a read succeeds, so each
    // setter runs only when its own read returned true. Rotation is given as Euler angles.
    glm::vec3 v;
    if (ReadTransformMember(o, "position", ctx, &v.x, 3)) go.transform().SetLocalPosition(v);
    if (ReadTransformMember(o, "rotation", ctx, &v.x, 3)) go.transform().SetLocalEulerAngles(v);
    if (ReadTransformMember(o, "scale", ctx, &v.x, 3)) go.transform().SetLocalScale(v);
}

// Builds one object and, recursively, its children. A null result is returned only before this
// object has registered an id or queued a component, so no pending entry or id is left pointing at
// a discarded object. Other errors are recorded in ctx and building goes on; the caller judges
// success by ctx.failed().
std::unique_ptr<GameObject> CreateObject(const Json& o, LoadContext& ctx,
                                         std::vector<std::pair<std::vector<std::string>, PendingComponent>>& pending,
                                         std::vector<std::string>& pathStack) {
    if (!o.is_object()) {
        ctx.Error("expected object");
        return nullptr;
    }
    for (auto it = o.begin(); it != o.end(); ++it)
        if (std::find(kObjectKeys.begin(), kObjectKeys.end(), it.key()) == kObjectKeys.end()) {
            LoadContext::Scope s(ctx, it.key());
            ctx.Error("unknown member of an object");
        }

    std::unique_ptr<GameObject> go;
    if (auto p = o.find("prefab"); p != o.end()) {
        // An instance of a template: a copy of its tree with this entry's header applied.
        LoadContext::Scope s(ctx, "prefab");
        if (!p->is_string()) {
            ctx.Error("expected template path");
            return nullptr;
        }
        // Resolving a template may load and build another file in the middle of this one. That
        // file gets its own context and pending list, so its fields are finished before the copy
        // below is made.
        GameObject* tmpl = ctx.assets() ? ctx.assets()->ResolvePrefab(p->get<std::string>(), ctx) : nullptr;
        if (!tmpl) return nullptr;
        GameObject* copy = CloneObjectTree(*tmpl, nullptr);
        if (!copy) return nullptr;
        // Cloning without a parent adds the copy to the active scene as a root. DetachRoot takes
        // ownership back, so the instance is staged with the rest of this file's tree. A template
        // instance therefore needs an active scene even while another scene is being built.
        go = Engine::Current().activeScene().DetachRoot(copy);
    } else {
        go = std::make_unique<GameObject>("GameObject");
    }

    // The id is registered in phase 1, so that a component read in phase 2 can refer to an object
    // that stands later in the file. The first holder of a duplicate id keeps it.
    if (auto it = o.find("id"); it != o.end()) {
        LoadContext::Scope s(ctx, "id");
        if (!it->is_string() || it->get<std::string>().empty())
            ctx.Error("expected non-empty string");
        else if (ctx.ids().count(it->get<std::string>()))
            ctx.Error("duplicate id \"" + it->get<std::string>() + "\"");
        else
            ctx.ids()[it->get<std::string>()] = go.get();
    }
    // This must follow the cloning of the template: the entry's own members then win over the
    // copied ones.
    ApplyObjectHeader(o, *go, ctx);

    if (auto comps = o.find("components"); comps != o.end()) {
        LoadContext::Scope s(ctx, "components");
        pathStack.push_back("components");
        if (!comps->is_array()) {
            ctx.Error("expected array");
        } else {
            // A bad entry is reported and skipped, and the loop goes on with the next. For a
            // template instance, these components are added to those that came with the copy.
            for (std::size_t i = 0; i < comps->size(); ++i) {
                LoadContext::Scope cs(ctx, i);
                const Json& cj = (*comps)[i];
                if (!cj.is_object()) {
                    ctx.Error("expected component object");
                    continue;
                }
                auto t = cj.find("type");
                if (t == cj.end() || !t->is_string()) {
                    ctx.Error("component needs a \"type\"");
                    continue;
                }
                const TypeInfo* info = ctx.types().Find(t->get<std::string>());
                if (!info || info->kind != TypeKind::Component) {
                    LoadContext::Scope ts(ctx, "type");
                    ctx.Error("unknown component type \"" + t->get<std::string>() + "\"");
                    continue;
                }
                // A new object already has its transform, and its values come from the object's
                // header members, so a Transform entry is refused here.
                if (info->name == "Transform") {
                    ctx.Error("Transform is implicit; set position/rotation/scale on the object");
                    continue;
                }
                if (!info->createComponent) {
                    ctx.Error("component type \"" + info->name + "\" cannot be created (abstract)");
                    continue;
                }
                Component* c = go->AddComponentInstance(info->createComponent(), &info->component);
                // The enabled flag is set at once and not with the fields. For that reason phase 2
                // passes "enabled" to ReadFields, along with "type", as a name that is not a
                // field.
                if (auto en = cj.find("enabled"); en != cj.end()) {
                    LoadContext::Scope es(ctx, "enabled");
                    if (en->is_boolean())
                        c->SetEnabled(en->get<bool>());
                    else
                        ctx.Error("expected boolean");
                }
                // The path is copied because pathStack keeps changing during the walk. Component 1
                // of child 2 of object 0 gets objects, 0, children, 2, components, 1, which lets
                // phase 2 report errors at the same place in the file.
                auto path = pathStack;
                path.push_back(std::to_string(i));
                pending.push_back({std::move(path), PendingComponent{c, info, &cj, {}}});
            }
        }
        pathStack.pop_back();
    }

    if (auto ov = o.find("overrides"); ov != o.end()) {
        // Field overrides for components of a template instance: [{ "type": "X", fields... }].
        LoadContext::Scope s(ctx, "overrides");
        pathStack.push_back("overrides");
        // Overrides make sense only on a template instance, so they are refused without a "prefab"
        // member, even when the array itself is well formed.
        if (!ov->is_array() || o.find("prefab") == o.end()) {
            ctx.Error("\"overrides\" needs a \"prefab\" and an array");
        } else {
            for (std::size_t i = 0; i < ov->size(); ++i) {
                LoadContext::Scope cs(ctx, i);
                const Json& cj = (*ov)[i];
                // For an entry that is no object, t is set to end(), so the single test below
                // covers a wrong entry, a missing type and a type that is not a string.
                auto t = cj.is_object() ? cj.find("type") : cj.end();
                if (t == cj.end() || !t->is_string()) {
                    ctx.Error("override needs a \"type\"");
                    continue;
                }
                const TypeInfo* info = ctx.types().Find(t->get<std::string>());
                Component* c = info ? ctx.types().FindComponentNamed(*go, info->name) : nullptr;
                if (!c) {
                    ctx.Error("the template has no component \"" + t->get<std::string>() + "\" to override");
                    continue;
                }
                auto path = pathStack;
                path.push_back(std::to_string(i));
                // The fields are read with the type of the component that was found, not with the
                // type looked up from the override's name. The entry is queued after the object's
                // own components, so it is also read after them.
                pending.push_back({std::move(path), PendingComponent{c, ctx.types().TypeOf(*c), &cj, {}}});
            }
        }
        pathStack.pop_back();
    }

    if (auto ch = o.find("children"); ch != o.end()) {
        LoadContext::Scope s(ctx, "children");
        pathStack.push_back("children");
        if (!ch->is_array()) {
            ctx.Error("expected array");
        } else {
            for (std::size_t i = 0; i < ch->size(); ++i) {
                LoadContext::Scope cs(ctx, i);
                // pathStack mirrors the nested scopes of the context. Each push needs its matching
                // pop, or the paths saved for later components would name the wrong place.
                pathStack.push_back(std::to_string(i));
                auto child = CreateObject((*ch)[i], ctx, pending, pathStack);
                pathStack.pop_back();
                if (!child) continue;
                // Staged parenting: no scene, no callbacks.
                go->AdoptStagedChild(std::move(child));
            }
        }
        pathStack.pop_back();
    }
    return go;
}

}  // namespace

// Builds the trees of a file without putting the finished roots in a scene. Objects that could be
// built are returned even when errors were found, so callers must check ctx.failed() before using
// them. The JSON passed in has to stay alive until this returns, since the pending entries point
// into it.
std::vector<std::unique_ptr<GameObject>> BuildObjects(const Json& objects, LoadContext& ctx) {
    std::vector<std::unique_ptr<GameObject>> roots;
    std::vector<std::pair<std::vector<std::string>, PendingComponent>> pending;
    if (!objects.is_array()) {
        ctx.Error("expected array of objects");
        return roots;
    }
    {
        LoadContext::Scope s(ctx, "objects");
        for (std::size_t i = 0; i < objects.size(); ++i) {
            LoadContext::Scope os(ctx, i);
            std::vector<std::string> pathStack{"objects", std::to_string(i)};
            if (auto go = CreateObject(objects[i], ctx, pending, pathStack)) roots.push_back(std::move(go));
        }
    }
    // Phase 2: fields, now that every id of the file exists.
    for (auto& [path, p] : pending) {
        // Re-enters the saved path one scope at a time. Scopes nest, so they are closed from the
        // back after the read; leaving that to the vector's destructor would not guarantee the
        // order.
        std::vector<std::unique_ptr<LoadContext::Scope>> scopes;
        for (auto& seg : path) scopes.push_back(std::make_unique<LoadContext::Scope>(ctx, seg));
        ReadFields(*p.info, p.info->fromObject(p.component), *p.json, ctx, {"type", "enabled"});
        while (!scopes.empty()) scopes.pop_back();
    }
    return roots;
}

// ---------------------------------------------------------------- cloning

namespace {
// Copies the objects, their transforms and bare components for the whole tree, children included;
// the components' own fields are left for the caller. Each original is mapped to its copy in ctx,
// and each pair of components goes into comps. Dead components and dead children are left out.
std::unique_ptr<GameObject> CloneShallow(const GameObject& src, CloneContext& ctx,
                                         std::vector<std::pair<const Component*, Component*>>& comps) {
    auto go = std::make_unique<GameObject>(src.Name());
    go->SetTag(src.tag());
    go->SetLayer(src.layer());
    go->SetActive(src.activeSelf());
    go->transform().SetLocalPositionAndRotation(src.transform().localPosition(), src.transform().localRotation());
    go->transform().SetLocalScale(src.transform().localScale());
    ctx.map()[&src] = go.get();
    // The transform is created along with the object and is skipped in the loop below, so it needs
    // its own entry in the map.
    ctx.map()[&src.transform()] = &go->transform();
    TypeRegistry& types = Engine::Current().types();
    for (auto& c : src.components()) {
        if (c.get() == &src.transform() || !c->IsAlive()) continue;
        const TypeInfo* info = types.TypeOf(*c);
        // A component that cannot be created is logged and left out, and the rest of the tree is
        // still copied. Such a component never reaches comps, which the caller relies on.
        if (!info || !info->createComponent) {
            Log::Error("Instantiate: component type \"" + c->TypeName() + "\" is not registered; it is not copied", &src);
            continue;
        }
        Component* copy = go->AddComponentInstance(info->createComponent(), &info->component);
        copy->SetEnabled(c->enabled());
        ctx.map()[c.get()] = copy;
        comps.emplace_back(c.get(), copy);
    }
    for (auto& child : src.children()) {
        if (!child->IsAlive()) continue;
        auto cc = CloneShallow(*child, ctx, comps);
        go->AdoptStagedChild(std::move(cc));
    }
    return go;
}
}  // namespace

// Copies a tree in two passes: first the objects and components, then the fields, when the map
// covers the whole tree. A field that points at an object later in the tree can then be matched to
// its copy. The result is owned by the parent's object, or by the active scene when parent is
// null; the returned pointer only refers to it.
GameObject* CloneObjectTree(const GameObject& original, Transform* parent) {
    CloneContext ctx;
    std::vector<std::pair<const Component*, Component*>> comps;
    auto copy = CloneShallow(original, ctx, comps);
    TypeRegistry& types = Engine::Current().types();
    for (auto& [src, dst] : comps) {
        // No null test is needed here, because CloneShallow records only components whose type was
        // found.
        const TypeInfo* info = types.TypeOf(*src);
        CloneFields(*info, info->fromObject(const_cast<Component*>(src)), info->fromObject(dst), ctx);
    }
    // The raw pointer is taken before the move, which leaves copy empty. The tree is attached only
    // now, with its fields already in place.
    GameObject* raw = copy.get();
    if (parent) {
        parent->gameObject().AdoptStagedChild(std::move(copy));
    } else {
        Engine::Current().activeScene().AddRoot(std::move(copy));
    }
    return raw;
}

// ---------------------------------------------------------------- assets

AssetDatabase::~AssetDatabase() = default;

// Takes ownership and stores the asset under its path. An asset already stored under the same path
// is replaced and destroyed, so older pointers to it become invalid.
Asset* AssetDatabase::Add(const std::string& path, std::unique_ptr<Asset> asset) {
    asset->SetPath(path);
    // An unnamed asset is named after the last part of its path: "assets/items/cup" gives "cup".
    // Without a slash, find_last_of returns npos, and npos + 1 wraps to 0, so the whole path is
    // the name.
    if (asset->Name().empty()) asset->SetName(path.substr(path.find_last_of('/') + 1));
    Asset* raw = asset.get();
    _assets[path] = std::move(asset);
    return raw;
}

// Looks in the cache first, then among the known failures, and only then on disk. The asset
// returned from the cache may still be loading, when assets refer to each other. The database
// keeps ownership, and null means that an error was added to ctx.
Asset* AssetDatabase::ResolveAsset(const std::string& path, LoadContext& ctx) {
    if (auto it = _assets.find(path); it != _assets.end()) return it->second.get();
    if (_failed.count(path)) {
        ctx.Error("asset \"" + path + "\" failed to load");
        return nullptr;
    }
    std::string why;
    auto file = ContentFile(_root, path, ".json", &why);
    if (!file) {
        ctx.Error("bad asset path \"" + path + "\": " + why);
        return nullptr;
    }
    // A bad path or a missing file is not entered in _failed, so a later request looks at the disk
    // again.
    if (!fs::exists(*file)) {
        ctx.Error("missing asset \"" + path + "\"");
        return nullptr;
    }
    std::vector<std::string> errors;
    auto json = ReadJsonFile(*file, path + ".json", errors);
    Asset* result = nullptr;
    if (json) {
        // The asset gets its own context, named after its own file, so its errors carry that
        // file's name and its failure state is separate from the requester's. Passing this
        // database along lets its fields resolve further assets.
        LoadContext actx(path + ".json", _types, this, errors);
        auto t = json->is_object() ? json->find("type") : json->end();
        if (t == json->end() || !t->is_string()) {
            actx.Error("asset needs a \"type\"");
        } else {
            const TypeInfo* info = _types.Find(t->get<std::string>());
            if (!info || info->kind != TypeKind::Asset || !info->createAsset) {
                LoadContext::Scope s(actx, "type");
                actx.Error("unknown asset type \"" + t->get<std::string>() + "\"");
            } else {
                // Registered before its fields are read, so assets may refer to each other.
                Asset* a = Add(path, info->createAsset());
                // OnLoaded runs only when the fields were read without error, so it does not see a
                // half-read asset. It may still fail the asset by reporting an error to actx.
                ReadFields(*info, info->fromObject(a), *json, actx, {"type"});
                if (!actx.failed()) a->OnLoaded(actx);
                if (actx.failed())
                    _assets.erase(path);
                else
                    result = a;
            }
        }
    }
    if (!result) {
        // A failed load is remembered, so the file is not parsed again and its detailed errors are
        // reported once. Later requests get only the short message near the top of this method.
        _failed[path] = true;
        for (auto& e : errors) _errors.push_back(e);
        // The asset's own errors go to whoever asked first, so a run names the file and path of
        // the fault, not only the scene that refers to it.
        for (auto& e : errors) ctx.Note(e);
        ctx.Error("asset \"" + path + "\" failed to load");
        return nullptr;
    }
    return result;
}

// Returns the template itself, which belongs to the database and is not placed in a scene;
// CreateObject clones it for each instance. The lookup order is the same as for assets, with a
// cycle test before the file is read.
GameObject* AssetDatabase::ResolvePrefab(const std::string& path, LoadContext& ctx) {
    if (auto it = _prefabs.find(path); it != _prefabs.end()) return it->second.get();
    if (_failed.count(path)) {
        ctx.Error("template \"" + path + "\" failed to load");
        return nullptr;
    }
    std::string why;
    auto file = ContentFile(_root, path, ".json", &why);
    if (!file) {
        ctx.Error("bad template path \"" + path + "\": " + why);
        return nullptr;
    }
    if (!fs::exists(*file)) {
        ctx.Error("missing template \"" + path + "\"");
        return nullptr;
    }
    // _loadingTemplates holds the templates now being built, outermost first. If a includes b and
    // b includes a, the list is a, b when a is asked for again, and the message reads "a.json ->
    // b.json -> a.json". The error then fails b, and through it a.
    if (auto loading = std::find(_loadingTemplates.begin(), _loadingTemplates.end(), path);
        loading != _loadingTemplates.end()) {
        // A template that includes itself, directly or through others (as an instance or a field
        // reference), would be copied into itself without end.
        std::string chain;
        for (auto it = loading; it != _loadingTemplates.end(); ++it) chain += *it + ".json -> ";
        ctx.Error("template include cycle: " + chain + path + ".json");
        return nullptr;
    }
    std::vector<std::string> errors;
    auto json = ReadJsonFile(*file, path + ".json", errors);
    GameObject* result = nullptr;
    if (json) {
        _loadingTemplates.push_back(path);
        LoadContext pctx(path + ".json", _types, this, errors);
        // A template file holds one object: { "objects": [ root ] } like a scene, or the root itself.
        const Json* objects = nullptr;
        // Declared outside the branch because objects may point to it, and BuildObjects keeps
        // pointers into that JSON until its fields are read.
        Json wrapped;
        if (json->is_object() && json->contains("objects")) {
            objects = &(*json)["objects"];
        } else {
            wrapped = Json::array({*json});
            objects = &wrapped;
        }
        auto roots = BuildObjects(*objects, pctx);
        // The count is checked only when nothing else failed, since a broken root would otherwise
        // be reported twice. After this, success means there is one root, so front() below is
        // valid.
        if (roots.size() != 1 && !pctx.failed()) pctx.Error("a template must hold exactly one root object");
        if (!pctx.failed()) {
            // The pointer is taken before the root moves into the cache. Moving a unique_ptr does
            // not move the object, so result stays valid.
            result = roots.front().get();
            _prefabs[path] = std::move(roots.front());
        }
        _loadingTemplates.pop_back();
    }
    if (!result) {
        _failed[path] = true;
        for (auto& e : errors) _errors.push_back(e);
        // The template's own errors go to whoever asked first, so a run names the file and path
        // of the fault, not only the scene that refers to it.
        for (auto& e : errors) ctx.Note(e);
        ctx.Error("template \"" + path + "\" failed to load");
    }
    return result;
}

// The entry point for code instead of content. Errors are logged under the name "(code)" and the
// caller gets null on failure. LoadPrefab below works the same way for templates.
Asset* AssetDatabase::LoadAsset(const std::string& path) {
    std::vector<std::string> errors;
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

// ---------------------------------------------------------------- scenes and project

ContentModule::ContentModule(fs::path root)
    : _root(std::move(root)), _assets(std::make_unique<AssetDatabase>(_root, Engine::Current().types())) {}

// Builds a scene from one file, all or nothing. On failure the errors are both logged and kept in
// _lastErrors, which is cleared at the start, so it describes the latest build only.
bool ContentModule::BuildSceneFile(const std::string& contentPath, Scene& scene) {
    _lastErrors.clear();
    std::string why;
    auto file = ContentFile(_root, contentPath, ".json", &why);
    if (!file) {
        _lastErrors.push_back(contentPath + ".json: bad scene path: " + why);
    } else if (auto json = ReadJsonFile(*file, contentPath + ".json", _lastErrors)) {
        LoadContext ctx(contentPath + ".json", Engine::Current().types(), _assets.get(), _lastErrors);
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
            } else {
                // Roots are handed to the scene only when the whole file was read without error.
                // Otherwise they are destroyed with this vector, and none of them is added to the
                // scene.
                auto roots = BuildObjects(*objs, ctx);
                if (!ctx.failed()) {
                    for (auto& r : roots) scene.AddRoot(std::move(r));
                    return true;
                }
            }
        }
    }
    for (auto& e : _lastErrors) Log::Error(e);
    return false;
}

// The index is the position in the project's list of scenes. An index outside it is refused before
// the conversion to size_t, which would turn -1 into a huge number.
bool ContentModule::BuildScene(int index, Scene& scene) {
    auto& scenes = Engine::Current().project().scenes;
    if (index < 0 || index >= static_cast<int>(scenes.size())) {
        _lastErrors = {"project.json: no scene with build index " + std::to_string(index)};
        Log::Error(_lastErrors.front());
        return false;
    }
    const std::string& path = scenes[static_cast<std::size_t>(index)].path;
    // A missing scene file is reported against the project.json entry that names it, as that is
    // where the wrong path stands. A path that ContentFile refuses falls through to
    // BuildSceneFile, which reports the reason.
    if (auto file = ContentFile(_root, path, ".json"); file && PosixFileSystem().Kind(*file) == FileKind::Missing) {
        _lastErrors = {"project.json: /scenes/" + std::to_string(index) + "/path: scene file \"" + path +
                       ".json\" does not exist"};
        Log::Error(Printable(_lastErrors.front()));
        return false;
    }
    return BuildSceneFile(path, scene);
}

// Reads project.json into settings. Keys absent from the file leave their settings as they were.
// Errors are collected key by key instead of stopping at the first, so on false the settings may
// be partly filled.
bool LoadProject(const fs::path& root, ProjectSettings& settings, std::vector<std::string>& errors) {
    auto json = ReadJsonFile(root / "project.json", "project.json", errors);
    if (!json) return false;
    // The caller's list may already hold errors, so success is judged by whether it has grown
    // since this point.
    std::size_t before = errors.size();
    auto err = [&](const std::string& ptr, const std::string& msg) { errors.push_back("project.json: " + ptr + ": " + msg); };
    if (!json->is_object()) {
        err("/", "expected object");
        return false;
    }
    settings.contentRoot = root.string();
    for (auto it = json->begin(); it != json->end(); ++it) {
        const std::string& k = it.key();
        const Json& v = it.value();
        if (k == "scenes") {
            if (!v.is_array()) {
                err("/scenes", "expected array");
                continue;
            }
            settings.scenes.clear();
            for (std::size_t i = 0; i < v.size(); ++i) {
                const Json& s = v[i];
                if (!s.is_object() || !s.contains("path") || !s["path"].is_string()) {
                    err("/scenes/" + std::to_string(i), "expected {\"name\", \"path\"}");
                    continue;
                }
                std::string path = s["path"].get<std::string>();
                std::string why;
                // The path is checked here already, so that a bad one is found when the project
                // loads and not when the scene is first opened. Only the form of the path is
                // tested; the file may still be missing.
                if (!ContentFile(root, path, ".json", &why)) {
                    err("/scenes/" + std::to_string(i) + "/path", why);
                    continue;
                }
                // The name falls back to the path when the entry has none. The order of this list
                // defines the build indices used by BuildScene.
                settings.scenes.push_back({s.value("name", path), path});
            }
        } else if (k == "layers") {
            // The limit of 32 matches the collision masks, where a layer's index is also its bit
            // in a 32-bit word. It also keeps the writes below within 0..31.
            if (!v.is_array() || v.size() > 32) {
                err("/layers", "expected array of at most 32 names");
                continue;
            }
            settings.layers.fill("");
            for (std::size_t i = 0; i < v.size(); ++i) {
                if (!v[i].is_string()) err("/layers/" + std::to_string(i), "expected string");
                else settings.layers[i] = v[i].get<std::string>();
            }
        } else if (k == "tags") {
            if (!v.is_array()) {
                err("/tags", "expected array");
                continue;
            }
            // The three built-in tags are present whatever the file lists, and a tag that is
            // already in the list is not added again.
            settings.tags = {"Untagged", "MainCamera", "Player"};
            for (auto& t : v)
                if (t.is_string() && std::find(settings.tags.begin(), settings.tags.end(), t.get<std::string>()) == settings.tags.end())
                    settings.tags.push_back(t.get<std::string>());
        } else if (k == "ignoreCollisions") {
            // Pairs of layer names that do not interact: [["Player", "Money"], ...].
            if (!v.is_array()) {
                err("/ignoreCollisions", "expected array of [layer, layer] pairs");
                continue;
            }
            // All bits set means that each layer interacts with each other one; the pairs below
            // then clear single bits. The matrix is reset first, so the file's list replaces
            // earlier exclusions.
            settings.collisionMatrix.fill(0xffffffffu);
            for (std::size_t i = 0; i < v.size(); ++i) {
                const Json& p = v[i];
                int a = -1, b = -1;
                if (p.is_array() && p.size() == 2 && p[0].is_string() && p[1].is_string()) {
                    a = settings.LayerIndex(p[0].get<std::string>());
                    b = settings.LayerIndex(p[1].get<std::string>());
                }
                if (a < 0 || b < 0) {
                    err("/ignoreCollisions/" + std::to_string(i), "expected a pair of known layer names");
                    continue;
                }
                // Both directions are cleared to keep the matrix symmetric. For layers 8 and 9,
                // row 8 loses bit 9 and row 9 loses bit 8. A pair that names the same layer twice
                // turns off collisions within that layer.
                settings.collisionMatrix[a] &= ~(1u << b);
                settings.collisionMatrix[b] &= ~(1u << a);
            }
        } else if (k == "gravity") {
            // The numbers go into a local vector first, so an array with one bad element leaves
            // the old gravity whole.
            glm::vec3 g{};
            if (!v.is_array() || v.size() != 3 || !JsonNumberFits(v[0], g.x) || !JsonNumberFits(v[1], g.y) ||
                !JsonNumberFits(v[2], g.z))
                err("/gravity", "expected array of 3 numbers in float range");
            else
                settings.gravity = g;
        } else if (k == "fixedDeltaTime") {
            float dt = 0.0f;
            // Zero and negative steps are refused. Writing the test as !(dt > 0) also catches a
            // NaN, for which each ordinary comparison is false.
            if (!JsonNumberFits(v, dt) || !(dt > 0.0f)) err("/fixedDeltaTime", "expected positive number");
            else settings.fixedDeltaTime = dt;
        } else if (k == "applicationIdentifier" || k == "storeHost") {
            if (!v.is_string()) {
                err("/" + k, "expected string");
                continue;
            }
            (k == "storeHost" ? settings.storeHost : settings.applicationIdentifier) = v.get<std::string>();
        } else if (k == "navigation") {
            if (!v.is_object()) {
                err("/navigation", "expected object");
                continue;
            }
            for (auto n = v.begin(); n != v.end(); ++n) {
                // Maps the key to the setting it fills; null marks an unknown key, which is
                // reported instead of written.
                float* target = n.key() == "agentRadius"   ? &settings.navAgentRadius
                                : n.key() == "agentHeight" ? &settings.navAgentHeight
                                : n.key() == "cellSize"    ? &settings.navCellSize
                                : n.key() == "maxSlope"    ? &settings.navMaxSlope
                                : n.key() == "stepHeight"  ? &settings.navStepHeight
                                                           : nullptr;
                if (!target) err("/navigation/" + n.key(), "unknown member");
                else if (!JsonNumberFits(n.value(), *target)) err("/navigation/" + n.key(), "expected number in float range");
            }
        } else {
            err("/" + k, "unknown member of the project");
        }
    }
    // Reported only when nothing else went wrong, because a faulty scenes member has already
    // produced its own error.
    if (settings.scenes.empty() && errors.size() == before) err("/scenes", "the project lists no scenes");
    return errors.size() == before;
}

// Sets an engine up to load content. When the project cannot be loaded, the errors are logged and
// null is returned before a module or callback is installed. The returned module belongs to the
// engine.
ContentModule* InstallContent(Engine& engine, const fs::path& root) {
    std::vector<std::string> errors;
    if (!LoadProject(root, engine.project(), errors)) {
        for (auto& e : errors) Log::Error(e);
        return nullptr;
    }
    // The time object has its own copy of the step, so the value from the project must be carried
    // over here.
    engine.time().fixedDeltaTime = engine.project().fixedDeltaTime;
    ContentModule& content = engine.AddModule<ContentModule>(root);
    // The builder keeps a reference to the module, so the module must live for as long as the
    // engine may call the builder. The cloner captures nothing and has no such condition.
    engine.SetSceneBuilder([&content](int index, Scene& scene) { return content.BuildScene(index, scene); });
    engine.SetCloner([](const GameObject& original, Transform* parent) { return CloneObjectTree(original, parent); });
    return &content;
}

// Loads the project, its scenes and the files of two content folders, and returns the errors
// found; an empty list means none were reported. If the project itself fails, nothing further is
// checked, since scenes depend on its tags and layers.
std::vector<std::string> ValidateContent(Engine& engine, const fs::path& root) {
    std::vector<std::string> errors;
    ProjectSettings settings;
    if (!LoadProject(root, settings, errors)) return errors;
    // Settings are read into a local first, so a faulty project leaves the engine's own untouched.
    // They must be stored before the scenes are built, because BuildScene and the tag and layer
    // lookups read them from Engine::Current(), which therefore has to be this engine.
    engine.project() = settings;
    ContentModule* content = engine.FindModule<ContentModule>();
    if (!content) content = &engine.AddModule<ContentModule>(root);
    if (!engine.FindModule<ContentModule>()) return errors;
    engine.SetCloner([](const GameObject& original, Transform* parent) { return CloneObjectTree(original, parent); });
    // Scenes: build each and discard the staged objects without running anything.
    for (std::size_t i = 0; i < settings.scenes.size(); ++i) {
        Scene staged(settings.scenes[i].name, static_cast<int>(i));
        // BuildScene logs its errors itself. Output to stderr is off during the call because the
        // same errors are gathered from lastErrors() and returned.
        Log::SetStderrEnabled(false);
        content->BuildScene(static_cast<int>(i), staged);
        Log::SetStderrEnabled(true);
        for (auto& e : content->lastErrors()) errors.push_back(e);
    }
    // Every asset and template file, referenced or not.
    auto walk = [&](const char* folder, bool prefab) {
        fs::path dir = root / folder;
        std::error_code ec;
        if (!fs::exists(dir, ec)) return;
        for (auto& entry : fs::recursive_directory_iterator(dir, ec)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
            // Rebuilds the path as content would write it: root/assets/items/cup.json becomes
            // "assets/items/cup". generic_string() gives forward slashes on each platform, which
            // ContentFile requires and which keeps the cache keys equal. Files already loaded by a
            // scene are then found in the cache.
            std::string rel = fs::relative(entry.path(), root, ec).replace_extension("").generic_string();
            // This list is dropped after each file. The detailed errors of a failed file are also
            // stored in the database, and they are merged from there below.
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
    // A file used by a scene may already have had its errors reported through that scene, so only
    // messages not yet in the list are added.
    for (auto& e : content->assets().errors())
        if (std::find(errors.begin(), errors.end(), e) == errors.end()) errors.push_back(e);
    return errors;
}

}  // namespace engine
