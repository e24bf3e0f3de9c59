#pragma once
// A small ride for the world tests: a real Game with its in-memory store, the audio manager
// with the game's clips, the race manager with its reason panels, and helpers to run time.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/keys.h"
#include "core/log.h"
#include "core/physics/collider.h"
#include "core/physics/rigid_body.h"
#include "ride/audio_manager.h"
#include "ride/game_manager.h"
#include "ride/bike_controller.h"
#include "ride/sound_synth.h"
#include "world/collision_controller.h"
#include "world/score_trigger.h"
#include "world/traffic_car.h"
#include "support/frame_rate.h"

namespace ls::test {

class WorldTest : public ::testing::Test {
protected:
    WorldTest() { game.log().AddSink(logLines); }

    // Runs whole frames covering `seconds` of real time.
    void Run(double seconds, double dt = kFrame) {
        const int frames = static_cast<int>(seconds / dt + 0.5);
        for (int i = 0; i < frames; ++i) game.Frame(dt);
    }
    void Frames(int n, double dt = kFrame) {
        for (int i = 0; i < n; ++i) game.Frame(dt);
    }
    // Runs frames until `done` holds or `seconds` have passed; whether it held.
    template <class Pred>
    bool RunUntil(Pred done, double seconds, double dt = kFrame) {
        for (double t = 0; t < seconds; t += dt) {
            if (done()) return true;
            game.Frame(dt);
        }
        return done();
    }

    void SetMode(int mode) { game.store().SetInt(keys::kCurrentMode, mode); }

    // The game's audio rig.
    AudioManager* MakeAudio() { return audio = BuildAudioManager(game); }
    // Whether an effect of that name is sounding now.
    bool SfxPlaying(const std::string& name) const {
        for (const Voice& v : audio->sfxSource->oneShots())
            if (v.active && v.clip && v.clip->name == name) return true;
        return false;
    }
    // Runs up to `seconds`, noting whether the effect sounded at the end of any frame.
    bool Heard(const std::string& name, double seconds) {
        bool heard = false;
        RunUntil(
            [&] {
                heard = heard || SfxPlaying(name);
                return false;
            },
            seconds);
        return heard;
    }
    bool MusicPlaying(const std::string& name) const {
        const Voice& v = audio->musicSource->mainVoice();
        return v.active && v.clip && v.clip->name == name;
    }

    // The race manager with its failed and complete panels and three reason entries.
    GameManager* MakeGameManager() {
        SceneObject* o = game.CreateObject("GameManager");
        failedPanel = Hidden("LevelFailedPNL");
        completePanel = Hidden("LevelCompletePNL");
        healthImage = Hidden("healthImage");
        for (int i = 0; i < 3; ++i) reasons.push_back(Hidden("Reason" + std::to_string(i)));
        manager = o->AddComponent<GameManager>([&](GameManager& g) {
            g.LevelFailedPNL = failedPanel;
            g.LevelCompletePNL = completePanel;
            g.healthImage = healthImage;
            for (SceneObject* r : reasons) g.Reason.emplace_back(r);
        });
        return manager;
    }
    // A box body without gravity or drag, so only what a test does moves it.
    SceneObject* Body(const std::string& name, Vec3 at, Vec3 size, const std::string& tag = "Untagged",
                      bool kinematic = false, SceneObject* parent = nullptr) {
        SceneObject* o = game.CreateObject(name, parent);
        o->SetTag(tag);
        o->transform().SetPosition(at);
        o->AddComponent<RigidBody>([&](RigidBody& b) {
            b.SetUseGravity(false);
            b.SetKinematic(kinematic);
        });
        o->AddComponent<BoxCollider>([&](BoxCollider& c) { c.SetSize(size); });
        return o;
    }
    // A box with no body: a static solid, or a volume when `trigger`.
    SceneObject* Box(const std::string& name, Vec3 at, Vec3 size, const std::string& tag, bool trigger,
                     SceneObject* parent = nullptr) {
        SceneObject* o = game.CreateObject(name, parent);
        o->SetTag(tag);
        if (parent) o->transform().SetLocalPosition(at);
        else o->transform().SetPosition(at);
        o->AddComponent<BoxCollider>([&](BoxCollider& c) {
            c.SetSize(size);
            c.SetTrigger(trigger);
        });
        return o;
    }

    // A traffic car template: a 2 x 1.5 x 4 m box body with its look-ahead spot just ahead of
    // its nose, two hidden indicators, side sensors reaching 2 to 6 m to each side and, when
    // asked, a close-pass volume beside it.
    SceneObject* MakeCarTemplate(const std::string& name = "Car", float force = 0, bool closePass = false) {
        SceneObject* t = game.CreateTemplate(name);
        t->SetTag("Traffic Car");
        t->AddComponent<RigidBody>([](RigidBody& b) {
            b.SetUseGravity(false);
            b.SetMass(1000);
            b.SetDrag(1);
        });
        t->AddComponent<BoxCollider>([](BoxCollider& c) { c.SetSize({2, 1.5f, 4}); });
        SceneObject* spot = game.CreateObject("RaySpot", t);
        spot->transform().SetLocalPosition({0, 0, 2.5f});
        SceneObject* left = Hidden("IndicateLeft", t);
        SceneObject* right = Hidden("IndicateRight", t);
        Box("SensorL", {-4, 0, 0}, {4, 1.5f, 6}, "Untagged", true, t)->AddComponent<AIMoveTrigger>();
        Box("SensorR", {4, 0, 0}, {4, 1.5f, 6}, "Untagged", true, t)->AddComponent<AIMoveTrigger>(
            [](AIMoveTrigger& a) { a.isRight = true; });
        if (closePass) Box("ClosePass", {2.5f, 0, 0}, {1, 1.5f, 4}, "Untagged", true, t)->AddComponent<ScoreTrigger>();
        t->AddComponent<TrafficCar>([&](TrafficCar& c) {
            c.isActive = true;
            c.minForce = c.maxForce = force;
            c.raycastSpot = spot;
            c.raycastUpdate = 0.1f;
            c.IndicateLeft = left;
            c.IndicateRight = right;
        });
        return t;
    }
    SceneObject* MakeCar(const SceneObject& original, Vec3 at) { return game.Instantiate(original, at, kIdentityQuat); }

    // The bike: a body tagged "Player" with a controller that does not drive (tests set its
    // speed) and the collision handling, crashing above 20 m/s.
    SceneObject* MakeBike(Vec3 at = {0, 0, 0}) {
        SceneObject* o = Body("Bike", at, {1, 1, 2}, "Player");
        o->GetComponent<RigidBody>()->SetFreezeRotation(true);
        rider = o->AddComponent<Animator>();
        bike = o->AddComponent<BikeController>([](BikeController& b) { b.SetEnabled(false); });
        collisions = o->AddComponent<CollisionController>([&](CollisionController& c) {
            c.deadVelocity = 20;
            c.deadAnimation = rider;
        });
        return o;
    }

    SceneObject* Hidden(const std::string& name, SceneObject* parent = nullptr) {
        SceneObject* o = game.CreateObject(name, parent);
        o->SetActive(false);
        return o;
    }

    Game game;
    std::shared_ptr<CaptureSink> logLines = std::make_shared<CaptureSink>();
    AudioManager* audio = nullptr;
    GameManager* manager = nullptr;
    SceneObject *failedPanel = nullptr, *completePanel = nullptr, *healthImage = nullptr;
    std::vector<SceneObject*> reasons;
    Animator* rider = nullptr;
    BikeController* bike = nullptr;
    CollisionController* collisions = nullptr;
};

}  // namespace ls::test
