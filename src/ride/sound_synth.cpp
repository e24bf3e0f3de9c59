#include "ride/sound_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ls {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = kSynthSampleRate;

using Buffer = std::vector<float>;

Buffer MakeBuffer(double seconds) { return Buffer(static_cast<size_t>(seconds * kRate + 0.5), 0.0f); }

double MidiHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// Deterministic noise, so the same build always sounds the same.
class Noise {
public:
    float Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
    }

private:
    uint32_t state_ = 22222;
};

enum class Wave { Sine, Triangle, Saw, Square };

double Oscillator(Wave wave, double phase) {  // phase in cycles
    const double f = phase - std::floor(phase);
    switch (wave) {
        case Wave::Sine: return std::sin(2 * kPi * f);
        case Wave::Triangle: return 1.0 - 4.0 * std::abs(f - 0.5);
        case Wave::Saw: return 2.0 * f - 1.0;
        case Wave::Square: return f < 0.5 ? 1.0 : -1.0;
    }
    return 0;
}

// Attack, then exponential decay to `sustain`, released over the last `release` seconds.
struct Envelope {
    double attack = 0.01, decay = 0.2, sustain = 0.6, release = 0.1;
    double At(double t, double length) const {
        double a = t < attack ? t / attack : sustain + (1 - sustain) * std::exp(-(t - attack) / decay);
        if (t > length - release) a *= std::max(0.0, (length - t) / release);
        return a;
    }
};

// Adds a note; in a loop its tail wraps to the start so the loop has no seam.
void AddNote(Buffer& b, double start, double length, double hz, double amp, Wave wave,
             const Envelope& env, bool wrap) {
    const auto n = static_cast<int64_t>(length * kRate);
    const auto first = static_cast<int64_t>(start * kRate);
    const auto size = static_cast<int64_t>(b.size());
    for (int64_t i = 0; i < n; ++i) {
        int64_t at = first + i;
        if (at >= size) {
            if (!wrap) break;
            at %= size;
        }
        const double t = double(i) / kRate;
        b[static_cast<size_t>(at)] += static_cast<float>(amp * env.At(t, length) * Oscillator(wave, hz * t));
    }
}

void AddKick(Buffer& b, double start, double amp) {
    const auto n = static_cast<int64_t>(0.16 * kRate);
    const auto first = static_cast<int64_t>(start * kRate);
    double phase = 0;
    for (int64_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        phase += (50 + 90 * std::exp(-t / 0.03)) / kRate;
        const auto at = static_cast<size_t>((first + i) % static_cast<int64_t>(b.size()));
        b[at] += static_cast<float>(amp * std::exp(-t / 0.05) * std::sin(2 * kPi * phase));
    }
}

void AddHat(Buffer& b, double start, double amp, Noise& noise) {
    const auto n = static_cast<int64_t>(0.03 * kRate);
    const auto first = static_cast<int64_t>(start * kRate);
    float previous = 0;
    for (int64_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        const float white = noise.Next();
        const float high = white - previous;  // crude high-pass: a hiss, not a rumble
        previous = white;
        const auto at = static_cast<size_t>((first + i) % static_cast<int64_t>(b.size()));
        b[at] += static_cast<float>(amp * std::exp(-t / 0.008) * high);
    }
}

void Normalise(Buffer& b, float peak) {
    float top = 0;
    for (float s : b) top = std::max(top, std::abs(s));
    if (top <= 0) return;
    const float g = peak / top;
    for (float& s : b) s *= g;
}

AudioClip Clip(std::string_view name, Buffer samples) {
    AudioClip c;
    c.name = std::string(name);
    c.sampleRate = kSynthSampleRate;
    c.samples = std::move(samples);
    TrimSilentTail(c);
    return c;
}

// ---- music -------------------------------------------------------------------

