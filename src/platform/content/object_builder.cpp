/*
 * Builds trees of GameObjects from JSON in two passes. The first walks each entry recursively,
 * makes the object or copies a template, applies its header, registers its id and queues each
 * component met, with its JSON and path. The second runs through that queue and fills the
 * reflected fields. Both passes share the queue and the context's id table, and the split lets a
 * field refer to an object that appears later in the file. Bad input is reported through the
 * context and the walk goes on with whatever can still be built.
 */
#include "platform/content/object_builder.h"

#include <algorithm>
#include <string>

#include "platform/base/json_number.h"
#include "platform/content/object_clone.h"
#include "platform/reflect/reflector.h"

namespace engine {

// A component met in the first pass; its fields are read in the second, in the context (file)
// and at the JSON path it was met at.
struct ObjectBuilder::Pending {
    // Not owned: the component lives in its GameObject, so the objects returned by Create must
    // still exist when ReadFields runs.
    Component* component;
    const TypeInfo* info;
    // Points into the caller's document, which has to stay alive and unchanged until ReadFields.
    const Json* json;
    LoadContext* ctx;
    // Saved because the scopes that led to the component have closed by the second pass, and
    // errors there should still name the right place.
    LoadContext::Path path;
};

namespace {

using PendingComponent = ObjectBuilder::Pending;


// The members CreateObject accepts. One handled there but absent from this list would still be
// reported as unknown.
const std::vector<std::string> kObjectKeys = {"id", "name", "tag", "layer", "active", "position", "rotation",
                                              "scale", "components", "children", "prefab", "overrides"};

// Returns false both for an absent member and for one ReadFloats refuses, so a caller must use out
// only on true.
bool ReadTransformMember(const Json& o, const char* key, LoadContext& ctx, float* out, int n) {
    auto it = o.find(key);
    if (it == o.end()) return false;
    LoadContext::Scope s(ctx, key);
    return ReadFloats(*it, out, n, ctx);
}

// Applies only the members the entry has. On a template instance the absent ones keep the values
// copied from the template, and a bad one is reported without stopping the rest.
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
            // A tag has to be in the project's list already, so the project settings must be
            // loaded before objects are built.
            auto& tags = ctx.project().tags;
            if (std::find(tags.begin(), tags.end(), tag) == tags.end())
                ctx.Error("unknown tag \"" + tag + "\" (not in project.json)");
            else
                go.SetTag(tag);
        }
    }
    if (auto it = o.find("layer"); it != o.end()) {
        LoadContext::Scope s(ctx, "layer");
        if (it->is_string()) {
            int l = ctx.project().LayerIndex(it->get<std::string>());
            if (l < 0)
                ctx.Error("unknown layer \"" + it->get<std::string>() + "\"");
            else
                go.SetLayer(l);
        } else if (int layer = -1; JsonNumberFits(*it, layer) && layer >= 0 && layer <= 31) {
            // A numeric layer is taken only if it fits an int and lies in 0..31: 31 is set here,
            // while 32 or a boolean goes on to the error.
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
    // Left uninitialised: each setter below runs only after its read has succeeded in filling all
    // three floats.
    glm::vec3 v;
    if (ReadTransformMember(o, "position", ctx, &v.x, 3)) go.transform().SetLocalPosition(v);
    if (ReadTransformMember(o, "rotation", ctx, &v.x, 3)) go.transform().SetLocalEulerAngles(v);
    if (ReadTransformMember(o, "scale", ctx, &v.x, 3)) go.transform().SetLocalScale(v);
}

void AddComponents(const Json& comps, GameObject& go, LoadContext& ctx, std::vector<PendingComponent>& pending) {
    if (!comps.is_array()) {
        ctx.Error("expected array");
        return;
    }
    // A bad entry is skipped with continue, so the components after it are still created and their
    // errors still reported.
    for (std::size_t i = 0; i < comps.size(); ++i) {
        LoadContext::Scope cs(ctx, i);
        const Json& cj = comps[i];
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
        // The object already has its transform, which the header members set, so a second one is
        // refused.
        if (info->name == "Transform") {
            ctx.Error("Transform is implicit; set position/rotation/scale on the object");
            continue;
        }
        if (!info->createComponent) {
            ctx.Error("component type \"" + info->name + "\" cannot be created (abstract)");
            continue;
        }
        Component* c = go.AddComponentInstance(info->createComponent(), &info->component);
        // Applied in this pass and not as a reflected field, which is why ReadFields is handed
        // this name along with the type.
        if (auto en = cj.find("enabled"); en != cj.end()) {
            LoadContext::Scope es(ctx, "enabled");
            if (en->is_boolean())
                c->SetEnabled(en->get<bool>());
            else
                ctx.Error("expected boolean");
        }
        // The entry keeps addresses of the JSON and the context, not copies. Mark records the path
        // while the index scope is still open.
        pending.push_back({c, info, &cj, &ctx, ctx.Mark()});
    }
}

// Field overrides for components of a template instance: [{ "type": "X", fields... }].
void AddOverrides(const Json& ov, GameObject& go, LoadContext& ctx, std::vector<PendingComponent>& pending) {
    // The caller has checked that ov is an array. Nothing is created here: an override only queues
    // more fields for a component the object already has.
    for (std::size_t i = 0; i < ov.size(); ++i) {
        LoadContext::Scope cs(ctx, i);
        const Json& cj = ov[i];
        // Only an object is searched. Anything else yields end(), so one test below covers a wrong
        // kind and a missing type.
        auto t = cj.is_object() ? cj.find("type") : cj.end();
        if (t == cj.end() || !t->is_string()) {
            ctx.Error("override needs a \"type\"");
            continue;
        }
        const TypeInfo* info = ctx.types().Find(t->get<std::string>());
        Component* c = info ? ctx.types().FindComponentNamed(go, info->name) : nullptr;
        if (!c) {
            ctx.Error("the template has no component \"" + t->get<std::string>() + "\" to override");
            continue;
        }
        // Fields are read with the type info of the component actually found, not that of the name
        // written in the file.
        pending.push_back({c, ctx.types().TypeOf(*c), &cj, &ctx, ctx.Mark()});
    }
}

// First pass: create the object, its components and children, and register ids.
std::unique_ptr<GameObject> CreateObject(const Json& o, LoadContext& ctx, std::vector<PendingComponent>& pending) {
    if (!o.is_object()) {
        ctx.Error("expected object");
        return nullptr;
    }
    // An unknown member is an error but does not stop the build, so one load can report several
    // mistakes.
    for (auto it = o.begin(); it != o.end(); ++it)
        if (std::find(kObjectKeys.begin(), kObjectKeys.end(), it.key()) == kObjectKeys.end()) {
            LoadContext::Scope s(ctx, it.key());
            ctx.Error("unknown member of an object");
        }

    // The returns of nullptr all come before an id is registered or a component queued, so neither
    // table can point into a dropped object. Later errors still return the object.
    std::unique_ptr<GameObject> go;
    if (auto p = o.find("prefab"); p != o.end()) {
        // An instance of a template: a copy of its tree with this entry's header applied.
        LoadContext::Scope s(ctx, "prefab");
        if (!p->is_string()) {
            ctx.Error("expected template path");
            return nullptr;
        }
        GameObject* tmpl = ctx.assets() ? ctx.assets()->ResolvePrefab(p->get<std::string>(), ctx) : nullptr;
        if (!tmpl) return nullptr;
        // A copy, so the header, overrides and children applied below leave the template itself
        // unchanged.
        go = CopyObjectTree(*tmpl, ctx.types());
    } else {
        go = std::make_unique<GameObject>("GameObject");
    }

    // The table holds a raw pointer, which stays valid when the unique_ptr is moved to a parent or
    // a root list. On a duplicate id the first object keeps it and this one is built without.
    if (auto it = o.find("id"); it != o.end()) {
        LoadContext::Scope s(ctx, "id");
        if (!it->is_string() || it->get<std::string>().empty())
            ctx.Error("expected non-empty string");
        else if (ctx.ids().count(it->get<std::string>()))
            ctx.Error("duplicate id \"" + it->get<std::string>() + "\"");
        else
            ctx.ids()[it->get<std::string>()] = go.get();
    }
    // Has to follow the copy, so that this entry's values replace the template's.
    ApplyObjectHeader(o, *go, ctx);

    if (auto comps = o.find("components"); comps != o.end()) {
        LoadContext::Scope s(ctx, "components");
        AddComponents(*comps, *go, ctx, pending);
    }
    // Queued after this entry's own components and before its children's, and fields are later
    // read in that same order.
    if (auto ov = o.find("overrides"); ov != o.end()) {
        LoadContext::Scope s(ctx, "overrides");
        if (!ov->is_array() || o.find("prefab") == o.end())
            ctx.Error("\"overrides\" needs a \"prefab\" and an array");
        else
            AddOverrides(*ov, *go, ctx, pending);
    }
    if (auto ch = o.find("children"); ch != o.end()) {
        LoadContext::Scope s(ctx, "children");
        if (!ch->is_array()) {
            ctx.Error("expected array");
        } else {
            // Recursion shares one queue and one context, so children at any depth register ids in
            // the same table. A child that fails is left out and its siblings are still built.
            for (std::size_t i = 0; i < ch->size(); ++i) {
                LoadContext::Scope cs(ctx, i);
                auto child = CreateObject((*ch)[i], ctx, pending);
                if (!child) continue;
                // Staged parenting: no scene, no callbacks.
                go->AdoptStagedChild(std::move(child));
            }
        }
    }
    return go;
}

}  // namespace

