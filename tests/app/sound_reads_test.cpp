// The build's bank of clips is read as scenes want it: a ride's scene reads every clip the ride
// may play as it loads, and none once the ride runs; a clip only the menu plays is never read
// by a ride, nor a ride's by the menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "app/command_line.h"
#include "app/headless_ride.h"
#include "core/game.h"
#include "ride/sound_bank.h"
#include "ride/sound_synth.h"
#include "support/game_content.h"
#include "support/temp_dir.h"

namespace ls::app {
namespace {

// The clips a ride may play: the game's music and effects but the menu's, and the bike's.
bool IsRideClip(const std::string& name) {
    auto listed = [&](const auto& names) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    return !listed(kMenuOnlySoundNames) &&
           (listed(kMusicNames) || listed(kSfxNames) || name == kEngineClipName ||
            name == kEngineOverrunClipName || name == kHornClipName);
}

bool IsRead(const std::string& name) { return BuiltSoundBank()->at(name).unreadSamples == 0; }

TEST(SoundReads, NoClipIsReadOnceARideRuns) {
    ASSERT_NE(BuiltSoundBank(), nullptr);
    const auto content = test::GameContent();
    struct RideCase {
        int env, mode;
        bool autopilot;  // without it the bike stands and the time trial runs out
    };
    for (const RideCase c : {RideCase{0, 1, true}, RideCase{1, 2, false}, RideCase{2, 2, true}}) {
        SCOPED_TRACE("road " + std::to_string(c.env) + " mode " + std::to_string(c.mode));
        ForgetBuiltSoundBankSamples();  // as a fresh process has the bank
        RideOptions options;
        options.env = c.env;
        options.mode = c.mode;
        options.seconds = 40;
        options.autopilot = c.autopilot;
        HeadlessRide ride(options, content);
        for (const auto& [name, clip] : *BuiltSoundBank()) {
            SCOPED_TRACE(name);
            if (IsRideClip(name)) {
                EXPECT_TRUE(IsRead(name)) << "a ride's clip, ready when its scene has loaded";
            } else {
                EXPECT_FALSE(IsRead(name)) << "a clip the ride never plays stays on disk";
            }
        }
        const size_t read = BuiltSoundBankReads();
        ride.Run();
        EXPECT_EQ(BuiltSoundBankReads(), read);
    }
    ForgetBuiltSoundBankSamples();
}

TEST(SoundReads, TheMenuReadsItsMusicAndNoneOfTheRides) {
    ASSERT_NE(BuiltSoundBank(), nullptr);
    ForgetBuiltSoundBankSamples();
    test::TempDir dir;
    std::ofstream(dir.path() / "session.txt") << "tap ACCEPT\nwait 4.1\nexpect scene MainMenu\n";
    std::ostringstream out, err;
    ASSERT_EQ(RunCommandLine({"--headless", "--data-dir", (dir.path() / "data").string(),
                              "--report", (dir.path() / "report.json").string(), "--script",
                              (dir.path() / "session.txt").string()},
                             out, err),
              0)
        << err.str();
    EXPECT_TRUE(IsRead("HomeBG"));
    for (const char* ride : {"PlayBG", "Failed", "Complete", "Crash", "Engine", "Horn"})
        EXPECT_FALSE(IsRead(ride)) << ride;
    ForgetBuiltSoundBankSamples();
}

}  // namespace
}  // namespace ls::app
