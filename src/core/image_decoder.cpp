#include "core/image_decoder.h"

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

}  // namespace

std::shared_ptr<const Picture> DecodeImage(std::span<const uint8_t> bytes, const ImageLimits& limits,
                                           std::string& error) {
    if (!IsPng(bytes) && !IsJpeg(bytes)) {
        error = "not a PNG or JPEG image";
        return nullptr;
    }
    if (bytes.size() > static_cast<size_t>(INT_MAX)) {
        error = "image file too large";
        return nullptr;
    }
    uint32_t claimedWidth = 0, claimedHeight = 0;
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
    if (width <= 0 || height <= 0 || width > limits.maxSide || height > limits.maxSide) {
        error = TooLarge(width, height, limits.maxSide);
        return nullptr;
    }
    uint8_t* pixels = stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 4);
    if (!pixels) {
        error = std::string("corrupt image: ") + stbi_failure_reason();
        return nullptr;
    }
    auto picture = std::make_shared<Picture>();
    picture->width = width;
    picture->height = height;
    picture->rgba.assign(pixels, pixels + size_t(width) * size_t(height) * 4);
    stbi_image_free(pixels);
    return picture;
}

std::shared_ptr<const Picture> BlankPicture(int width, int height, uint32_t rgba) {
    auto picture = std::make_shared<Picture>();
    picture->width = width;
    picture->height = height;
    picture->rgba.resize(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < picture->rgba.size(); i += 4) {
        picture->rgba[i] = static_cast<uint8_t>(rgba >> 24);
        picture->rgba[i + 1] = static_cast<uint8_t>(rgba >> 16);
        picture->rgba[i + 2] = static_cast<uint8_t>(rgba >> 8);
        picture->rgba[i + 3] = static_cast<uint8_t>(rgba);
    }
    return picture;
}

}  // namespace ls