// Defined here, not in the header, because the vector of Pending needs the complete type, which
// only this file has.
ObjectBuilder::ObjectBuilder() = default;
ObjectBuilder::~ObjectBuilder() = default;

std::unique_ptr<GameObject> ObjectBuilder::Create(const Json& object, LoadContext& ctx) {
    return CreateObject(object, ctx, _pending);
}

void ObjectBuilder::ReadFields() {
    // Second pass: fields, now that every id of every file exists.
    for (auto& p : _pending) {
        // Puts the entry's context back at the recorded path for this read. The path is moved out,
        // so an entry can be used only once.
        LoadContext::At at(*p.ctx, std::move(p.path));
        // Qualified because the member function of the same name would otherwise hide the free
        // one.
        engine::ReadFields(*p.info, p.info->fromObject(p.component), *p.json, *p.ctx, {"type", "enabled"});
    }
    // Empties the queue, so a second call without new Create calls does nothing.
    _pending.clear();
}

std::vector<std::unique_ptr<GameObject>> BuildObjects(const Json& objects, LoadContext& ctx) {
    std::vector<std::unique_ptr<GameObject>> roots;
    if (!objects.is_array()) {
        ctx.Error("expected array of objects");
        return roots;
    }
    ObjectBuilder builder;
    {
        // The inner block closes this scope before fields are read, since each queued entry brings
        // its own path.
        LoadContext::Scope s(ctx, "objects");
        for (std::size_t i = 0; i < objects.size(); ++i) {
            LoadContext::Scope os(ctx, i);
            // Failed entries leave no gap: if entry 1 of three fails, roots holds two objects and
            // roots[1] comes from entry 2.
            if (auto go = builder.Create(objects[i], ctx)) roots.push_back(std::move(go));
        }
    }
    // Must run while roots still owns the objects, because the queue points at their components.
    builder.ReadFields();
    return roots;
}

}  // namespace engine