// Menu: an easy C G Am F with a soft pad and plucked arpeggio.
Buffer HomeMusic() {
    const double beat = 60.0 / 96;
    Buffer b = MakeBuffer(16 * beat);
    const int chords[4][3] = {{60, 64, 67}, {55, 59, 62}, {57, 60, 64}, {53, 57, 60}};
    const Envelope pad{0.4, 1.0, 0.8, 0.4};
    const Envelope pluck{0.005, 0.25, 0.0, 0.05};
    for (int bar = 0; bar < 4; ++bar) {
        const double at = bar * 4 * beat;
        for (int note : chords[bar]) AddNote(b, at, 4 * beat, MidiHz(note - 12), 0.12, Wave::Triangle, pad, true);
        AddNote(b, at, 4 * beat, MidiHz(chords[bar][0] - 24), 0.2, Wave::Sine, pad, true);
        for (int step = 0; step < 8; ++step) {
            const int note = chords[bar][step % 3] + (step >= 4 ? 12 : 0);
            AddNote(b, at + step * beat / 2, beat / 2, MidiHz(note), 0.15, Wave::Sine, pluck, true);
        }
    }
    Normalise(b, 0.6f);
    return b;
}

// Ride: a driving Am F C G with eighth-note bass, kick and hats.
Buffer RideMusic() {
    const double beat = 60.0 / 128;
    Buffer b = MakeBuffer(16 * beat);
    Noise noise;
    const int roots[4] = {45, 41, 48, 43};
    const int chords[4][3] = {{69, 72, 76}, {65, 69, 72}, {72, 76, 79}, {67, 71, 74}};
    const Envelope bass{0.005, 0.12, 0.3, 0.03};
    const Envelope stab{0.005, 0.08, 0.0, 0.02};
    for (int bar = 0; bar < 4; ++bar) {
        const double at = bar * 4 * beat;
        for (int e = 0; e < 8; ++e) {
            AddNote(b, at + e * beat / 2, beat / 2, MidiHz(roots[bar]), 0.25, Wave::Saw, bass, true);
            AddHat(b, at + e * beat / 2 + beat / 4, 0.12, noise);
        }
        for (int q = 0; q < 4; ++q) AddKick(b, at + q * beat, 0.5);
        for (int s = 0; s < 16; ++s)
            if (s % 3 != 1)
                AddNote(b, at + s * beat / 4, beat / 4, MidiHz(chords[bar][s % 3]), 0.06, Wave::Square, stab, true);
    }
    Normalise(b, 0.6f);
    return b;
}

// The end jingles play on the music source, which loops: each is its own length followed by
// a long tail of silence, so it sounds once while its panel is open instead of every few seconds.
// The clip keeps that silence as a length, not as samples.
constexpr double kJingleTail = 30.0;

// Failed ride: a slow fall down A minor over a low drone.
Buffer FailedMusic() {
    Buffer b = MakeBuffer(4.0 + kJingleTail);
    const int notes[5] = {76, 74, 72, 71, 69};
    const Envelope lead{0.02, 0.5, 0.4, 0.2};
    for (int i = 0; i < 5; ++i) AddNote(b, i * 0.7, 0.9, MidiHz(notes[i]), 0.25, Wave::Triangle, lead, false);
    AddNote(b, 0, 4.0, MidiHz(45), 0.18, Wave::Sine, Envelope{0.5, 2.0, 0.7, 0.5}, false);
    Normalise(b, 0.6f);
    return b;
}

// Completed ride: a rising C major fanfare and a held chord.
Buffer CompleteMusic() {
    Buffer b = MakeBuffer(4.0 + kJingleTail);
    const int notes[4] = {72, 76, 79, 84};
    const Envelope brass{0.01, 0.3, 0.5, 0.1};
    for (int i = 0; i < 4; ++i) AddNote(b, i * 0.15, 0.3, MidiHz(notes[i]), 0.2, Wave::Square, brass, false);
    for (int note : {72, 76, 79, 84})
        AddNote(b, 0.6, 3.2, MidiHz(note), 0.12, Wave::Triangle, Envelope{0.05, 1.0, 0.6, 0.8}, false);
    Normalise(b, 0.6f);
    return b;
}

// ---- effects -----------------------------------------------------------------

// The rev at "GO !": pulses of a saw rising in pitch, then holding.
Buffer BikeEffect() {
    Buffer b = MakeBuffer(2.5);
    Noise noise;
    double phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / kRate;
        const double hz = 70 + 80 * std::min(1.0, t / 1.5);
        phase += hz / kRate;
        const double firing = 0.6 + 0.4 * std::abs(std::sin(2 * kPi * phase * 0.5));
        const double fade = t > 2.0 ? (2.5 - t) / 0.5 : std::min(1.0, t / 0.05);
        b[i] = static_cast<float>(fade * firing * (0.7 * Oscillator(Wave::Saw, phase) + 0.1 * noise.Next()));
    }
    Normalise(b, 0.8f);
    return b;
}

