// The ride's throttle in the window, held by a finger, the mouse or W (a controller's trigger
// takes W's path) while the steering changes on the pause panel or the ride ends: once every
// hand is off, the throttle is off, and a finished ride's controls stay hidden.
#include <gtest/gtest.h>

#include <vector>

#include "core/keys.h"
#include "core/scene_object.h"
#include "desktop/desktop_harness.h"
#include "platform/sdl/ride_bindings.h"
#include "platform/sdl/ui_layout.h"
#include "ride/bike_controller.h"
#include "ride/game_manager.h"
#include "ride/input_system.h"
#include "scenes/game_scenes.h"
#include "scenes/scene_content.h"
#include "world/pause_menu.h"

namespace ls::test {
namespace {

class HeldThrottleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!h.ok()) GTEST_SKIP() << h.error();
        h.app().bindings = desktop::GameRideBindings();
        content = scenes::RegisterGameScenes(h.game());
    }
    // The first environment's endless ride, past its countdown, in the given choices.
    void Ride(int steerMode, int throttleMode) {
        Game& g = h.game();
        g.SetTimeScale(1);
        g.store().SetInt(keys::kSteerMode, steerMode);
        g.store().SetInt(keys::kThrottleMode, throttleMode);
        g.store().SetInt(keys::kCurrentMode, 1);
        g.store().SetInt(keys::kCurrentLevel, 0);
        g.LoadSceneNow(scenes::RideScene(0));
        h.Frames(50, 0.1);  // few rendered frames: the countdown needs only time
        ASSERT_NE(BikeController::instance, nullptr);
        ASSERT_TRUE(BikeController::instance->timer) << "the ride has not begun";
    }
    // The centre of a shown object, in window pixels.
    Vec2 At(const SceneObject* o) {
        std::vector<desktop::UiElement> layout;
        desktop::LayoutUi(h.game(), h.size(), layout);
        for (const desktop::UiElement& e : layout)
            if (e.object == o) return e.rect.center();
        ADD_FAILURE() << o->name() << " is not shown";
        return {-1, -1};
    }
    Vec2 AtNamed(const char* name) {
        std::vector<Button*> buttons;
        h.game().FindObjectsOfType(buttons);
        SceneObject* o = nullptr;
        for (Button* b : buttons)
            if (!o && b->object().name() == name && b->object().activeInHierarchy()) o = &b->object();
        if (!o) {
            ADD_FAILURE() << "no shown " << name;
            return {-1, -1};
        }
        return At(o);
    }
    SceneObject* ShownThrottle() {
        InputSystem* in = InputSystem::Instance;
        if (in->throttleRight && in->throttleRight->activeInHierarchy()) return in->throttleRight.get();
        if (in->throttleSide && in->throttleSide->activeInHierarchy()) return in->throttleSide.get();
        return nullptr;
    }
    void Finger(SDL_FingerID id, bool down, Vec2 p) {
        SDL_Event e{};
        e.type = down ? SDL_FINGERDOWN : SDL_FINGERUP;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = p.x / h.size().x;
        e.tfinger.y = 1 - p.y / h.size().y;
        e.tfinger.pressure = 1;
        SDL_PushEvent(&e);
    }
    void TapFinger(SDL_FingerID id, Vec2 p) {
        Finger(id, true, p);
        h.Frames(1);
        Finger(id, false, p);
        h.Frames(2);
    }
    bool throttle() const { return BikeController::instance && BikeController::instance->isThrottle; }

    DesktopHarness h;
    std::shared_ptr<const scenes::SceneContent> content;
};

const char* ChoiceName(int mode) { return mode == 0 ? "ArrowBtn" : "TiltBtn"; }

// One ride in the first-run choices (arrows, manual throttle), each way a player holds the
// throttle while the steering changes, one after another; then a thumb on GAS as it ends.
TEST_F(HeldThrottleTest, EveryHeldThrottleIsOffOnceLetGo) {
    Ride(0, 1);
    auto pauseKey = [&] {
        h.Key(SDL_SCANCODE_ESCAPE, true);
        h.Frames(1);
        h.Key(SDL_SCANCODE_ESCAPE, false);
        h.Frames(1);
    };
    {
        SCOPED_TRACE("a thumb on GAS, the other pauses, picks tilt, arrows, tilt, resumes");
        const Vec2 gas = At(ShownThrottle());
        Finger(1, true, gas);
        h.Frames(3);
        ASSERT_TRUE(throttle());
        TapFinger(2, AtNamed("PauseButton"));
        for (const int mode : {1, 0, 1}) TapFinger(2, AtNamed(ChoiceName(mode)));
        TapFinger(2, AtNamed("Resume"));
        EXPECT_FALSE(throttle()) << "the thumb's button went away";
        Finger(1, false, gas);
        h.Frames(3);
        EXPECT_FALSE(throttle());
    }
    {
        SCOPED_TRACE("the mouse on GAS, Esc, a finger picks arrows, Esc, the mouse lets go");
        const Vec2 gas = At(ShownThrottle());
        h.Mouse(true, gas);
        h.Frames(3);
        ASSERT_TRUE(throttle());
        pauseKey();
        TapFinger(2, AtNamed(ChoiceName(0)));
        pauseKey();
        h.Mouse(false, gas);
        h.Frames(3);
        EXPECT_FALSE(throttle());
    }
    {
        SCOPED_TRACE("W held while the mouse pauses, picks tilt and arrows, resumes");
        h.Key(SDL_SCANCODE_W, true);
        h.Frames(3);
        ASSERT_TRUE(throttle());
        h.Click(AtNamed("PauseButton"));
        h.Click(AtNamed(ChoiceName(1)));
        h.Click(AtNamed(ChoiceName(0)));
        h.Click(AtNamed("Resume"));
        h.Key(SDL_SCANCODE_W, false);
        h.Frames(3);
        EXPECT_FALSE(throttle());
    }
    {
        SCOPED_TRACE("a thumb on GAS as the ride ends, then Esc, tilt and arrows before the panel");
        const Vec2 gas = At(ShownThrottle());
        Finger(1, true, gas);
        h.Frames(3);
        ASSERT_TRUE(throttle());
        GameManager::instance->beForeFailed();
        h.Frames(2);
        EXPECT_FALSE(throttle());
        pauseKey();
        PauseMenu* pause = h.game().FindObjectOfType<PauseMenu>();
        EXPECT_FALSE(pause->pauseMenu->activeInHierarchy()) << "an ended ride opens no pause panel";
        // The steering switch as its buttons would call it.
        pause->SteerMode(1);
        h.Frames(1);
        pause->SteerMode(0);
        h.Frames(1);
        EXPECT_FALSE(InputSystem::Instance->controlsParent->activeInHierarchy()) << "the controls came back";
        EXPECT_FALSE(throttle()) << "the throttle came back on under the thumb";
        Finger(1, false, gas);
        h.Frames(3);
        EXPECT_FALSE(throttle());
    }
}

}  // namespace
}  // namespace ls::test
