#pragma once
// Textured, coloured triangles gathered into one streamed vertex buffer and drawn in as
// few calls as the pictures allow: every built-in picture and every glyph share a draw.
#include <GLES3/gl3.h>

#include <cstdint>
#include <vector>

#include "core/math.h"
#include "platform/sdl/gl_program.h"
#include "platform/sdl/stream_buffer.h"

namespace ls::desktop {

class FontAtlas;

struct QuadVertex {
    float x, y, z;
    float u, v;
    uint8_t rgba[4];
    float mode;  // 0 picture, 1 distance-field text
};

class QuadBatch {
  public:
    QuadBatch() = default;
    ~QuadBatch();
    QuadBatch(const QuadBatch&) = delete;
    QuadBatch& operator=(const QuadBatch&) = delete;

    // `atlas` is the texture of the built-in pictures; `font` may not be loaded.
    bool Init(FontAtlas& font, GLuint atlas, Log& log);
    // Starts a batch; draw calls are counted into `stats` until End.
    void Begin(const Mat4& matrix, DrawStats& stats);
    // Flushes when the picture texture changes.
    void SetTexture(GLuint texture);
    GLuint atlasTexture() const { return atlas_; }
    void Vertex(Vec3 p, Vec2 uv, Color c, float mode);
    // A quad from its four corners: bottom-left, bottom-right, top-right, top-left.
    void Quad(const Vec3 (&corners)[4], const Vec2 (&uvs)[4], Color c, float mode);
    // Draws what is gathered (also done by SetTexture and End).
    void Flush();
    void End() { Flush(); }

  private:
    void UploadFont();

    FontAtlas* font_ = nullptr;
    DrawStats* stats_ = nullptr;
    GlProgram program_;
    GLuint vao_ = 0, fontTexture_ = 0, atlas_ = 0, texture_ = 0;
    GLint matrixLocation_ = -1;
    StreamBuffer stream_;
    std::vector<QuadVertex> vertices_;
};

}  // namespace ls::desktop
