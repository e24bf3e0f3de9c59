/*
 * Assembles the home scene in code: a lit bike stand with a circling camera, and over it one
 * canvas of menu panels. The panel builders store what they make in a shared MainMenuScene and
 * later ones read those pointers, so the calls in BuildMainMenuScene depend on their order. A ride
 * is chosen along a chain from the main panel to the modes, then to the stage list or the roads,
 * while settings, shop and quit question open as dialogs. Buttons reach their targets through weak
 * handles; components such as MainMenu, BikeSelect and EnvSelect do the work behind them.
 */
#include "scenes/main_menu_scene.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "core/game.h"
#include "core/keys.h"
#include "core/render_components.h"
#include "ride/audio_manager.h"
#include "ride/bike_factory.h"
#include "menus/bike_select.h"
#include "menus/env_select.h"
#include "menus/garage_panel.h"
#include "menus/level_selection.h"
#include "menus/main_menu.h"
#include "menus/menu_back_key.h"
#include "menus/mode_selection.h"
#include "menus/road_records.h"
#include "menus/rotation_script.h"
#include "menus/setting_switch.h"
#include "menus/stage_cards.h"
#include "menus/settings.h"
#include "menus/starting_help.h"
#include "scenes/build_util.h"
#include "scenes/compact_dialog.h"
#include "scenes/game_scenes.h"
#include "scenes/garage_bike_name.h"
#include "scenes/loading_panel.h"
#include "scenes/menu_widgets.h"
#include "scenes/orientation_layout.h"
#include "scenes/scene_content.h"

