#pragma once
// A linked GLES 3.0 program built from two embedded shaders.
#include <GLES3/gl3.h>

#include <string>
#include <string_view>

namespace ls {
class Log;
}

namespace ls::desktop {

class GlProgram {
  public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles and links; logs the driver's message and returns false on failure.
    bool Build(std::string_view vertexName, std::string_view fragmentName, Log& log);
    GLuint id() const { return id_; }
    GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }
    void Use() const { glUseProgram(id_); }

  private:
    GLuint id_ = 0;
};

// Draw calls issued this frame, for the frame statistics.
struct DrawStats {
    int drawCalls = 0;
    int instances = 0;  // meshes drawn, shadow pass included
    int uiQuads = 0;
    void Reset() { *this = {}; }
};

}  // namespace ls::desktop
