#pragma once
// Clamps for ints and floats.

namespace game {

inline int MoreThan(int value, int min) { return value > min ? value : min; }
inline float MoreThan(float value, float min) { return value > min ? value : min; }
inline int LessThan(int value, int max) { return value < max ? value : max; }
inline float LessThan(float value, float max) { return value < max ? value : max; }
// min when below it, else max when above it, else value (so min wins when min > max).
inline int Clamp(int value, int min, int max) { return value < min ? min : (value > max ? max : value); }
inline float Clamp(float value, float min, float max) { return value < min ? min : (value > max ? max : value); }
inline float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

}  // namespace game
