// A phone's cut-outs: with a notch at any edge (and rounded corners all round), in landscape and
// portrait, every widget of the ride's display, its end panel, the main menu, its dialogs and the
// ads lies inside the safe area, while what covers the whole screen (shades, the ad pages) still
// covers the cut-outs too.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ads/test_ad_views.h"
#include "ads/test_banner_ad_service.h"
#include "core/device.h"
#include "core/game.h"
#include "core/keys.h"
#include "core/log.h"
#include "core/scene_object.h"
#include "platform/sdl/font_atlas.h"
#include "platform/sdl/ui_layout.h"
#include "ride/bike_controller.h"
#include "ride/game_manager.h"
#include "scenes/game_scenes.h"
#include "support/game_content.h"
#include "support/ui_layout_checks.h"

namespace ls::test {
namespace {

using desktop::UiElement;

struct Notch {
    const char* name;
    ScreenInsets insets;
};
constexpr Notch kNotches[] = {
    {"notch left", {132, 0, 0, 0}},        {"notch top", {0, 110, 0, 0}},
    {"notch right", {0, 0, 132, 0}},       {"home bar below", {0, 0, 0, 70}},
    {"rounded corners", {48, 48, 48, 48}},
};
constexpr Screen kPhoneScreens[] = {
    {"16:9", {1280, 720}}, {"9:16 phone", {1080, 1920}}, {"19.5:9", {2340, 1080}}};

// A scene set up by `prepare` with the test banner loaded, laid out at each screen and notch.
struct Scene {
    Scene() {
        TestAdSettings quick;
        quick.latency = 0.05;
        views = InstallTestAdServices(game, quick);
        scenes::RegisterGameScenes(game, GameContent());
    }
    void Ride(int mode, int steerMode) {
        game.store().SetInt(keys::kCurrentMode, mode);
        game.store().SetInt(keys::kSteerMode, steerMode);
        game.store().SetInt(keys::kCurrentLevel, 0);
        game.LoadSceneNow(scenes::RideScene(0));
        while (!BikeController::instance || !BikeController::instance->timer) game.Frame(1.0 / 60);
        for (int i = 0; i < 30; ++i) game.Frame(1.0 / 60);
    }
    void Menu() {
        game.LoadSceneNow(scenes::kMainMenuScene);
        for (int i = 0; i < 20; ++i) game.Frame(1.0 / 60);
    }
    Game game;
    TestAdViews* views = nullptr;
};

// What a player sees of an element: a label's rectangle is often wider than its text, which is
// laid out in it with the game's own font (the same layout the renderer draws).
desktop::PixelRect SeenRect(const UiElement& e) {
    const Label* label = e.object->GetComponent<Label>();
    if (!label || label->text.empty() || e.object->GetComponent<Image>() ||
        e.object->GetComponent<Button>())
        return e.rect;
    static desktop::FontAtlas font;
    static Log log;
    static const bool loaded = [] {
        const auto dir = desktop::FindFontDirectory();
        return !dir.empty() && font.Load(dir / "DejaVuSans.ttf", dir / "DejaVuSans-Bold.ttf", log);
    }();
    if (!loaded) return e.rect;
    std::vector<TextSpan> spans;
    if (label->richText)
        spans = ParseRichText(label->text, label->color, label->bold, label->fontSize);
    else
        spans.push_back({label->text, label->color, label->bold, label->fontSize});
    desktop::TextLayout text;
    desktop::LayoutText(font, spans, e.scale, std::max(0.0f, e.rect.size().x), label->align, text);
    if (text.glyphs.empty()) return e.rect;
    // Centred vertically in the rectangle, as drawn; glyphs relative to the block's top left.
    const Vec2 origin{e.rect.min.x, e.rect.center().y + text.size.y * 0.5f};
    desktop::PixelRect seen{origin + text.glyphs.front().min, origin + text.glyphs.front().max};
    for (const desktop::PlacedGlyph& g : text.glyphs) {
        seen.min = glm::min(seen.min, origin + g.min);
        seen.max = glm::max(seen.max, origin + g.max);
    }
    return seen;
}

// Every widget inside the safe rectangle, the shades over the whole screen; returns how many
// widgets it checked.
int CheckInsideSafeArea(Game& game, const Screen& screen, const Notch& notch) {
    auto& device = dynamic_cast<HeadlessDevice&>(game.device());
    device.insets = notch.insets;
    const std::vector<UiElement> layout = LayoutAt(game, screen);
    device.insets = {};
    const desktop::PixelRect safe = desktop::SafeRect(notch.insets, screen.size);
    int checked = 0;
    for (const UiElement& e : layout) {
        if (!IsWidget(e, screen.size) || !IsSeen(e)) continue;
        ++checked;
        const desktop::PixelRect r = SeenRect(e);
        EXPECT_TRUE(r.min.x >= safe.min.x - 0.5f && r.max.x <= safe.max.x + 0.5f &&
                    r.min.y >= safe.min.y - 0.5f && r.max.y <= safe.max.y + 0.5f)
            << e.object->name() << " (" << r.min.x << "," << r.min.y << ")-(" << r.max.x << ","
            << r.max.y << ") reaches into the cut-out";
    }
    return checked;
}

TEST(SafeArea, EveryWidgetKeepsClearOfANotchAtEachEdge) {
    struct Case {
        const char* name;
        void (*prepare)(Scene&);
        int widgets;  // at least this many are checked
    };
    const Case cases[] = {
        {"ride on buttons", [](Scene& s) { s.Ride(1, 0); }, 8},
        {"time trial on tilt", [](Scene& s) { s.Ride(2, 1); }, 6},
        {"ride complete",
         [](Scene& s) {
             s.Ride(0, 0);
             GameManager::instance->BeforeComplete();
             for (int i = 0; i < 120; ++i) s.game.Frame(1.0 / 60);
         },
         10},
        {"main menu", [](Scene& s) { s.Menu(); }, 12},
        {"settings dialog",
         [](Scene& s) {
             s.Menu();
             s.game.FindByName("MenuCanvas")->Find("SettingsPanel")->SetActive(true);
             s.game.Frame(1.0 / 60);
         },
         12},
        {"daily chest",
         [](Scene& s) {
             s.Menu();
             s.game.FindByName("MenuCanvas")->Find("DailyRewardPanel")->SetActive(true);
             s.game.Frame(1.0 / 60);
         },
         12},
    };
    for (const Case& c : cases) {
        Scene scene;
        c.prepare(scene);
        ASSERT_NE(scene.views->banner->VisibleBanner(), nullptr) << c.name;
        for (const Screen& screen : kPhoneScreens) {
            for (const Notch& notch : kNotches) {
                SCOPED_TRACE(std::string(c.name) + ", " + notch.name + " at " + screen.name);
                const int checked = CheckInsideSafeArea(scene.game, screen, notch);
                EXPECT_GE(checked, c.widgets);
                // The banner is an ad's, and keeps clear as well.
                auto& device = dynamic_cast<HeadlessDevice&>(scene.game.device());
                device.insets = notch.insets;
                const std::vector<UiElement> layout = LayoutAt(scene.game, screen);
                device.insets = {};
                const UiElement* banner = ShownBanner(layout);
                ASSERT_NE(banner, nullptr);
                const desktop::PixelRect safe = desktop::SafeRect(notch.insets, screen.size);
                EXPECT_GE(banner->rect.min.x, safe.min.x - 0.5f);
                EXPECT_LE(banner->rect.max.x, safe.max.x + 0.5f);
                EXPECT_LE(banner->rect.max.y, safe.max.y + 0.5f);
            }
        }
    }
}

// What is stretched over the whole screen still covers it all: a notch shows no gap in a shade.
TEST(SafeArea, ShadesStillCoverTheWholeScreen) {
    Scene scene;
    scene.Ride(0, 0);
    GameManager::instance->BeforeComplete();
    for (int i = 0; i < 120; ++i) scene.game.Frame(1.0 / 60);
    const Screen screen{"16:9", {1280, 720}};
    const std::vector<UiElement> plain = LayoutAt(scene.game, screen);
    std::vector<std::string> fullScreen;
    for (const UiElement& e : plain)
        if (!e.object->GetComponent<UiCanvas>() && e.object->GetComponent<Image>() &&
            e.rect.size().x >= 1279 && e.rect.size().y >= 719)
            fullScreen.push_back(e.object->name());
    ASSERT_FALSE(fullScreen.empty()) << "the complete panel has no shade";
    auto& device = dynamic_cast<HeadlessDevice&>(scene.game.device());
    device.insets = {132, 0, 0, 40};
    const std::vector<UiElement> notched = LayoutAt(scene.game, screen);
    for (const std::string& name : fullScreen) {
        const UiElement* e = FindShown(notched, name);
        ASSERT_NE(e, nullptr) << name;
        EXPECT_EQ(e->rect.min, Vec2(0, 0)) << name;
        EXPECT_EQ(e->rect.max, Vec2(1280, 720)) << name;
    }
}

// No insets, no change: the layout without a cut-out is the layout of before.
TEST(SafeArea, WithoutInsetsTheSafeRectangleIsTheWindow) {
    const desktop::PixelRect r = desktop::SafeRect({}, {800, 600});
    EXPECT_EQ(r.min, Vec2(0, 0));
    EXPECT_EQ(r.max, Vec2(800, 600));
    const desktop::PixelRect notched = desktop::SafeRect({10, 20, 30, 40}, {800, 600});
    EXPECT_EQ(notched.min, Vec2(10, 40));
    EXPECT_EQ(notched.max, Vec2(770, 580));
    // Insets that would leave nothing are no screen's: the whole window.
    const desktop::PixelRect none = desktop::SafeRect({500, 0, 400, 0}, {800, 600});
    EXPECT_EQ(none.max, Vec2(800, 600));
}

}  // namespace
}  // namespace ls::test
