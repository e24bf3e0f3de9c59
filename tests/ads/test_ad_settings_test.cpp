// The --ads settings of the test ad network.
#include <gtest/gtest.h>

#include "ads/test_ad_settings.h"

namespace ls::test {
namespace {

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
    ASSERT_TRUE(ParseTestAdSettings("latency=0.5,fill=0.8,fail=load,fail=show,offline,never-answer,video=2,seed=7", s,
                                    error))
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
}

TEST(TestAdSettingsTest, BadSettingsAreRefusedByNameAndChangeNothing) {
    struct Case {
        const char* text;
        const char* error;
    };
    for (const Case& c : {Case{"latency=-1", "latency=-1"}, Case{"latency=abc", "latency=abc"},
                          Case{"fill=1.5", "fill=1.5"}, Case{"fail=never", "needs init, load or show"},
                          Case{"video=0", "video=0"}, Case{"offline=1", "takes no value"},
                          Case{"latency", "'latency' needs a value"}, Case{"speed=3", "unknown setting 'speed'"},
                          Case{"fill=nan", "fill=nan"}, Case{"seed=-2", "seed=-2"}}) {
        SCOPED_TRACE(c.text);
        TestAdSettings s;
        s.latency = 3;
        std::string error;
        EXPECT_FALSE(ParseTestAdSettings(c.text, s, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(s.latency, 3);
    }
}

}  // namespace
}  // namespace ls::test
