/*
 * Gathers coloured, textured triangles on the CPU and streams them to GL when the picture changes
 * or the batch ends. Init must succeed first; then Begin sets the program and matrix, Vertex and
 * Quad append, and Flush uploads and draws. Flush does not select the program again, so no other
 * program may be put in use between Begin and End.
 */
#include "platform/sdl/quad_batch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/gtc/type_ptr.hpp>

#include "platform/sdl/font_atlas.h"

namespace ls::desktop {

namespace {
// A few frames of a busy menu's quads and text.
constexpr size_t kStreamBytes = size_t(1) << 19;
}  // namespace

// Needs the GL context these names were made in to be current still.
QuadBatch::~QuadBatch() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (fontTexture_) glDeleteTextures(1, &fontTexture_);
}

bool QuadBatch::Init(FontAtlas& font, GLuint atlas, Log& log) {
    font_ = &font;
    atlas_ = atlas;
    if (!program_.Build("ui.vert", "ui.frag", log)) return false;
    matrixLocation_ = program_.Uniform("uMatrix");
    program_.Use();
    // Sampler uniforms hold texture unit numbers, which must match the units Flush binds to: 0 for
    // the picture, 1 for the font.
    glUniform1i(program_.Uniform("uPicture"), 0);
    glUniform1i(program_.Uniform("uFont"), 1);

    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    // The attribute pointers below capture the array buffer bound at that moment, so the stream
    // has to be set up before them.
    stream_.Init(kStreamBytes);
    const auto stride = GLsizei(sizeof(QuadVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(QuadVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(QuadVertex, u)));
    glEnableVertexAttribArray(2);
    // Normalized, so the shader reads bytes 0 to 255 as 0 to 1.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(QuadVertex, rgba)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(QuadVertex, mode)));
    glBindVertexArray(0);

    glGenTextures(1, &fontTexture_);
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, FontAtlas::kSize, FontAtlas::kSize, 0, GL_RED,
                 GL_UNSIGNED_BYTE, font.pixels().data());
    // The default minifying filter expects mipmaps; with only level 0 uploaded, the texture would
    // be incomplete without this.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    vertices_.reserve(6 * 2048);
    return true;
}

// Anything gathered but not flushed is dropped. `stats` is kept by pointer and must outlive the
// flushes that follow.
void QuadBatch::Begin(const Mat4& matrix, DrawStats& stats) {
    stats_ = &stats;
    vertices_.clear();
    texture_ = atlas_;
    program_.Use();
    glUniformMatrix4fv(matrixLocation_, 1, GL_FALSE, glm::value_ptr(matrix));
}

void QuadBatch::SetTexture(GLuint texture) {
    if (texture == texture_) return;
    // What is gathered belongs to the old picture, so it is drawn before texture_ changes.
    Flush();
    texture_ = texture;
}

void QuadBatch::Vertex(Vec3 p, Vec2 uv, Color c, float mode) {
    // Out-of-range channels are clamped rather than wrapped: 1.3 becomes 255, and 0.5 becomes
    // 127.5, rounded to 128.
    auto byte = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    vertices_.push_back(
        {p.x, p.y, p.z, uv.x, uv.y, {byte(c.r), byte(c.g), byte(c.b), byte(c.a)}, mode});
}

void QuadBatch::Quad(const Vec3 (&p)[4], const Vec2 (&uv)[4], Color c, float mode) {
    // Corners 0 and 2 are sent twice, as the draw uses no index buffer.
    for (int i : {0, 1, 2, 0, 2, 3}) Vertex(p[i], uv[i], c, mode);
}

void QuadBatch::UploadFont() {
    int first = 0, rows = 0;
    if (!font_ || !font_->TakeDirtyRows(first, rows)) return;
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    // Rows are single bytes without padding, while GL assumes rows aligned to 4 by default.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, FontAtlas::kSize, rows, GL_RED, GL_UNSIGNED_BYTE,
                    font_->pixels().data() + size_t(first) * FontAtlas::kSize);
}

void QuadBatch::Flush() {
    if (vertices_.empty()) return;
    // Comes before the binds below, since it binds the font texture on whichever unit is active
    // and could displace the picture.
    UploadFont();
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glBindVertexArray(vao_);
    // At a whole vertex, so the draw can start there.
    const size_t at =
        stream_.Write(vertices_.data(), vertices_.size() * sizeof(QuadVertex), sizeof(QuadVertex));
    // The byte offset becomes a vertex number: with 28-byte vertices, 280 starts the draw at
    // vertex 10.
    glDrawArrays(GL_TRIANGLES, GLint(at / sizeof(QuadVertex)), GLsizei(vertices_.size()));
    glBindVertexArray(0);
    if (stats_) {
        ++stats_->drawCalls;
        // Six vertices count as one quad; a remainder from direct Vertex calls is rounded away.
        stats_->uiQuads += int(vertices_.size() / 6);
    }
    vertices_.clear();
}

}  // namespace ls::desktop
