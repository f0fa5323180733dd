#include "buildings/register_types.h"

#include "buildings/bezier_path_follower.h"
#include "buildings/bezier_path_object.h"
#include "platform/reflect/reflector.h"

namespace game {

void RegisterBuildingsTypes(engine::TypeRegistry& registry) {
    registry.Component<BezierPathObject>("BezierPathObject");
    registry.Component<BezierPathFollower>("BezierPathFollower");
}

}  // namespace game
