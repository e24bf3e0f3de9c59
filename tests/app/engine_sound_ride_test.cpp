// The engine's sound in whole headless rides: how it is mixed never changes the ride, and a
// ride's recorded sound (--record-audio) holds the engine, on the throttle brighter than off it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/headless_ride.h"
#include "support/game_content.h"
#include "support/temp_dir.h"

namespace ls::app {
namespace {

// Seed 13 on the first road: the autopilot lets the throttle go at about 14 s, for half a second.
RideOptions EngineBrakingRide(double seconds) {
    // The tests below rely on this exact seed, road and autopilot. A length of 16 s takes in the
    // moment near 14 s when the throttle is released.
    RideOptions o;
    o.mode = 1;
    o.env = 0;
    o.seed = 13;
    o.autopilot = true;
    o.seconds = seconds;
    return o;
}

// Plays one ride to its end and returns its report as text, so two rides can be compared field by
// field with a single string comparison.
std::string ReportOf(const RideOptions& options,
                     std::shared_ptr<const scenes::SceneContent> content) {
    HeadlessRide ride(options, std::move(content));
    ride.Run();
    // Called for rides without a recording too, and expected to succeed there as well.
    EXPECT_TRUE(ride.FinishRecording());
    return ride.Report().ToJson();
}

TEST(EngineSoundRide, HowTheEngineIsMixedNeverChangesTheRide) {
    const RideOptions options = EngineBrakingRide(16);
    const std::string tuned = ReportOf(options, test::GameContent());
    // Works on a copy of the content, because the object from GameContent is shared and must keep
    // its tuning for the recorded ride below.
    auto plain = std::make_shared<scenes::SceneContent>(*test::GameContent());
    plain->ride.engine = EngineMixTuning{};
    EXPECT_EQ(ReportOf(options, plain), tuned);
    test::TempDir dir;
    RideOptions recorded = options;
    recorded.recordAudio = dir.path() / "ride.wav";
    EXPECT_EQ(ReportOf(recorded, test::GameContent()), tuned);
}

// Returns the samples and puts the sample rate into rate. A file too short for its 44-byte header
// gives an empty result and leaves rate as it was.
std::vector<int16_t> ReadRecordedWav(const std::filesystem::path& file, uint32_t& rate) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_GE(bytes.size(), 44u);
    // EXPECT_GE does not leave the function, so this return keeps the reads below inside the
    // buffer.
    if (bytes.size() < 44) return {};
    EXPECT_EQ(std::string(bytes.data(), 4), "RIFF");
    EXPECT_EQ(std::string(bytes.data() + 8, 8), "WAVEfmt ");
    uint32_t dataBytes = 0;
    // In this header layout the sample rate sits at byte 24 and the size of the sample data at
    // byte 40. Both are copied as stored, which suits a little-endian machine.
    std::memcpy(&rate, bytes.data() + 24, 4);
    std::memcpy(&dataBytes, bytes.data() + 40, 4);
    EXPECT_EQ(dataBytes, bytes.size() - 44) << "the header counts every sample written";
    std::vector<int16_t> samples((bytes.size() - 44) / 2);
    std::memcpy(samples.data(), bytes.data() + 44, samples.size() * 2);
    return samples;
}

// How much of a stretch of sound is in its quick changes: a bright, rasping sound has a large
// share, a dark rumble a small one.
double SoundBrightness(const std::vector<int16_t>& s, size_t from, size_t to) {
    // Both sums grow with the square of the loudness, so their ratio does not depend on volume.
    // Samples alternating between 100 and -100 change by 200 each time and give sqrt(40000 /
    // 10000) = 2, while a constant level gives 0.
    double change = 0, level = 0;
    for (size_t i = from + 1; i < to; ++i) {
        change += std::pow(double(s[i]) - double(s[i - 1]), 2);
        level += std::pow(double(s[i]), 2);
    }
    // Silence has no level to divide by and counts as 0.
    return level > 0 ? std::sqrt(change / level) : 0;
}

struct RecordedEngineFrame {
    double time;
    float speed;
    int throttle;
    float load;
};

TEST(EngineSoundRide, RecordingHoldsTheEngineOnAndOffTheThrottle) {
    test::TempDir dir;
    const auto wav = dir.path() / "ride.wav";
    std::ostringstream out, err;
    // The same ride as EngineBrakingRide(16), this time started through the command line, so the
    // two must be kept in step.
    ASSERT_EQ(RunCommandLine({"--headless", "--mode", "1", "--env", "0", "--seed", "13",
                              "--autopilot", "--seconds", "16", "--record-audio", wav.string(),
                              "--report", (dir.path() / "ride.json").string()},
                             out, err),
              0)
        << err.str();
    uint32_t rate = 0, engineRate = 0;
    const std::vector<int16_t> mix = ReadRecordedWav(wav, rate);
    const std::vector<int16_t> engine = ReadRecordedWav(wav.string() + ".engine.wav", engineRate);
    EXPECT_EQ(rate, 48000u);
    EXPECT_EQ(engineRate, rate);
    // 16 s at 48000 samples a second make 768000, which also proves a single channel.
    ASSERT_EQ(mix.size(), size_t(16 * 48000));
    ASSERT_EQ(engine.size(), mix.size());

    std::ifstream csv(wav.string() + ".engine.csv");
    std::string line;
    std::getline(csv, line);
    EXPECT_EQ(line, "time,speed,throttle,load,gear,pitch,on_gain,off_gain");
    std::vector<RecordedEngineFrame> frames;
    while (std::getline(csv, line)) {
        RecordedEngineFrame f{};
        // Only the first four of the eight columns are read, hence the 4 conversions expected.
        ASSERT_EQ(
            std::sscanf(line.c_str(), "%lf,%f,%d,%f", &f.time, &f.speed, &f.throttle, &f.load), 4)
            << line;
        frames.push_back(f);
    }
    // One row for each sixtieth of a second, 960 in all, so each row spans 48000 / 60 = 800
    // samples.
    ASSERT_EQ(frames.size(), size_t(16 * 60));

    // Settled stretches of 0.1 s at speed, each layer on its own.
    const size_t perFrame = 800;
    double onBright = 0, offBright = 0;
    int on = 0, off = 0;
    // Steps through windows of six rows. The one starting at row 840, for example, begins 14 s in
    // and covers samples 672000 up to 676800.
    for (size_t first = 0; first + 6 < frames.size(); first += 6) {
        bool allOn = true, allOff = true;
        for (size_t i = first; i < first + 6; ++i) {
            // Load must be at its very end, 1 or 0, in all six rows. A window in which it is still
            // moving counts for neither side.
            allOn = allOn && frames[i].load == 1 && frames[i].speed > 20;
            allOff = allOff && frames[i].load == 0 && frames[i].speed > 20;
        }
        const double b = SoundBrightness(engine, first * perFrame, (first + 6) * perFrame);
        if (allOn) onBright += b, ++on;
        if (allOff) offBright += b, ++off;
    }
    // These checks come before the divisions below and stop the test if either group is too small.
    // The throttle is off for only about half a second, so few windows can qualify.
    ASSERT_GT(on, 10);
    ASSERT_GE(off, 2) << "the ride no longer lets the throttle go";
    EXPECT_GT(onBright / on, 2 * (offBright / off)) << "the throttle is not heard";
    // Before the start the engine is silent; riding, it is heard.
    EXPECT_EQ(SoundBrightness(engine, 0, 48000), 0);
    // Mean absolute sample value over the eleventh second, well into the ride.
    double level = 0;
    for (size_t i = 10 * 48000; i < 11 * 48000; ++i) level += std::abs(double(engine[i]));
    EXPECT_GT(level / 48000, 1000);
}

TEST(EngineSoundRide, RecordingNeedsARideAndAFileItCanWrite) {
    test::TempDir dir;
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // The third script file is not created here and the fourth path names a folder that does not
    // exist. Each case must end with status 2 and its own message.
    const Case cases[] = {
        {{"--headless", "--mode", "1", "--record-audio"}, "--record-audio needs a file"},
        {{"--headless", "--record-audio", (dir.path() / "a.wav").string()},
         "--record-audio records a ride"},
        {{"--headless", "--script", (dir.path() / "s.txt").string(), "--record-audio",
          (dir.path() / "a.wav").string()},
         "--record-audio records a ride"},
        {{"--headless", "--mode", "1", "--seconds", "1", "--record-audio",
          (dir.path() / "none" / "a.wav").string()},
         "cannot write the recording"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::ostringstream out, err;
        EXPECT_EQ(RunCommandLine(c.args, out, err), 2);
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    }
}

}  // namespace
}  // namespace ls::app
