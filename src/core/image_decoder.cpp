/*
 * Turns PNG or JPEG bytes into RGBA pictures with stb_image, whose implementation is compiled into
 * this file, and shrinks or fills such pictures. DecodeImage checks signature, byte length and
 * claimed size before it decodes any pixels, then either averages them down to the fit box or
 * copies them whole. FitPicture applies the same sizing and averaging to a picture that is already
 * decoded. Pixels are four bytes each, in rows with no padding.
 */
#include "core/image_decoder.h"

#include <algorithm>
#include <climits>
#include <cstring>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#include <stb_image.h>

namespace ls {

namespace {

bool IsPng(std::span<const uint8_t> b) {
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return b.size() >= 8 && std::memcmp(b.data(), kSignature, 8) == 0;
}

bool IsJpeg(std::span<const uint8_t> b) {
    return b.size() >= 3 && b[0] == 0xff && b[1] == 0xd8 && b[2] == 0xff;
}

// The size a PNG's header claims; stb_image itself refuses huge ones without saying why.
bool PngClaimedSize(std::span<const uint8_t> b, uint32_t& width, uint32_t& height) {
    // Eight signature bytes, a four-byte chunk length and a four-byte chunk type come first, so
    // width starts at byte 16, height at 20, and both end at 24. The numbers are big-endian: 00 00
    // 10 00 is 4096.
    if (b.size() < 24) return false;
    auto be32 = [&](size_t at) {
        return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | uint32_t(b[at + 3]);
    };
    width = be32(16);
    height = be32(20);
    return true;
}

std::string TooLarge(uint64_t width, uint64_t height, int maxSide) {
    return "image of " + std::to_string(width) + " x " + std::to_string(height) + " pixels is larger than " +
           std::to_string(maxSide) + " on a side";
}

// The size `width` × `height` takes inside the box (0: no limit on that side), keeping its shape.
bool FitSize(int width, int height, int boxWidth, int boxHeight, int& outWidth, int& outHeight) {
    // Starting at 1 means a picture is never enlarged. 4000 x 1000 in a box of 1000 x 500 gives
    // the scales 0.25 and 0.5; the smaller wins and the result is 1000 x 250. Width and height
    // must be positive, as both are divisors. When false is returned the outputs are left
    // untouched.
    double scale = 1;
    if (boxWidth > 0) scale = std::min(scale, double(boxWidth) / width);
    if (boxHeight > 0) scale = std::min(scale, double(boxHeight) / height);
    if (scale >= 1) return false;
    // Rounding down could leave a thin picture with no pixels: 1000 x 1 at scale 0.1 would be 100
    // x 0, so each side is kept at 1 or more.
    outWidth = std::max(1, int(width * scale));
    outHeight = std::max(1, int(height * scale));
    return true;
}

// Each target pixel is the average of the source pixels it covers (whole pixels, so every
// source pixel counts once).
std::shared_ptr<Picture> Shrink(const uint8_t* rgba, int width, int height, int targetWidth, int targetHeight) {
    auto out = std::make_shared<Picture>();
    out->width = targetWidth;
    out->height = targetHeight;
    out->rgba.resize(size_t(targetWidth) * size_t(targetHeight) * 4);
    // 64-bit copies, so the products of coordinates and sizes below don't overflow an int.
    const int64_t sw = width, sh = height, tw = targetWidth, th = targetHeight;
    for (int64_t y = 0; y < th; ++y) {
        // Each range ends where the next begins: 5 source rows onto 2 target rows gives 0 to 2 and
        // 2 to 5, ends excluded. This relies on the target being no larger than the source; the
        // max keeps a range from being empty, which would make `count` zero.
        const int64_t y0 = y * sh / th, y1 = std::max(y0 + 1, (y + 1) * sh / th);
        for (int64_t x = 0; x < tw; ++x) {
            const int64_t x0 = x * sw / tw, x1 = std::max(x0 + 1, (x + 1) * sw / tw);
            uint64_t sum[4] = {0, 0, 0, 0};
            for (int64_t sy = y0; sy < y1; ++sy) {
                const uint8_t* pixel = rgba + size_t(sy * sw + x0) * 4;
                for (int64_t sx = x0; sx < x1; ++sx, pixel += 4)
                    for (int c = 0; c < 4; ++c) sum[c] += pixel[c];
            }
            const uint64_t count = uint64_t((y1 - y0) * (x1 - x0));
            uint8_t* target = out->rgba.data() + size_t(y * tw + x) * 4;
            // Adding half the count rounds to nearest instead of down: a sum of 7 over 2 pixels
            // gives (7 + 1) / 2 = 4.
            for (int c = 0; c < 4; ++c) target[c] = static_cast<uint8_t>((sum[c] + count / 2) / count);
        }
    }
    return out;
}


}  // namespace

std::shared_ptr<const Picture> DecodeImage(std::span<const uint8_t> bytes, const ImageLimits& limits,
                                           std::string& error) {
    // `error` is written only on failure, so callers should judge by the returned pointer and not
    // by an `error` left from an earlier call.
    if (!IsPng(bytes) && !IsJpeg(bytes)) {
        error = "not a PNG or JPEG image";
        return nullptr;
    }
    // stb_image takes the length as an int, so this must come before the cast below.
    if (bytes.size() > static_cast<size_t>(INT_MAX)) {
        error = "image file too large";
        return nullptr;
    }
    uint32_t claimedWidth = 0, claimedHeight = 0;
    // Compared as unsigned, so a claimed side of 2^31 or more counts as huge and not as negative.
    // A PNG too short to hold its size skips this test and goes on to stb_image's own header
    // reading.
    if (IsPng(bytes) && PngClaimedSize(bytes, claimedWidth, claimedHeight) &&
        (claimedWidth > uint32_t(limits.maxSide) || claimedHeight > uint32_t(limits.maxSide))) {
        error = TooLarge(claimedWidth, claimedHeight, limits.maxSide);
        return nullptr;
    }
    const int length = static_cast<int>(bytes.size());
    int width = 0, height = 0, channels = 0;
    // The header is read first so a file that claims a huge size never gets its pixels allocated.
    if (!stbi_info_from_memory(bytes.data(), length, &width, &height, &channels)) {
        error = std::string("corrupt image: ") + stbi_failure_reason();
        return nullptr;
    }
    // For a JPEG this is the first check against maxSide; PNG sizes were already compared above.
    if (width <= 0 || height <= 0 || width > limits.maxSide || height > limits.maxSide) {
        error = TooLarge(width, height, limits.maxSide);
        return nullptr;
    }
    // The final 4 asks for RGBA whatever the file holds, while `channels` reports the file's own
    // count. The buffer belongs to stb_image and has to go back through stbi_image_free.
    uint8_t* pixels = stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 4);
    if (!pixels) {
        error = std::string("corrupt image: ") + stbi_failure_reason();
        return nullptr;
    }
    std::shared_ptr<Picture> picture;
    int fitWidth = 0, fitHeight = 0;
    if (FitSize(width, height, limits.fitWidth, limits.fitHeight, fitWidth, fitHeight)) {
        // Straight from the decoder's pixels: the full-size picture is never copied.
        picture = Shrink(pixels, width, height, fitWidth, fitHeight);
    } else {
        picture = std::make_shared<Picture>();
        picture->width = width;
        picture->height = height;
        picture->rgba.assign(pixels, pixels + size_t(width) * size_t(height) * 4);
    }
    // Both branches have made their own pixels by now, so the decoder's buffer is no longer
    // needed.
    stbi_image_free(pixels);
    return picture;
}

