#include "platform/sdl/stream_buffer.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace ls::desktop {

namespace {
constexpr GLuint64 kFenceWaitNanos = 1'000'000'000;

size_t AlignUp(size_t at, size_t align) {
    return align > 1 ? (at + align - 1) / align * align : at;
}
}  // namespace

StreamBuffer::~StreamBuffer() {
    DropFences();
    if (buffer_) glDeleteBuffers(1, &buffer_);
}

void StreamBuffer::Init(size_t bytes) {
    if (!buffer_) glGenBuffers(1, &buffer_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    MakeStorage(std::bit_ceil(std::max(bytes, kSegments * 256)));
}

void StreamBuffer::MakeStorage(size_t bytes) {
    DropFences();  // draws still reading the old storage keep it until they are done
    capacity_ = bytes;
    head_ = 0;
    segment_ = 0;
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity_), nullptr, GL_STREAM_DRAW);
}

void StreamBuffer::DropFences() {
    for (GLsync& fence : fences_) {
        if (fence) glDeleteSync(fence);
        fence = nullptr;
    }
}

void StreamBuffer::MoveToNextSegment() {
    fences_[segment_] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    segment_ = (segment_ + 1) % kSegments;
    head_ = segment_ * segmentBytes();
    GLsync& fence = fences_[segment_];
    if (!fence) return;
    // A lap ago: normally long done. A GPU that never gets there loses the ring, not the frame.
    const GLenum waited = glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, kFenceWaitNanos);
    glDeleteSync(fence);
    fence = nullptr;
    if (waited != GL_ALREADY_SIGNALED && waited != GL_CONDITION_SATISFIED) MakeStorage(capacity_);
}

size_t StreamBuffer::Write(const void* data, size_t bytes, size_t align) {
    if (!buffer_) Init(bytes * kSegments);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    // Room for two such writes in a segment, so that a lap spans several frames.
    if (2 * (bytes + align) > segmentBytes())
        MakeStorage(std::bit_ceil(2 * (bytes + align) * kSegments));
    size_t at = AlignUp(head_, align);
    if (at + bytes > (segment_ + 1) * segmentBytes()) {
        MoveToNextSegment();
        at = AlignUp(head_, align);
    }
    head_ = at + bytes;
    if (bytes == 0) return at;
    void* target = glMapBufferRange(
        GL_ARRAY_BUFFER, GLintptr(at), GLsizeiptr(bytes),
        GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
    if (target) {
        std::memcpy(target, data, bytes);
        glUnmapBuffer(GL_ARRAY_BUFFER);
    } else {
        glBufferSubData(GL_ARRAY_BUFFER, GLintptr(at), GLsizeiptr(bytes), data);
    }
    return at;
}

}  // namespace ls::desktop
