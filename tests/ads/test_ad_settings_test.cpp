// The --ads settings of the test ad network.
#include <gtest/gtest.h>

#include "ads/test_ad_settings.h"

namespace ls::test {
namespace {

// Empty text is valid and sets nothing, so these values are the defaults of the struct itself.
TEST(TestAdSettingsTest, DefaultsAreAHealthyNetwork) {
    TestAdSettings s;
    std::string error;
    ASSERT_TRUE(ParseTestAdSettings("", s, error));
    EXPECT_EQ(s.latency, 1);
    EXPECT_EQ(s.fill, 1);
    EXPECT_FALSE(s.failInit || s.failLoad || s.failShow || s.neverAnswer || s.offline);
    EXPECT_EQ(s.videoSeconds, 5);
}

TEST(TestAdSettingsTest, ReadsEverySetting) {
    TestAdSettings s;
    std::string error;
    // A repeated fail adds its flag to the earlier one instead of replacing it, and the start,
    // which is not named, stays healthy. The names without a value are plain switches.
    ASSERT_TRUE(ParseTestAdSettings("latency=0.5,fill=0.8,fail=load,fail=show,offline,never-answer,video=2,seed=7,cap=45",
                                    s, error))
        << error;
    EXPECT_EQ(s.latency, 0.5);
    EXPECT_EQ(s.fill, 0.8);
    EXPECT_TRUE(s.failLoad);
    EXPECT_TRUE(s.failShow);
    EXPECT_FALSE(s.failInit);
    EXPECT_TRUE(s.offline);
    EXPECT_TRUE(s.neverAnswer);
    EXPECT_EQ(s.videoSeconds, 2);
    EXPECT_EQ(s.seed, 7u);
    EXPECT_EQ(s.capSeconds, 45);
}

// cap=S replaces the designer's seconds and keeps the rule of the first ride; 0 lifts it all.
TEST(TestAdSettingsTest, TheRunsCapIsTheDesignersUnlessCapIsGiven) {
    struct Case {
        const char* ads;
        InterstitialCap designer, want;
    };
    // A cap of zero drops the first-ride rule wherever the zero comes from: the designer's {0,
    // true} with no setting also becomes {0, false}. The latency row shows that an unrelated
    // setting leaves the cap alone.
    for (const Case& c : {Case{"", {90, true}, {90, true}}, Case{"cap=30", {90, true}, {30, true}},
                          Case{"cap=30", {90, false}, {30, false}}, Case{"cap=0", {90, true}, {0, false}},
                          Case{"", {0, true}, {0, false}}, Case{"latency=2", {45, false}, {45, false}}}) {
        SCOPED_TRACE(c.ads);
        TestAdSettings s;
        std::string error;
        ASSERT_TRUE(ParseTestAdSettings(c.ads, s, error)) << error;
        const InterstitialCap cap = ResolveCap(s, c.designer);
        EXPECT_EQ(cap.seconds, c.want.seconds);
        EXPECT_EQ(cap.beforeFirstRide, c.want.beforeFirstRide);
    }
}

TEST(TestAdSettingsTest, BadSettingsAreRefusedByNameAndChangeNothing) {
    struct Case {
        const char* text;
        const char* error;
    };
    // The nan row matters because nan compares false with both bounds, so a check that only
    // rejects values below or above the range would let it through. The negative seed must be
    // refused, not wrapped into a large unsigned number.
    for (const Case& c : {Case{"latency=-1", "latency=-1"}, Case{"latency=abc", "latency=abc"},
                          Case{"fill=1.5", "fill=1.5"}, Case{"fail=never", "needs init, load or show"},
                          Case{"video=0", "video=0"}, Case{"offline=1", "takes no value"},
                          Case{"latency", "'latency' needs a value"}, Case{"speed=3", "unknown setting 'speed'"},
                          Case{"fill=nan", "fill=nan"}, Case{"seed=-2", "seed=-2"},
                          Case{"cap=-1", "cap=-1: needs seconds from 0 to 86400"}, Case{"cap", "'cap' needs a value"},
                          Case{"cap=soon", "cap=soon"}}) {
        SCOPED_TRACE(c.text);
        TestAdSettings s;
        // 3 is neither the default of 1 nor a value in the table, so both a reset and a partial
        // write would show.
        s.latency = 3;
        std::string error;
        EXPECT_FALSE(ParseTestAdSettings(c.text, s, error));
        // Only this fragment is fixed; the rest of the message may be reworded freely.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(s.latency, 3);
    }
}

}  // namespace
}  // namespace ls::test
