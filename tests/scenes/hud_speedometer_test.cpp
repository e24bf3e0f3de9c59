// The ride's speedometer as a player reads it: the figure is the bike's speed in whole km/h
// under a KM/H caption, the needle points at the dial's number for the speed it shows, and the
// bike's own read-out sits on its dashboard, seen from the helmet only.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "core/game.h"
#include "core/keys.h"
#include "core/ui.h"
#include "ride/bike_controller.h"
#include "ride/first_person_view.h"
#include "ride/needle.h"
#include "scenes/game_scenes.h"
#include "support/frame_rate.h"

namespace ls::scenes {
namespace {

using test::kFrame;

class HudSpeedometer : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGameScenes(game);
        game.store().SetInt(keys::kCurrentMode, 1);
        game.LoadSceneNow(RideScene(0));
        Run(5);  // past "GO !", under way
        ASSERT_NE(BikeController::instance, nullptr);
        dial = game.FindByName("Speedometer");
        ASSERT_NE(dial, nullptr);
    }
    void Run(double seconds) {
        for (long i = 0, n = std::lround(seconds / kFrame); i < n; ++i) game.Frame(kFrame);
    }
    const Label* InSpeedBox(const char* name) const {
        const SceneObject* box = game.FindByName("SpeedBox");
        const SceneObject* o = box ? box->Find(name) : nullptr;
        return o ? o->GetComponent<Label>() : nullptr;
    }
    Game game;
    SceneObject* dial = nullptr;
};

TEST_F(HudSpeedometer, TheFigureIsTheBikesSpeedInWholeKilometresAnHour) {
    const Label* figure = InSpeedBox("Speed");
    const Label* unit = InSpeedBox("Unit");
    ASSERT_NE(figure, nullptr);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->text, "KM/H");
    for (int second = 0; second < 3; ++second) {
        const float speed = BikeController::instance->currentSpeed;
        EXPECT_GT(speed, 1.0f);
        EXPECT_EQ(figure->text, std::to_string(static_cast<int>(std::floor(speed))));
        Run(1);
    }
}

TEST_F(HudSpeedometer, TheNeedleAtEachNumbersSpeedPointsAtThatNumber) {
    const SceneObject* needleObject = dial->Find("Needle");
    ASSERT_NE(needleObject, nullptr);
    const Needle* needle = needleObject->GetComponent<Needle>();
    ASSERT_NE(needle, nullptr);
    int marks = 0;
    for (int speed = 0; speed <= 400; speed += 10) {
        const SceneObject* mark = dial->Find("Mark" + std::to_string(speed));
        if (!mark) continue;
        ++marks;
        EXPECT_EQ(mark->GetComponent<Label>()->text, std::to_string(speed));
        // Where the needle's tip goes at that speed, on the screen (y up).
        const float angle = needle->maxAngle * static_cast<float>(speed) / needle->maxVel * needle->rotationAxis.z;
        const Vec3 tip = needle->originalRotation * Euler(needle->xAxisDegree, 0, angle) * Vec3{0, 1, 0};
        const Vec2 at = mark->GetComponent<UiRect>()->offsetMin + mark->GetComponent<UiRect>()->offsetMax;
        const float degreesOff = glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(Vec2(tip)), glm::normalize(at)), -1.0f, 1.0f)));
        EXPECT_LT(degreesOff, 1.0f) << "the number " << speed;
    }
    EXPECT_GE(marks, 5) << "numbers all round the dial";
}

TEST_F(HudSpeedometer, TheBikesOwnReadoutShowsOnItsDashboardFromTheHelmetOnly) {
    const BikeController* bike = BikeController::instance;
    ASSERT_TRUE(bike->speedText);
    FirstPersonView* view = game.FindObjectOfType<FirstPersonView>();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(bike->speedText->object().activeInHierarchy()) << "no label floating over the bike";
    view->SetFirstPerson(true);
    Run(0.5);
    EXPECT_TRUE(bike->speedText->object().activeInHierarchy());
    EXPECT_EQ(bike->speedText->text, SpeedReadout(bike->currentSpeed));
}

}  // namespace
}  // namespace ls::scenes
