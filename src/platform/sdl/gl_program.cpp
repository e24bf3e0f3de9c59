/*
 * Builds a GL program from two shaders looked up by name. Build has Compile fetch, extend and
 * compile each stage, links the two and keeps the result in id_, which stays 0 until a link
 * succeeds. The GL calls, the destructor's included, need a current context.
 */
#include "platform/sdl/gl_program.h"

#include <utility>
#include <vector>

#include "core/log.h"
#include "platform/sdl/shader_sources.h"

namespace ls::desktop {

namespace {
// The shader's text with `defines` (lines of "#define NAME VALUE") right after its version line,
// which must stay first.
std::string WithDefines(std::string source, std::string_view defines) {
    if (defines.empty()) return source;
    const size_t line = source.find('\n');
    source.insert(line == std::string::npos ? source.size() : line + 1, defines);
    return source;
}

GLuint Compile(GLenum kind, std::string_view name, std::string_view defines, Log& log) {
    std::string source = ShaderSource(name);
    if (source.empty()) {
        log.Error("renderer: no shader named " + std::string(name));
        return 0;
    }
    source = WithDefines(std::move(source), defines);
    const GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // The extra zeroed byte ends the text even when the driver reports a length of 0, since it
        // is read as a C string below.
        std::vector<char> message(static_cast<size_t>(length) + 1);
        glGetShaderInfoLog(shader, length, nullptr, message.data());
        log.Error("renderer: " + std::string(name) + ": " + message.data());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}
}  // namespace

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

bool GlProgram::Build(std::string_view vertexName, std::string_view fragmentName, Log& log,
                      std::string_view defines) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertexName, defines, log);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentName, defines, log);
    // Checked only after both stages were compiled, so one run logs the errors of both.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // A shader attached to a program is only marked here; GL frees it when the program goes.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(id_, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> message(static_cast<size_t>(length) + 1);
        glGetProgramInfoLog(id_, length, nullptr, message.data());
        log.Error("renderer: linking " + std::string(vertexName) + ": " + message.data());
        glDeleteProgram(id_);
        // Back to 0, so the destructor does not delete the program a second time.
        id_ = 0;
        return false;
    }
    return true;
}

}  // namespace ls::desktop
