#include "foundation/register_types.h"

#include "foundation/boot.h"
#include "platform/reflect/reflector.h"

namespace game {

void RegisterFoundationTypes(engine::TypeRegistry& registry) {
    registry.Component<DontDestroyOnLoad>("DontDestroyOnLoad");
    registry.Component<GameplaySceneLoader>("GameplaySceneLoader");
}

void RegisterGameTypes(engine::TypeRegistry& registry) { RegisterFoundationTypes(registry); }

}  // namespace game
