// The ride's speedometer as a player reads it: the figure is the bike's speed in whole km/h
// under a KM/H caption, the needle points at the dial's number for the speed it shows, and the
// dashboard seen from the helmet reads the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "core/game.h"
#include "core/keys.h"
#include "core/ui.h"
#include "ride/bike_controller.h"
#include "ride/bike_factory.h"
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

// The dashboard seen from the helmet reads as the display does: the speed in whole km/h over a
// KM/H caption (not the bike's "N KM" read-out), and a needle over ticks and numbers, each number
// where the needle points at that speed; in the chase view none of it shows.
TEST_F(HudSpeedometer, TheDashboardReadsAsTheDisplayFromTheHelmetOnly) {
    const BikeController* bike = BikeController::instance;
    SceneObject* dash = bike->object().Find(std::string(kBikeBodyName) + "/" + kBikeCockpitName + "/Dashboard");
    ASSERT_NE(dash, nullptr);
    const Text3D* figure = dash->Find("SpeedText") ? dash->Find("SpeedText")->GetComponent<Text3D>() : nullptr;
    const Text3D* unit = dash->Find("SpeedUnit") ? dash->Find("SpeedUnit")->GetComponent<Text3D>() : nullptr;
    ASSERT_TRUE(figure && unit);
    FirstPersonView* view = game.FindObjectOfType<FirstPersonView>();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(dash->activeInHierarchy()) << "no dashboard over the bike in the chase view";
    view->SetFirstPerson(true);
    Run(0.5);
    ASSERT_TRUE(dash->activeInHierarchy());
    EXPECT_EQ(figure->text, std::to_string(static_cast<int>(std::floor(bike->currentSpeed))));
    EXPECT_EQ(unit->text, "KM/H");

    const SceneObject* pivot = dash->Find("NeedlePivot");
    ASSERT_NE(pivot, nullptr);
    const Needle* needle = pivot->GetComponent<Needle>();
    ASSERT_NE(needle, nullptr);
    const Vec3 hub = pivot->transform().localPosition();
    int numbers = 0, ticks = 0;
    for (const SceneObject* part : dash->children()) {
        if (part->name() == "Tick") ++ticks;
        const Text3D* mark = part->name() == "Mark" ? part->GetComponent<Text3D>() : nullptr;
        if (!mark) continue;
        ++numbers;
        const float speed = std::stof(mark->text);
        // Where the needle's tip goes at that speed, in the dashboard's frame.
        const Vec3 tip = needle->originalRotation * Euler(needle->xAxisDegree, 0, needle->AngleAt(speed)) * Vec3{0, 1, 0};
        const Vec3 at = part->transform().localPosition() - hub;
        const float degreesOff = glm::degrees(std::acos(std::clamp(
            glm::dot(glm::normalize(Vec2(tip)), glm::normalize(Vec2(at))), -1.0f, 1.0f)));
        EXPECT_LT(degreesOff, 1.0f) << "the number " << mark->text;
    }
    EXPECT_GE(numbers, 5) << "numbers all round the dial";
    EXPECT_GT(ticks, numbers);
}

}  // namespace
}  // namespace ls::scenes
