// The main menu scene holds main banners 1 to 3 and, in its quit question, back-screen banners
// 1 to 3, fed by the promotion server of promo.json (here one on loopback).
#include <set>

#include "core/ui.h"
#include "promo/promo_fixture.h"
#include "scenes/back_key.h"
#include "scenes/game_scenes.h"
#include "scenes/scene_content.h"

namespace ls::test {
namespace {

// Runs the real main menu scene in a headless game and follows the chain from promotion feed to
// picture to opened link. The feed address in the scene content is replaced by the loopback one
// before the scenes are registered, and frames are pumped until both sets are ready. Banners are
// then found by object name, main ones first, and the back-screen ones after the back key.
class MenuBannersTest : public PromoTest {};

TEST_F(MenuBannersTest, MainMenuAndQuitQuestionShowBannersThatOpenTheirLinks) {
    std::vector<Slot> slots;
    for (int screen = 1; screen <= 3; ++screen)
        for (int i = 1; i <= 2; ++i) {
            const std::string app = "app" + std::to_string(screen) + std::to_string(i);
            slots.push_back({std::to_string(screen) + std::to_string(i),
                             "https://play.google.com/store/apps/details?id=com.lanesplitgames." + app,
                             server_.ImageUrl(app + ".png?3")});
        }
    server_.SetFeed(MainFeedText(slots));
    auto content = std::make_shared<scenes::SceneContent>(scenes::LoadSceneContent());
    content->promo.feedUrl = server_.FeedUrl();
    GameOptions options;
    options.dataDir = dataDir();
    auto device = std::make_unique<HeadlessDevice>();
    HeadlessDevice* deviceView = device.get();
    options.device = std::move(device);
    Game game(std::move(options));
    scenes::RegisterGameScenes(game, content);
    game.LoadSceneNow(scenes::kMainMenuScene);
    ASSERT_TRUE(PumpUntil(game, [&] {
        return VUM_Manager::Instance && VUM_Manager::Instance->Main_VUMReady() &&
               VUM_Manager::Instance->Backscreen_VUMReady();
    }));
    // A handler shows its picture in an Update after the one in which the set became ready, so one
    // more frame is needed.
    game.Frame(1.0 / 60);
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        SceneObject* banner = game.FindByName("MainBanner" + std::to_string(i));
        ASSERT_NE(banner, nullptr);
        const Image* image = banner->GetComponent<Image>();
        ASSERT_NE(image->picture, nullptr);
        // 4 is the width of the server's generated picture, while a placeholder is 100 wide.
        EXPECT_EQ(image->picture->width, 4);
        EXPECT_EQ(image->tint.a, 1);
        deviceView->openedUrls.clear();
        ASSERT_TRUE(banner->GetComponent<Button>()->Click());
        ASSERT_EQ(deviceView->openedUrls.size(), 1u);
        // Of the two apps on each screen the second is picked, so banner 1 opens app12, banner 2
        // app22 and banner 3 app32.
        EXPECT_NE(deviceView->openedUrls[0].find("com.lanesplitgames.app" + std::to_string(i) + "2"), std::string::npos);
    }
    // Esc opens the quit question, whose banners wake when first shown.
    ASSERT_TRUE(scenes::PressBackKey(game));
    game.Frame(1.0 / 60);
    game.Frame(1.0 / 60);
    std::set<std::string> shown;
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        SceneObject* banner = game.FindByName("BackBanner" + std::to_string(i));
        ASSERT_NE(banner, nullptr);
        ASSERT_TRUE(banner->activeInHierarchy());
        const Image* image = banner->GetComponent<Image>();
        ASSERT_NE(image->picture, nullptr);
        EXPECT_EQ(image->tint.a, 1);
        // Back-screen links are shuffled, so only their being different can be checked, not which
        // banner has which.
        shown.insert(VUM_Manager::Instance->GetAdURL(i, true));
    }
    EXPECT_EQ(shown.size(), 3u);
}

}  // namespace
}  // namespace ls::test
