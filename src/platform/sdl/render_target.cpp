/*
 * Keeps a multisampled framebuffer and a single-sampled one of equal size, rebuilt only when size
 * or sample count changes. Prepare comes first each frame, drawing goes to framebuffer(), and
 * Present carries the result to the window. When no target exists the name is 0, which is the
 * window itself, and Present does nothing.
 */
#include "platform/sdl/render_target.h"

#include <algorithm>

namespace ls::desktop {

RenderTarget::~RenderTarget() { Release(); }

void RenderTarget::Release() {
    if (msaaFbo_) glDeleteFramebuffers(1, &msaaFbo_);
    if (resolveFbo_) glDeleteFramebuffers(1, &resolveFbo_);
    GLuint buffers[3] = {msaaColor_, msaaDepth_, resolveColor_};
    // GL ignores zero names here, so a partly built target can be released too.
    glDeleteRenderbuffers(3, buffers);
    // Zeroed names make a second Release harmless and tell Prepare and Present that there is no
    // target.
    msaaFbo_ = resolveFbo_ = msaaColor_ = msaaDepth_ = resolveColor_ = 0;
    width_ = height_ = samples_ = 0;
}

void RenderTarget::Prepare(int width, int height, int samples) {
    if (samples <= 0 || failed_ || width <= 0 || height <= 0) {
        if (msaaFbo_) Release();
        return;
    }
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // samples_ stores this clamped value: if 8 is asked and 4 is the limit, the next call compares
    // 4 with 4 and keeps the target.
    samples = std::min(samples, int(maxSamples));
    if (samples <= 0) return;
    if (msaaFbo_ && width == width_ && height == height_ && samples == samples_) return;
    Release();
    auto storage = [&](GLuint& rb, GLenum format, int n) {
        glGenRenderbuffers(1, &rb);
        glBindRenderbuffer(GL_RENDERBUFFER, rb);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, format, width, height);
    };
    storage(msaaColor_, GL_RGBA8, samples);
    storage(msaaDepth_, GL_DEPTH_COMPONENT24, samples);
    glGenFramebuffers(1, &msaaFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth_);
    // The check looks at the framebuffer bound now, so it must come before resolveFbo_ is bound.
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Samples resolve only into a buffer of the same format, which the window's may not be.
    storage(resolveColor_, GL_RGBA8, 0);
    glGenFramebuffers(1, &resolveFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor_);
    ok = ok && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        // Release leaves failed_ alone, so later calls stop at the first test instead of retrying
        // every frame.
        Release();
        failed_ = true;  // draw straight to the window from now on
        return;
    }
    width_ = width;
    height_ = height;
    samples_ = samples;
}

void RenderTarget::Present() {
    if (!msaaFbo_) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
    // A multisampled source allows no scaling or offset, hence the identical rectangles. Depth is
    // not copied.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Both sides of this copy differ at most in format, which a blit from a single-sampled buffer
    // may convert.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace ls::desktop