std::shared_ptr<const Picture> FitPicture(std::shared_ptr<const Picture> picture, int width, int height) {
    int w = 0, h = 0;
    // The sizes are tested before FitSize because it divides by them. A null, empty or already
    // fitting picture is returned as the same shared object, not a copy.
    if (!picture || picture->width <= 0 || picture->height <= 0 ||
        !FitSize(picture->width, picture->height, width, height, w, h))
        return picture;
    return Shrink(picture->rgba.data(), picture->width, picture->height, w, h);
}

std::shared_ptr<const Picture> BlankPicture(int width, int height, uint32_t rgba) {
    auto picture = std::make_shared<Picture>();
    picture->width = width;
    picture->height = height;
    picture->rgba.resize(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < picture->rgba.size(); i += 4) {
        // The colour is packed with red in the top byte and alpha in the lowest: 0xff8000ff is red
        // 255, green 128, blue 0, alpha 255.
        picture->rgba[i] = static_cast<uint8_t>(rgba >> 24);
        picture->rgba[i + 1] = static_cast<uint8_t>(rgba >> 16);
        picture->rgba[i + 2] = static_cast<uint8_t>(rgba >> 8);
        picture->rgba[i + 3] = static_cast<uint8_t>(rgba);
    }
    return picture;
}

}  // namespace ls
