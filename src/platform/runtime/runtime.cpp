#include "platform/runtime/runtime.h"

#include "platform/reflect/reflector.h"

namespace engine {

void RegisterPlatformTypes(TypeRegistry& registry) {
    (void)registry;
}

void InstallStandardModules(Engine& engine) {
    (void)engine;
}

}  // namespace engine
