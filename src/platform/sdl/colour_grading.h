#pragma once
// The full-screen colour-grading pass: while the scene's ScreenEffect is on, the picture
// drawn so far is copied out and drawn back through the grading shader.
#include <GLES3/gl3.h>

#include "core/math.h"
#include "platform/sdl/gl_program.h"

namespace ls {
class Game;
class Log;
}  // namespace ls

namespace ls::desktop {

class ColourGrading {
  public:
    ColourGrading() = default;
    ~ColourGrading();
    ColourGrading(const ColourGrading&) = delete;
    ColourGrading& operator=(const ColourGrading&) = delete;

    bool Init(Log& log);
    // Grades `framebuffer` (of `size` pixels) in place when the game's first shown screen
    // effect is enabled; returns whether it did.
    bool Apply(const Game& game, GLuint framebuffer, Vec2 size, DrawStats& stats);

  private:
    bool Prepare(int width, int height);
    void Release();

    GlProgram program_;
    GLuint vao_ = 0;
    GLuint copyFbo_ = 0, copyTexture_ = 0;
    int width_ = 0, height_ = 0;
    GLint frameUniform_ = -1, contrastUniform_ = -1, saturationUniform_ = -1;
};

}  // namespace ls::desktop
