#include "persistence/scene_objects_data_loader.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace game {

void SceneObjectsDataLoader::Awake() {
    auto loadables = engine::FindObjectsOfType<ILoadable>(/*includeInactive=*/true);
    // Equal orders keep the order of the scene walk.
    std::stable_sort(loadables.begin(), loadables.end(),
                     [](const ILoadable* a, const ILoadable* b) { return a->LoadOrder() < b->LoadOrder(); });
    // Handles, not pointers: a load may destroy another loadable's object.
    std::vector<engine::Ref<ILoadable>> ordered(loadables.begin(), loadables.end());
    for (const auto& loadable : ordered)
        if (ILoadable* l = loadable.Get()) l->Load();
}

}  // namespace game
