/*
 * Turns pairs of GLSL source strings into linked program objects. BuildProgram passes each string
 * to Compile, which first swaps its version line for this build's prelude, so one source serves
 * desktop GL and the browser. Failure travels back as a zero handle plus text in `error`, and the
 * GL objects made on the way are deleted first. A GL context has to be current on the calling
 * thread.
 */
#include "platform/window/gl_util.h"

namespace engine::window {

std::string_view ShaderPrelude() {
#ifdef __EMSCRIPTEN__
    // GLSL ES has no default float precision in fragment shaders and none for shadow samplers.
    return "#version 300 es\n"
           "precision highp float;\n"
           "precision highp int;\n"
           "precision highp sampler2DShadow;\n";
#else
    return "#version 330 core\n";
#endif
}

std::string WithShaderPrelude(std::string_view source) {
    std::string out(ShaderPrelude());
    if (source.starts_with("#version")) {
        const auto eol = source.find('\n');
        // A version line with no newline after it is the whole source, so nothing is left to
        // append and the result is the prelude alone.
        source = eol == std::string_view::npos ? std::string_view{} : source.substr(eol + 1);
    }
    out += source;
    return out;
}

namespace {

GLuint Compile(GLenum kind, const char* rawSource, std::string& error) {
    const std::string text = WithShaderPrelude(rawSource);
    const char* source = text.c_str();
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log - 1, nullptr, log);
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GLuint BuildProgram(const char* vertexSource, const char* fragmentSource, std::string& error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, error);
    if (!vs) return 0;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // The linked program keeps its own executable; deleting the shaders here only flags them, and
    // GL frees them together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log - 1, nullptr, log);
        error = std::string("link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace engine::window
