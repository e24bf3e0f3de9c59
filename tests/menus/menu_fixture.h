#pragma once
// The real menu scenes on an in-memory store and a headless device.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "core/game.h"
#include "core/keys.h"
#include "core/ui.h"
#include "scenes/game_scenes.h"
#include "support/game_content.h"

namespace ls::test {

class MenuTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60;

    explicit MenuTest(GameOptions options = {}) : game(std::move(options)) {
        scenes::RegisterGameScenes(game, GameContent());
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) game.Frame(kFrame);
    }
    void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
    // Loads the main menu and runs its first frame (the start steps).
    void LoadMenu() {
        game.LoadSceneNow(scenes::kMainMenuScene);
        Frames(1);
    }
    HeadlessDevice& device() { return static_cast<HeadlessDevice&>(game.device()); }
    Store& store() { return game.store(); }
    SceneObject* Object(const std::string& name) {
        SceneObject* o = game.FindByName(name);
        EXPECT_NE(o, nullptr) << name;
        return o;
    }
    // A tap on the shown button of that name; false when it did not fire.
    bool Tap(const std::string& name) {
        SceneObject* o = game.FindByName(name);
        if (!o) return false;
        Button* b = o->GetComponent<Button>();
        const bool fired = b && b->Click();
        Frames(1);
        return fired;
    }
    bool Shown(const std::string& name) {
        SceneObject* o = game.FindByName(name);
        return o && o->activeInHierarchy();
    }
    template <class T>
    T* Find() {
        T* t = game.FindObjectOfType<T>();
        EXPECT_NE(t, nullptr);
        return t;
    }

    Game game;
};

}  // namespace ls::test
