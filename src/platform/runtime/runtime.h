#pragma once
// Assembles an engine for a run: the platform's types and modules, the content, the backends.
// The program and the test harness both start engines through here so they run the same setup.

#include <filesystem>
#include <string>

#include "platform/core/engine.h"

namespace engine {

// Registers every component and asset type of the engine layer (colliders, cameras, UI, ...).
void RegisterPlatformTypes(TypeRegistry& registry);
// Adds the engine's frame modules (physics, navigation, tweens, animation, cameras, UI, audio).
void InstallStandardModules(Engine& engine);

}  // namespace engine
