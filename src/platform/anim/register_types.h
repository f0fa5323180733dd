#pragma once

namespace engine {
class TypeRegistry;
// Animator, AnimatorController and the records and enums of controller content.
void RegisterAnimTypes(TypeRegistry& registry);
}  // namespace engine
