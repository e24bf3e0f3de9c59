#pragma once
// A linked GLES 3.0 program built from two embedded shaders.
#include <ctime>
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

    // Compiles and links; logs the driver's message and returns false on failure. `defines`
    // (lines of "#define NAME VALUE") go into both shaders after their version line.
    bool Build(std::string_view vertexName, std::string_view fragmentName, Log& log,
               std::string_view defines = {});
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
    // Seconds of the renderer's own work, outside GL: walking the scene's lists, batching,
    // choosing lights, laying out the UI and text.
    double ownCpuSeconds = 0;
    void Reset() { *this = {}; }
};

// CPU seconds this thread has run: unlike a wall clock, not inflated when a busy machine
// takes the processor away.
inline double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Adds the CPU time until it goes out of scope to the stats' own CPU seconds.
class OwnCpuTimer {
public:
    explicit OwnCpuTimer(DrawStats& stats) : stats_(stats), start_(ThreadCpuSeconds()) {}
    ~OwnCpuTimer() { stats_.ownCpuSeconds += ThreadCpuSeconds() - start_; }
    OwnCpuTimer(const OwnCpuTimer&) = delete;
    OwnCpuTimer& operator=(const OwnCpuTimer&) = delete;

private:
    DrawStats& stats_;
    double start_;
};

}  // namespace ls::desktop