namespace ls::scenes {

namespace {
// The menu widgets' names are taken in only here, so that no other source compiled in the same
// batch meets them.
namespace menu_scene {

using namespace menu;

// The stand's centre is placed at half of this, so the two must change together for its base to
// stay on the floor at y = 0.
constexpr float kStandHeight = 0.3f;
// Indexed by the mode number that BuildModePanel hands to ModeSelection::SelectItem, in step with
// kModeHints. The loop there runs to 4, so both arrays need four entries in the same order.
const char* const kModeNames[] = {"CAREER", "ENDLESS", "TIME TRIAL", "FREE RIDE"};
const char* const kModeHints[] = {"Ten stages, each with a mission", "Ride until you crash",
                                  "Every checkpoint resets the clock", "Endless in full traffic, no mission"};

// Everything the panels' buttons call, looked up through weak handles so a removed object
// turns a tap into nothing.
struct Wiring {
    Ref<MainMenu> menu;
    Ref<AudioManager> audio;
};

// A button that hides `from` and shows `to`, with the click sound.
std::function<void()> Go(Wiring w, SceneObject* from, SceneObject* to) {
    // The pointers are read now, not at the tap, so a panel has to exist before a button to it is
    // made. Either may be null: a dialog's opener hides nothing and its close button shows
    // nothing, and SetFalse or SetTrue is then called with null.
    Ref<SceneObject> a(from), b(to);
    return [w, a, b] {
        if (!w.menu) return;
        w.menu->ClickSound();
        w.menu->SetFalse(a.get());
        w.menu->SetTrue(b.get());
    };
}

// The lit stand the garage's bike stands on, the menu camera circling it, and the scene's one
// colour-grading effect.
struct Showroom {
    SceneObject* stand;
    ScreenEffect* grading;
    // Still lacks its `centredWhile` object when BuildShowroom returns; BuildMainMenuScene sets
    // that once the garage panel exists.
    CameraFraming* framing;
};

Showroom BuildShowroom(Game& game) {
    SceneObject* look = game.CreateObject("Showroom");
    // The camera is about 6.7 from the centre, or some 11 when it backs off for a tall screen, so
    // the bike stays short of the fog's start at 14.
    look->AddComponent<SceneLook>([](SceneLook& l) {
        l.skyTop = {0.04f, 0.05f, 0.09f, 1};
        l.skyHorizon = {0.12f, 0.14f, 0.2f, 1};
        l.skyGround = {0.05f, 0.05f, 0.06f, 1};
        l.fogColor = {0.08f, 0.09f, 0.13f, 1};
        l.fogStart = 14;
        l.fogEnd = 60;
        l.ambientSky = {0.35f, 0.38f, 0.48f, 1};
        l.ambientGround = {0.12f, 0.11f, 0.1f, 1};
        l.shadowDistance = 20;
    });
    Node(game, look, "KeyLight", {0, 0, 0}, {50, -30, 0})->AddComponent<Light>([](Light& l) {
        l.kind = LightKind::Directional;
        l.color = {1, 0.96f, 0.9f, 1};
        l.intensity = 1.1f;
    });
    Node(game, look, "StandLight", {0, 3, 1.5f})->AddComponent<Light>([](Light& l) {
        l.kind = LightKind::Point;
        l.color = {0.55f, 0.75f, 1, 1};
        l.intensity = 2.2f;
        l.range = 8;
    });
    Mesh(game, look, "Floor", PrimitiveMesh::Plane, {0, 0, 0}, {60, 1, 60}, {0.11f, 0.12f, 0.14f, 1});
    SceneObject* stand = Mesh(game, nullptr, "BikeStand", PrimitiveMesh::Cylinder, {0, kStandHeight / 2, 0},
                              {3.4f, kStandHeight, 3.4f}, {0.2f, 0.22f, 0.26f, 1});
    // A child of the stand, so its size multiplies the stand's: 1.04 times 3.4 is 3.54 across,
    // just enough to show around the edge. CameraFraming gets the pointer to hide it while the
    // garage is open.
    SceneObject* rim = Glow(game, stand, "Rim", PrimitiveMesh::Cylinder, {0, -0.2f, 0}, {1.04f, 0.2f, 1.04f}, {0.15f, 0.4f, 0.9f, 1});

    // The rig circles the stand looking at the bike; the camera on it turns a little away, so
    // the bike stands beside the menu's column on a wide screen and above it on a tall one.
    const Vec3 eye{-4.0f, 1.8f, 5.0f};
    // Aims the rig at a point 0.7 above the floor's centre. For the eye at (-4, 1.8, 5) the yaw is
    // atan2(4, -5), about 141 degrees, and the pitch atan2(1.1, 6.4), about 10 degrees downward.
    const float yaw = glm::degrees(std::atan2(-eye.x, -eye.z));
    const float pitch = glm::degrees(std::atan2(eye.y - 0.7f, std::hypot(eye.x, eye.z)));
    // Two objects, so that two components do not write the same transform: RotationScript works on
    // the rig, and CameraFraming places the camera relative to it.
    SceneObject* rig = Node(game, nullptr, "MenuCameraRig", eye, {pitch, yaw, 0});
    rig->AddComponent<RotationScript>([&](RotationScript& r) { r.vehicleRoot = stand; });
    SceneObject* camera = Node(game, rig, "MenuCamera");
    camera->AddComponent<Camera>([](Camera& c) {
        c.fieldOfView = 35;
        c.background = {0.06f, 0.07f, 0.1f, 1};
        c.farClip = 200;
    });
    // Offsets in the rig's space. A yaw of -12 turns the view left, which moves the bike right,
    // away from the column. On a tall screen the camera backs off by 4.5 and looks 7 degrees
    // further down, which lifts the bike in the picture.
    CameraFraming* framing = camera->AddComponent<CameraFraming>([rim](CameraFraming& f) {
        f.landscapeEuler = {0, -12, 0};
        f.portraitPosition = {0, 0.4f, -4.5f};
        f.portraitEuler = {7, 0, 0};
        f.centredPosition = {0, 0.3f, -1.6f};
        f.centredEuler = {3, 0, 0};
        f.hiddenWhileCentred = rim;
    });
    return {stand, game.CreateObject("ColourGrading")->AddComponent<ScreenEffect>(), framing};
}

// Hangs on the canvas rather than on one panel, so the coins stay in view when the main panel
// gives way to another. MainMenu gets the label as `totalCoins`.
void BuildTopBar(Game& game, MainMenuScene& s, MainMenu& mainMenu, Wiring w) {
    s.topBar = UiFill(game, s.canvas, "TopBar");
    ShiftInPortrait(s.topBar, {0, -kBannerClearance});  // a tall screen has no room beside the banner
    // Narrow enough to stay left of the banner on a 4:3 screen, the narrowest wide one.
    SceneObject* coinBox = UiBox(game, s.topBar, "CoinBox", {0, 1}, {115, -50}, {190, 72});
    AddImage(coinBox, {0, 0, 0, 0.45f}, "rounded");
    AddImage(UiBox(game, coinBox, "Coin", {0, 0.5f}, {36, 0}, {46, 46}), kWhite, "coin");
    mainMenu.totalCoins = AddLabel(UiBox(game, coinBox, "Coins", {0.5f, 0.5f}, {28, 0}, {126, 60}), "0", 36, kGold,
                                   TextAlign::Left, true);
    // The shop is built after this bar, so the listener asks MainMenu for `shopWindow` at the tap.
    // The button starts at 214, just past the coin box's right edge at 210.
    MakeButton(game, s.topBar, "ShopButton", {0, 1}, {250, -50}, {72, 72}, "+", "", kGo, [w] {
        if (!w.menu) return;
        w.menu->ClickSound();
        w.menu->SetTrue(w.menu->shopWindow.get());
    });
}

void BuildMainPanel(Game& game, MainMenuScene& s, const SceneContent& content, Wiring w) {
    s.mainPanel = UiFill(game, s.canvas, "MainPanel");
    SceneObject* column = Cell(game, s.mainPanel, "Column", {0.03f, 0.06f}, {0.4f, 0.84f});
    // The first two points repeat the wide screen's rectangle given to Cell just above; the last
    // two are for a tall screen. A change to the wide layout has to be made in both calls.
    PlaceByOrientation(column, {0.03f, 0.06f}, {0.4f, 0.84f}, {0.05f, 0.03f}, {0.95f, 0.46f});
    AddImage(column, kPanel, "rounded");
    CellText(game, column, "Title", {0.04f, 0.84f}, {0.96f, 0.98f}, "LANESPLIT", 52, kWhite, TextAlign::Center, true);
    // These four get no action yet, because the panels they open do not exist. WireMainPanel finds
    // them later by name, so renaming one, or the column, means changing its path there too.
    CellButton(game, column, "PlayButton", {0.07f, 0.62f}, {0.93f, 0.81f}, "PLAY", 44, kGo, {});
    CellButton(game, column, "GarageButton", {0.07f, 0.44f}, {0.93f, 0.59f}, "GARAGE", 34, kButton, {});
    CellButton(game, column, "SettingsButton", {0.07f, 0.26f}, {0.49f, 0.41f}, "SETTINGS", 26, kQuiet, {});
    CellButton(game, column, "QuitButton", {0.51f, 0.26f}, {0.93f, 0.41f}, "QUIT", 26, kStop, {});
    // Copied into strings because the listeners run after this function has returned, when
    // `content`, a reference, may no longer exist.
    const std::string appId = content.menu.appId, developerId = content.menu.developerId;
    CellButton(game, column, "RateButton", {0.07f, 0.06f}, {0.49f, 0.22f}, "RATE US", 24, kQuiet, [w, appId] {
        if (w.menu) w.menu->OpenAPP(appId);
    });
    CellButton(game, column, "MoreGamesButton", {0.51f, 0.06f}, {0.93f, 0.22f}, "MORE GAMES", 24, kQuiet,
               [w, developerId] {
                   if (w.menu) w.menu->OpenDeveloper(developerId);
               });

    // The promotion code's three banners, right of the column.
    for (int i = 0; i < 3; ++i) {
        const float y0 = 0.06f + 0.19f * static_cast<float>(i);
        SceneObject* banner = Cell(game, s.mainPanel, "MainBanner" + std::to_string(i + 1), {0.78f, y0},
                                   {0.97f, y0 + 0.17f});
        AddImage(banner, kWhite);
        banner->AddComponent<Button>();
        banner->SetActive(false);
        s.mainBanners[static_cast<size_t>(i)] = banner;
    }
    // The ad code's places: the daily chest's button and the banner strip along the bottom.
    s.chestButton = UiBox(game, s.mainPanel, "ChestButton", {1, 1}, {-70, -150}, {110, 110});
    AddImage(s.chestButton, kGold, "star");
    s.chestButton->AddComponent<Button>();
    ShiftInPortrait(s.chestButton, {0, -kBannerClearance});
    s.chestButton->SetActive(false);
    // Hangs on the canvas, unlike the chest button, so hiding the main panel does not take the
    // strip with it.
    s.bannerStrip = Cell(game, s.canvas, "BannerStrip", {0.2f, 0}, {0.8f, 0.08f});
    s.bannerStrip->SetActive(false);
}

// The settings' rows, as shares of the panel's height.
constexpr float kSettingsRowHeight = 0.085f;
// Leaves 0.005 between rows. The seventh starts at 0.695 - 6 * 0.09 = 0.155, just above the close
// button's top at 0.13; an eighth would start at 0.065 and cover it.
constexpr float kSettingsRowPitch = 0.09f;

// Dialog returns the panel and, through `box`, the inner frame in which the rows are laid out. The
// sliders are stored in the AudioManager and the steering buttons in MainMenu, so both must exist
// before this runs.
void BuildSettingsPanel(Game& game, MainMenuScene& s, MainMenu& mainMenu, AudioManager& audio, Wiring w,
                        ScreenEffect* grading) {
    SceneObject* box = nullptr;
    s.settings = Dialog(game, s.canvas, "SettingsPanel", "SETTINGS", {0.8f, 0.86f}, &box);
    s.settings->AddComponent<Settings>();
    // Builds a caption and a slider tied to one volume. The listener drops the value it is given:
    // MusicVolume and SFXVolume take no argument, and the sliders themselves are handed to the
    // AudioManager below.
    auto slider = [&](const char* name, const char* caption, float y, bool music) {
        CellText(game, box, std::string(name) + "Caption", {0.06f, y}, {0.34f, y + kSettingsRowHeight}, caption, 28,
                 kWhite, TextAlign::Left);
        Slider* sl = Cell(game, box, name, {0.36f, y + 0.015f}, {0.94f, y + 0.07f})->AddComponent<Slider>();
        Ref<AudioManager> a(&audio);
        sl->onValueChanged = [a, music](float) {
            if (!a) return;
            if (music) a->MusicVolume();
            else a->SFXVolume();
        };
        return sl;
    };
    // Seven rows between the title and the close button, a row's height apart.
    auto row = [](int i) { return 0.695f - kSettingsRowPitch * static_cast<float>(i); };
    audio.musicVolume = slider("MusicSlider", "MUSIC", row(0), true);
    audio.sfxVolume = slider("SfxSlider", "EFFECTS", row(1), false);

    const float steerRow = row(2);
    CellText(game, box, "SteerCaption", {0.06f, steerRow}, {0.34f, steerRow + kSettingsRowHeight}, "STEERING", 28,
             kWhite, TextAlign::Left);
    // Both steering buttons share one row, at 0.36 to 0.64 and 0.66 to 0.94, and `tilt` picks the
    // method a tap calls. The marker has to be made ahead of the caption, or it would no longer be
    // the first child.
    auto steer = [&](const char* name, const char* caption, float x0, bool tilt) {
        SceneObject* o = Cell(game, box, name, {x0, steerRow}, {x0 + 0.28f, steerRow + kSettingsRowHeight});
        AddImage(o, kQuiet, "rounded");
        // The marker of the chosen control is the button's first child.
        AddImage(UiBox(game, o, "Marker", {1, 1}, {-20, -20}, {28, 28}), kGo, "check");
        AddLabel(UiFill(game, o, "Caption", 6), caption, 26, kWhite, TextAlign::Center, true);
        o->AddComponent<Button>()->AddListener([w, tilt] {
            if (!w.menu) return;
            w.menu->ClickSound();
            if (tilt) w.menu->TiltContol();
            else w.menu->ArrowContol();
        });
        return o;
    };
    mainMenu.Tiltbtn = steer("TiltButton", "TILT", 0.36f, true);
    mainMenu.Arrowbtn = steer("ArrowsButton", "ARROWS", 0.66f, false);

    // Builds a row whose button shows a setting's state and flips it. The button starts without a
    // listener because the switch sits on the button's object and the listener needs the switch.
    // `effect` is null for a setting that drives no screen effect.
    auto toggle = [&](const char* name, const char* caption, float y, std::string_view key, ScreenEffect* effect,
                      int unsetValue = 0) {
        CellText(game, box, std::string(name) + "Caption", {0.06f, y}, {0.6f, y + kSettingsRowHeight}, caption, 28,
                 kWhite, TextAlign::Left);
        Button* b = CellButton(game, box, name, {0.66f, y}, {0.94f, y + kSettingsRowHeight}, "", 26, kButton, {});
        Label* state = AddLabel(UiFill(game, &b->object(), "State", 6), "OFF", 26, kWhite, TextAlign::Center, true);
        SettingSwitch* sw = b->object().AddComponent<SettingSwitch>([&](SettingSwitch& t) {
            t.key = std::string(key);
            t.state = state;
            t.effect = effect;
            t.unsetValue = unsetValue;
        });
        Ref<SettingSwitch> swRef(sw);
        b->AddListener([w, swRef] {
            if (w.menu) w.menu->ClickSound();
            if (swRef) swRef->Toggle();
        });
        return sw;
    };
    // The ride's view, as the pause panel switches it: behind the bike, or from the helmet.
    SettingSwitch* view = toggle("CameraViewSwitch", "CAMERA", row(3), keys::kCameraMode, nullptr);
    // These replace the defaults that the other rows keep. They are set after the component was
    // added, so they count just where the switch reads them later than that.
    view->onValue = 1;
    view->onText = "HELMET";
    view->offText = "CHASE";
    toggle("CameraShakeSwitch", "CAMERA SHAKE", row(4), keys::kVibrate, nullptr);
    toggle("ColourGradingSwitch", "COLOUR GRADING", row(5), keys::kEffect, grading);
    // The record ride's ghost rides along unless switched off.
    toggle("GhostSwitch", "RECORD GHOST", row(6), keys::kGhosts, nullptr, keys::kFlagOn);

    Ref<SceneObject> panel(s.settings);
    Ref<AudioManager> a(&audio);
    // SaveAndCloseForHome comes ahead of the menu test, so it is called even when the menu is
    // gone; the panel is then left showing. The back key finds this button by its name.
    CellButton(game, box, "CloseButton", {0.3f, 0.02f}, {0.7f, 0.13f}, "CLOSE", 30, kGo, [w, a, panel] {
        if (a) a->SaveAndCloseForHome();
        if (!w.menu) return;
        w.menu->ClickSound();
        w.menu->SetFalse(panel.get());
    });
}

// The stand's bike, what the garage says about it, and its upgrades: an info box and an
// upgrade box side by side below the stand on a wide screen, one above the other on a tall one.
void BuildGarage(Game& game, MainMenuScene& s, const SceneContent& content, SceneObject* stand, Wiring w) {
    // BikeSelect, on an object of its own, is the centre of the garage; GarageBikeName and
    // GaragePanel on this panel point to it. The price labels are made before it because it takes
    // them, its buttons after it because their listeners need its handle.
    s.garage = UiFill(game, s.canvas, "GaragePanel");
    SceneObject* info = Cell(game, s.garage, "InfoBox", {0.1f, 0.02f}, {0.495f, 0.42f});
    PlaceByOrientation(info, {0.1f, 0.02f}, {0.495f, 0.42f}, {0.04f, 0.02f}, {0.96f, 0.245f});
    AddImage(info, kPanel, "rounded");
    Label* name = CellText(game, info, "BikeName", {0.04f, 0.83f}, {0.96f, 0.98f}, "", 32, kWhite, TextAlign::Center,
                           true);
    // A bike for sale: its price, and the videos watched toward it.
    SceneObject* sale = Cell(game, info, "SaleInfo", {0.04f, 0.66f}, {0.96f, 0.82f});
    Label* price = CellText(game, sale, "Price", {0, 0}, {0.5f, 1}, "", 28, kGold, TextAlign::Center, true);
    CellText(game, sale, "VideosCaption", {0.5f, 0}, {0.8f, 1}, "VIDEOS", 22, kDim, TextAlign::Right);
    Label* videos = CellText(game, sale, "Videos", {0.82f, 0}, {1, 1}, "", 28, kWhite, TextAlign::Left);
    videos->richText = true;
    // A bike the player has: owned, and the one they ride.
    SceneObject* marks = Cell(game, info, "OwnedMarks", {0, 0}, {1, 1});
    auto badge = [&](const char* badgeName, Vec2 min, Vec2 max, const char* text, Color tint, Color textColor) {
        SceneObject* b = Cell(game, marks, badgeName, min, max);
        AddImage(b, tint, "rounded");
        AddLabel(UiFill(game, b, "Caption", 4), text, 22, textColor, TextAlign::Center, true);
    };
    badge("Owned", {0.13f, 0.67f}, {0.47f, 0.81f}, "OWNED", kGo, kWhite);
    badge("Selected", {0.53f, 0.67f}, {0.87f, 0.81f}, "SELECTED", kGold, {0.1f, 0.1f, 0.12f, 1});
    CellText(game, marks, "RidesNext", {0.04f, 0.05f}, {0.96f, 0.22f}, "Your bike for the next ride", 22, kDim);
    // The badges lie at 0.67 to 0.81, over the price row at 0.66 to 0.82, and the line below them
    // lies where the BUY button goes. Marks and sale row are therefore alternatives, and
    // GaragePanel gets both objects.
    marks->SetActive(false);

    GaragePanel::Bar bars[3];
    const char* statNames[] = {"TOP SPEED", "PULL", "HANDLING"};
    for (int i = 0; i < 3; ++i) {
        const float y0 = 0.53f - 0.125f * static_cast<float>(i);
        CellText(game, info, std::string("Stat") + std::to_string(i), {0.04f, y0}, {0.34f, y0 + 0.11f}, statNames[i],
                 20, kDim, TextAlign::Left);
        SceneObject* track = Cell(game, info, std::string("Bar") + std::to_string(i), {0.36f, y0 + 0.03f},
                                  {0.96f, y0 + 0.08f});
        AddImage(track, {1, 1, 1, 0.12f});
        // The upgrades' share in gold, reaching past the stock bike's.
        SceneObject* upgradedFill = UiFill(game, track, "Upgraded");
        Image* upgraded = AddImage(upgradedFill, kGold);
        // A child of the gold image, so it is drawn over it, and both span the whole track. With
        // fills of 0.6 for the stock bike and 0.75 with upgrades, gold shows from 0.6 to 0.75.
        Image* stock = AddImage(UiFill(game, upgradedFill, "Stock"), {0.45f, 0.72f, 1, 1});
        for (Image* fill : {upgraded, stock}) fill->fill = FillMethod::Horizontal;
        bars[i] = {stock, upgraded};
    }

    // In the stand's own space, which is scaled by 0.3 in height: 0.5 becomes 0.15 above the
    // centre at 0.15, which is the stand's top at 0.3.
    SceneObject* spawn = Node(game, stand, "SpawnPoint", {0, 0.5f, 0});
    // Not on the panel: the bike stands on the stand from the menu's start, garage open or not.
    BikeSelect* select = game.CreateObject("BikeSelect")->AddComponent<BikeSelect>([&](BikeSelect& b) {
        // Prices, videos and the `bikes` slots are parallel lists in catalogue order, and the
        // names gathered below follow the same order, so one index stands for a bike throughout.
        for (const BikeDef& bike : content.bikes.bikes) {
            b.bikePrices.push_back(bike.price);
            b.bikeVideos.push_back(bike.unlockVideos);
        }
        // Each bike is built when the stand first shows it.
        b.bikes.resize(content.bikes.bikes.size());
        // Keeps its own copy of the bike definitions because it is called after this function has
        // returned. `at` throws for a number outside the catalogue instead of reading past its
        // end.
        b.makeBike = [defs = content.bikes.bikes](Game& g, int n) {
            return BuildBikeModelTemplate(g, defs.at(static_cast<size_t>(n)));
        };
        b.upgrades = content.bikes.upgrades;
        b.spawnPoint = spawn;
        b.currentBikePrice = price;
        b.currentBikeVideosText = videos;
    });
    Ref<BikeSelect> sel(select);
    // Turns a BikeSelect method into a listener: call(&BikeSelect::BuyEngine) gives a closure that
    // plays the click and, if the component still exists, calls BuyEngine. The handles are copied
    // into it, so it can outlive this function.
    auto call = [w, sel](void (BikeSelect::*op)()) {
        return [w, sel, op] {
            if (w.menu) w.menu->ClickSound();
            if (sel) (sel.get()->*op)();
        };
    };
    std::vector<std::string> names;
    for (const BikeDef& bike : content.bikes.bikes) names.push_back(bike.name);
    s.garage->AddComponent<GarageBikeName>([&](GarageBikeName& g) {
        g.garage = select;
        g.label = name;
        g.names = std::move(names);
    });
    // BikeSelect keeps the button's scene object, not the Button, hence `object()`. The listener
    // captures `sel`, so the button is made after the component and stored into it here.
    select->buyButton = &CellButton(game, info, "BuyButton", {0.04f, 0.03f}, {0.48f, 0.25f}, "BUY", 30, kGo,
                                    call(&BikeSelect::BuyCurrentBike))->object();
    select->watchAdButton = &CellButton(game, info, "WatchAdButton", {0.52f, 0.03f}, {0.96f, 0.25f}, "WATCH VIDEO",
                                        24, kButton, call(&BikeSelect::WatchVideoAd))->object();

    // The upgrades of an owned bike: each kind's level and the price of its next.
    SceneObject* upgrades = Cell(game, s.garage, "UpgradeBox", {0.505f, 0.02f}, {0.9f, 0.42f});
    PlaceByOrientation(upgrades, {0.505f, 0.02f}, {0.9f, 0.42f}, {0.04f, 0.255f}, {0.96f, 0.44f});
    AddImage(upgrades, kPanel, "rounded");
    CellText(game, upgrades, "Title", {0.04f, 0.83f}, {0.96f, 0.98f}, "UPGRADES", 28, kWhite, TextAlign::Center, true);
    Label* hint = CellText(game, upgrades, "UpgradeHint", {0.08f, 0.1f}, {0.92f, 0.78f},
                           "Own this bike to upgrade its engine, brakes and handling", 24, kDim);
    SceneObject* rows = Cell(game, upgrades, "Rows", {0.04f, 0.02f}, {0.96f, 0.82f});
    // These arrays and `buys` are indexed by the numeric value of UpgradeKind, and the rows below
    // divide the height by 3. A new or reordered kind means changing them together, or a row would
    // name one kind and buy another.
    const char* kindNames[] = {"ENGINE", "BRAKES", "HANDLING"};
    const char* kindEffects[] = {"top speed, pull", "stopping", "steering, grip"};
    void (BikeSelect::*buys[])() = {&BikeSelect::BuyEngine, &BikeSelect::BuyBrakes, &BikeSelect::BuyHandling};
    std::array<GaragePanel::UpgradeRow, kUpgradeKinds> upgradeRows;
    for (UpgradeKind kind : kUpgradeKindsInOrder) {
        const auto k = static_cast<size_t>(kind);
        const float top = 1 - static_cast<float>(k) / 3, bottom = top - 1.0f / 3;
        const std::string kindName(UpgradeName(kind));
        SceneObject* row = Cell(game, rows, kindName, {0, bottom + 0.02f}, {1, top - 0.02f});
        CellText(game, row, "Name", {0, 0.46f}, {0.36f, 1}, kindNames[k], 24, kWhite, TextAlign::Left, true);
        CellText(game, row, "Effect", {0, 0}, {0.36f, 0.44f}, kindEffects[k], 18, kDim, TextAlign::Left);
        for (int level = 0; level < kUpgradeMaxLevel; ++level) {
            // Three pips fit before the buy button at 0.6: they start at 0.37, 0.44 and 0.51, and
            // the third ends at 0.565. A fourth would start at 0.58 and run under the button.
            const float x0 = 0.37f + 0.07f * static_cast<float>(level);
            upgradeRows[k].pips[static_cast<size_t>(level)] =
                AddImage(Cell(game, row, "Level" + std::to_string(level + 1), {x0, 0.28f}, {x0 + 0.055f, 0.72f}),
                         {1, 1, 1, 0.18f}, "rounded");
        }
        // Captioned with the first level's price until the panel shows the bike's own level.
        Button* buy = CellButton(game, row, kindName + "Upgrade", {0.6f, 0.06f}, {0.99f, 0.94f},
                                 std::to_string(content.bikes.upgrades.PriceOfNext(kind, 0)), 24, kGo, call(buys[k]));
        AddImage(UiBox(game, &buy->object(), "Coin", {0, 0.5f}, {26, 0}, {30, 30}), kWhite, "coin");
        upgradeRows[k].buy = buy;
        upgradeRows[k].price = buy->object().Find("Caption")->GetComponent<Label>();
        // Starts the text at 48, past the coin, which covers 11 to 41.
        if (auto* caption = buy->object().Find("Caption")->GetComponent<UiRect>()) caption->offsetMin.x = 48;
    }
    // Rows and hint overlap, so one of them has to be hidden; until GaragePanel decides, the hint
    // is the one on show.
    rows->SetActive(false);
    s.garage->AddComponent<GaragePanel>([&](GaragePanel& g) {
        g.garage = select;
        g.catalog = content.bikes;
        g.ownedMarks = marks;
        g.saleInfo = sale;
        for (int i = 0; i < 3; ++i) g.bars[static_cast<size_t>(i)] = bars[i];
        g.rows = upgradeRows;
        g.upgradeRows = rows;
        g.upgradeHint = &hint->object();
    });

    // The fields PrevBTN and NextBTN hold the arrows' objects, while the methods Previousbtn and
    // Nextbtn are what a tap runs; the names are easily mixed up.
    select->PrevBTN = &MakeButton(game, s.garage, "Previousbtn", {0, 0.5f}, {90, 20}, {120, 140}, "", "arrow_left",
                                  kQuiet, call(&BikeSelect::Previousbtn))->object();
    select->NextBTN = &MakeButton(game, s.garage, "Nextbtn", {1, 0.5f}, {-90, 20}, {120, 140}, "", "arrow_right",
                                  kQuiet, call(&BikeSelect::Nextbtn))->object();
    SceneObject* back = &MakeButton(game, s.garage, "BackButton", {0, 1}, {100, -150}, {160, 76}, "BACK", "", kQuiet,
                                    Go(w, s.garage, s.mainPanel))->object();
    // Under the coins, which a tall screen moves below the banner.
    ShiftInPortrait(back, {0, -kBannerClearance});
    s.garage->SetActive(false);
}

// Choosing a mode and moving on are two taps: a mode button calls SelectItem with its number, NEXT
// calls NextBTN. The panels that follow do not exist yet, so BuildMainMenuScene sets `careerPNL`
// and `nextMenu` afterwards.
void BuildModePanel(Game& game, MainMenuScene& s, Wiring w) {
    s.modes = FullPanel(game, s.canvas, "ModePanel", "CHOOSE A MODE");
    ModeSelection* modes = s.modes->AddComponent<ModeSelection>();
    Ref<ModeSelection> ref(modes);
    SceneObject* grid = Cell(game, s.modes, "Modes", {0.08f, 0.19f}, {0.92f, 0.74f});
    for (int m = 0; m < 4; ++m) {
        // Two by two from the top left: mode 0 starts at (0.02, 0.53), mode 3 at (0.52, 0.03).
        const float x0 = (m % 2) * 0.5f + 0.02f, y0 = (m < 2 ? 0.5f : 0.0f) + 0.03f;
        modes->selectionIcons.emplace_back(Highlight(game, grid, {x0, y0}, {x0 + 0.46f, y0 + 0.44f}));
        Button* b = CellButton(game, grid, std::string("Mode") + std::to_string(m), {x0, y0}, {x0 + 0.46f, y0 + 0.44f},
                               "", 30, kButton, [w, ref, m] {
                                   if (w.menu) w.menu->ClickSound();
                                   if (ref) ref->SelectItem(m);
                               });
        CellText(game, &b->object(), "Caption", {0.05f, 0.45f}, {0.95f, 0.9f}, kModeNames[m], 36, kWhite,
                 TextAlign::Center, true);
        CellText(game, &b->object(), "Hint", {0.05f, 0.1f}, {0.95f, 0.45f}, kModeHints[m], 22, kDim);
    }
    CellButton(game, s.modes, "BackButton", {0.08f, 0.04f}, {0.36f, 0.16f}, "BACK", 30, kQuiet,
               Go(w, s.modes, s.mainPanel));
    // Oncoming traffic in the left lanes, for whichever mode and road come next.
    Button* traffic = CellButton(game, s.modes, "TrafficSwitch", {0.38f, 0.04f}, {0.62f, 0.16f}, "", 26, kButton, {});
    Label* trafficState =
        AddLabel(UiFill(game, &traffic->object(), "State", 6), "ONE-WAY", 26, kWhite, TextAlign::Center, true);
    Ref<SettingSwitch> trafficSwitch(traffic->object().AddComponent<SettingSwitch>([&](SettingSwitch& t) {
        t.key = std::string(keys::kTrafficMode);
        t.onValue = 1;
        t.onText = "TWO-WAY";
        t.offText = "ONE-WAY";
        t.state = trafficState;
    }));
    traffic->AddListener([w, trafficSwitch] {
        if (w.menu) w.menu->ClickSound();
        if (trafficSwitch) trafficSwitch->Toggle();
    });
    CellButton(game, s.modes, "NextButton", {0.64f, 0.04f}, {0.92f, 0.16f}, "NEXT", 30, kGo, [w, ref] {
        if (w.menu) w.menu->ClickSound();
        if (ref) ref->NextBTN();
    });
}

// A stage's goal in a few words, for its card: "1.5 KM IN 60 S", "8 PASSES BY 3 KM".
std::string StageGoal(const StageDef& stage) {
    // Whole kilometres lose the decimal: 3000 gives "3 KM", 1500 gives "1.5 KM". Finer steps are
    // rounded to one decimal, so 1540 reads "1.5 KM" as well.
    auto km = [](int metres) {
        char buf[32];
        std::snprintf(buf, sizeof buf, metres % 1000 == 0 ? "%.0f KM" : "%.1f KM", metres / 1000.0);
        return std::string(buf);
    };
    std::string goal;
    switch (stage.type) {
        case LevelType::DistanceINTime:
            goal = km(stage.distance);
            break;
        case LevelType::PassINTime:
            goal = std::to_string(stage.fastPasses) + " PASSES";
            break;
        case LevelType::PointsINTime:
            goal = std::to_string(stage.checkPoints + 1) + " GATES";  // one more than its number completes it
            break;
        case LevelType::PassINDistance:
            // Returns past the time suffix, since the distance is this goal's limit; a
            // `timeLimited` flag on such a stage does not show on its card.
            return std::to_string(stage.fastPasses) + " PASSES BY " + km(stage.distance);
    }
    // The cast drops the fraction, so 59.9 seconds reads as 59.
    return stage.timeLimited ? goal + " IN " + std::to_string(static_cast<int>(stage.time)) + " S" : goal;
}

// A stage's card: its number, goal, completion mark, and the record row (the most coins and the
// fastest time) once completed.
StageCards::Card BuildStageCard(Game& game, Button& button, const StageDef& stage) {
    // Works on the button BuildStagePanel has just made: its image becomes the card's face and its
    // caption, the stage number, the first of the texts. The returned Card gives StageCards the
    // parts to update.
    SceneObject* card = &button.object();
    StageCards::Card c;
    c.face = card->GetComponent<Image>();
    // A wide card has its number above its goal and the record row; a short one on a tall
    // screen has the number at its left. Either keeps clear of the corner's lock or mark.
    SceneObject* caption = card->Find("Caption");
    PlaceByOrientation(caption, {0.3f, 0.62f}, {0.7f, 1}, {0.02f, 0.3f}, {0.2f, 0.95f});
    c.texts.emplace_back(caption->GetComponent<Label>());
    Label* goal = CellText(game, card, "Goal", {0.04f, 0.36f}, {0.96f, 0.62f}, StageGoal(stage), 18, kWhite,
                           TextAlign::Center, true);
    PlaceByOrientation(&goal->object(), {0.04f, 0.36f}, {0.96f, 0.62f}, {0.2f, 0.5f}, {0.82f, 0.95f});
    c.texts.emplace_back(goal);
    c.done = UiBox(game, card, "Done", {1, 1}, {-(kLockCorner - 4 - 20), -(kLockCorner - 4 - 20)}, {40, 40});
    AddImage(c.done.get(), kGo, "check");
    c.done->SetActive(false);
    SceneObject* record = Cell(game, card, "Record", {0.04f, 0.06f}, {0.96f, 0.34f});
    PlaceByOrientation(record, {0.04f, 0.06f}, {0.96f, 0.34f}, {0.2f, 0.06f}, {0.82f, 0.46f});
    AddImage(UiBox(game, record, "Coin", {0, 0.5f}, {16, 0}, {26, 26}), kWhite, "coin");
    c.coins = CellText(game, record, "Coins", {0, 0}, {0.5f, 1}, "", 18, kGold, TextAlign::Left, true);
    // The coin covers 3 to 29 from the left, so the text starts at 34.
    c.coins->object().GetComponent<UiRect>()->offsetMin.x = 34;
    c.time = CellText(game, record, "Time", {0.5f, 0}, {1, 1}, "", 18, kDim, TextAlign::Right);
    c.time->object().GetComponent<UiRect>()->offsetMax.x = -6;
    c.record = record;
    record->SetActive(false);
    return c;
}

// Two components share the panel: levelSelection gets the stages, locks and NEXT button,
// StageCards the parts of the cards. One loop fills `selectionIcons`, `Levels`, `locks` and
// `cards`, so index i means the same stage in each list.
void BuildStagePanel(Game& game, MainMenuScene& s, const SceneContent& content, Wiring w) {
    s.stages = FullPanel(game, s.canvas, "StagePanel", "CAREER STAGES");
    levelSelection* list = s.stages->AddComponent<levelSelection>();
    StageCards* cards = s.stages->AddComponent<StageCards>();
    Ref<levelSelection> ref(list);
    SceneObject* grid = Cell(game, s.stages, "Stages", {0.05f, 0.2f}, {0.95f, 0.74f});
    // Five across and two down on a wide screen; two across and five down on a tall one.
    PlaceByOrientation(grid, {0.05f, 0.2f}, {0.95f, 0.74f}, {0.05f, 0.2f}, {0.95f, 0.8f});
    // PlaceByOrientation leaves an OrientationLayout on the object; through it the grid's top edge
    // is lowered on a tall screen to clear the banner.
    if (auto* layout = grid->GetComponent<OrientationLayout>()) layout->portraitOffsetMax = {0, -kBannerClearance};
    for (int i = 0; i < kStageCount; ++i) {
        const float x0 = static_cast<float>(i % 5) * 0.2f + 0.01f, y0 = (i < 5 ? 0.5f : 0.0f) + 0.03f;
        // For i = 7 the wide layout gives column 2 of the lower row, (0.41, 0.03); the tall one
        // gives column 1 and, by integer division, row 3, (0.51, 0.21). There is room for ten: i =
        // 10 would start at -0.19, below the grid.
        const float px0 = static_cast<float>(i % 2) * 0.5f + 0.01f, py0 = 0.8f - static_cast<float>(i / 2) * 0.2f + 0.01f;
        const Vec2 lmin{x0, y0}, lmax{x0 + 0.18f, y0 + 0.44f}, pmin{px0, py0}, pmax{px0 + 0.48f, py0 + 0.18f};
        // The card's place, turned with the screen; the highlight frames it from inside it.
        SceneObject* slot = Cell(game, grid, "Slot" + std::to_string(i + 1), lmin, lmax);
        PlaceByOrientation(slot, lmin, lmax, pmin, pmax);
        list->selectionIcons.emplace_back(Highlight(game, slot, {0, 0}, {1, 1}));
        Button* b = CellButton(game, slot, "Stage" + std::to_string(i + 1), {0, 0}, {1, 1}, std::to_string(i + 1), 34,
                               kButton, [w, ref, i] {
                                   if (w.menu) w.menu->ClickSound();
                                   if (ref) ref->SelectedLevel(i);
                               });
        list->Levels.emplace_back(&b->object());
        list->locks.emplace_back(LockMarker(game, &b->object()));
        // `at` throws if the content holds fewer than kStageCount stages, so the two have to
        // agree.
        cards->cards.push_back(BuildStageCard(game, *b, content.stages.at(static_cast<size_t>(i))));
    }
    list->nextHint = CellText(game, s.stages, "NextHint", {0.05f, 0.165f}, {0.95f, 0.2f}, "", 20, kDim);
    CellButton(game, s.stages, "BackButton", {0.08f, 0.04f}, {0.36f, 0.16f}, "BACK", 30, kQuiet,
               Go(w, s.stages, s.modes));
    list->Next = CellButton(game, s.stages, "NextButton", {0.64f, 0.04f}, {0.92f, 0.16f}, "NEXT", 30, kGo, [w, ref] {
        if (w.menu) w.menu->ClickSound();
        if (ref) ref->NextBTN();
    });
}

// EnvSelect takes the pointers to the loading, mode and stage panels here, so their builders have
// to run first. START passes no index; it goes by the road tapped before.
void BuildEnvironmentPanel(Game& game, MainMenuScene& s, const SceneContent& content, Wiring w) {
    s.environments = FullPanel(game, s.canvas, "EnvironmentPanel", "CHOOSE A ROAD");
    EnvSelect* env = s.environments->AddComponent<EnvSelect>([&](EnvSelect& e) {
        e.levelPrices = content.menu.environmentPrices;
        e.PreviousPNL = s.modes;
        e.careerPNL = s.stages;
        e.Loading = s.loading;
    });
    Ref<EnvSelect> ref(env);
    RoadRecords* records = s.environments->AddComponent<RoadRecords>();
    SceneObject* row = Cell(game, s.environments, "Environments", {0.04f, 0.19f}, {0.96f, 0.74f});
    const int n = static_cast<int>(content.environments.size());
    // With four roads an entry's share is 0.25 and the first spans 0.01 to 0.24. With none the
    // float division gives infinity, but the loop that would use it does not run.
    const float width = 1.0f / static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
        const float x0 = width * static_cast<float>(i) + 0.01f;
        env->selectionIcons.emplace_back(Highlight(game, row, {x0, 0.05f}, {x0 + width - 0.02f, 0.95f}));
        Button* b = CellButton(game, row, "Environment" + std::to_string(i), {x0, 0.05f}, {x0 + width - 0.02f, 0.95f},
                               "", 30, kButton, [w, ref, i] {
                                   if (w.menu) w.menu->ClickSound();
                                   if (ref) ref->SelectLevel(i);
                               });
        CellText(game, &b->object(), "Caption", {0.05f, 0.45f}, {0.95f, 0.85f},
                 content.environments[static_cast<size_t>(i)].name, 32, kWhite, TextAlign::Center, true);
        // What a locked road shows: its price and its BUY button; an owned road has neither.
        SceneObject* forSale = Cell(game, &b->object(), "ForSale", {0, 0}, {1, 1});
        SceneObject* priceBox = Cell(game, forSale, "PriceBox", {0.1f, 0.08f}, {0.9f, 0.3f});
        AddImage(UiBox(game, priceBox, "Coin", {0, 0.5f}, {24, 0}, {34, 34}), kWhite, "coin");
        Label* price = CellText(game, priceBox, "Price", {0, 0}, {1, 1}, "", 28, kGold, TextAlign::Center, true);
        price->object().GetComponent<UiRect>()->offsetMin.x = 44;  // right of the coin on a narrow entry too
        env->levelPriceTexts.emplace_back(price);
        env->locks.emplace_back(LockMarker(game, &b->object()));
        CellButton(game, forSale, "BuyRoad" + std::to_string(i), {0.2f, 0.31f}, {0.8f, 0.44f},
                                 "BUY", 26, kGo, [w, ref, i] {
                                     if (w.menu) w.menu->ClickSound();
                                     if (ref) ref->BuyLevel(i);
                                 });
        // `buyButtons` gets the whole sale group, not the BUY button, so switching this one object
        // hides price and button together. The lock is outside the group and has its own list.
        env->buyButtons.emplace_back(forSale);
        // The records, where an owned road has no BUY.
        records->captions.emplace_back(
            CellText(game, &b->object(), "BestCaption", {0.05f, 0.44f}, {0.95f, 0.5f}, "", 18, kDim));
        // The three record lists grow by one entry per road, in the same order as EnvSelect's
        // lists, so one index serves both components.
        records->distances.emplace_back(CellText(game, &b->object(), "Best", {0.05f, 0.37f}, {0.95f, 0.44f}, "", 22,
                                                 kGold, TextAlign::Center, true));
        records->passes.emplace_back(
            CellText(game, &b->object(), "BestPasses", {0.05f, 0.3f}, {0.95f, 0.37f}, "", 20, kWhite));
    }
    Ref<SceneObject> panel(s.environments);
    // Not made with Go, because two panels lead here and no single target fits: the way back is
    // left to BackBTN, and then this panel is hidden.
    CellButton(game, s.environments, "BackButton", {0.08f, 0.04f}, {0.36f, 0.16f}, "BACK", 30, kQuiet,
               [w, ref, panel] {
                   if (w.menu) w.menu->ClickSound();
                   if (ref) ref->BackBTN();
                   if (w.menu) w.menu->SetFalse(panel.get());
               });
    env->startButton = CellButton(game, s.environments, "StartButton", {0.64f, 0.04f}, {0.92f, 0.16f}, "START", 30, kGo, [w, ref] {
        if (w.menu) w.menu->ClickSound();
        if (ref) ref->StartLevel();
    });
}

// Stores the dialog twice: in `s` for the back key's list, and in MainMenu as `shopWindow`, which
// the "+" button reads at its tap.
void BuildShop(Game& game, MainMenuScene& s, MainMenu& mainMenu, Wiring w) {
    SceneObject* box = nullptr;
    s.shop = Dialog(game, s.canvas, "ShopPanel", "COIN SHOP", {0.6f, 0.6f}, &box);
    mainMenu.shopWindow = s.shop;
    // The amount is plain text. WatchFreeCoinsVideo is called without one, so a different reward
    // means changing this line as well.
    CellText(game, box, "Text", {0.06f, 0.5f}, {0.94f, 0.78f}, "Watch a short video for 100 free coins.", 28, kDim);
    CellButton(game, box, "FreeCoinsButton", {0.15f, 0.26f}, {0.85f, 0.46f}, "FREE COINS", 32, kGo, [w] {
        if (!w.menu) return;
        w.menu->ClickSound();
        w.menu->WatchFreeCoinsVideo();
    });
    CellButton(game, box, "CloseButton", {0.3f, 0.05f}, {0.7f, 0.21f}, "CLOSE", 28, kQuiet, Go(w, s.shop, nullptr));
}

void BuildQuitQuestion(Game& game, MainMenuScene& s, Wiring w) {
    SceneObject* box = nullptr;
    s.quitQuestion = Dialog(game, s.canvas, "QuitPanel", "LEAVE THE GAME?", {0.7f, 0.7f}, &box);
    // The promotion code's three banners of the quit question.
    for (int i = 0; i < 3; ++i) {
        const float x0 = 0.05f + 0.31f * static_cast<float>(i);
        SceneObject* banner = Cell(game, box, "BackBanner" + std::to_string(i + 1), {x0, 0.3f}, {x0 + 0.28f, 0.76f});
        AddImage(banner, kWhite);
        banner->AddComponent<Button>();
        banner->SetActive(false);
        s.backBanners[static_cast<size_t>(i)] = banner;
    }
    Button* stay =
        CellButton(game, box, "StayButton", {0.08f, 0.06f}, {0.46f, 0.24f}, "STAY", 30, kGo, Go(w, s.quitQuestion, nullptr));
    Button* exit = CellButton(game, box, "ExitButton", {0.54f, 0.06f}, {0.92f, 0.24f}, "QUIT", 30, kStop, [w] {
        if (w.menu) w.menu->Exit();
    });
    // Without a banner to show, the box holds only its question and buttons.
    box->AddComponent<CompactDialog>([&](CompactDialog& d) {
        // Takes the object's present placement as the roomy one, so the objects have to be laid
        // out for the banners before this runs. `compact` is the rectangle for a box without them.
        auto both = [&](SceneObject* o, CompactDialog::Rect compact) {
            d.placements.push_back({o, CompactDialog::PlacementOf(*o), compact});
        };
        // The box keeps its width but shrinks from 0.7 to 0.34 of the height, so the buttons get
        // twice the share of it, 0.36 instead of 0.18, to stay about as tall.
        const Vec2 min{0.15f, 0.33f}, max{0.85f, 0.67f};
        both(box, {min, max, {0, BelowBannerOffset(min.y)}, {0, BelowBannerOffset(max.y)}});
        both(box->Find("Title"), {{0.05f, 0.6f}, {0.95f, 0.94f}});
        both(&stay->object(), {{0.08f, 0.1f}, {0.46f, 0.46f}});
        both(&exit->object(), {{0.54f, 0.1f}, {0.92f, 0.46f}});
        d.pictures.assign(s.backBanners.begin(), s.backBanners.end());
    });
}

void BuildHelp(Game& game, MainMenuScene& s) {
    // Clear of the banner at the top: below the bike beside the column on a wide screen, under
    // the coins and left of the chest on a tall one.
    s.help = Cell(game, s.canvas, "HelpOverlay", {0.42f, 0.02f}, {0.76f, 0.13f});
    PlaceByOrientation(s.help, {0.42f, 0.02f}, {0.76f, 0.13f}, {0.04f, 1}, {0.76f, 1});
    if (auto* layout = s.help->GetComponent<OrientationLayout>()) {
        // Both tall-screen anchors lie at height 1, so the offsets alone give the strip its
        // height: 185 - 90 = 95. Its top is 4 below the coin box, whose lower edge is at 86.
        layout->portraitOffsetMin = {0, -kBannerClearance - 185};
        layout->portraitOffsetMax = {0, -kBannerClearance - 90};
    }
    AddImage(s.help, {0, 0, 0, 0.55f}, "rounded");
    CellText(game, s.help, "Text", {0.03f, 0.05f}, {0.97f, 0.95f},
             "Tap PLAY to pick a mode and a road. Buy bikes in the GARAGE.", 24, kWhite);
    s.help->AddComponent<StartingHelp>();
}

// The ad code's daily chest panel, hidden and empty.
void BuildDailyRewardPlace(Game& game, MainMenuScene& s) {
    s.dailyRewardPanel = UiFill(game, s.canvas, "DailyRewardPanel");
    s.dailyRewardPanel->SetActive(false);
}

// Esc and the phone's back key: the topmost shown panel closes as its own Back would.
void BuildBackKey(MainMenuScene& s, SceneObject* host) {
    // Looks a button up by its path under the panel and gives null when the object or its Button
    // is missing. The panel pointer itself is used directly, so the panels must have been built.
    auto back = [](SceneObject* panel, const char* path) -> Ref<Button> {
        SceneObject* o = panel->Find(path);
        return o ? o->GetComponent<Button>() : nullptr;
    };
    host->AddComponent<MenuBackKey>([&](MenuBackKey& k) {
        // The dialogs come before the panels, and a later panel of the chain before the one that
        // leads to it. The loading panel and the daily chest have no button to press, hence null.
        k.panels = {{s.loading, nullptr},
                    {s.quitQuestion, back(s.quitQuestion, "Box/StayButton")},
                    {s.shop, back(s.shop, "Box/CloseButton")},
                    {s.settings, back(s.settings, "Box/CloseButton")},
                    {s.dailyRewardPanel, nullptr},
                    {s.environments, back(s.environments, "BackButton")},
                    {s.stages, back(s.stages, "BackButton")},
                    {s.modes, back(s.modes, "BackButton")},
                    {s.garage, back(s.garage, "BackButton")}};
        k.quitQuestion = s.quitQuestion;
    });
}

// The main panel's buttons, once the panels they open exist.
void WireMainPanel(MainMenuScene& s, Wiring w) {
    // Skips a path that finds no object or no Button without any message, so the names here have
    // to match those in BuildMainPanel.
    auto bind = [&](const char* path, std::function<void()> fn) {
        if (SceneObject* o = s.mainPanel->Find(path))
            if (Button* b = o->GetComponent<Button>()) b->AddListener(std::move(fn));
    };
    bind("Column/PlayButton", Go(w, s.mainPanel, s.modes));
    bind("Column/GarageButton", Go(w, s.mainPanel, s.garage));
    bind("Column/SettingsButton", Go(w, nullptr, s.settings));
    bind("Column/QuitButton", Go(w, nullptr, s.quitQuestion));
}

}  // namespace menu_scene
}  // namespace

