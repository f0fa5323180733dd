#pragma once
// The OpenGL API the window backend draws with: desktop OpenGL 3.3 core through libepoxy, or
// OpenGL ES 3.0 in the browser build (WebGL2). The renderers use only what the two share; the
// one difference in the shaders, their first lines, is ShaderPrelude's (gl_util.h).

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
