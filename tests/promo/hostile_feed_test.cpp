// Hostile servers and feeds: nothing crashes, nothing hangs, nothing is written outside the
// data folder, and the game goes on.

#include <fstream>

#include "core/data_folder.h"
#include "promo/promo_fixture.h"
#include "promo/vum_handler.h"
#include "support/silent_listener.h"

namespace ls::test {
namespace {

namespace fs = std::filesystem;

// One row of the table below: what is served, then how the manager must stand once its fetches
// have ended. The two defaulted fields let most rows stop after mainReady.
struct HostileCase {
    // Also picks the extra file checks near the end of the loop by an exact string match, so
    // renaming the "hostile image names" row here alone would silently skip them.
    std::string name;
    std::string feed;          // served at /ad/1.json; "@url" points the manager elsewhere
    bool mainReady;            // whether the main set may become ready
    // Zero with mainReady true is a case of its own: the feed parses and the set becomes ready,
    // but no entry is usable, so no button is pressed.
    int mainBanners = 0;       // when ready
    bool endsByTimeout = false;  // only such a case gets short timeouts: a loaded machine is slow
};

// Builds the entry through the JSON library so that quotes and backslashes in a hostile value are
// escaped. The feed then stays well formed, and the value itself is what gets tested, not the
// parser.
std::string Entry(const std::string& slotid, const std::string& adurl, const std::string& imgurl) {
    return nlohmann::json{{"slotid", slotid}, {"adurl", adurl}, {"imgurl", imgurl}}.dump();
}

class HostileFeedTest : public PromoTest {};

// All cases share one test body and one data folder, so each round builds its own game and empties
// the folder when done.
TEST_F(HostileFeedTest, NothingCrashesHangsOrEscapesTheDataFolder) {
    // Declared outside the loop because it has to keep listening while its case runs.
    SilentListener silent;
    // The bare prefix of picture addresses; the rows append raw names to it, dots and percent
    // signs included.
    const std::string img = server_.ImageUrl("");
    const std::vector<HostileCase> cases = {
        {"truncated object", R"({"slots":[{"slotid":"11")", false},
        {"truncated array", R"({"slots":[)", false},
        {"trailing garbage", R"({"slots":[]} x)", false},
        {"a bare string", R"("slots")", false},
        {"null", "null", false},
        {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\xff\xfe", 12), false},
        {"deep nesting", std::string(100000, '[') + std::string(100000, ']'), false},
        {"unclosed deep nesting", R"({"slots":)" + std::string(200000, '['), false},
        {"wrong types in entries", R"({"slots":[{"slotid":11,"adurl":[],"imgurl":{}},7,null,"x"]})", true, 0},
        {"short and odd slot ids",
         R"({"slots":[)" + Entry("1", "market://details?id=com.a", img + "a.png") + "," +
             Entry("", "market://details?id=com.b", img + "b.png") + "," +
             Entry("x1", "market://details?id=com.c", img + "c.png") + "," +
             Entry("01", "market://details?id=com.d", img + "d.png") + "," +
             Entry("91", "market://details?id=com.e", img + "e.png") + "]}",
         true, 1},
        {"screens out of order and repeated",
         R"({"slots":[)" + Entry("31", "market://details?id=com.a", img + "a.png") + "," +
             Entry("11", "market://details?id=com.b", img + "b.png") + "," +
             Entry("32", "market://details?id=com.c", img + "c.png") + "," +
             Entry("12", "market://details?id=com.d", img + "d.png") + "]}",
         true, 2},
        {"hostile image names",
         R"({"slots":[)" + Entry("11", "market://details?id=com.a", img + "../../x.png?1") + "," +
             Entry("21", "market://details?id=com.b", img + "%2e%2e%2fy.png?1") + "," +
             Entry("31", "market://details?id=com.c", img + ".hidden.png?1") + "," +
             Entry("41", "market://details?id=com.d", img + std::string(500, 'n') + ".png?1") + "," +
             Entry("51", "market://details?id=com.e", "file:///etc/passwd") + "," +
             Entry("61", "market://details?id=com.f", server_.loopback().Url("/huge.png")) + "," +
             Entry("71", "market://details?id=com.g", server_.loopback().Url("/to-passwd")) + "]}",
         true, 7},
        {"hostile links",
         R"({"slots":[)" + Entry("11", "javascript:alert(document.cookie)", img + "a.png") + "," +
             Entry("21", "$(rm -rf ~)", img + "b.png") + "," + Entry("31", "file:///etc/passwd", img + "c.png") +
             "," + Entry("41", "market://details?id=com.d;reboot", img + "d.png") + "]}",
         true, 4},
        {"a 50 MiB feed", "@" + server_.loopback().Url("/big.json"), false},
        {"a server that never answers", "@" + silent.Url(), false, 0, true},
        {"a redirect to a local file", "@" + server_.loopback().Url("/to-passwd"), false},
        {"a redirect to another host's ftp", "@" + server_.loopback().Url("/to-ftp"), false},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        HttpSettings http;
        // Both limits drop to 0.3 seconds, far below the 20 allowed for the fetches to end.
        if (c.endsByTimeout) http.connectTimeoutSeconds = http.transferTimeoutSeconds = 0.3;
        server_.SetFeed(c.feed[0] == '@' ? std::string("{}") : c.feed);
        MakeGame(nullptr, http);
        // Must come after MakeGame, which makes the manager, and before the first frame, which
        // reads the addresses. Both feeds are redirected, and substr(1) drops the "@".
        if (c.feed[0] == '@') manager_->VUM_AdURL = manager_->VUM_AdURL_Backscreen = c.feed.substr(1);
        SceneObject* o = game_->CreateObject("Banner");
        o->AddComponent<Image>();
        auto* handler = o->AddComponent<VUM_Handler>([](VUM_Handler& h) { h.bannerID = 1; });
        game_->Frame(1.0 / 60);  // starts the fetches
        // An assertion, not an expectation: with a fetch still running, the checks below would
        // look at a half-done state.
        ASSERT_TRUE(RunUntil([&] { return game_->routines().count() == 0; }, 20)) << "the fetches never ended";
        RunFrames(3);
        EXPECT_EQ(manager_->Main_VUMReady(), c.mainReady);
        if (c.mainReady) {
            EXPECT_EQ(manager_->Main_BannerURLs.size(), size_t(c.mainBanners));
            for (int i = 1; i <= c.mainBanners; ++i) {
                // One handler stands in for every banner in turn. Banner ids count from 1, so a
                // set of 4 presses 1 to 4.
                handler->bannerID = i;
                handler->FncBtnPress();
            }
        }
        // Links that were refused leave no trace here; the check is that whatever did reach the
        // device passes the filter.
        for (const std::string& url : device_->openedUrls) EXPECT_TRUE(IsOpenableUrl(url)) << url;
        // Only plain files directly in the data folder; nothing beside or above it.
        for (const auto& e : fs::recursive_directory_iterator(dir_.path())) {
            // The first part of the relative path tells the data folder from its siblings:
            // "data/a_0.png" gives "data", while a stray "x.png" gives "x.png" and fails.
            const fs::path relative = fs::relative(e.path(), dir_.path());
            EXPECT_EQ(relative.begin()->string(), "data") << relative;
            if (e.path().parent_path() == dataDir()) {
                const std::string name = e.path().filename().string();
                EXPECT_TRUE(DataFolder::IsSafeName(name)) << name;
                EXPECT_NE(name[0], '.') << name;
                // The 500-letter picture name has to be cut short to pass.
                EXPECT_LT(name.size(), 120u) << name;
            }
        }
        EXPECT_FALSE(fs::exists(dir_.path() / "x.png"));
        if (c.name == "hostile image names") {
            // "../../x.png" climbs to /x.png on the server, which has no such picture: nothing kept.
            EXPECT_FALSE(fs::exists(dataDir() / "x_1.png"));
            // The percent signs and the leading dot are dropped and the timestamp goes before the
            // extension: "%2e%2e%2fy.png?1" becomes "2e2e2fy_1.png".
            for (const char* expected : {"2e2e2fy_1.png", "hidden_1.png"})
                EXPECT_TRUE(fs::exists(dataDir() / expected)) << expected << " among " << testing::PrintToString(FilesInData());
            // An address without a "?" has timestamp 0, hence the "_0" in this name and the next.
            EXPECT_FALSE(fs::exists(dataDir() / "passwd_0"));  // the file URL was refused
            EXPECT_FALSE(fs::exists(dataDir() / "huge_0.png"));  // 60000 × 60000 was refused
        }
        game_->Frame(1.0 / 60);  // the game goes on
        // Several cases reuse names such as a.png, which would otherwise be read from the files of
        // an earlier case.
        for (const auto& e : fs::directory_iterator(dataDir())) fs::remove_all(e.path());
    }
}

}  // namespace
}  // namespace ls::test
