#pragma once
// Vertex data written anew every frame into one buffer whose storage is made once. Writes take
// the next stretch of a ring of segments, mapped without waiting for the GPU; a fence set as the
// ring leaves a segment keeps the next lap's writes off data that draws still in flight read.
// The storage is made again only when a single write outgrows a segment.
#include <GLES3/gl3.h>

#include <array>
#include <cstddef>

namespace ls::desktop {

class StreamBuffer {
  public:
    static constexpr size_t kSegments = 4;

    StreamBuffer() = default;
    ~StreamBuffer();
    StreamBuffer(const StreamBuffer&) = delete;
    StreamBuffer& operator=(const StreamBuffer&) = delete;

    // Makes the buffer with room for `bytes` (at least one segment per quarter); leaves it bound
    // to GL_ARRAY_BUFFER, so that attribute pointers can be set against it.
    void Init(size_t bytes);
    // Copies `bytes` of `data` into the ring at an offset that is a multiple of `align` and
    // returns that offset; leaves the buffer bound to GL_ARRAY_BUFFER.
    size_t Write(const void* data, size_t bytes, size_t align);
    GLuint id() const { return buffer_; }
    size_t capacity() const { return capacity_; }

  private:
    size_t segmentBytes() const { return capacity_ / kSegments; }
    void MakeStorage(size_t bytes);
    void MoveToNextSegment();
    void DropFences();

    GLuint buffer_ = 0;
    size_t capacity_ = 0;
    size_t head_ = 0;  // next free byte
    size_t segment_ = 0;
    std::array<GLsync, kSegments> fences_{};  // set when the ring last left each segment
};

}  // namespace ls::desktop
