/*
 * Runs the game's own scenes against the test ad services without a frontend, stepping 60 frames
 * per simulated second. A test constructs AdMenu, enters through LoadMenu or MenuWithVideo, then
 * taps buttons by name and reads coins, visible objects and log counts. Time moves only while
 * frames run, so an effect that needs a frame shows after Frames, Seconds, Until or Tap.
 */
#pragma once
// The real main menu with the test ad network installed as the frontends install it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "ads/movo_ads_manager.h"
#include "ads/test_ad_network.h"
#include "ads/test_ad_views.h"
#include "ads/test_rewarded_ad_service.h"
#include "ads_fixture.h"
#include "core/game.h"
#include "core/keys.h"
#include "core/ui.h"
#include "menus/bike_select.h"
#include "menus/main_menu.h"
#include "scenes/game_scenes.h"
#include "support/game_content.h"

namespace ls::test {

class AdMenu {
public:
    explicit AdMenu(const TestAdSettings& settings = {}) {
        game.log().AddSink(logs);
        views = InstallTestAdServices(game, settings);
        scenes::RegisterGameScenes(game, GameContent());
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) game.Frame(kFrame);
    }
    // Adding 0.5 rounds to the nearest frame, so 5.2 s is 312 frames even if the product lands
    // just below that.
    void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
    // Tests the condition before each frame, so one that already holds costs no time; the last
    // call covers the final frame.
    bool Until(const std::function<bool()>& done, double seconds = 10) {
        for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) game.Frame(kFrame);
        return done();
    }
    void LoadMenu() {
        game.LoadSceneNow(scenes::kMainMenuScene);
        Frames(1);
    }
    // The menu after its first start, with a video loaded for the reward unit.
    void MenuWithVideo() {
        LoadMenu();
        ASSERT_TRUE(Until([&] { return video().IsLoaded("Rewarded_Android"); }));
    }
    // A missing object or Button gives false instead of a crash, and one frame runs either way.
    bool Tap(const std::string& name) {
        SceneObject* o = game.FindByName(name);
        Button* b = o ? o->GetComponent<Button>() : nullptr;
        const bool fired = b && b->Click();
        Frames(1);
        return fired;
    }
    bool Shown(const std::string& name) const {
        SceneObject* o = game.FindByName(name);
        return o && o->activeInHierarchy();
    }
    int Coins() { return game.store().GetInt(keys::kCoins); }
    std::string CoinLabel() { return game.FindObjectOfType<MainMenu>()->totalCoins->text; }
    MovoAdsManager* rewarded() const { return MovoAdsManager::Instance; }
    TestRewardedAdService& video() const { return *views->rewarded; }
    int Lines(std::string_view text) const { return logs->Count(text); }

    Game game;
    std::shared_ptr<ThreadedCapture> logs = std::make_shared<ThreadedCapture>();
    TestAdViews* views = nullptr;
};

}  // namespace ls::test