// A countdown tick: a short high beep.
Buffer TimeEffect() {
    Buffer b = MakeBuffer(0.12);
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / kRate;
        b[i] = static_cast<float>(std::exp(-t / 0.03) *
                                  (std::sin(2 * kPi * 1200 * t) + 0.3 * std::sin(2 * kPi * 2400 * t)));
    }
    Normalise(b, 0.8f);
    return b;
}

// A close pass: a swell of filtered noise whose brightness sweeps up and down.
Buffer WindEffect() {
    Buffer b = MakeBuffer(1.0);
    Noise noise;
    double low = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / kRate;
        const double shape = std::sin(kPi * t);
        const double cutoff = 400 + 1800 * shape;
        const double k = 1 - std::exp(-2 * kPi * cutoff / kRate);
        low += k * (noise.Next() - low);
        b[i] = static_cast<float>(shape * shape * low);
    }
    Normalise(b, 0.8f);
    return b;
}

// A menu button: a tiny bright tick.
Buffer ClickEffect() {
    Buffer b = MakeBuffer(0.03);
    Noise noise;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / kRate;
        b[i] = static_cast<float>(std::exp(-t / 0.006) * (std::sin(2 * kPi * 2500 * t) + 0.3 * noise.Next()));
    }
    Normalise(b, 0.7f);
    return b;
}

// The wreck: a burst of noise, a low thump and ringing metal.
Buffer CrashEffect() {
    Buffer b = MakeBuffer(1.5);
    Noise noise;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / kRate;
        const double metal = std::sin(2 * kPi * 523 * t) + 0.7 * std::sin(2 * kPi * 787 * t) +
                             0.5 * std::sin(2 * kPi * 1231 * t);
        b[i] = static_cast<float>(std::exp(-t / 0.35) * noise.Next() + 0.25 * std::exp(-t / 0.5) * metal +
                                  0.8 * std::exp(-t / 0.12) * std::sin(2 * kPi * 60 * t));
    }
    Normalise(b, 0.9f);
    return b;
}

// A hit: a short falling thud.
Buffer DamageEffect() {
    Buffer b = MakeBuffer(0.35);
    Noise noise;
    double phase = 0, low = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / kRate;
        phase += (60 + 100 * std::exp(-t / 0.05)) / kRate;
        low += 0.1 * (noise.Next() - low);
        b[i] = static_cast<float>(std::exp(-t / 0.08) * (std::sin(2 * kPi * phase) + 0.6 * low));
    }
    Normalise(b, 0.85f);
    return b;
}

// The engine's firing rate in the clips, at a pitch of 1: an uneven twin, so each loop is built
// from whole-hertz harmonics of half that rate and its one second joins without a click.
constexpr double kFiringHz = 60;

// Sharp at each firing, nothing between, and nothing at the loop's ends.
double FiringPulse(double t, double sharpness) {
    return std::pow(0.5 - 0.5 * std::cos(2 * kPi * kFiringHz * t), sharpness);
}

// On the throttle: a bright, rasping stack of harmonics, a strong beat between the two
// cylinders and intake roar on every firing.
Buffer EnginePulling() {
    Buffer b = MakeBuffer(1.0);
    Noise noise;
    double previous = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / kRate;
        double tone = 0;
        for (int h = 1; h <= 36; ++h) tone += std::sin(2 * kPi * kFiringHz * h * t + 0.7 * h) / std::pow(h, 0.85);
        const double beat = 0.75 + 0.25 * std::sin(2 * kPi * kFiringHz / 2 * t);
        const double half = 0.45 * std::sin(2 * kPi * kFiringHz / 2 * t);
        const double firing = FiringPulse(t, 3);
        const double white = noise.Next();
        const double rasp = white - previous;  // high-passed: roar, not rumble
        previous = white;
        b[i] = static_cast<float>(beat * (0.5 * tone * (0.35 + 0.65 * firing) + half) + 0.6 * firing * rasp);
    }
    Normalise(b, 0.7f);
    return b;
}

