#include "desktop/gl_buffer_counter.h"

#include <GLES3/gl3.h>
#include <dlfcn.h>

#include <atomic>

namespace ls::test {
namespace {
std::atomic<size_t> storages{0}, bytes{0}, names{0};

template <class Function>
Function Driver(const char* name) {
    static_assert(sizeof(Function) == sizeof(void*));
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}
}  // namespace

GlBufferCounts GlBufferCountsSoFar() { return {storages.load(), bytes.load(), names.load()}; }

}  // namespace ls::test

// These definitions stand in front of the GL library's for every caller in the test program,
// and hand each call on to it.
extern "C" {

GL_APICALL void GL_APIENTRY glBufferData(GLenum target, GLsizeiptr size, const void* data,
                                         GLenum usage) {
    using Function = void(GL_APIENTRY*)(GLenum, GLsizeiptr, const void*, GLenum);
    static const Function driver = ls::test::Driver<Function>("glBufferData");
    ++ls::test::storages;
    ls::test::bytes += size_t(size);
    driver(target, size, data, usage);
}

GL_APICALL void GL_APIENTRY glGenBuffers(GLsizei n, GLuint* buffers) {
    using Function = void(GL_APIENTRY*)(GLsizei, GLuint*);
    static const Function driver = ls::test::Driver<Function>("glGenBuffers");
    ls::test::names += size_t(n);
    driver(n, buffers);
}

}  // extern "C"
