#include "platform/sdl/mip_chain.h"

#include <algorithm>
#include <vector>

namespace ls::desktop {

namespace {

// The next level: each texel the rounded mean of the (up to) four it covers, channel by
// channel, as a box filter does (an odd edge's last row or column folds into its neighbour).
void HalveInto(int width, int height, const std::vector<uint8_t>& from, int& outWidth,
               int& outHeight, std::vector<uint8_t>& to) {
    outWidth = std::max(1, width / 2);
    outHeight = std::max(1, height / 2);
    to.assign(size_t(outWidth) * size_t(outHeight) * 4, 0);
    for (int y = 0; y < outHeight; ++y)
        for (int x = 0; x < outWidth; ++x) {
            const int x0 = std::min(2 * x, width - 1), x1 = std::min(2 * x + 1, width - 1);
            const int y0 = std::min(2 * y, height - 1), y1 = std::min(2 * y + 1, height - 1);
            const auto at = [&](int px, int py) {
                return &from[(size_t(py) * size_t(width) + size_t(px)) * 4];
            };
            const uint8_t *a = at(x0, y0), *b = at(x1, y0), *c = at(x0, y1), *d = at(x1, y1);
            uint8_t* out = &to[(size_t(y) * size_t(outWidth) + size_t(x)) * 4];
            for (int k = 0; k < 4; ++k) out[k] = uint8_t((a[k] + b[k] + c[k] + d[k] + 2) / 4);
        }
}

}  // namespace

void UploadMipChain(int width, int height, const uint8_t* rgba) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    std::vector<uint8_t> level(rgba, rgba + size_t(width) * size_t(height) * 4), next;
    for (int mip = 1; width > 1 || height > 1; ++mip) {
        int w = 0, h = 0;
        HalveInto(width, height, level, w, h, next);
        glTexImage2D(GL_TEXTURE_2D, mip, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, next.data());
        level.swap(next);
        width = w;
        height = h;
    }
}

}  // namespace ls::desktop
