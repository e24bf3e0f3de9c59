// The phone's life cycle in the window: SDL's application events through its queue send the
// game away and bring it back, as a phone does for a call or the home button. A ride comes back
// paused where it was; a game killed while away has every coin it earned on disk; work on other
// threads is taken up on return; and after the GL context is lost the same picture is drawn.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "core/keys.h"
#include "core/log.h"
#include "core/scene_object.h"
#include "core/sqlite_store.h"
#include "desktop/desktop_harness.h"
#include "desktop/game_process.h"
#include "platform/sdl/mixer.h"
#include "platform/sdl/ride_bindings.h"
#include "ride/bike_controller.h"
#include "scenes/game_scenes.h"
#include "support/loopback_server.h"
#include "support/temp_dir.h"
#include "world/pause_menu.h"

namespace ls::test {
namespace {

void PushAppEvent(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    SDL_PushEvent(&e);
}

// Where two pictures of one size differ: how many pixels, and the box around them; empty when
// they are the same.
std::string Differences(const desktop::Screenshot& a, const desktop::Screenshot& b) {
    int count = 0, minX = a.width, minY = a.height, maxX = -1, maxY = -1;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const size_t i = (size_t(y) * size_t(a.width) + size_t(x)) * 3;
            if (a.rgb[i] == b.rgb[i] && a.rgb[i + 1] == b.rgb[i + 1] &&
                a.rgb[i + 2] == b.rgb[i + 2])
                continue;
            ++count;
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    if (count == 0) return "";
    return std::to_string(count) + " pixels differ, within (" + std::to_string(minX) + "," +
           std::to_string(minY) + ")-(" + std::to_string(maxX) + "," + std::to_string(maxY) +
           ") from the top left";
}

class LifeCycleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!h.ok()) GTEST_SKIP() << h.error();
        h.app().bindings = desktop::GameRideBindings();
        scenes::RegisterGameScenes(h.game());
    }
    void SendAway() {
        PushAppEvent(SDL_APP_WILLENTERBACKGROUND);
        PushAppEvent(SDL_APP_DIDENTERBACKGROUND);
        h.Frames(1);
    }
    void BringBack() {
        PushAppEvent(SDL_APP_WILLENTERFOREGROUND);
        PushAppEvent(SDL_APP_DIDENTERFOREGROUND);
        h.Frames(1);
    }
    // The first environment's endless ride, past its countdown, on buttons.
    void Ride() {
        Game& g = h.game();
        g.store().SetInt(keys::kSteerMode, 0);
        g.store().SetInt(keys::kCurrentMode, 1);
        g.store().SetInt(keys::kCurrentLevel, 0);
        g.LoadSceneNow(scenes::RideScene(0));
        h.Frames(50, 0.1);
        ASSERT_NE(BikeController::instance, nullptr);
        ASSERT_TRUE(BikeController::instance->timer) << "the ride has not begun";
    }
    bool PausePanelUp() {
        const PauseMenu* menu = h.game().FindObjectOfType<PauseMenu>();
        return menu && menu->pauseMenu && menu->pauseMenu->activeInHierarchy();
    }
    DesktopHarness h{DesktopHarness::SmallWindowOptions()};
};

TEST_F(LifeCycleTest, ARideSentAwayComesBackPausedWhereItWas) {
    Ride();
    h.Frames(60);
    const double before = BikeController::instance->distanceTravelled;
    ASSERT_GT(before, 0);
    ASSERT_FALSE(PausePanelUp());

    SendAway();
    EXPECT_TRUE(h.app().inBackground());
    const double frameTime = h.game().clock().time;
    h.Frames(120);  // a phone gives the game no frames while away
    EXPECT_EQ(h.game().clock().time, frameTime) << "a frame ran in the background";

    BringBack();
    EXPECT_FALSE(h.app().inBackground());
    h.Frames(60);
    EXPECT_TRUE(PausePanelUp()) << "the player comes back to the pause panel";
    EXPECT_EQ(h.game().clock().timeScale, 0);
    EXPECT_EQ(BikeController::instance->distanceTravelled, before);

    h.game().FindObjectOfType<PauseMenu>()->Resume();
    h.Frames(30);
    EXPECT_GT(BikeController::instance->distanceTravelled, before)
        << "the ride goes on from where it was";
}

// Downloads run on their own thread while the game is away and are taken up by the first
// frames back; the sound device stands still while away (a dummy device here).
TEST_F(LifeCycleTest, WorkUnderWayWhileAwayIsTakenUpOnReturnAndTheSoundStops) {
    LoopbackServer server;
    server.server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        res.set_content("still here", "text/plain");
    });
    server.Start();
    h.game().LoadSceneNow(scenes::kStartScreenScene);
    h.Frames(2);
    const DownloadPtr download = h.game().http().Get(server.Url("/slow"), DownloadKind::Text);

    SendAway();
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    h.Frames(5);
    EXPECT_FALSE(download->isDone()) << "finished on the main thread while away";
    BringBack();
    for (int i = 0; i < 120 && !download->isDone(); ++i) {
        h.Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(download->isDone());
    EXPECT_FALSE(download->hasError()) << download->error();
    EXPECT_EQ(download->text(), "still here");
}

