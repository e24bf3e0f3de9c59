/*
 * Gives each ride test a game of its own that moves only when the test steps it. A test builds its
 * scene with the helpers here, advances it with Frames or RunFor, then reads the results straight
 * from the components. The larger builders create the scene objects first and add the main
 * component last, with a setup function that fills its fields before it wakes. References that a
 * component looks up for itself may need one frame after building. The sound checks read the
 * voices as the last frame left them.
 */
#pragma once
// A headless game at 60 frames per second with a log capture, and builders for the small
// pieces of a ride scene the ride tests need.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "ads/google_ad_manager.h"
#include "core/game.h"
#include "core/log.h"
#include "core/ui.h"
#include "ride/audio_manager.h"
#include "ride/bike_controller.h"
#include "ride/game_manager.h"
#include "ride/sound_synth.h"
#include "support/frame_rate.h"

namespace ls::test {

// GoogleTest makes a new fixture for each test, so no scene or log carries over. The static
// instance pointers of the ride's components are cleared when the game is destroyed.
class RideTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so both exist here. Messages logged while the
    // game itself was being constructed come too early to be captured.
    RideTest() { game.log().AddSink(logs); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) game.Frame(kFrame);
    }
    // Whole frames covering `seconds` of game time at 60 per second.
    void RunFor(double seconds) { Frames(static_cast<int>(std::lround(seconds / kFrame))); }

    // The flag sets the object's own state. An object made as shown under a hidden parent reports
    // activeSelf as true but isn't seen until the parent is shown.
    SceneObject* Object(const std::string& name, bool shown = true, SceneObject* parent = nullptr) {
        SceneObject* o = game.CreateObject(name, parent);
        o->SetActive(shown);
        return o;
    }
    Label* LabelObject(const std::string& name, const std::string& text = "", SceneObject* parent = nullptr) {
        return Object(name, true, parent)->AddComponent<Label>([&](Label& l) { l.text = text; });
    }

    // An audio manager with its three sources and the game's own sound lists.
    AudioManager* MakeAudioManager() { return BuildAudioManager(game); }

    GoogleAdManager* MakeAdManager() { return Object("Ads")->AddComponent<GoogleAdManager>(); }

    // The ride's heads-up display and panels, wired to a race manager.
    struct Hud {
        // Plain pointers with no initial value. MakeGameManager fills them all, so a test reads
        // them only after that call.
        SceneObject *failedPanel, *completePanel, *health, *canvas, *display, *controls;
        SceneObject *reason0, *reason1, *reason2, *timeTrial, *newTimer, *message;
        Label *total, *speed, *distance, *failedScore, *completeScore, *timeCount;
    };
    // Parents are made before the children that hang from them, and the manager comes last so that
    // it wakes with its whole display wired.
    GameManager* MakeGameManager(Hud& hud, const std::function<void(GameManager&)>& setup = {}) {
        hud.failedPanel = Object("LevelFailed", false);
        hud.completePanel = Object("LevelComplete", false);
        hud.health = Object("Health");
        hud.canvas = Object("Canvas");
        hud.display = Object("Display", true, hud.canvas);
        hud.controls = Object("Controls", true, hud.canvas);
        hud.reason0 = Object("TimeUp", false, hud.failedPanel);
        hud.reason1 = Object("TooFar", false, hud.failedPanel);
        hud.reason2 = Object("Crashed", false, hud.failedPanel);
        hud.timeTrial = Object("TimeTrial", true, hud.canvas);
        hud.newTimer = Object("StageTimer", true, hud.canvas);
        hud.message = Object("StageMessage", true, hud.canvas);
        hud.total = LabelObject("Total", "", hud.display);
        hud.speed = LabelObject("Speed", "", hud.display);
        hud.distance = LabelObject("Distance", "", hud.display);
        hud.failedScore = LabelObject("FailedScore", "", hud.failedPanel);
        hud.completeScore = LabelObject("CompleteScore", "", hud.completePanel);
        hud.timeCount = LabelObject("TimeCount", "", hud.timeTrial);
        return Object("GameManager")->AddComponent<GameManager>([&](GameManager& g) {
            g.LevelFailedPNL = hud.failedPanel;
            g.LevelCompletePNL = hud.completePanel;
            g.healthImage = hud.health;
            g.Canvas = hud.canvas;
            g.Display = hud.display;
            g.Controlls = hud.controls;
            // The position in this list is the failure reason: 0 is time up, 1 is too far and 2 is
            // crashed.
            g.Reason = {hud.reason0, hud.reason1, hud.reason2};
            g.timeTrialMenu = hud.timeTrial;
            g.NewTimerMenu = hud.newTimer;
            g.MessageMenu = hud.message;
            g.totalScoreText = hud.total;
            g.currentSpeedText = hud.speed;
            g.distanceText = hud.distance;
            g.FailedMenuScore = hud.failedScore;
            g.CompleteMenuScore = hud.completeScore;
            g.timeCountText = hud.timeCount;
            // Runs after the wiring, so a test can replace any field set above, and still before
            // the manager wakes.
            if (setup) setup(g);
        });
    }

    // A bike without a body: the controller, its lean and upright children and the countdown
    // label, tagged "Player" like the real one. `setup` runs before it wakes.
    struct BareBike {
        // The upright hangs from the root and the body from the upright, so the body follows both.
        // The countdown panel has a parent of its own and doesn't move with the bike.
        BikeController* controller;
        SceneObject *root, *body, *upright, *counterPanel;
        Label* startTimer;
    };
    BareBike MakeBareBike(const std::function<void(BikeController&)>& setup = {}, Vec3 at = {0, 0.43f, 0}) {
        BareBike b{};
        SceneObject* ui = Object("CounterUi");
        b.counterPanel = Object("CounterPanel", true, ui);
        b.startTimer = LabelObject("StartTimer", "3", b.counterPanel);
        b.root = game.CreateObject("Bike");
        // Tag and position are set before the controller is added, so they are already in place
        // when it wakes.
        b.root->SetTag("Player");
        b.root->transform().SetPosition(at);
        b.upright = Object("Upright", true, b.root);
        b.body = Object("Body", true, b.upright);
        b.controller = b.root->AddComponent<BikeController>([&](BikeController& c) {
            c.CounterPanel = b.counterPanel;
            c.StartTimer = b.startTimer;
            c.carBody = b.body;
            c.parentCar = b.upright;
            c.carTransform = b.root;
            // A default for tests that don't care about speed. Setup runs after it and may choose
            // another.
            c.moveSpeed = 1000;
            if (setup) setup(c);
        });
        return b;
    }

    // Whether `source` began playing `name` during the last frame (as a one-shot or its main voice).
    bool StartedLastFrame(const AudioSource& source, const std::string& name) {
        const AudioClip* clip = game.audio().Find(name);
        // A voice that began in the last frame has played for at most one frame, about 0.0167 s,
        // while one begun a frame earlier stands near 0.0333 s and is refused. The small margin
        // absorbs rounding.
        auto fresh = [&](const Voice& v) { return v.active && v.clip == clip && v.position <= kFrame + 1e-9; };
        if (fresh(source.mainVoice())) return true;
        for (const Voice& v : source.oneShots())
            if (fresh(v)) return true;
        return false;
    }
    // Unlike StartedLastFrame this accepts a voice at any position. Both compare clip pointers, so
    // a source playing a separate copy of the same sound wouldn't match.
    bool IsPlaying(const AudioSource& source, const std::string& name) {
        const AudioClip* clip = game.audio().Find(name);
        if (source.mainVoice().active && source.mainVoice().clip == clip) return true;
        for (const Voice& v : source.oneShots())
            if (v.active && v.clip == clip) return true;
        return false;
    }

    // The cast isn't checked. It holds as long as the game is built with its default device, which
    // must be the headless one.
    HeadlessDevice& device() { return static_cast<HeadlessDevice&>(game.device()); }

    Game game;
    std::shared_ptr<CaptureSink> logs = std::make_shared<CaptureSink>();
};

}  // namespace ls::test
