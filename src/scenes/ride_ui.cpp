#include "scenes/ride_ui.h"

#include "core/game.h"
#include "ride/audio_manager.h"
#include "ride/first_person_view.h"
#include "ride/input_system.h"
#include "scenes/build_util.h"
#include "scenes/hold_button.h"
#include "scenes/hud_speedometer.h"
#include "scenes/orientation_layout.h"
#include "scenes/panel_zoom.h"
#include "scenes/row_stack.h"
#include "world/pause_menu.h"
#include "world/ride_summary.h"

namespace ls::scenes {

namespace {

const Color kHudPanel{0.06f, 0.08f, 0.12f, 0.86f};
const Color kHudButton{0.16f, 0.45f, 0.85f, 0.95f};
const Color kHudGo{0.18f, 0.62f, 0.3f, 0.95f};
const Color kHudStop{0.78f, 0.2f, 0.18f, 0.95f};
const Color kControl{1, 1, 1, 0.28f};
const Color kHudGold{1.0f, 0.82f, 0.25f, 1};
const Color kTitle{1, 1, 1, 1};

Label* Text(Game& game, SceneObject* parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size,
            const std::string& text, float fontSize, Color color = kTitle, TextAlign align = TextAlign::Center,
            bool bold = false) {
    return AddLabel(UiBox(game, parent, name, anchor, position, size), text, fontSize, color, align, bold);
}

// A control the thumb holds down.
SceneObject* HoldControl(Game& game, SceneObject* parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size,
                         const std::string& caption, const std::string& picture, std::function<void()> press,
                         std::function<void()> hold, std::function<void()> release) {
    Button* b = MakeButton(game, parent, name, anchor, position, size, caption, picture, kControl, {});
    b->object().AddComponent<HoldButton>([&](HoldButton& h) {
        h.button = b;
        h.onPress = std::move(press);
        h.onHold = std::move(hold);
        h.onRelease = std::move(release);
    });
    return &b->object();
}

SceneObject* Panel(Game& game, SceneObject* canvas, const char* name, const std::string& title, Color titleColor,
                   float height = 470) {
    SceneObject* panel = UiFill(game, canvas, name);
    AddImage(panel, {0, 0, 0, 0.45f});
    SceneObject* box = UiBox(game, panel, "Box", {0.5f, 0.5f}, {0, 0}, {640, height});
    CentreBelowBanner(box);
    AddImage(box, kHudPanel, "rounded");
    Text(game, box, "Title", {0.5f, 1}, {0, -60}, {600, 80}, title, 52, titleColor, TextAlign::Center, true);
    panel->SetActive(false);
    return panel;
}

// The ride's summary on an end panel: a caption and a value per row, from `top` down, and the
// record beside the figures a ride kind keeps one of; `made` gets every label made.
constexpr int kSummaryRows = 6;
// Close enough that a failed panel listing every reason still fits below the banner at 21:9.
constexpr float kSummaryRowHeight = 27;
constexpr float kSummaryFont = 22;
constexpr float kSummaryRecordFont = 19;  // the record reads as an aside to the row's figure
// What the rows take beyond the four rows of 36 the panels were first laid out for; the balance
// below them moves down by less, closer to the last row, and the buttons sit a little lower, so
// the panels grow by only `kEndPanelGrowth`.
constexpr float kSummaryGrowth = kSummaryRows * kSummaryRowHeight - 4 * 36;
constexpr float kBalanceShift = kSummaryGrowth - 6;
constexpr float kEndButtonsY = 64;
constexpr float kEndPanelGrowth = kBalanceShift - (70 - kEndButtonsY);
RideSummary::Lines SummaryRows(Game& game, SceneObject* panel, SceneObject* box, float top,
                               std::vector<Ref<SceneObject>>* made = nullptr) {
    RideSummary::Lines lines;
    lines.panel = panel;
    const char* captions[] = {"Distance", "Close passes", "Time", "Combo bonus", "High-speed bonus", "Coins this ride"};
    Ref<Label>* values[] = {&lines.distance, &lines.passes,     &lines.time,
                            &lines.comboBonus, &lines.speedBonus, &lines.coins};
    // The third column: the record kept of the row's figure, or "NEW BEST".
    Ref<Label>* records[] = {&lines.bestDistance, &lines.bestPasses, &lines.bestTime, nullptr, nullptr, nullptr};
    for (int i = 0; i < kSummaryRows; ++i) {
        const float y = top - kSummaryRowHeight * static_cast<float>(i);
        const float h = kSummaryRowHeight - 2;
        Label* caption = Text(game, box, captions[i], {0.5f, 1}, {-170, y}, {260, h}, captions[i],
                              kSummaryFont, {1, 1, 1, 0.75f}, TextAlign::Left);
        *values[i] = Text(game, box, (std::string(captions[i]) + "Value").c_str(), {0.5f, 1}, {40, y}, {160, h}, "", kSummaryFont, i == kSummaryRows - 1 ? kHudGold : kTitle,
                          TextAlign::Right, true);
        if (made) made->insert(made->end(), {&caption->object(), &(*values[i])->object()});
        if (!records[i]) continue;
        *records[i] = Text(game, box, (std::string(captions[i]) + "Best").c_str(), {0.5f, 1}, {215, y}, {180, h}, "", kSummaryRecordFont, {1, 1, 1, 0.6f}, TextAlign::Right);
        if (made) made->push_back(&(*records[i])->object());
    }
    return lines;
}

}  // namespace

RideUi BuildRideUi(Game& game, PauseMenu& pauseMenu, InputSystem& inputSystem, AudioManager& audioManager) {
    RideUi ui;
    Ref<PauseMenu> pm(&pauseMenu);
    Ref<InputSystem> in(&inputSystem);
    Ref<AudioManager> audio(&audioManager);

    // ---- heads-up display, shown from "GO !" ----
    // Laid out on the reference screen with nothing overlapping and the top centre left to the
    // banner; the canvas scales to fit inside any window, so no shape of screen overlaps it.
    ui.hud = Canvas(game, nullptr, "Hud", 0);
    ui.hud->GetComponent<UiCanvas>()->fitInside = true;
    ui.display = UiFill(game, ui.hud, "Display");
    SceneObject* coinBox = UiBox(game, ui.display, "CoinBox", {0, 1}, {150, -44}, {260, 64});
    AddImage(coinBox, {0, 0, 0, 0.4f}, "rounded");
    AddImage(UiBox(game, coinBox, "Coin", {0, 0.5f}, {34, 0}, {44, 44}), {1, 1, 1, 1}, "coin");
    ui.coins = Text(game, coinBox, "Coins", {0.5f, 0.5f}, {24, 0}, {190, 56}, "0", 34, kHudGold, TextAlign::Left, true);
    SceneObject* distBox = UiBox(game, ui.display, "DistanceBox", {0, 1}, {150, -116}, {260, 64});
    AddImage(distBox, {0, 0, 0, 0.4f}, "rounded");
    ui.distance = Text(game, distBox, "Distance", {0.5f, 0.5f}, {0, 0}, {240, 56}, "0.000 KM", 34);
    // A chain of close passes: its length, what it will pay, and a bar of the time it has left.
    ui.comboBox = UiBox(game, ui.display, "ComboBox", {0, 1}, {150, -188}, {260, 64});
    AddImage(ui.comboBox, {0, 0, 0, 0.4f}, "rounded");
    ui.comboText = Text(game, ui.comboBox, "Combo", {0, 0.5f}, {94, 4}, {164, 46}, "", 26, kHudGold, TextAlign::Left, true);
    ui.comboValue = Text(game, ui.comboBox, "ComboValue", {1, 0.5f}, {-44, 4}, {76, 46}, "", 26, kTitle,
                         TextAlign::Right, true);
    SceneObject* comboTrack = UiBox(game, ui.comboBox, "ComboTimer", {0.5f, 0}, {0, 8}, {236, 6});
    AddImage(comboTrack, {1, 1, 1, 0.2f});
    ui.comboTimer = AddImage(UiFill(game, comboTrack, "Left"), kHudGold);
    ui.comboTimer->fill = FillMethod::Horizontal;
    ui.comboBox->SetActive(false);
    ui.speed = BuildHudSpeedometer(game, ui.display);

    ui.controls = UiFill(game, ui.hud, "Controls");
    ui.steerButtons = UiFill(game, ui.controls, "SteerButtons");
    HoldControl(
        game, ui.steerButtons, "SteerLeft", {0, 0}, {110, 110}, {170, 170}, "", "arrow_left", {},
        [in] { if (in) in->Steer(-1); }, [in] { if (in) in->SteerUp(); });
    HoldControl(
        game, ui.steerButtons, "SteerRight", {0, 0}, {300, 110}, {170, 170}, "", "arrow_right", {},
        [in] { if (in) in->Steer(1); }, [in] { if (in) in->SteerUp(); });
    auto throttleOn = [in] { if (in) in->Throttle(true); };
    auto throttleOff = [in] { if (in) in->Throttle(false); };
    ui.throttleRight = HoldControl(game, ui.controls, "ThrottleRight", {1, 0}, {-110, 120}, {170, 190}, "GAS", "",
                                   throttleOn, {}, throttleOff);
    ui.throttleSide = HoldControl(game, ui.controls, "ThrottleSide", {1, 0}, {-110, 300}, {170, 300}, "GAS", "",
                                  throttleOn, {}, throttleOff);
    HoldControl(
        game, ui.controls, "Brake", {1, 0}, {-300, 100}, {150, 150}, "BRAKE", "", [in] { if (in) in->Brake(true); },
        {}, [in] { if (in) in->Brake(false); });
    // Above the brake; the bike shows it when its data allow wheelies.
    ui.wheelieButton = &MakeButton(game, ui.controls, "WheelieButton", {1, 0}, {-300, 270}, {150, 110}, "WHEELIE", "",
                                   kControl, [in] { if (in) in->StartWheelie(); })
                            ->object();
    ui.steeringWheel = UiBox(game, ui.controls, "SteeringWheel", {0, 0}, {200, 200}, {260, 260});
    AddImage(ui.steeringWheel, kControl, "ring");
    MakeButton(game, ui.controls, "PauseButton", {1, 1}, {-60, -50}, {84, 84}, "", "pause", kControl,
               [pm] { if (pm) pm->Pause(); });

    // The running wheelie bonus, below the coins, the distance, the combo and the oncoming lane's box.
    ui.wheelieBox = UiBox(game, ui.display, "WheelieBox", {0, 1}, {150, -332}, {260, 64});
    AddImage(ui.wheelieBox, {0, 0, 0, 0.4f}, "rounded");
    Text(game, ui.wheelieBox, "Caption", {0.5f, 0.5f}, {-50, 0}, {146, 56}, "WHEELIE", 22, {0.55f, 0.85f, 1, 1},
         TextAlign::Left, true);
    ui.wheelieAmount = Text(game, ui.wheelieBox, "Amount", {0.5f, 0.5f}, {73, 0}, {98, 56}, "+0", 32, kHudGold,
                            TextAlign::Right, true);
    ui.wheelieBox->SetActive(false);
    // Top right, under each other: the time-trial count or the stage time, then the stage goal.
    ui.timeTrial = UiBox(game, ui.hud, "TimeTrial", {1, 1}, {-230, -44}, {220, 64});
    AddImage(ui.timeTrial, {0, 0, 0, 0.4f}, "rounded");
    ui.timeCount = Text(game, ui.timeTrial, "TimeCount", {0.5f, 0.5f}, {0, 0}, {200, 56}, "30 s", 36, kHudGold,
                        TextAlign::Center, true);
    ui.stageTimer = UiBox(game, ui.hud, "StageTimer", {1, 1}, {-230, -44}, {220, 64});
    AddImage(ui.stageTimer, {0, 0, 0, 0.4f}, "rounded");
    ui.stageTime = Text(game, ui.stageTimer, "StageTime", {0.5f, 0.5f}, {-20, 0}, {130, 56}, "", 36, kHudGold,
                        TextAlign::Right, true);
    Text(game, ui.stageTimer, "Unit", {0.5f, 0.5f}, {70, -2}, {40, 40}, "s", 28, kTitle, TextAlign::Left);
    // The stage's panel: its message below the banner, and its goal counter.
    ui.stageMessage = UiFill(game, ui.hud, "StageMessage");
    SceneObject* messageBox = UiBox(game, ui.stageMessage, "MessageBox", {0.5f, 1}, {0, -180}, {560, 64});
    AddImage(messageBox, {0, 0, 0, 0.35f}, "rounded");
    ui.stageText = Text(game, messageBox, "Message", {0.5f, 0.5f}, {0, 0}, {540, 56}, "", 24);
    // A tall screen has room below both top columns (the left one down to the wheelie box) for the
    // stage's message to read at a glance: it goes there, larger.
    messageBox->AddComponent<PortraitShift>([](PortraitShift& s) {
        s.shift = {0, -250};
        s.canvasPixels = true;
        s.portraitZoom = 1.6f;
    });
    ui.stageGoal = UiBox(game, ui.stageMessage, "GoalBox", {1, 1}, {-230, -116}, {220, 64});
    AddImage(ui.stageGoal, {0, 0, 0, 0.4f}, "rounded");
    ui.stageCounter = Text(game, ui.stageGoal, "Counter", {0, 0.5f}, {50, 0}, {80, 56}, "", 36, kHudGold,
                           TextAlign::Right, true);
    ui.stageGoal->SetActive(false);  // shown with the caption of a stage that counts
    // As laid out, a ride has neither clock nor stage: the modes that have them show them.
    for (SceneObject* panel : {ui.timeTrial, ui.stageTimer, ui.stageMessage}) panel->SetActive(false);
    // A tall screen has no room beside the banner at the top: the top row goes below it.
    for (SceneObject* box :
         {coinBox, distBox, ui.comboBox, ui.wheelieBox, ui.timeTrial, ui.stageTimer, messageBox, ui.stageGoal})
        ShiftInPortrait(box, {0, -kBannerClearance});

    // ---- crash overlay ----
    SceneObject* overlay = Canvas(game, nullptr, "Overlay", 5);
    ui.health = UiFill(game, overlay, "Health");
    AddImage(ui.health, {0.75f, 0.05f, 0.05f, 0.35f});
    ui.health->SetActive(false);

    // ---- end and pause panels ----
    SceneObject* panels = Canvas(game, nullptr, "Panels", 10);
    panels->GetComponent<UiCanvas>()->fitInside = true;
    // As tall as a failed panel with no reason shown: it grows by a row per reason shown.
    ui.failed = Panel(game, panels, "LevelFailed", "MISSION FAILED", {1, 0.45f, 0.4f, 1}, 470 + kEndPanelGrowth);
    SceneObject* failedBox = ui.failed->Find("Box");
    // An endless ride ends only in a crash: its own title, shown instead, and no reason under it.
    SceneObject* crashTitle = UiBox(game, failedBox, "CrashTitle", {0.5f, 1}, {0, -60}, {600, 80});
    AddLabel(crashTitle, "CRASHED", 52, {1, 0.45f, 0.4f, 1}, TextAlign::Center, true);
    crashTitle->SetActive(false);
    SceneObject* reasons = UiFill(game, failedBox, "Reasons");
    const char* reasonTexts[] = {"Time is up", "Distance reached before the passes", "Crashed"};
    for (int i = 0; i < 3; ++i) {
        SceneObject* r = UiBox(game, reasons, "Reason" + std::to_string(i), {0.5f, 1}, {0, -130}, {600, 36});
        AddLabel(r, reasonTexts[i], 28);
        r->SetActive(false);
        ui.reasons.push_back(r);
    }
    std::vector<Ref<SceneObject>> belowReasons;
    RideSummary::Lines failedLines = SummaryRows(game, ui.failed, failedBox, -150, &belowReasons);
    SceneObject* failedCoin = UiBox(game, failedBox, "Coin", {0.5f, 1}, {-90, -316 - kBalanceShift}, {48, 48});
    AddImage(failedCoin, {1, 1, 1, 1}, "coin");
    ui.failedScore = Text(game, failedBox, "Score", {0.5f, 1}, {40, -316 - kBalanceShift}, {200, 56}, "0", 40, kHudGold,
                          TextAlign::Left, true);
    failedLines.balance = ui.failedScore;
    belowReasons.insert(belowReasons.end(), {failedCoin, &ui.failedScore->object()});
    panels->AddComponent<RowStack>([&](RowStack& r) {
        r.entries.assign(ui.reasons.begin(), ui.reasons.end());
        r.after = std::move(belowReasons);
        r.box = failedBox;
        r.top = 130;
        r.rowHeight = 36;
    });
    MakeButton(game, failedBox, "Retry", {0.5f, 0}, {-120, kEndButtonsY}, {210, 80}, "RETRY", "", kHudGo,
               [pm] { if (pm) pm->Retry(); });
    MakeButton(game, failedBox, "Menu", {0.5f, 0}, {120, kEndButtonsY}, {210, 80}, "MENU", "", kHudButton,
               [pm] { if (pm) pm->Exit(); });

    ui.complete = Panel(game, panels, "LevelComplete", "STAGE COMPLETE", {0.55f, 1, 0.55f, 1}, 480 + kEndPanelGrowth);
    SceneObject* completeBox = ui.complete->Find("Box");
    RideSummary::Lines completeLines = SummaryRows(game, ui.complete, completeBox, -135);
    AddImage(UiBox(game, completeBox, "Coin", {0.5f, 1}, {-90, -310 - kBalanceShift}, {48, 48}), {1, 1, 1, 1},
             "coin");
    ui.completeScore = Text(game, completeBox, "Score", {0.5f, 1}, {40, -310 - kBalanceShift}, {200, 56}, "0", 40, kHudGold,
                            TextAlign::Left, true);
    completeLines.balance = ui.completeScore;
    panels->AddComponent<RideSummary>([&](RideSummary& r) {
        r.panels = {failedLines, completeLines};
        r.missionTitle = failedBox->Find("Title");
        r.crashTitle = crashTitle;
        r.reasons = reasons;
    });
    MakeButton(game, completeBox, "Next", {0.5f, 0}, {-200, kEndButtonsY}, {180, 80}, "NEXT", "", kHudGo,
               [pm] { if (pm) pm->Next(); });
    MakeButton(game, completeBox, "Retry", {0.5f, 0}, {0, kEndButtonsY}, {180, 80}, "RETRY", "", kHudButton,
               [pm] { if (pm) pm->Retry(); });
    MakeButton(game, completeBox, "Menu", {0.5f, 0}, {200, kEndButtonsY}, {180, 80}, "MENU", "", kHudButton,
               [pm] { if (pm) pm->Exit(); });

    ui.pause = Panel(game, panels, "Pause", "PAUSED", kTitle, 530);
    SceneObject* pauseBox = ui.pause->Find("Box");
    Text(game, pauseBox, "SteeringTitle", {0.5f, 1}, {0, -125}, {500, 40}, "Steering", 28);
    auto steerChoice = [&](const char* name, float x, const char* caption, int mode) {
        SceneObject* o = UiBox(game, pauseBox, name, {0.5f, 1}, {x, -180}, {200, 60});
        AddImage(o, kHudButton, "rounded");
        // The first child marks the chosen mode.
        SceneObject* marker = UiBox(game, o, "Marker", {0.5f, 0}, {0, -6}, {160, 8});
        AddImage(marker, kHudGold);
        marker->SetActive(false);
        AddLabel(UiFill(game, o, "Caption", 4), caption, 26, kTitle, TextAlign::Center, true);
        o->AddComponent<Button>([&](Button& b) { b.AddListener([pm, mode] { if (pm) pm->SteerMode(mode); }); });
        return o;
    };
    ui.arrowBtn = steerChoice("ArrowBtn", -120, "ARROWS", 0);
    ui.tiltBtn = steerChoice("TiltBtn", 120, "TILT", 1);
    auto slider = [&](const char* name, float y, const char* caption, bool music) {
        Text(game, pauseBox, "Caption", {0.5f, 1}, {-200, y}, {160, 40}, caption, 26, kTitle, TextAlign::Left);
        SceneObject* o = UiBox(game, pauseBox, name, {0.5f, 1}, {60, y}, {340, 36});
        Slider* s = o->AddComponent<Slider>();
        s->onValueChanged = [audio, music](float v) {
            if (!audio) return;
            if (music) audio->MusicVolume(v);
            else audio->SFXVolume(v);
        };
        return s;
    };
    ui.music = slider("MusicSlider", -250, "Music", true);
    ui.sfx = slider("SfxSlider", -300, "Effects", false);
    // The view, switched at once and kept for the next rides.
    Text(game, pauseBox, "CameraCaption", {0.5f, 1}, {-200, -360}, {160, 40}, "Camera", 26, kTitle, TextAlign::Left);
    SceneObject* view = UiBox(game, pauseBox, "CameraButton", {0.5f, 1}, {60, -360}, {340, 52});
    AddImage(view, kHudButton, "rounded");
    ui.cameraChoice = AddLabel(UiFill(game, view, "State", 4), "CHASE", 26, kTitle, TextAlign::Center, true);
    view->AddComponent<Button>([&](Button& b) {
        b.AddListener([] {
            if (FirstPersonView::instance) FirstPersonView::instance->Toggle();
        });
    });
    MakeButton(game, pauseBox, "Resume", {0.5f, 0}, {-200, 70}, {180, 80}, "RESUME", "", kHudGo, [pm, audio] {
        if (audio) audio->SaveAndCloseForPlay();
        if (pm) pm->Resume();
    });
    MakeButton(game, pauseBox, "Retry", {0.5f, 0}, {0, 70}, {180, 80}, "RETRY", "", kHudButton,
               [pm] { if (pm) pm->Retry(); });
    MakeButton(game, pauseBox, "Menu", {0.5f, 0}, {200, 70}, {180, 80}, "MENU", "", kHudStop,
               [pm] { if (pm) pm->Exit(); });

    // On a tall or a square screen the panels grow to be read at a glance; after the failed
    // panel's row stack, so a box is zoomed at the size the rows gave it that frame.
    for (SceneObject* box : {failedBox, completeBox, pauseBox}) box->AddComponent<PanelZoom>();

    // ---- loading ----
    SceneObject* loadingCanvas = Canvas(game, nullptr, "LoadingCanvas", 20);
    ui.loading = UiFill(game, loadingCanvas, "Loading");
    AddImage(ui.loading, {0.04f, 0.05f, 0.08f, 1});
    Text(game, ui.loading, "Title", {0.5f, 0.5f}, {0, 60}, {600, 80}, "LOADING", 48, kTitle, TextAlign::Center, true);
    SceneObject* bar = UiBox(game, ui.loading, "Bar", {0.5f, 0.5f}, {0, -30}, {700, 26});
    AddImage(bar, {1, 1, 1, 0.15f}, "rounded");
    ui.loadingFill = AddImage(UiFill(game, bar, "Fill"), kHudGo);
    ui.loadingFill->fill = FillMethod::Horizontal;
    ui.loadingFill->fillAmount = 0;
    ui.loading->SetActive(false);
    return ui;
}

}  // namespace ls::scenes
