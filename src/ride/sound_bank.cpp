#include "ride/sound_bank.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <system_error>
#include <vector>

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

namespace {

// A clip's place in the bank: its header as a clip with every sample unread, and where its
// samples start in the file.
struct StoredClip {
    AudioClip clip;
    std::streamoff offset = 0;
};

// The headers of every clip in `file`, checked against its size (every clip's samples inside
// it, nothing after the last), without reading a sample; none when it is not a whole bank.
std::optional<std::vector<StoredClip>> ReadBankIndex(std::ifstream& in,
                                                     const std::filesystem::path& file) {
    std::error_code ec;
    const uint64_t fileSize = std::filesystem::file_size(file, ec);
    char magic[sizeof kBankMagic];
    uint32_t count = 0;
    if (ec || !in.read(magic, sizeof magic) ||
        std::memcmp(magic, kBankMagic, sizeof kBankMagic) != 0 || !Get(in, count))
        return std::nullopt;
    std::vector<StoredClip> index;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t nameLength = 0;
        int32_t rate = 0;
        uint64_t silentTail = 0, samples = 0;
        if (!Get(in, nameLength) || nameLength == 0 || nameLength > kMaxName) return std::nullopt;
        StoredClip stored;
        stored.clip.name.resize(nameLength);
        if (!in.read(stored.clip.name.data(), nameLength) || !Get(in, rate) || rate <= 0 ||
            !Get(in, silentTail) || silentTail > kMaxSamples || !Get(in, samples) ||
            samples > kMaxSamples)
            return std::nullopt;
        stored.clip.sampleRate = rate;
        stored.clip.silentTail = silentTail;
        stored.clip.unreadSamples = samples;
        stored.offset = in.tellg();
        const uint64_t end = uint64_t(stored.offset) + samples * sizeof(float);
        if (stored.offset < 0 || end > fileSize || !in.seekg(std::streamoff(end)))
            return std::nullopt;
        index.push_back(std::move(stored));
    }
    if (uint64_t(in.tellg()) != fileSize) return std::nullopt;  // trailing bytes
    return index;
}

// Reads one clip's samples from the open bank; false when the file no longer holds them.
bool ReadStoredSamples(std::ifstream& in, const StoredClip& stored, std::vector<float>& samples) {
    samples.resize(stored.clip.unreadSamples);
    in.clear();
    return in.seekg(stored.offset) && in.read(reinterpret_cast<char*>(samples.data()),
                                              std::streamsize(samples.size() * sizeof(float)));
}

// The build's bank: its index read at start, each clip's samples when the clip first plays or
// a scene asks for it, so a process holds only the clips it plays.
struct BuiltBank {
    std::filesystem::path file;
    std::vector<StoredClip> index;
    ClipMap clips;
    std::mutex reading;
    size_t reads = 0;
};

void ReadBuiltClip(const AudioClip& clip);

BuiltBank* OpenBuiltBank() {
    static BuiltBank* const bank = []() -> BuiltBank* {
        static BuiltBank built;
        built.file = BuiltSoundBankPath();
        if (built.file.empty()) return nullptr;
        std::ifstream in(built.file, std::ios::binary);
        std::optional<std::vector<StoredClip>> index = ReadBankIndex(in, built.file);
        if (!index) return nullptr;
        built.index = std::move(*index);
        for (const StoredClip& stored : built.index) {
            AudioClip clip = stored.clip;
            clip.readSamples = &ReadBuiltClip;
            built.clips.emplace(clip.name, std::move(clip));
        }
        return &built;
    }();
    return bank;
}

void ReadBuiltClip(const AudioClip& clip) {
    BuiltBank& bank = *OpenBuiltBank();
    const std::lock_guard lock(bank.reading);
    const auto listed = bank.clips.find(clip.name);
    if (listed == bank.clips.end() || &listed->second != &clip || clip.unreadSamples == 0) return;
    const auto stored = std::find_if(bank.index.begin(), bank.index.end(),
                                     [&](const StoredClip& s) { return s.clip.name == clip.name; });
    AudioClip& read = listed->second;
    std::ifstream in(bank.file, std::ios::binary);
    if (!ReadStoredSamples(in, *stored, read.samples)) {
        // The file changed under the running game: the clip keeps its length and plays silent.
        std::fprintf(stderr, "lanesplit: %s: cannot read the clip \"%s\"\n",
                     bank.file.string().c_str(), clip.name.c_str());
        read.samples.assign(stored->clip.unreadSamples, 0.0f);
    }
    read.unreadSamples = 0;
    ++bank.reads;
}

}  // namespace

std::optional<ClipMap> ReadSoundBank(const std::filesystem::path& file) {
    if (file.empty()) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    const std::optional<std::vector<StoredClip>> index = ReadBankIndex(in, file);
    if (!index) return std::nullopt;
    ClipMap clips;
    for (const StoredClip& stored : *index) {
        AudioClip clip = stored.clip;
        if (!ReadStoredSamples(in, stored, clip.samples)) return std::nullopt;
        clip.unreadSamples = 0;
        clips.emplace(clip.name, std::move(clip));
    }
    return clips;
}

const ClipMap* BuiltSoundBank() {
    BuiltBank* bank = OpenBuiltBank();
    return bank ? &bank->clips : nullptr;
}

size_t BuiltSoundBankReads() {
    BuiltBank* bank = OpenBuiltBank();
    if (!bank) return 0;
    const std::lock_guard lock(bank->reading);
    return bank->reads;
}

void ForgetBuiltSoundBankSamples() {
    BuiltBank* bank = OpenBuiltBank();
    if (!bank) return;
    const std::lock_guard lock(bank->reading);
    for (const StoredClip& stored : bank->index) {
        AudioClip& clip = bank->clips.at(stored.clip.name);
        clip.samples = {};
        clip.unreadSamples = stored.clip.unreadSamples;
    }
    bank->reads = 0;
}

std::filesystem::path BuiltSoundBankPath() {
#ifdef LANESPLIT_BUILD_ASSETS
    return std::filesystem::path(LANESPLIT_BUILD_ASSETS) / "sounds" / "clips.bank";
#else
    return {};
#endif
}

}  // namespace ls
