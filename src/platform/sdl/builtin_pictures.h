#pragma once
// The frontend's own pictures, drawn at start into one RGBA atlas: an Image names them
// with `pictureName`. White shapes take the image's tint; the coin keeps its gold.
//   white, rounded (a rounded panel, nine-sliced), circle, ring, arrow (= arrow_right),
//   arrow_left, arrow_up, arrow_down, coin, pause, play, star, check, cross, lock, home,
//   restart
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/math.h"

namespace ls::desktop {

struct BuiltinPicture {
    Vec2 uvMin{0, 0}, uvMax{0, 0};
    float border = 0;  // nine-slice border in atlas texels (0: stretched whole)
    float texels = 0;  // side of the picture in atlas texels
};

class BuiltinPictures {
  public:
    static constexpr int kSize = 640;  // 5 × 5 cells of 128 texels
    BuiltinPictures();
    // The named picture; nullptr for an unknown name.
    const BuiltinPicture* Find(std::string_view name) const;
    const BuiltinPicture& white() const { return pictures_[0].picture; }
    const std::vector<uint8_t>& rgba() const { return rgba_; }

  private:
    struct Entry {
        std::string_view name;
        BuiltinPicture picture;
    };
    std::vector<Entry> pictures_;
    std::vector<uint8_t> rgba_;
};

}  // namespace ls::desktop
