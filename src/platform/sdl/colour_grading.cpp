/*
 * Applies contrast and saturation to a finished frame in place. The frame is first copied into a
 * texture of the same size, then drawn back over itself through a shader, because a texture may
 * not be sampled while it is the render target. The copy is kept between frames and rebuilt when
 * the size changes. Init must succeed first, and the GL context must still be current when the
 * object is destroyed.
 */
#include "platform/sdl/colour_grading.h"

#include "core/game.h"
#include "core/render_components.h"

namespace ls::desktop {

ColourGrading::~ColourGrading() {
    Release();
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

// Zeroing the names and the size makes a second call do nothing and the next Prepare start afresh.
void ColourGrading::Release() {
    if (copyFbo_) glDeleteFramebuffers(1, &copyFbo_);
    if (copyTexture_) glDeleteTextures(1, &copyTexture_);
    copyFbo_ = copyTexture_ = 0;
    width_ = height_ = 0;
}

bool ColourGrading::Init(Log& log) {
    if (!program_.Build("grading.vert", "grading.frag", log)) return false;
    frameUniform_ = program_.Uniform("uFrame");
    contrastUniform_ = program_.Uniform("uContrast");
    saturationUniform_ = program_.Uniform("uSaturation");
    // Holds no attributes; it is there to be bound for a draw without vertex buffers.
    glGenVertexArrays(1, &vao_);
    return true;
}

// A single-sampled copy of the frame the shader can read (a multisampled frame resolves on
// the way).
bool ColourGrading::Prepare(int width, int height) {
    if (copyFbo_ && width == width_ && height == height_) return true;
    Release();
    glGenTextures(1, &copyTexture_);
    glBindTexture(GL_TEXTURE_2D, copyTexture_);
    // This storage is immutable, so a new size needs a new texture.
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, width, height);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &copyFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, copyFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, copyTexture_, 0);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // An incomplete framebuffer is dropped, so the next frame tries again.
    if (!ok) Release();
    width_ = ok ? width : 0;
    height_ = ok ? height : 0;
    return ok;
}

bool ColourGrading::Apply(const Game& game, GLuint framebuffer, Vec2 size, DrawStats& stats) {
    const ScreenEffect* effect = game.Shown<ScreenEffect>().front();
    if (!effect || !effect->enabled || !program_.id()) return false;
    const int w = int(size.x), h = int(size.y);
    if (w <= 0 || h <= 0 || !Prepare(w, h)) return false;

    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, copyFbo_);
    // Resolving a multisampled frame requires source and target rectangles of equal size.
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);

    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, w, h);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    program_.Use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, copyTexture_);
    glUniform1i(frameUniform_, 0);
    glUniform1f(contrastUniform_, effect->contrast);
    glUniform1f(saturationUniform_, effect->saturation);
    glBindVertexArray(vao_);
    // Three vertices with no buffer behind them, so the vertex shader has to make their positions
    // itself.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    // Depth writes come back on, since clearing the depth buffer obeys this mask too. Depth test,
    // blending and culling stay off for the caller.
    glDepthMask(GL_TRUE);
    ++stats.drawCalls;
    return true;
}

}  // namespace ls::desktop