// Off the throttle: a dark, soft burble of a few low harmonics, loosely fired, with the pops and
// crackle of an engine on the overrun scattered through it.
Buffer EngineOverrun() {
    Buffer b = MakeBuffer(1.0);
    Noise noise;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / kRate;
        double tone = 0;
        for (int h = 1; h <= 14; ++h) tone += std::sin(2 * kPi * kFiringHz * h * t + 0.3 * h) / std::pow(h, 1.3);
        const double half = 0.3 * std::sin(2 * kPi * kFiringHz / 2 * t);
        b[i] = static_cast<float>(0.55 * tone * (0.6 + 0.4 * FiringPulse(t, 2)) + half);
    }
    // Pops at uneven times, each a short crack of noise over a low thump, kept off the loop's ends.
    const double popLength = 0.025;
    double at = 0.03;
    while (at < 1.0 - popLength - 0.01) {
        const double amp = 0.5 + 0.5 * std::abs(noise.Next());
        const auto first = static_cast<size_t>(at * kRate);
        for (size_t k = 0; k < static_cast<size_t>(popLength * kRate); ++k) {
            const double t = double(k) / kRate;
            const double crack = std::exp(-t / 0.004) * noise.Next();
            const double thump = std::exp(-t / 0.01) * std::sin(2 * kPi * 110 * t);
            b[first + k] += static_cast<float>(amp * (0.9 * crack + 0.6 * thump));
        }
        at += 0.045 + 0.08 * std::abs(noise.Next());
    }
    Normalise(b, 0.7f);
    return b;
}

Buffer HornLoop() {
    Buffer b = MakeBuffer(1.0);
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / kRate;
        double s = 0;
        for (int h = 1; h <= 7; h += 2) s += (std::sin(2 * kPi * 420 * h * t) + std::sin(2 * kPi * 525 * h * t)) / h;
        b[i] = static_cast<float>(s);
    }
    Normalise(b, 0.6f);
    return b;
}

// Made once per process; every game's library lists these same clips.
const ClipMap& MakeAllClips() {
    static const auto clips = [] {
        std::map<std::string, AudioClip, std::less<>> m;
        auto put = [&](std::string_view name, Buffer samples) { m.emplace(std::string(name), Clip(name, std::move(samples))); };
        put("HomeBG", HomeMusic());
        put("PlayBG", RideMusic());
        put("Failed", FailedMusic());
        put("Complete", CompleteMusic());
        put("Bike", BikeEffect());
        put("Time", TimeEffect());
        put("Wind", WindEffect());
        put("Click", ClickEffect());
        put("Crash", CrashEffect());
        put("Damage", DamageEffect());
        put(kEngineClipName, EnginePulling());
        put(kEngineOverrunClipName, EngineOverrun());
        put(kHornClipName, HornLoop());
        return m;
    }();
    return clips;
}

// The build's bank when it holds every clip, else the clips made now.
const ClipMap& AllClips() {
    static const ClipMap* const built = [] {
        const ClipMap* bank = BuiltSoundBank();
        if (!bank) return bank;
        auto has = [&](std::string_view name) { return bank->find(name) != bank->end(); };
        const bool complete = std::all_of(kMusicNames.begin(), kMusicNames.end(), has) &&
                              std::all_of(kSfxNames.begin(), kSfxNames.end(), has) &&
                              has(kEngineClipName) && has(kEngineOverrunClipName) && has(kHornClipName);
        return complete ? bank : nullptr;
    }();
    return built ? *built : MakeAllClips();
}

}  // namespace

const ClipMap& SynthesisedGameClips() { return MakeAllClips(); }

AudioClip SynthesiseClip(std::string_view name) {
    const auto& clips = AllClips();
    auto it = clips.find(name);
    if (it == clips.end()) return Clip(name, {});
    ReadUnreadSamples(&it->second);
    return it->second;
}

void RegisterGameSounds(AudioLibrary& library) {
    // The clips live as long as the process, so every game lists the same samples.
    for (const auto& [name, clip] : AllClips())
        if (!library.Find(name)) library.AddLasting(clip);
}

void ReadRideSounds(const AudioLibrary& library) {
    auto read = [&](std::string_view name) {
        if (std::find(kMenuOnlySoundNames.begin(), kMenuOnlySoundNames.end(), name) ==
            kMenuOnlySoundNames.end())
            ReadUnreadSamples(library.Find(std::string(name)));
    };
    std::for_each(kMusicNames.begin(), kMusicNames.end(), read);
    std::for_each(kSfxNames.begin(), kSfxNames.end(), read);
    for (std::string_view name : {kEngineClipName, kEngineOverrunClipName, kHornClipName})
        read(name);
}

}  // namespace ls
