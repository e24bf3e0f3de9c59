#include "ride/sound_bank.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <system_error>

namespace ls {

namespace {

// "LSBANK" and a format number; then the clip count and, per clip, its name, sample rate, the
// length of its silent tail, and its stored samples as 32-bit floats, in this machine's byte
// order (the bank is made where it is used).
constexpr char kBankMagic[8] = {'L', 'S', 'B', 'A', 'N', 'K', '0', '2'};
constexpr uint64_t kMaxSamples = uint64_t(1) << 28;  // far beyond any clip; guards a bad file
constexpr uint32_t kMaxName = 256;

template <class T>
void Put(std::ofstream& out, const T& value) {
    out.write(reinterpret_cast<const char*>(&value), sizeof value);
}

template <class T>
bool Get(std::ifstream& in, T& value) {
    return static_cast<bool>(in.read(reinterpret_cast<char*>(&value), sizeof value));
}

}  // namespace

bool WriteSoundBank(const std::filesystem::path& file, const ClipMap& clips) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    const std::filesystem::path partial = file.string() + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(kBankMagic, sizeof kBankMagic);
        Put(out, static_cast<uint32_t>(clips.size()));
        for (const auto& [name, clip] : clips) {
            Put(out, static_cast<uint32_t>(name.size()));
            out.write(name.data(), static_cast<std::streamsize>(name.size()));
            Put(out, static_cast<int32_t>(clip.sampleRate));
            Put(out, static_cast<uint64_t>(clip.silentTail));
            Put(out, static_cast<uint64_t>(clip.samples.size()));
            out.write(reinterpret_cast<const char*>(clip.samples.data()),
                      static_cast<std::streamsize>(clip.samples.size() * sizeof(float)));
        }
        if (!out.flush()) return false;
    }
    // A build stopped half-way leaves no half-written bank behind.
    std::filesystem::rename(partial, file, ec);
    return !ec;
}

std::optional<ClipMap> ReadSoundBank(const std::filesystem::path& file) {
    if (file.empty()) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    char magic[sizeof kBankMagic];
    uint32_t count = 0;
    if (!in.read(magic, sizeof magic) || std::memcmp(magic, kBankMagic, sizeof kBankMagic) != 0 ||
        !Get(in, count))
        return std::nullopt;
    ClipMap clips;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t nameLength = 0;
        int32_t rate = 0;
        uint64_t silentTail = 0, samples = 0;
        if (!Get(in, nameLength) || nameLength == 0 || nameLength > kMaxName) return std::nullopt;
        AudioClip clip;
        clip.name.resize(nameLength);
        if (!in.read(clip.name.data(), nameLength) || !Get(in, rate) || rate <= 0 ||
            !Get(in, silentTail) || silentTail > kMaxSamples || !Get(in, samples) ||
            samples > kMaxSamples)
            return std::nullopt;
        clip.sampleRate = rate;
        clip.silentTail = silentTail;
        clip.samples.resize(samples);
        if (!in.read(reinterpret_cast<char*>(clip.samples.data()),
                     static_cast<std::streamsize>(samples * sizeof(float))))
            return std::nullopt;
        std::string name = clip.name;
        clips.emplace(std::move(name), std::move(clip));
    }
    if (in.peek() != std::char_traits<char>::eof()) return std::nullopt;  // trailing bytes
    return clips;
}

const ClipMap* BuiltSoundBank() {
    static const std::optional<ClipMap> bank = ReadSoundBank(BuiltSoundBankPath());
    return bank ? &*bank : nullptr;
}

std::filesystem::path BuiltSoundBankPath() {
#ifdef LANESPLIT_BUILD_ASSETS
    return std::filesystem::path(LANESPLIT_BUILD_ASSETS) / "sounds" / "clips.bank";
#else
    return {};
#endif
}

}  // namespace ls
