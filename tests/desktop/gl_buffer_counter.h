#pragma once
// Counts the buffer storage the GL driver is asked to make: every glBufferData call of the
// program, the renderer's and any other, seen on its way to the driver.
#include <cstddef>

namespace ls::test {

struct GlBufferCounts {
    size_t storages = 0;  // glBufferData calls: storage made anew, or orphaned and made again
    size_t bytes = 0;     // their sizes
    size_t names = 0;     // buffers named by glGenBuffers
};

// The counts since the program started.
GlBufferCounts GlBufferCountsSoFar();

}  // namespace ls::test