TEST(LifeCycleSound, TheSoundDeviceStopsWhileAway) {
    desktop::DesktopOptions options = DesktopHarness::QuietOptions();
    options.audio = true;  // SDL's dummy driver under test
    DesktopHarness h(options);
    if (!h.ok()) GTEST_SKIP() << h.error();
    if (!h.app().audioOpen()) GTEST_SKIP() << "no audio device";
    h.Frames(2);
    EXPECT_FALSE(h.app().mixer().paused());
    PushAppEvent(SDL_APP_WILLENTERBACKGROUND);
    h.Frames(1);
    EXPECT_TRUE(h.app().mixer().paused());
    PushAppEvent(SDL_APP_DIDENTERFOREGROUND);
    h.Frames(1);
    EXPECT_FALSE(h.app().mixer().paused());
}

// Every texture, mesh and shader is made again after the context is lost: the menus and a ride
// are the same picture as before (drawn again as they stand, with no game frame between).
TEST_F(LifeCycleTest, AfterALostContextTheSamePictureIsDrawn) {
    struct Case {
        const char* name;
        int scene;
    };
    for (const Case c :
         {Case{"start screen", scenes::kStartScreenScene},
          Case{"main menu", scenes::kMainMenuScene}, Case{"ride", scenes::RideScene(0)}}) {
        SCOPED_TRACE(c.name);
        h.game().LoadSceneNow(c.scene);
        h.Frames(c.scene >= scenes::RideScene(0) ? 60 : 20, 0.1);
        const desktop::Screenshot before = h.app().Redraw();
        ASSERT_EQ(Differences(before, h.app().Redraw()), "")
            << "the same state draws differently: nothing to compare";

        std::string error;
        ASSERT_TRUE(h.app().LoseContext(error)) << error;
        const desktop::Screenshot after = h.app().Redraw();
        ASSERT_EQ(after.width, before.width);
        ASSERT_EQ(after.height, before.height);
        EXPECT_EQ(Differences(before, after), "");
        // Not an empty picture both times: the sky, the road and the text are there.
        const Rgb corner = PixelAt(after, 1, 1),
                  centre = PixelAt(after, after.width / 2, after.height / 2);
        EXPECT_GT(corner.DistanceTo({0, 0, 0}) + centre.DistanceTo({0, 0, 0}), 30);
    }
}

// The real game, killed while in the background: every coin it had earned is in its save.
TEST(LifeCycleKill, AGameKilledWhileAwayKeepsEveryCoinItEarned) {
    std::string displayError;
    if (!EnsureDisplay(displayError)) GTEST_SKIP() << displayError;
    TempDir dir;
    const auto script = dir.path() / "ride.txt";
    const auto log = dir.path() / "log.txt";
    // Away for a moment at the ride's start (its coins then), then for good after some passes.
    std::ofstream(script)
        << "tap ACCEPT\nwait 4.1\ntap PLAY\ntap Mode1\ntap NEXT\ntap Environment0\ntap START\n"
           "wait 4.1\nexpect scene 2\nautopilot on\nwait 5\nbackground 0\ntap Resume\nwait 15\n"
           "background 120\nquit\n";
    const std::string data = (dir.path() / "data").string();
    const pid_t child =
        StartGameProcess(log, {"--script", script.string(), "--data-dir", data, "--verbose"});
    ASSERT_GE(child, 0);
    auto readLog = [&] { return ReadWholeFile(log); };
    // Wait until the game says it is away the second time (the first time it came back).
    const std::regex away(R"(script: to the background for [0-9.]+ s with ([0-9]+) coins)");
    std::vector<int> coinsWhenAway;
    std::string text;
    int status = 0;
    bool exited = false;
    for (int i = 0; i < 1200 && !exited; ++i) {
        text = readLog();
        coinsWhenAway.clear();
        for (auto it = std::sregex_iterator(text.begin(), text.end(), away);
             it != std::sregex_iterator(); ++it)
            coinsWhenAway.push_back(std::stoi((*it)[1]));
        const size_t lastAway = text.rfind("app: in the background");
        if (coinsWhenAway.size() == 2 && lastAway != std::string::npos &&
            lastAway > text.rfind("script: to the"))
            break;
        exited = waitpid(child, &status, WNOHANG) == child;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!exited) {
        kill(child, SIGKILL);
        ASSERT_EQ(waitpid(child, &status, 0), child);
    }
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the game ended by itself:\n"
                                                                    << text;
    ASSERT_EQ(coinsWhenAway.size(), 2u) << text;
    EXPECT_GT(coinsWhenAway[1], coinsWhenAway[0]) << "no pass paid in 15 s of riding:\n" << text;

    Log storeLog;
    auto store = SqliteStore::Open(dir.path() / "data", storeLog);
    ASSERT_FALSE(store->InUse()) << "the killed game's lock is gone with it";
    EXPECT_EQ(store->GetInt(keys::kCoins), coinsWhenAway[1]);
}

}  // namespace
}  // namespace ls::test
