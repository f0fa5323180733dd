#pragma once
// Copying template trees: objects, components and fields, with references into the tree
// redirected to the copy and references out of it kept. No callbacks run.

#include <memory>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/type_registry.h"

namespace engine {

// A staged copy of the tree: in no scene, not activated.
std::unique_ptr<GameObject> CopyObjectTree(const GameObject& original, const TypeRegistry& types);

// A copy parented under `parent` or, without one, added as a root of the engine's active scene;
// it is not activated. This is the engine's cloner (Engine::SetCloner).
GameObject* CloneObjectTree(const GameObject& original, Transform* parent, Engine& engine);
// The same on the current engine.
GameObject* CloneObjectTree(const GameObject& original, Transform* parent);

}  // namespace engine
