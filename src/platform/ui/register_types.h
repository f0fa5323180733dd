#pragma once

namespace engine {
class TypeRegistry;
// Canvas, RectTransform, Image, Text, Button, Toggle, InputField, Joystick, UIParticleEffect,
// Sprite and their enums.
void RegisterUiTypes(TypeRegistry& registry);
}  // namespace engine
