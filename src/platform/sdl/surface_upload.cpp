/*
 * Builds one GL_TEXTURE_2D_ARRAY from parsed KTX layers, by one of two routes. UploadSurfaceLayers
 * first tries UploadBlocks, which hands the ETC2 blocks to the driver, and falls back on
 * UploadTexels, which uploads RGBA8 and decodes blocks on the CPU where needed. Both get their
 * storage from MakeArray and rely on it leaving the texture bound. Size, format and level count
 * come from layers[0], so the other layers have to match it.
 */
#include "platform/sdl/surface_upload.h"

#include <algorithm>

#include "platform/sdl/etc2_decoder.h"

namespace ls::desktop {

namespace {

GLuint MakeArray(GLenum internalFormat, const std::vector<KtxTexture>& layers) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D_ARRAY, texture);
    glTexStorage3D(GL_TEXTURE_2D_ARRAY, GLsizei(layers[0].levels.size()), internalFormat,
                   layers[0].width, layers[0].height, GLsizei(layers.size()));
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return texture;
}

// A mip side stops at 1: for a 256 x 64 texture, level 7 is 2 x 1, since 64 >> 7 is 0.
int Side(int size, size_t level) { return std::max(1, size >> level); }

// The blocks as they are; false (and no texture) when the driver refuses them.
bool UploadBlocks(const std::vector<KtxTexture>& layers, UploadedSurfaces& out) {
    // Errors left by earlier GL calls are cleared first; otherwise the check after the upload
    // would take them for a refusal of this format.
    while (glGetError() != GL_NO_ERROR) {
    }
    const GLenum format = layers[0].internalFormat;
    const GLuint texture = MakeArray(format, layers);
    for (size_t layer = 0; layer < layers.size(); ++layer)
        for (size_t level = 0; level < layers[layer].levels.size(); ++level) {
            const std::vector<uint8_t>& bytes = layers[layer].levels[level];
            glCompressedTexSubImage3D(GL_TEXTURE_2D_ARRAY, GLint(level), 0, 0, GLint(layer),
                                      Side(layers[0].width, level), Side(layers[0].height, level),
                                      1, format, GLsizei(bytes.size()), bytes.data());
        }
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &texture);
        return false;
    }
    out = {texture, 0, true};
    for (const KtxTexture& layer : layers) out.bytes += layer.bytes();
    return true;
}

UploadedSurfaces UploadTexels(const std::vector<KtxTexture>& layers) {
    UploadedSurfaces out{MakeArray(GL_RGBA8, layers), 0, false};
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLenum format = layers[0].internalFormat;
    const Etc2Format blocks =
        format == GL_COMPRESSED_RGB8_ETC2 ? Etc2Format::Rgb8 : Etc2Format::Rgba8Eac;
    std::vector<uint8_t> decoded;
    for (size_t layer = 0; layer < layers.size(); ++layer)
        for (size_t level = 0; level < layers[layer].levels.size(); ++level) {
            const int w = Side(layers[0].width, level), h = Side(layers[0].height, level);
            const std::vector<uint8_t>& bytes = layers[layer].levels[level];
            // Plain RGBA8 layers go up from their own bytes; `blocks` has no meaning for them and
            // is not used.
            if (format != GL_RGBA8) decoded = DecodeEtc2Image(blocks, w, h, bytes.data());
            glTexSubImage3D(GL_TEXTURE_2D_ARRAY, GLint(level), 0, 0, GLint(layer), w, h, 1, GL_RGBA,
                            GL_UNSIGNED_BYTE, format != GL_RGBA8 ? decoded.data() : bytes.data());
            // Counted as uncompressed: a 256 x 256 level adds 262144 bytes, whatever its size in
            // the file.
            out.bytes += size_t(w) * size_t(h) * 4;
        }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    return out;
}

}  // namespace

UploadedSurfaces UploadSurfaceLayers(const std::vector<KtxTexture>& layers, bool compressed) {
    if (layers.empty()) return {};
    UploadedSurfaces out;
    if (compressed && layers[0].compressed() && UploadBlocks(layers, out)) return out;
    // A refused attempt has already deleted its texture, so this route starts from nothing.
    return UploadTexels(layers);
}

}  // namespace ls::desktop
