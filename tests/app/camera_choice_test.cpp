// The view from the rider's helmet: the camera rides at the bike's eye and leans with it, the
// rider's head and body give way to the grips and the dashboard, the pause panel switches back and forth,
// and the ride itself is the same whichever view watches it.
#include <gtest/gtest.h>

#include <cmath>

#include "app/headless_ride.h"
#include "core/game.h"
#include "core/keys.h"
#include "core/render_components.h"
#include "core/ui.h"
#include "ride/bike_controller.h"
#include "ride/bike_factory.h"
#include "ride/first_person_view.h"
#include "ride/input_system.h"
#include "support/game_content.h"
#include "world/pause_menu.h"

// Its own namespace: test sources are compiled together in batches.
namespace ls::app::camera_choice_test {
namespace {

using test::GameContent;

RideOptions Ride(bool firstPerson, bool twoWay) {
    RideOptions o;
    o.mode = 1;
    o.env = 3;
    o.seed = 21;
    o.seconds = 40;
    o.autopilot = true;
    o.firstPerson = firstPerson;
    o.twoWay = twoWay;
    return o;
}

// The same seed rides the same whichever camera watches it, one-way and two-way.
TEST(CameraChoice, TheViewNeverChangesTheRide) {
    for (const bool twoWay : {false, true}) {
        SCOPED_TRACE(twoWay ? "two-way" : "one-way");
        HeadlessRide chase(Ride(false, twoWay), GameContent());
        const RideReport behind = chase.Run();
        HeadlessRide helmet(Ride(true, twoWay), GameContent());
        ASSERT_TRUE(FirstPersonView::instance && FirstPersonView::instance->firstPerson);
        const RideReport inside = helmet.Run();
        EXPECT_EQ(behind.ToJson(), inside.ToJson());
    }
}

SceneObject* BikePart(const char* path) {
    SceneObject* body = BikeController::instance->object().Find(kBikeBodyName);
    return body ? body->Find(path) : nullptr;
}

// From the helmet the camera sits at the eye and leans with the bike; the pause panel's switch
// brings the chase camera back behind the bike and stores the choice.
TEST(CameraChoice, TheHelmetViewRidesAtTheEyeAndThePausePanelSwitchesIt) {
    RideOptions o = Ride(true, false);
    o.autopilot = false;
    HeadlessRide ride(o, GameContent());
    while (!BikeController::instance || !BikeController::instance->timer) ride.Step();
    for (int i = 0; i < 90; ++i) {
        InputSystem::Instance->Throttle(true);
        InputSystem::Instance->Steer(1);  // leaning right
        ride.Step();
    }
    FirstPersonView* view = FirstPersonView::instance;
    const Transform& camera = view->transform();
    const Transform& eye = BikePart(kBikeEyeName)->transform();
    EXPECT_LT(glm::distance(camera.position(), eye.position()), 1e-4f);
    EXPECT_GT(std::abs(eye.up().x), 0.01f);      // the body leans in the turn...
    EXPECT_GT(camera.up().x * eye.up().x, 0.0f);  // ...and the view with it
    EXPECT_TRUE(BikePart(kBikeCockpitName)->activeInHierarchy());
    EXPECT_FALSE(BikePart("Rider/Helmet")->activeInHierarchy());
    EXPECT_FALSE(BikePart("Rider/Body")->activeInHierarchy());

    ride.game().FindObjectOfType<PauseMenu>()->Pause();
    SceneObject* button = ride.game().FindByName("CameraButton");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Find("State")->GetComponent<Label>()->text, "HELMET");
    button->GetComponent<Button>()->Click();
    EXPECT_EQ(button->Find("State")->GetComponent<Label>()->text, "CHASE");
    EXPECT_EQ(ride.game().store().GetInt(keys::kCameraMode), 0);
    ride.game().FindObjectOfType<PauseMenu>()->Resume();
    for (int i = 0; i < 10; ++i) ride.Step();
    EXPECT_FALSE(view->firstPerson);
    // Behind and above the bike again, the bike's own head back on.
    EXPECT_LT(camera.position().z, eye.position().z - 5);
    EXPECT_GT(camera.position().y, eye.position().y + 1);
    EXPECT_FALSE(BikePart(kBikeCockpitName)->activeInHierarchy());
    EXPECT_TRUE(BikePart("Rider/Helmet")->activeInHierarchy());
}

}  // namespace
}  // namespace ls::app::camera_choice_test
