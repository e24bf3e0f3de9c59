#pragma once
// A ride's path at the physics rate, small enough to keep: each sample is the bike's position,
// quantised to centimetres, and its lean, to tenths of a degree, stored as the change of the
// change from the samples before. At a steady speed most of those are zero or one, so a sample
// takes two or three bytes, about 8 KB a minute. The writer's storage is laid by when it is
// made, so recording takes nothing from the heap during a ride.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace ls {

struct GhostSample {
    double x = 0, y = 0, z = 0;  // metres; z counted from the ride's start, not the shifted world
    float lean = 0;              // degrees, positive to the left
};

class GhostPathWriter {
  public:
    static constexpr size_t kMaxSampleBytes = 1 + 4 * 4;

    // Room for `capacityBytes`; samples that would not fit are dropped and the path ends.
    explicit GhostPathWriter(size_t capacityBytes);
    // False once the path is full (or a position leaves the encodable range): the sample is
    // not kept, nor any later one.
    bool Add(const GhostSample& sample);
    void Clear();

    const std::vector<uint8_t>& bytes() const { return bytes_; }
    uint32_t samples() const { return samples_; }
    bool full() const { return full_; }

  private:
    std::vector<uint8_t> bytes_;
    uint32_t samples_ = 0;
    bool full_ = false;
    int64_t last_[4] = {}, step_[4] = {};
};

class GhostPathReader {
  public:
    GhostPathReader(std::span<const uint8_t> bytes, uint32_t samples)
        : bytes_(bytes), left_(samples) {}
    // The next sample; false at the end of the path or at bytes that end short.
    bool Next(GhostSample& sample);
    uint32_t left() const { return left_; }

  private:
    std::span<const uint8_t> bytes_;
    size_t at_ = 0;
    uint32_t left_;
    int64_t last_[4] = {}, step_[4] = {};
};

}  // namespace ls
