// The ten career stages as a climb: each harder than the last of its kind, every clock binding
// for a rider who does nothing, and every stage within the autopilot's reach.
#include <gtest/gtest.h>

#include <map>

#include "app/headless_ride.h"
#include "core/game.h"
#include "core/ui.h"
#include "support/game_content.h"
#include "world/ride_summary.h"

namespace ls::app {
namespace {

using test::GameContent;

RideReport RideStage(int stage, uint64_t seed, bool autopilot) {
    RideOptions o;
    o.mode = 0;
    o.stage = stage;
    o.seed = seed;
    o.autopilot = autopilot;
    o.seconds = 200;
    HeadlessRide ride(o, GameContent());
    return ride.Run();
}

// Per mission type, every stage asks more per second (or more in all) than the one before.
TEST(Career, EachStageIsHarderThanTheLastOfItsKind) {
    const auto& stages = GameContent()->stages;
    ASSERT_EQ(stages.size(), 10u);
    std::map<LevelType, const scenes::StageDef*> last;
    for (size_t i = 0; i < stages.size(); ++i) {
        SCOPED_TRACE("stage " + std::to_string(i));
        const scenes::StageDef& s = stages[i];
        EXPECT_TRUE(s.timeLimited) << "every stage has a clock that binds";
        if (const auto found = last.find(s.type); found != last.end()) {
            const scenes::StageDef& p = *found->second;
            auto perSecond = [](double goal, const scenes::StageDef& d) { return goal / d.time; };
            switch (s.type) {
                case LevelType::DistanceINTime:
                    EXPECT_GT(perSecond(s.distance, s), perSecond(p.distance, p));
                    break;
                case LevelType::PassINTime:
                    EXPECT_GT(perSecond(s.fastPasses, s), perSecond(p.fastPasses, p));
                    break;
                case LevelType::PointsINTime:
                    EXPECT_GT(s.checkPoints, p.checkPoints);
                    break;
                case LevelType::PassINDistance:
                    EXPECT_GT(static_cast<double>(s.fastPasses) / s.distance,
                              static_cast<double>(p.fastPasses) / p.distance);
                    break;
            }
        }
        last[s.type] = &s;
    }
}

// Left alone (no input at all) the bike only coasts, and every stage's clock runs out.
TEST(Career, LeftAloneEveryStageFailsByTime) {
    for (int stage = 0; stage < 10; ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        const RideReport r = RideStage(stage, 1, false);
        EXPECT_EQ(r.result, "failed");
        EXPECT_EQ(r.reasons, std::vector<int>{0});
    }
}

// The autopilot completes every stage within five seeds.
TEST(Career, TheAutopilotCompletesEveryStageWithinFiveSeeds) {
    for (int stage = 0; stage < 10; ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        bool done = false;
        for (uint64_t seed = 1; seed <= 5 && !done; ++seed) done = RideStage(stage, seed, true).result == "complete";
        EXPECT_TRUE(done);
    }
}

// The complete panel sums the ride up when it shows: passes and coins as the ride counted them.
TEST(Career, TheCompletePanelSumsUpTheRide) {
    RideOptions o;
    o.mode = 0;
    o.stage = 1;
    o.autopilot = true;
    o.seconds = 200;
    HeadlessRide ride(o, GameContent());
    const RideReport r = ride.Run();
    ASSERT_EQ(r.result, "complete");
    SceneObject* box = ride.game().FindObjectOfType<RideSummary>()->panels[1].panel->Find("Box");
    ASSERT_NE(box, nullptr);
    auto value = [&](const char* name) { return box->Find(name)->GetComponent<Label>()->text; };
    EXPECT_EQ(value("Close passesValue"), std::to_string(r.passes));
    EXPECT_EQ(value("Coins this rideValue"), "+" + std::to_string(r.coinsEnd - r.coinsStart));
    EXPECT_NE(value("DistanceValue"), "");
    EXPECT_NE(value("TimeValue"), "0:00");
}

}  // namespace
}  // namespace ls::app
