// The desktop's keys on the ride's own pause menu and input system.
#include "platform/sdl/ride_bindings.h"

#include <gtest/gtest.h>

#include "core/scene_object.h"
#include "core/screen_cover.h"
#include "desktop/desktop_harness.h"
#include "ride/input_system.h"
#include "world/pause_menu.h"

namespace ls::test {
namespace {

// Feeds key presses and window focus changes through the desktop harness, then reads the outcome
// from two places: whether the pause panel is active and whether the game clock's time scale is 0
// or 1. The fixture installs the ride bindings and puts the input system and the pause menu on one
// object, with the panel hidden at the start. Each test sends its events first and runs a frame
// before it checks.
class RideBindingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip here returns before the scene is built, leaving panel and menu null; the test
        // body is then not run.
        if (!h.ok()) GTEST_SKIP() << h.error();
        h.app().bindings = desktop::GameRideBindings();
        panel = h.game().CreateObject("PausePanel");
        panel->SetActive(false);
        SceneObject* menuObject = h.game().CreateObject("PauseMenu");
        menuObject->AddComponent<InputSystem>();
        menu = menuObject->AddComponent<PauseMenu>([&](PauseMenu& m) { m.pauseMenu = panel; });
        h.Frames(2);
    }
    DesktopHarness h;
    SceneObject* panel = nullptr;
    PauseMenu* menu = nullptr;
};

TEST_F(RideBindingsTest, EscapeTogglesThePauseMenu) {
    h.Key(SDL_SCANCODE_ESCAPE, true);
    h.Frames(1);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(h.game().clock().timeScale, 0);
    h.Key(SDL_SCANCODE_ESCAPE, false);
    h.Key(SDL_SCANCODE_P, true);
    h.Frames(1);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(h.game().clock().timeScale, 1);
}

// A page that covers the whole game (an ad, or the panel before one) takes Esc and P.
TEST_F(RideBindingsTest, UnderACoveringPageEscapeAndPReachNothingBeneath) {
    SceneObject* cover = h.game().CreateObject("AdPage");
    cover->AddComponent<ScreenCover>();
    // Each key is released for a frame, so every pass is a fresh press; checking inside the loop
    // keeps a second toggle from hiding a first.
    for (SDL_Scancode key : {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_P, SDL_SCANCODE_ESCAPE}) {
        h.Key(key, true);
        h.Frames(1);
        h.Key(key, false);
        h.Frames(1);
        EXPECT_FALSE(panel->activeSelf());
        EXPECT_EQ(h.game().clock().timeScale, 1);
    }
    cover->SetActive(false);
    h.Key(SDL_SCANCODE_ESCAPE, true);
    h.Frames(1);
    EXPECT_TRUE(panel->activeSelf());
}

TEST_F(RideBindingsTest, LosingFocusPausesAndStaysPaused) {
    // The second loss of focus finds the panel already open, so a toggle in place of a pause would
    // close it.
    for (int i = 0; i < 2; ++i) {
        h.WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        h.WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        h.Frames(1);
        EXPECT_TRUE(panel->activeSelf());
        EXPECT_EQ(h.game().clock().timeScale, 0);
    }
}

TEST_F(RideBindingsTest, ControlsExistOnlyWhileARideHasAnInputSystem) {
    desktop::RideBindings b = desktop::GameRideBindings();
    EXPECT_NE(b.findControls(h.game()), nullptr);
    // Takes the input system away along with the menu, as both sit on this object.
    h.game().Remove(&menu->object());
    h.Frames(1);
    EXPECT_EQ(b.findControls(h.game()), nullptr);
    h.Key(SDL_SCANCODE_ESCAPE, true);  // no pause menu: nothing to do, nothing breaks
    h.Frames(1);
    EXPECT_EQ(h.game().clock().timeScale, 1);
}

}  // namespace
}  // namespace ls::test
