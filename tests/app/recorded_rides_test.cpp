// Rides are a pure function of their seed and inputs: a table of recorded reports, one ride
// for each mode on each road with the autopilot, each of which must come out exactly as it was
// recorded. A change that alters rides (tuning, traffic, physics) shows here at once and
// records the table again on purpose; scripts/cross-test.sh checks the same table on arm64.
// Record a row with: lanesplit --headless --mode M --env E --seed N --autopilot --seconds 60
#include <gtest/gtest.h>

#include <string>

#include "app/headless_ride.h"
#include "support/game_content.h"

namespace ls::app {
namespace {

// Replays a fixed table of autopilot rides and compares each report, as text, with the one stored
// beside its settings. Each row becomes a test of its own: the row supplies mode, road and seed,
// the test body adds the settings common to them all, and a fresh ride is run to its end or to 60
// s. The row and the common settings together must match what was used at recording, so changing
// either calls for new reports.
struct RecordedRide {
    // Both run from 0 to 3 and the table has each pairing once, which makes 16 rows.
    int mode, env;
    // Different in every row, so no two rides share their random sequence. The rows follow mode *
    // 4 + env + 1: mode 2 on road 1 has seed 10.
    uint64_t seed;
    // The complete JSON line, compared character by character, so a new field, another field order
    // or a change in rounding fails every row even if the rides themselves are the same.
    const char* report;
};

// The fields of a row can be checked against each other before it is accepted. Frames are 60 to
// the second: 3600 for the full 60 s, and 1625 / 60 = 27.083 s for mode 0, which completes just
// past 1500 m. Where best_combo is 1, each pass adds 105 coins, so 3 passes turn 1000 into 1315;
// with a combo of 2, 4 passes give 1470, which is 50 more than 4 * 105. The raw strings let the
// JSON keep its quotes without escapes.
const RecordedRide kRecorded[] = {
    {0, 0, 1,
     R"({"result":"complete","reasons":[],"mode":0,"stage":0,"env":0,"bike":0,"seed":1,"sim_seconds":27.083,"frames":1625,"distance":1500.979,"top_speed":76.385,"speed":33.344,"passes":0,"best_combo":0,"checkpoints":0,"coins_start":1000,"coins_end":1000,"crashed":false,"best":21.65,"new_best":true,"ghost":false,"oncoming_passes":0,"opposite_lane_seconds":0.0,"saved":null})"},
    {0, 1, 2,
     R"({"result":"complete","reasons":[],"mode":0,"stage":0,"env":1,"bike":0,"seed":2,"sim_seconds":27.083,"frames":1625,"distance":1500.929,"top_speed":76.385,"speed":33.344,"passes":0,"best_combo":0,"checkpoints":0,"coins_start":1000,"coins_end":1000,"crashed":false,"best":21.65,"new_best":true,"ghost":false,"oncoming_passes":0,"opposite_lane_seconds":0.0,"saved":null})"},
    {0, 2, 3,
     R"({"result":"complete","reasons":[],"mode":0,"stage":0,"env":2,"bike":0,"seed":3,"sim_seconds":27.083,"frames":1625,"distance":1501.1,"top_speed":76.385,"speed":33.344,"passes":1,"best_combo":1,"checkpoints":0,"coins_start":1000,"coins_end":1105,"crashed":false,"best":21.65,"new_best":true,"ghost":false,"oncoming_passes":0,"opposite_lane_seconds":0.0,"saved":null})"},
    {0, 3, 4,
     R"({"result":"complete","reasons":[],"mode":0,"stage":0,"env":3,"bike":0,"seed":4,"sim_seconds":27.083,"frames":1625,"distance":1501.267,"top_speed":76.385,"speed":33.344,"passes":1,"best_combo":1,"checkpoints":0,"coins_start":1000,"coins_end":1105,"crashed":false,"best":21.65,"new_best":true,"ghost":false,"oncoming_passes":0,"opposite_lane_seconds":0.0,"saved":null})"},
    {1, 0, 5,
     R"({"result":"running","reasons":[],"mode":1,"stage":0,"env":0,"bike":0,"seed":5,"sim_seconds":60.0,"frames":3600,"distance":4113.767,"top_speed":76.385,"speed":75.922,"passes":7,"best_combo":3,"checkpoints":0,"coins_start":1000,"coins_end":1785,"crashed":false,"best":0.0,"new_best":false,"ghost":false,"oncoming_passes":0,"opposite_lane_seconds":0.0,"saved":null})"},
    {1, 1, 6,
     R"({"result":"running","reasons":[],"mode":1,"stage":0,"env":1,"bike":0,"seed":6,"sim_seconds":60.0,"frames":3600,"distance":4113.062,"top_speed":76.385,"speed":75.922,"passes":4,"best_combo":2,"checkpoints":0,"coins_start":1000,"coins_end":1470,"crashed":false,"best":0.0,"new_best":false,"ghost":false,"oncoming_passes":0,"opposite_lane_seconds":0.0,"saved":null})"},
    {1, 2, 7,
     R"({"result":"running","reasons":[],"mode":1,"stage":0,"env":2,"bike":0,"seed":7,"sim_seconds":60.0,"frames":3600,"distance":4073.396,"top_speed":76.385,"speed":75.922,"passes":3,"best_combo":1,"checkpoints":0,"coins_start":1000,"coins_end":1315,"crashed":false,"best":0.0,"new_best":false,"ghost":false,"oncoming_passes":0,"opposite_lane_seconds":0.0,"saved":null})"},
    {1, 3, 8,
     R"({"result":"running","reasons":[],"mode":1,"stage":0,"env":3,"bike":0,"seed":8,"sim_seconds":60.0,"frames":3600,"distance":4114.12,"top_speed":76.385,"speed":75.922,"passes":4,"best_combo":2,"checkpoints":0,"coins_start":1000,"coins_end":1470,"crashed":false,"best":0.0,"new_best":false,"ghost":false,"oncoming_passes":0,"opposite_lane_seconds":0.0,"saved":null})"},
    {2, 0, 9,
     R"({"result":"running","reasons":[],"mode":2,"stage":0,"env":0,"bike":0,"seed":9,"sim_seconds":60.0,"frames":3600,"distance":4041.019,"top_speed":76.385,"speed":72.137,"passes":4,"best_combo":1,"checkpoints":4,"coins_start":1000,"coins_end":1420,"crashed":false,"best":0.0,"new_best":false,"ghost":false,"oncoming_passes":0,"opposite_lane_seconds":0.0,"saved":null})"},
    {2, 1, 10,
     R"({"result":"running","reasons":[],"mode":2,"stage":0,"env":1,"bike":0,"seed":10,"sim_seconds":60.0,"frames":3600,"distance":4061.374,"top_speed":76.385,"speed":75.922,"passes":2,"best_combo":1,"checkpoints":4,"coins_start":1000,"coins_end":1210,"crashed":false,"best":0.0,"new_best":false,"ghost":false,"oncoming_passes":0,"opposite_lane_seconds":0.0,"saved":null})"},
    {2, 2, 11,
     R"({"result":"running","reasons":[],"mode":2,"stage":0,"env":2,"bike":0,"seed":11,"sim_seconds":60.0,"frames":3600,"distance":4112.49,"top_speed":76.385,"speed":75.922,"passes":1,"best_combo":1,"checkpoints":4,"coins_start":1000,"coins_end":1105,"crashed":false,"best":0.0,"new_best":false,"ghost":false,"oncoming_passes":0,"opposite_lane_seconds":0.0,"saved":null})"},
    {2, 3, 12,
     R"({"result":"running","reasons":[],"mode":2,"stage":0,"env":3,"bike":0,"seed":12,"sim_seconds":60.0,"frames":3600,"distance":4112.419,"top_speed":76.385,"speed":75.922,"passes":4,"best_combo":2,"checkpoints":4,"coins_start":1000,"coins_end":1470,"crashed":false,"best":0.0,"new_best":false,"ghost":false,"oncoming_passes":0,"opposite_lane_seconds":0.0,"saved":null})"},
    {3, 0, 13,
     R"({"result":"running","reasons":[],"mode":3,"stage":0,"env":0,"bike":0,"seed":13,"sim_seconds":60.0,"frames":3600,"distance":4067.425,"top_speed":76.385,"speed":75.922,"passes":5,"best_combo":2,"checkpoints":0,"coins_start":1000,"coins_end":1625,"crashed":false,"best":0.0,"new_best":false,"ghost":false,"oncoming_passes":0,"opposite_lane_seconds":0.0,"saved":null})"},
    {3, 1, 14,
     R"({"result":"running","reasons":[],"mode":3,"stage":0,"env":1,"bike":0,"seed":14,"sim_seconds":60.0,"frames":3600,"distance":4114.364,"top_speed":76.385,"speed":75.922,"passes":4,"best_combo":2,"checkpoints":0,"coins_start":1000,"coins_end":1470,"crashed":false,"best":0.0,"new_best":false,"ghost":false,"oncoming_passes":0,"opposite_lane_seconds":0.0,"saved":null})"},
    {3, 2, 15,
     R"({"result":"running","reasons":[],"mode":3,"stage":0,"env":2,"bike":0,"seed":15,"sim_seconds":60.0,"frames":3600,"distance":4113.97,"top_speed":76.385,"speed":75.922,"passes":1,"best_combo":1,"checkpoints":0,"coins_start":1000,"coins_end":1105,"crashed":false,"best":0.0,"new_best":false,"ghost":false,"oncoming_passes":0,"opposite_lane_seconds":0.0,"saved":null})"},
    {3, 3, 16,
     R"({"result":"running","reasons":[],"mode":3,"stage":0,"env":3,"bike":0,"seed":16,"sim_seconds":60.0,"frames":3600,"distance":4060.904,"top_speed":76.385,"speed":75.922,"passes":1,"best_combo":1,"checkpoints":0,"coins_start":1000,"coins_end":1105,"crashed":false,"best":0.0,"new_best":false,"ghost":false,"oncoming_passes":0,"opposite_lane_seconds":0.0,"saved":null})"},
};

// Empty because a ride needs no shared setup; it only ties the row type to the tests.
class RecordedRides : public ::testing::TestWithParam<RecordedRide> {};

TEST_P(RecordedRides, RideAsRecorded) {
    // A reference into the parameter that googletest holds for the whole test, so nothing is
    // copied.
    const RecordedRide& r = GetParam();
    RideOptions options;
    options.mode = r.mode;
    options.env = r.env;
    // Set outright and not left to the default, because every recorded report says stage 0. The
    // bike is not set, and the reports show the default, 0.
    options.stage = 0;
    options.seed = r.seed;
    // The autopilot is the only source of input here, so a change in its choices alters the
    // reports just as a change in physics does.
    options.autopilot = true;
    // Long enough for mode 0 to complete, at about 27 s, while the other modes are still running
    // when time is up. Another length would change sim_seconds, frames and distance in those
    // twelve rows.
    options.seconds = 60;
    // No data folder is given, so the ride starts from a fresh save with 1000 coins and reports
    // saved as null. Earlier rows cannot pass on coins or best times.
    HeadlessRide ride(options, test::GameContent());
    ride.Run();
    // On a mismatch googletest prints both lines, and the first line is the text to copy into the
    // table when the change was intended.
    EXPECT_EQ(ride.Report().ToJson(), r.report);
}

// Turns every row of the table into a separate test, so one differing ride does not hide the
// others. A row added to the table is picked up without any change here.
INSTANTIATE_TEST_SUITE_P(Table, RecordedRides, ::testing::ValuesIn(kRecorded),
                         [](const ::testing::TestParamInfo<RecordedRide>& row) {
                             // Names a row by its settings, such as Mode2Road1Seed10, so a single
                             // ride can be picked with a test filter. Googletest requires these
                             // names to be unique and made of letters, digits and underscores, so
                             // two rows with the same mode, road and seed would clash.
                             return "Mode" + std::to_string(row.param.mode) + "Road" + std::to_string(row.param.env) +
                                    "Seed" + std::to_string(row.param.seed);
                         });

}  // namespace
}  // namespace ls::app
