/*
 * Packs bike samples into a byte stream and unpacks them again. Writer and reader keep the same
 * two numbers per channel, the last value and the last step, and predict that the step repeats;
 * only the error of that prediction is stored. Each sample is a control byte followed by 0, 1, 2
 * or 4 bytes for x, y, z and lean. Samples can only be read in order from the first, because each
 * builds on those before it.
 */
#include "ride/ghost_path.h"

#include <cmath>
#include <limits>

namespace ls {

namespace {

constexpr double kPerMetre = 100;  // centimetres
constexpr double kPerDegree = 10;  // tenths of a degree
// Keeps llround and the sums in range of int64_t. A change can still reach about 4e9, which is why
// Add also tests it against int32_t.
constexpr double kLimit = 1e9;     // quantised units a channel may reach (10 000 km)

// Bytes a change of the change takes: size class 0 (zero), 1, 2 or 4 bytes.
int SizeClass(int64_t v) {
    if (v == 0) return 0;
    if (v >= std::numeric_limits<int8_t>::min() && v <= std::numeric_limits<int8_t>::max())
        return 1;
    if (v >= std::numeric_limits<int16_t>::min() && v <= std::numeric_limits<int16_t>::max())
        return 2;
    return 3;
}

constexpr int kBytesOfClass[4] = {0, 1, 2, 4};

}  // namespace

GhostPathWriter::GhostPathWriter(size_t capacityBytes) { bytes_.reserve(capacityBytes); }

void GhostPathWriter::Clear() {
    bytes_.clear();
    samples_ = 0;
    full_ = false;
    // The next sample is coded against zero again, as a new reader expects.
    for (int c = 0; c < 4; ++c) last_[c] = step_[c] = 0;
}

bool GhostPathWriter::Add(const GhostSample& s) {
    if (full_) return false;
    const double raw[4] = {s.x * kPerMetre, s.y * kPerMetre, s.z * kPerMetre,
                           static_cast<double>(s.lean) * kPerDegree};
    int64_t value[4], change[4];
    uint8_t control = 0;
    // Nothing but `full_` changes until the whole sample has passed, so a refused one leaves no
    // partial bytes.
    for (int c = 0; c < 4; ++c) {
        if (!(std::abs(raw[c]) < kLimit)) {  // also NaN
            full_ = true;
            return false;
        }
        value[c] = static_cast<int64_t>(std::llround(raw[c]));
        // Values 0, 50, 101 give changes 0, 50, 1.
        change[c] = (value[c] - last_[c]) - step_[c];
        if (SizeClass(change[c]) == 3 && (change[c] > std::numeric_limits<int32_t>::max() ||
                                          change[c] < std::numeric_limits<int32_t>::min())) {
            full_ = true;
            return false;
        }
        // Two bits per channel, x lowest: classes 1, 0, 2, 0 make 0x21.
        control = static_cast<uint8_t>(control | SizeClass(change[c]) << (2 * c));
    }
    // Asks for the worst case of 17 bytes, so the appends below never reallocate.
    if (bytes_.capacity() - bytes_.size() < kMaxSampleBytes) {
        full_ = true;
        return false;
    }
    bytes_.push_back(control);
    for (int c = 0; c < 4; ++c) {
        const auto v = static_cast<uint32_t>(static_cast<int32_t>(change[c]));
        for (int b = 0; b < kBytesOfClass[control >> (2 * c) & 3]; ++b)
            bytes_.push_back(static_cast<uint8_t>(v >> (8 * b)));
        // Needs the old `last_`, so it comes before the update.
        step_[c] = value[c] - last_[c];
        last_[c] = value[c];
    }
    ++samples_;
    return true;
}

bool GhostPathReader::Next(GhostSample& s) {
    if (left_ == 0 || at_ >= bytes_.size()) return false;
    const uint8_t control = bytes_[at_];
    size_t need = 1;
    for (int c = 0; c < 4; ++c) need += static_cast<size_t>(kBytesOfClass[control >> (2 * c) & 3]);
    // Clearing `left_` makes every later call return false too.
    if (bytes_.size() - at_ < need) {
        left_ = 0;
        return false;
    }
    ++at_;
    for (int c = 0; c < 4; ++c) {
        const int n = kBytesOfClass[control >> (2 * c) & 3];
        uint32_t v = 0;
        for (int b = 0; b < n; ++b) v |= static_cast<uint32_t>(bytes_[at_++]) << (8 * b);
        // Sign-extend from the size class's width.
        int64_t change = 0;
        // With no bytes stored, the change stays 0 and the last step repeats.
        if (n == 1)
            change = static_cast<int8_t>(v);
        else if (n == 2)
            change = static_cast<int16_t>(v);
        else if (n == 4)
            change = static_cast<int32_t>(v);
        // Wrapping sums: a crafted file may hold anything, and it only ever moves a ghost.
        step_[c] =
            static_cast<int64_t>(static_cast<uint64_t>(step_[c]) + static_cast<uint64_t>(change));
        last_[c] =
            static_cast<int64_t>(static_cast<uint64_t>(last_[c]) + static_cast<uint64_t>(step_[c]));
    }
    s.x = static_cast<double>(last_[0]) / kPerMetre;
    s.y = static_cast<double>(last_[1]) / kPerMetre;
    s.z = static_cast<double>(last_[2]) / kPerMetre;
    s.lean = static_cast<float>(static_cast<double>(last_[3]) / kPerDegree);
    --left_;
    return true;
}

}  // namespace ls
