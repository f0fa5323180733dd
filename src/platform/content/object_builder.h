#pragma once
// Building GameObjects from the "objects" array of a scene or template file.

#include <memory>
#include <vector>

#include "platform/base/json.h"
#include "platform/core/game_object.h"
#include "platform/reflect/load_context.h"

namespace engine {

// Objects are created first, then fields are read, so references may point forward. Template
// instances ("prefab") are copies of the template the context's resolver finds; tags and layer
// names are checked against the context's project. Nothing is activated and no scene is touched.
std::vector<std::unique_ptr<GameObject>> BuildObjects(const Json& objects, LoadContext& ctx);

}  // namespace engine
