#include "scenes/hud_speedometer.h"

#include <cmath>
#include <string>

#include "core/game.h"
#include "core/ui.h"
#include "ride/needle.h"
#include "ride/speed_dial.h"
#include "scenes/build_util.h"
#include "scenes/orientation_layout.h"

namespace ls::scenes {

namespace {

constexpr float kDialSize = 130;      // reference pixels
constexpr float kNeedleRest = 120;    // degrees anticlockwise from straight up: eight o'clock
constexpr float kNeedleTurn = -2.4f;  // the needle's factor: clockwise, 240 degrees over the dial
constexpr int kDialTop = 200;         // km/h at the end of the sweep
constexpr int kTickStep = 20, kNumberStep = 40;
constexpr float kTickRadius = 52, kNumberRadius = 36;  // reference pixels from the hub
const Color kFace{1, 1, 1, 0.85f};
// The figure's box and the dial together, about the display's bottom centre (reference pixels).
constexpr Vec2 kGroupCentre{70, 70}, kGroupSize{380, 130};
// On a tall screen: above the steering buttons (their top is 195 up), left of the column of the
// brake, the wheelie button and the throttle (from 375 in from the right), below the bike.
constexpr float kPortraitZoom = 2;
constexpr Vec2 kPortraitGroupCentre{-135, 210 + kGroupSize.y * kPortraitZoom / 2};

Vec2 Towards(float degrees, float radius) {
    const float a = glm::radians(degrees);
    return {-std::sin(a) * radius, std::cos(a) * radius};
}

// The ticks and numbers where the needle points at each speed.
void DialFace(Game& game, SceneObject* dial, const Needle& needle) {
    for (int speed = 0; speed <= kDialTop; speed += kTickStep) {
        const float angle = kNeedleRest + needle.AngleAt(static_cast<float>(speed));
        const bool major = speed % kNumberStep == 0;
        SceneObject* tick = UiBox(game, dial, "Tick" + std::to_string(speed), {0.5f, 0.5f},
                                  Towards(angle, kTickRadius), {3, major ? 12.0f : 7.0f});
        tick->transform().SetLocalRotation(Euler(0, 0, angle));
        AddImage(tick, kFace);
        if (!major) continue;
        AddLabel(UiBox(game, dial, "Mark" + std::to_string(speed), {0.5f, 0.5f}, Towards(angle, kNumberRadius),
                       {22, 14}),
                 std::to_string(speed), 12, kFace, TextAlign::Center, true);
    }
}

}  // namespace

Label* BuildHudSpeedometer(Game& game, SceneObject* display) {
    // The figure and the dial, side by side at the bottom centre between the controls. A tall
    // screen has no room there for them to read at a glance: they grow, above the controls.
    SceneObject* group = UiBox(game, display, "SpeedGroup", {0.5f, 0}, kGroupCentre, kGroupSize);
    group->AddComponent<PortraitShift>([](PortraitShift& s) {
        s.shift = kPortraitGroupCentre - kGroupCentre;
        s.canvasPixels = true;
        s.portraitZoom = kPortraitZoom;
    });
    SceneObject* speedBox = UiBox(game, group, "SpeedBox", {0.5f, 0.5f}, Vec2{0, 56} - kGroupCentre, {240, 80});
    AddImage(speedBox, {0, 0, 0, 0.4f}, "rounded");
    Label* figure = AddLabel(UiBox(game, speedBox, "Speed", {0.5f, 0.5f}, {-40, 0}, {130, 70}), "0", 46,
                             {1, 1, 1, 1}, TextAlign::Right, true);
    AddLabel(UiBox(game, speedBox, "Unit", {0.5f, 0.5f}, {68, -10}, {80, 30}), "KM/H", 20, {1, 1, 1, 0.7f},
             TextAlign::Left, true);
    speedBox->AddComponent<SpeedDial>([&](SpeedDial& d) { d.figure = figure; });

    // The needle rests at eight o'clock and sweeps clockwise.
    SceneObject* dial =
        UiBox(game, group, "Speedometer", {0.5f, 0.5f}, Vec2{195, 70} - kGroupCentre, {kDialSize, kDialSize});
    AddImage(dial, {0, 0, 0, 0.4f}, "ring");
    SceneObject* needle = UiBox(game, dial, "Needle", {0.5f, 0.5f}, {0, 20}, {6, 40});
    needle->GetComponent<UiRect>()->pivot = {0.5f, 0};
    needle->transform().SetLocalRotation(Euler(0, 0, kNeedleRest));
    AddImage(needle, {1, 0.35f, 0.2f, 1});
    const Needle* turn = needle->AddComponent<Needle>([](Needle& n) {
        n.xAxisDegree = 0;  // flat on the screen
        n.rotationAxis = {0, 0, kNeedleTurn};
    });
    DialFace(game, dial, *turn);
    return figure;
}

}  // namespace ls::scenes