// The order of the calls matters. The showroom comes first because the garage needs its stand and
// the settings its grading effect. MainMenu comes before the Wiring that the buttons copy, and the
// loading, mode and stage panels before the roads that point to them. WireMainPanel and
// BuildBackKey run last, because they look up buttons and panels that must be finished by then.
MainMenuScene BuildMainMenuScene(Game& game, const SceneContent& content) {
    using namespace menu_scene;
    MainMenuScene s;
    AudioManager* audio = BuildAudioManager(game);
    audio->object().AddComponent<MusicPlayer>();
    const Showroom showroom = BuildShowroom(game);

    SceneObject* hub = game.CreateObject("MainMenu");
    s.mainMenu = hub->AddComponent<MainMenu>([&](MainMenu& m) {
        m.startingScore = content.menu.startingScore;
        m.storeLinks = {content.menu.androidAppLink, content.menu.androidDeveloperLink, content.menu.webAppLink,
                        content.menu.webDeveloperLink};
    });
    hub->AddComponent<SettingsLoader>();
    const Wiring w{s.mainMenu, audio};

    // Sorted at 0, under the loading panel's own canvas at 20.
    s.canvas = Canvas(game, nullptr, "MenuCanvas", 0);
    s.loading = BuildLoadingPanel(game, RideScene(0));
    BuildMainPanel(game, s, content, w);
    BuildGarage(game, s, content, showroom.stand, w);
    showroom.framing->centredWhile = s.garage;
    BuildModePanel(game, s, w);
    BuildStagePanel(game, s, content, w);
    BuildEnvironmentPanel(game, s, content, w);
    // Linked once both exist: the mode panel goes on to the stage list or the roads.
    if (auto* modes = s.modes->GetComponent<ModeSelection>()) {
        modes->careerPNL = s.stages;
        modes->nextMenu = s.environments;
    }
    if (auto* stages = s.stages->GetComponent<levelSelection>()) stages->nextMenu = s.environments;
    s.stages->SetActive(false);
    s.environments->SetActive(false);
    BuildHelp(game, s);
    BuildTopBar(game, s, *s.mainMenu, w);  // over the panels, under the dialogs
    BuildSettingsPanel(game, s, *s.mainMenu, *audio, w, showroom.grading);
    BuildShop(game, s, *s.mainMenu, w);
    BuildDailyRewardPlace(game, s);
    BuildQuitQuestion(game, s, w);
    WireMainPanel(s, w);
    BuildBackKey(s, hub);
    return s;
}

}  // namespace ls::scenes
