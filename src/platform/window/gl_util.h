#pragma once
// Small OpenGL helpers of the window backend (shader programs). Include after <epoxy/gl.h>.

#include <string>

#include <epoxy/gl.h>

namespace engine::window {

// Compiles and links a program; on failure returns 0 and sets `error` to the driver's log.
GLuint BuildProgram(const char* vertexSource, const char* fragmentSource, std::string& error);

}  // namespace engine::window
