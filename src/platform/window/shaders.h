#pragma once
// The window backend's GLSL programs. Their sources are the files in shaders/ next to this
// header, written once for GLSL 330 core (BuildProgram swaps the #version line for the browser's
// GLSL ES); the build turns each file into one of these constants (cmake/embed_shaders.cmake),
// so the program carries its shaders and reads no shader file at run time.

namespace engine::window::shaders {

// Models: instanced, lit by the sun with its shadow map, fogged; waves for water materials.
extern const char* const kLitVertex;
extern const char* const kLitFragment;
// Shadow casters into the sun's depth map.
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
// Particles and trails.
extern const char* const kEffectVertex;
extern const char* const kEffectFragment;
// The sky behind everything: a gradient from the fog's colour at the horizon to the zenith's.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;

}  // namespace engine::window::shaders
