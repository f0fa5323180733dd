#pragma once
// Component-wise vector edits, each returning a new vector.

#include <glm/glm.hpp>

namespace game {

// Axis flags, combinable.
enum class Axis : int { None = 0, X = 1, Y = 2, Z = 4 };
constexpr Axis operator|(Axis a, Axis b) { return static_cast<Axis>(static_cast<int>(a) | static_cast<int>(b)); }
constexpr bool HasAxis(Axis flags, Axis axis) { return (static_cast<int>(flags) & static_cast<int>(axis)) != 0; }

namespace VectorExtensions {

inline glm::vec3 WithX(glm::vec3 v, float x) { return {x, v.y, v.z}; }
inline glm::vec3 WithY(glm::vec3 v, float y) { return {v.x, y, v.z}; }
inline glm::vec3 WithZ(glm::vec3 v, float z) { return {v.x, v.y, z}; }
inline glm::vec2 WithX(glm::vec2 v, float x) { return {x, v.y}; }
inline glm::vec2 WithY(glm::vec2 v, float y) { return {v.x, y}; }
inline glm::vec3 WithZ(glm::vec2 v, float z) { return {v.x, v.y, z}; }
// A 2D input on the ground plane: (v.x, y, v.y).
inline glm::vec3 XyToXz(glm::vec2 v, float y = 0.0f) { return {v.x, y, v.y}; }

// v with every flagged component taken from `source`.
inline glm::vec3 IgnoreAxis(glm::vec3 v, Axis ignoreFlags, const glm::vec3& source) {
    if (HasAxis(ignoreFlags, Axis::X)) v.x = source.x;
    if (HasAxis(ignoreFlags, Axis::Y)) v.y = source.y;
    if (HasAxis(ignoreFlags, Axis::Z)) v.z = source.z;
    return v;
}
// v with every flagged component set to 0.
inline glm::vec3 IgnoreAxis(glm::vec3 v, Axis ignoreFlags) { return IgnoreAxis(v, ignoreFlags, glm::vec3(0.0f)); }

}  // namespace VectorExtensions

}  // namespace game
