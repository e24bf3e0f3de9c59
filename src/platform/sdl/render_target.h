#pragma once
// A multisampled offscreen frame, resolved and copied to the window at the end of the frame.
#include <GLES3/gl3.h>

namespace ls::desktop {

class RenderTarget {
  public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // Sizes the target for this frame; with `samples` 0 (or no support) it is the window.
    void Prepare(int width, int height, int samples);
    // The framebuffer to draw the frame into.
    GLuint framebuffer() const { return msaaFbo_; }
    // Resolves the samples and copies the picture into the window's framebuffer.
    void Present();

  private:
    void Release();
    GLuint msaaFbo_ = 0, msaaColor_ = 0, msaaDepth_ = 0;
    GLuint resolveFbo_ = 0, resolveColor_ = 0;
    int width_ = 0, height_ = 0, samples_ = 0;
    bool failed_ = false;
};

}  // namespace ls::desktop
