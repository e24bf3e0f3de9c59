#include "platform/sdl/gl_program.h"

#include <vector>

#include "core/log.h"
#include "platform/sdl/shader_sources.h"

namespace ls::desktop {

namespace {
GLuint Compile(GLenum kind, std::string_view name, Log& log) {
    const std::string source = ShaderSource(name);
    if (source.empty()) {
        log.Error("renderer: no shader named " + std::string(name));
        return 0;
    }
    const GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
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

bool GlProgram::Build(std::string_view vertexName, std::string_view fragmentName, Log& log) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertexName, log);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentName, log);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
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
        id_ = 0;
        return false;
    }
    return true;
}

}  // namespace ls::desktop
