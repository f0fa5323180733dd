/*
 * Copies a GameObject tree in two steps: first the objects and components, then the component
 * fields. The first step fills a map from each original to its copy and a list of component pairs;
 * the second walks that list and uses the map to redirect references. CloneObjectTree then hands
 * the finished copy to a parent or to the active scene.
 */
#include "platform/content/object_clone.h"

#include <utility>
#include <vector>

#include "platform/base/log.h"
#include "platform/core/scene.h"
#include "platform/reflect/reflector.h"

namespace engine {

namespace {

using ComponentPairs = std::vector<std::pair<const Component*, Component*>>;

// The objects and components of the tree, without their fields.
std::unique_ptr<GameObject> CloneShallow(const GameObject& src, const TypeRegistry& types, CloneContext& ctx,
                                         ComponentPairs& comps) {
    auto go = std::make_unique<GameObject>(src.Name());
    go->SetTag(src.tag());
    go->SetLayer(src.layer());
    go->SetActive(src.activeSelf());
    go->transform().SetLocalPositionAndRotation(src.transform().localPosition(), src.transform().localRotation());
    go->transform().SetLocalScale(src.transform().localScale());
    // Objects, transforms and components are mapped separately, since a field may refer to any of
    // the three.
    ctx.map()[&src] = go.get();
    ctx.map()[&src.transform()] = &go->transform();
    for (auto& c : src.components()) {
        // The new object already has a transform, filled in above, so only its map entry is
        // needed. Components that are no longer alive are left out.
        if (c.get() == &src.transform() || !c->IsAlive()) continue;
        const TypeInfo* info = types.TypeOf(*c);
        if (!info || !info->createComponent) {
            Log::Error("Instantiate: component type \"" + c->TypeName() + "\" is not registered; it is not copied", &src);
            continue;
        }
        Component* copy = go->AddComponentInstance(info->createComponent(), &info->component);
        copy->SetEnabled(c->enabled());
        ctx.map()[c.get()] = copy;
        // Only components with a known type get this far, which is why CopyObjectTree uses the
        // result of TypeOf without a null check.
        comps.emplace_back(c.get(), copy);
    }
    for (auto& child : src.children()) {
        if (!child->IsAlive()) continue;
        go->AdoptStagedChild(CloneShallow(*child, types, ctx, comps));
    }
    return go;
}

}  // namespace

std::unique_ptr<GameObject> CopyObjectTree(const GameObject& original, const TypeRegistry& types) {
    CloneContext ctx;
    ComponentPairs comps;
    auto copy = CloneShallow(original, types, ctx, comps);
    // Fields once every object of the copy exists, so references into the tree can be redirected.
    for (auto& [src, dst] : comps) {
        const TypeInfo* info = types.TypeOf(*src);
        // The original is passed first and the copy second; the cast is there because fromObject
        // does not take a const component.
        CloneFields(*info, info->fromObject(const_cast<Component*>(src)), info->fromObject(dst), ctx);
    }
    return copy;
}

GameObject* CloneObjectTree(const GameObject& original, Transform* parent, Engine& engine) {
    auto copy = CopyObjectTree(original, engine.types());
    // Taken before the move, which empties `copy`. The caller gets a borrowed pointer; the parent
    // or the scene owns the tree.
    GameObject* raw = copy.get();
    if (parent)
        parent->gameObject().AdoptStagedChild(std::move(copy));
    else
        engine.activeScene().AddRoot(std::move(copy));
    return raw;
}

GameObject* CloneObjectTree(const GameObject& original, Transform* parent) {
    return CloneObjectTree(original, parent, Engine::Current());
}

}  // namespace engine
