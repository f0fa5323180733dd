#pragma once
// Small OpenGL helpers of the window backend (shader programs).

#include <string>
#include <string_view>

#include "platform/window/gl.h"

namespace engine::window {

// What a shader source starts with on this build's GL: "#version 330 core" on the desktop,
// "#version 300 es" and default precisions in the browser.
std::string_view ShaderPrelude();
// The source with its first line replaced by ShaderPrelude when that line is a #version line
// (sources are written once, for GLSL 330 core), or with the prelude put in front otherwise.
std::string WithShaderPrelude(std::string_view source);

// Compiles and links a program (each source through WithShaderPrelude); on failure returns 0 and sets `error` to the driver's log.
GLuint BuildProgram(const char* vertexSource, const char* fragmentSource, std::string& error);

}  // namespace engine::window
