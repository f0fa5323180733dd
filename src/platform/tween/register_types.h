#pragma once

namespace engine {
class TypeRegistry;
// The enums content files name in tween settings: Ease (every name of EaseName), LoopType,
// RotateMode, AxisConstraint.
void RegisterTweenTypes(TypeRegistry& registry);
}  // namespace engine
