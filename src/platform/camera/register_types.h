#pragma once

namespace engine {
class TypeRegistry;
// Camera, VirtualCamera and CameraBrain.
void RegisterCameraTypes(TypeRegistry& registry);
}  // namespace engine
