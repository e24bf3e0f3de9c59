// A headless script's waits against a real promotion feed on loopback that answers slowly:
// frames run far faster than real time, so while a download is under way a wait keeps to real
// time (up to its own length), and the menu shows the feed's banners as a player's would.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

#include "ads/test_ad_views.h"
#include "core/game.h"
#include "core/ui.h"
#include "play/headless_script_host.h"
#include "play/ride_choices.h"
#include "play/script.h"
#include "play/script_player.h"
#include "scenes/game_scenes.h"
#include "support/loopback_server.h"
#include "support/temp_dir.h"
#include "support/test_images.h"

namespace ls::play {
namespace {

using Seconds = std::chrono::duration<double>;

// The feed after `feedDelay` of real time; its pictures at once.
class SlowFeed {
public:
    explicit SlowFeed(Seconds feedDelay) {
        server_.server.Get("/ad/1.json", [this, feedDelay](const httplib::Request&, httplib::Response& r) {
            std::this_thread::sleep_for(feedDelay);
            r.set_content(Feed(), "application/json");
        });
        server_.server.Get(R"(/img/([^?]*))", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(test::AsString(test::SolidPng(4, 2, 0x3366ccff)), "image/png");
        });
        server_.Start();
    }
    std::string url() const { return server_.Url("/ad/1.json"); }

private:
    std::string Feed() const {
        nlohmann::json doc;
        doc["slots"] = nlohmann::json::array();
        for (int screen = 1; screen <= 3; ++screen)
            for (int i = 1; i <= 2; ++i) {
                const std::string app = "app" + std::to_string(screen) + std::to_string(i);
                doc["slots"].push_back({{"slotid", std::to_string(screen) + std::to_string(i)},
                                        {"adurl", "https://play.google.com/store/apps/details?id=com.lanesplitgames." + app},
                                        {"imgurl", server_.Url("/img/" + app + ".png?3")}});
            }
        return doc.dump();
    }
    test::LoopbackServer server_;
};

struct Visit {
    int bannersShown = 0;
    double wallSeconds = 0;
};

// The game from its start screen, as `lanesplit --headless --script` plays it, with the feed.
Visit PlayMenuVisit(const std::string& feedUrl, const std::string& script, const std::filesystem::path& dataDir) {
    GameOptions options;
    options.dataDir = dataDir;
    Game game(std::move(options));
    RideOptions ride;
    ride.promoFeed = feedUrl;
    auto content = std::make_shared<const scenes::SceneContent>(LoadContent(ride));
    InstallTestAdServices(game, TestAdSettingsFor(ride, *content));
    scenes::RegisterGameScenes(game, content);
    game.LoadSceneNow(scenes::kStartScreenScene);
    HeadlessScriptHost host(game);
    std::string error;
    auto commands = ParseScript(script, error);
    EXPECT_TRUE(commands) << error;
    ScriptPlayer player(host, std::move(*commands));
    const auto start = std::chrono::steady_clock::now();
    const ScriptOutcome outcome = player.Run();
    Visit visit;
    visit.wallSeconds = Seconds(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(outcome.code, kScriptDone) << outcome.message;
    for (int i = 1; i <= 3; ++i) {
        const SceneObject* banner = game.FindByName("MainBanner" + std::to_string(i));
        const Image* image = banner ? banner->GetComponent<Image>() : nullptr;
        visit.bannersShown += image && image->picture && image->tint.a == 1;
    }
    return visit;
}

TEST(RealTimeWait, AWaitInTheMenuLetsASlowFeedAnswerAsItWouldForAPlayer) {
    SlowFeed feed(Seconds(1.5));
    test::TempDir dir;
    // 15 s of menu take a few milliseconds of frames; the feed takes 1.5 s of real time.
    const Visit visit = PlayMenuVisit(feed.url(), "tap ACCEPT\nwait 4.1\nexpect scene MainMenu\nwait 15\n",
                                      dir.path() / "data");
    EXPECT_EQ(visit.bannersShown, 3);
    EXPECT_GE(visit.wallSeconds, 1.4);  // it waited for the feed...
    EXPECT_LT(visit.wallSeconds, 10);   // ...and not for the whole 15 s once the pictures were in
}

// A wait never takes longer in real time than its own length, however slow the feed.
TEST(RealTimeWait, AWaitKeepsToRealTimeForAtMostItsOwnLength) {
    SlowFeed feed(Seconds(2.5));
    test::TempDir dir;
    const Visit visit = PlayMenuVisit(feed.url(), "tap ACCEPT\nwait 4.1\nexpect scene MainMenu\nwait 1\n",
                                      dir.path() / "data");
    EXPECT_EQ(visit.bannersShown, 0);
    EXPECT_GE(visit.wallSeconds, 0.9);
    EXPECT_LT(visit.wallSeconds, 2.3);
}

}  // namespace
}  // namespace ls::play
