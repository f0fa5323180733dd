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

// The same in two steps, for objects of several files read as one (a scene and its area files):
// Create every object of every file first, each with its own file's context, then ReadFields
// once. Fields are read in the order their components were met, each in its file's context and
// at its JSON path; every context must outlive ReadFields.
class ObjectBuilder {
public:
    ObjectBuilder();
    ~ObjectBuilder();
    ObjectBuilder(const ObjectBuilder&) = delete;
    ObjectBuilder& operator=(const ObjectBuilder&) = delete;

    // The object entry `object`, met at the context's current JSON path, with its components and
    // children; its ids go into ctx. nullptr after an error.
    std::unique_ptr<GameObject> Create(const Json& object, LoadContext& ctx);
    void ReadFields();

    struct Pending;  // a component whose fields are still to read (defined in the .cpp)

private:
    std::vector<Pending> _pending;
};

}  // namespace engine
