// The game's scenes build from the real content and come alive; bad content stops the load
// with a message naming the file and the field.
#include <gtest/gtest.h>

#include <iterator>

#include <cstring>

#include <functional>

#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "core/game.h"
#include "core/keys.h"
#include "core/physics/collider.h"
#include "core/render_components.h"
#include "ride/bike_controller.h"
#include "ride/camera_lean.h"
#include "ride/game_manager.h"
#include "ride/input_system.h"
#include "ride/vehicle_audio.h"
#include "scenes/game_scenes.h"
#include "support/temp_dir.h"
#include "world/enviroment_pooling.h"
#include "world/level_data.h"
#include "world/level_manager.h"
#include "world/loading_screen.h"
#include "world/next_trigger.h"
#include "world/vehicle_object_pooler.h"
#include "world/vehicle_spawner.h"
#include "support/frame_rate.h"

namespace ls::scenes {
namespace {

using test::kFrame;

// Fixture for the tests that run scenes. Googletest makes a new one for each TEST_F, so a test
// gets its own Game with the scenes already registered, then picks a scene with LoadSceneNow and
// moves time on with Frames. Most expected values are read from content rather than written out,
// so retuning the JSON files does not break these tests.
class SceneTest : public ::testing::Test {
protected:
    // Registration has to come before any LoadSceneNow or SceneIndex call. If the content is bad
    // it throws ContentError; googletest then records the failure and does not run the test body.
    void SetUp() override { content = RegisterGameScenes(game); }
    // Steps the game n times by the same fixed time step, so results do not depend on how fast the
    // machine runs.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) game.Frame(kFrame);
    }
    Game game;
    // The same content the scenes were built from, held as const: tests compare against it but
    // cannot change it.
    std::shared_ptr<const SceneContent> content;
};

TEST_F(SceneTest, ScenesComeInBuildOrder) {
    // Other tests load rides by fixed number, up to RideScene(2), so at least three environments
    // have to exist.
    ASSERT_GE(content->environments.size(), 3u);
    // With N environments the rides are numbered RideScene(0) to RideScene(N - 1). RideScene(N) is
    // then one past the last ride, and its being equal to the scene count means nothing is
    // registered after the rides.
    EXPECT_EQ(game.sceneCount(), RideScene(static_cast<int>(content->environments.size())));
    EXPECT_EQ(game.SceneIndex("StartScreen"), kStartScreenScene);
    EXPECT_EQ(game.SceneIndex("MainMenu"), kMainMenuScene);
    for (size_t env = 0; env < content->environments.size(); ++env)
        EXPECT_EQ(game.SceneIndex(content->environments[env].name), RideScene(static_cast<int>(env)));
}

// Every ride, in every mode, wakes into a ride with its parts in place.
TEST_F(SceneTest, EveryRideSceneWakesWithItsParts) {
    for (int env = 0; env < static_cast<int>(content->environments.size()); ++env)
        for (int mode = 0; mode <= 3; ++mode) {
            // Adds the environment and mode to any failure message below, since the same checks
            // run for each pair.
            SCOPED_TRACE("environment " + std::to_string(env) + ", mode " + std::to_string(mode));
            // The mode reaches the ride through the store, so it is written before the load that
            // builds the scene.
            game.store().SetInt(keys::kCurrentMode, mode);
            game.LoadSceneNow(RideScene(env));
            // A few frames let the new scene's objects wake and run before they are looked at.
            Frames(3);
            // ASSERT rather than EXPECT where later lines follow the pointer: a null here ends the
            // test instead of crashing it.
            ASSERT_NE(GameManager::instance, nullptr);
            ASSERT_NE(BikeController::instance, nullptr);
            ASSERT_NE(InputSystem::Instance, nullptr);
            EXPECT_EQ(game.FindWithTag("Player"), &BikeController::instance->object());
            // The ride's engine tuning reaches the ridden bike's engine sound.
            ASSERT_NE(VehicleAudio::_Instance, nullptr);
            EXPECT_EQ(VehicleAudio::_Instance->tuning.shiftCount, content->ride.engine.shiftCount);
            EXPECT_FLOAT_EQ(VehicleAudio::_Instance->tuning.quietLevel, content->ride.engine.quietLevel);
            EXPECT_NE(game.FindObjectOfType<Camera>(), nullptr);
            EXPECT_NE(game.FindObjectOfType<SceneLook>(), nullptr);
            // The stage manager stays in career rides only.
            EXPECT_EQ(LevelManager::instance != nullptr, mode == 0);
            if (mode == 0) {
                EXPECT_NE(LevelData::Instance, nullptr);
            }

            const auto* road = game.FindObjectOfType<EnviromentPooling>();
            ASSERT_NE(road, nullptr);
            const size_t segments = content->environments[static_cast<size_t>(env)].segments.size();
            // One road piece is built per segment of the environment. The two bounds below repeat
            // the loader's own limit of 3 to 5 segments.
            EXPECT_EQ(road->roadManager_.size(), segments);
            EXPECT_GE(segments, 3u);
            EXPECT_LE(segments, 5u);

            const auto* pool = game.FindObjectOfType<VehicleObjectPooler>();
            ASSERT_NE(pool, nullptr);
            // The pool holds one template per entry of the environment's traffic mix, in place of
            // one per car type in the whole game.
            EXPECT_EQ(pool->templates.size(), content->environments[static_cast<size_t>(env)].traffic.mix.size());
            // pooledObjects maps a template to its list of ready copies. Summed over the lists
            // there must be poolSizePerTemplate copies per template: 5 templates with a pool size
            // of 6 would give 30.
            size_t copies = 0;
            for (const auto& [original, list] : pool->pooledObjects) copies += list.size();
            EXPECT_EQ(copies, pool->templates.size() * static_cast<size_t>(pool->poolSizePerTemplate));
            const auto* spawner = game.FindObjectOfType<VehicleSpawner>();
            ASSERT_NE(spawner, nullptr);
            // A marker per lane, and the last one that is never used.
            EXPECT_EQ(spawner->Lines.size(), static_cast<size_t>(content->environments[static_cast<size_t>(env)].road.lanes + 1));

            // The road-side bodies on both edges.
            std::vector<SceneObject*> walls;
            game.FindAllWithTag("Road", walls);
            int left = 0, right = 0;
            // The conditional yields the counter itself, so the += 1 lands on left or right. A
            // body at negative x counts as left; one at exactly 0 would count as right.
            for (SceneObject* w : walls) (w->transform().position().x < 0 ? left : right) += 1;
            EXPECT_GE(left, 1);
            EXPECT_GE(right, 1);
        }
}

// The gates show in the modes that count checkpoints, and their volumes are tagged "Check".
TEST_F(SceneTest, CheckpointGatesShowWhereCheckpointsCount) {
    // One row: the mode and stage to store before the load, and whether the gates should then be
    // visible.
    struct Case {
        int mode, stage;
        bool shown;
    };
    // -1 stands for "not found yet". The stage numbers are searched for by type, so reordering the
    // stages in the content does not break the test.
    int pointsStage = -1, distanceStage = -1;
    for (int i = 0; i < kStageCount; ++i) {
        // The < 0 check keeps the first stage of the type; later ones do not overwrite it.
        if (content->stages[static_cast<size_t>(i)].type == LevelType::PointsINTime && pointsStage < 0) pointsStage = i;
        if (content->stages[static_cast<size_t>(i)].type == LevelType::DistanceINTime && distanceStage < 0)
            distanceStage = i;
    }
    // In career (mode 0) the answer depends on the stage type: a points stage shows the gates, a
    // distance stage hides them. Modes 1 and 2 are settled by the mode alone here, so their rows
    // simply use stage 0.
    for (const Case c : {Case{2, 0, true}, Case{1, 0, false}, Case{0, pointsStage, true}, Case{0, distanceStage, false}}) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + ", stage " + std::to_string(c.stage));
        game.store().SetInt(keys::kCurrentMode, c.mode);
        game.store().SetInt(keys::kSelectedStage, c.stage);
        // Raised together with the selected stage, so the selection does not lie beyond what the
        // store says is unlocked.
        game.store().SetInt(keys::kUnlockedStage, c.stage);
        game.LoadSceneNow(RideScene(0));
        Frames(2);
        const auto* road = game.FindObjectOfType<EnviromentPooling>();
        ASSERT_NE(road, nullptr);
        // gates counts the gates found, shown those switched on, and volumes the tagged trigger
        // boxes inside them. All three are totals over the whole road.
        int gates = 0, shown = 0, volumes = 0;
        for (const auto& copy : road->roadManager_) {
            std::vector<NextTrigger*> triggers;
            // The true asks for inactive children as well. The gates have to be counted even in
            // the rows where they are hidden, or the checks on gates and volumes would fail there.
            copy->GetComponentsInChildren(triggers, true);
            for (const auto* t : triggers) {
                // A NextTrigger with no blue object carries no gate, so it is left out of the
                // count.
                if (!t->blue) continue;
                ++gates;
                shown += t->blue->activeSelf() ? 1 : 0;
                std::vector<BoxCollider*> boxes;
                t->blue->GetComponentsInChildren(boxes, true);
                // && binds tighter than ?:, so a box adds 1 when it is both tagged "Check" and a
                // trigger, and 0 otherwise.
                for (const auto* b : boxes) volumes += b->object().CompareTag("Check") && b->isTrigger() ? 1 : 0;
            }
        }
        EXPECT_GE(gates, 1);
        // Holds for hidden gates too: hiding a gate switches its object off but leaves the volume
        // and its tag in place.
        EXPECT_EQ(volumes, gates);
        // All or nothing: with 4 gates on the road, shown has to be 4 or 0, so a road with only
        // some of its gates switched on fails either way.
        EXPECT_EQ(shown, c.shown ? gates : 0);
    }
}

// The bike's camera roll turns the scene's camera, whose parent gives the upright rotation.
TEST_F(SceneTest, BikeRollsTheSceneCamera) {
    game.LoadSceneNow(RideScene(1));
    Frames(2);
    // The lean component sits under the bike, while the object it turns is reached through target.
    // This checks that link: the target has to be the object that carries the Camera, or the roll
    // would turn something else.
    auto* lean = BikeController::instance->object().GetComponentInChildren<CameraLean>();
    ASSERT_NE(lean, nullptr);
    ASSERT_TRUE(lean->target);
    EXPECT_NE(lean->target->GetComponent<Camera>(), nullptr);
}

// A player's way from launch to a ride: consent, the menu's PLAY, a mode, a road bought, START.
TEST_F(SceneTest, MenusLeadFromLaunchIntoTheChosenRide) {
    // Index 2 is the road bought further down with BuyRoad2, so price and button have to be
    // changed together.
    const int price = content->menu.environmentPrices[2];
    game.store().SetInt(keys::kCoins, price);  // the first start adds its starting coins
    // Presses a button as a player would, then runs one frame so that the click takes effect
    // before the next tap. The button is looked up at the time of the tap because earlier taps
    // load other scenes. Click has to return true, so a button that refuses the press is reported
    // by name.
    auto tap = [&](const char* path) {
        SceneObject* o = game.FindByName(path);
        ASSERT_NE(o, nullptr) << path;
        ASSERT_TRUE(o->GetComponent<Button>()->Click()) << path;
        Frames(1);
    };
    // Turns the loading screen's fill time into frames at 60 a second and adds 5 to spare. A fill
    // of 2 seconds, for instance, would wait 125 frames.
    auto waitLoad = [&] { Frames(static_cast<int>(LoadingScreen::kFillSeconds * 60) + 5); };
    // The only scene loaded directly; from here on scenes change through the buttons alone.
    game.LoadSceneNow(kStartScreenScene);
    Frames(1);
    tap("AcceptButton");
    waitLoad();
    // An ASSERT, because the taps that follow look for buttons of the main menu.
    ASSERT_EQ(game.activeSceneIndex(), kMainMenuScene);
    tap("PlayButton");
    tap("Mode1");
    tap("NextButton");
    tap("BuyRoad2");
    tap("StartButton");
    waitLoad();
    // Road 2 was bought and selected, so the ride is the third environment. The mode and level
    // checked next are the Mode1 and BuyRoad2 choices as the menu stored them.
    EXPECT_EQ(game.activeSceneIndex(), RideScene(2));
    EXPECT_EQ(game.store().GetInt(keys::kCurrentMode), 1);
    EXPECT_EQ(game.store().GetInt(keys::kCurrentLevel), 2);
    EXPECT_EQ(game.store().GetInt(keys::LevelKey(2)), 3);
    // The player began with exactly the road's price, gained the starting coins and paid the
    // price. With a price of 500 and 100 starting coins that is 500 + 100 - 500 = 100, so only the
    // starting coins are left.
    EXPECT_EQ(game.store().GetInt(keys::kCoins), content->menu.startingScore);
}

// ---- bad content ----

class ContentFolder {
public:
    // Copies the real JSON files into a temporary folder of its own, so a test can spoil one field
    // while the rest stays valid and the real content is left alone. Only .json files directly in
    // the content folder are taken.
    ContentFolder() {
        for (const auto& entry : std::filesystem::directory_iterator(ContentDir()))
            if (entry.path().extension() == ".json")
                std::filesystem::copy_file(entry.path(), dir.path() / entry.path().filename());
    }
    // Sets the value at a JSON pointer of one file (a null value removes it).
    void Change(const std::string& file, const std::string& pointer, const nlohmann::json& value) {
        nlohmann::json doc;
        // The stream is a temporary that closes at the end of the statement, so the file is no
        // longer open for reading when it is written back below.
        std::ifstream(dir.path() / file) >> doc;
        const nlohmann::json::json_pointer at(pointer);
        // Removal goes through the parent, since an element is erased from its container. In an
        // array the later entries move down one place: erasing /stages/9 from ten stages leaves
        // nine. In an object the key disappears, which the loader reports as missing.
        nlohmann::json& parent = doc[at.parent_pointer()];
        // Assigning through the pointer creates a key that is not there yet. The "unknown field"
        // rows rely on this to add fields such as /engine/gears/ratio.
        if (!value.is_null()) doc[at] = value;
        else if (parent.is_array()) parent.erase(std::stoul(at.back()));
        else parent.erase(at.back());
        // Again a temporary stream: it is flushed and closed here, so a load right after Change
        // sees the whole file.
        std::ofstream(dir.path() / file) << doc.dump(2);
    }
    // Replaces a file with raw text that is not parsed first, for content a JSON value cannot
    // hold, such as a file that breaks off or a number like 1e400.
    void Write(const std::string& file, const std::string& text) { std::ofstream(dir.path() / file) << text; }
    const std::filesystem::path& path() const { return dir.path(); }

private:
    test::TempDir dir;
};

// One row of the table below: a single change to otherwise valid content, and the error it has to
// cause.
struct BadContent {
    const char* file;
    // A JSON pointer, as in /types/2/mass. The message writes the same place with dots and
    // brackets: types[2].mass.
    const char* pointer;
    // Parsed as JSON, so a string value needs its own quotes inside the C++ literal: "\"castle\""
    // is the string castle, while "[]" is an empty list.
    const char* value;  // JSON; "null" removes the field
    // Only has to occur somewhere in the error text, so a row may stop early and leave out limits
    // or lists that are likely to change.
    const char* message;
};

class BadContentTest : public ::testing::TestWithParam<BadContent> {};

TEST_P(BadContentTest, NamesTheFileAndTheField) {
    const BadContent& c = GetParam();
    ContentFolder folder;
    // The folder is new for each row, so this is its only change and the error can have no other
    // cause.
    folder.Change(c.file, c.pointer, nlohmann::json::parse(c.value));
    try {
        LoadSceneContent(folder.path());
        // Reached when the loader accepts the bad value. An exception of another type is not
        // caught below, and googletest reports it as a failure as well.
        FAIL() << "loaded";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
}

// Some rows test a field against another: shifts of [0.5, 0.3] are refused at entry [1] because
// 0.3 is not above 0.5. The large whole numbers are picked so that wrapping to 32 bits would go
// unnoticed: 4294967300 is 2^32 + 4 and would become 4 lanes, within 1 to 6; 4294968296 would
// become a score of 1000; and -9223372036854775808 would become a price of 0. Rows address entries
// by index, so reordering the content can change what they hit.
INSTANTIATE_TEST_SUITE_P(
    Fields, BadContentTest,
    ::testing::Values(
        BadContent{"environments.json", "/environments/0/segments/1/props/0/kind", "\"castle\"",
                   "environments.json: environments[0].segments[1].props[0].kind: expected one of"},
        BadContent{"environments.json", "/environments/1/segments", "[]",
                   "environments.json: environments[1].segments: expected 3 to 5 entries"},
        BadContent{"environments.json", "/environments/0/look/distant", "\"volcanoes\"",
                   "environments.json: environments[0].look.distant: expected skyline, hills, mesas or none"},
        BadContent{"environments.json", "/environments/3/look/skyBody", "\"comet\"",
                   "environments.json: environments[3].look.skyBody: expected sun or moon"},
        BadContent{"environments.json", "/environments/0/segments/2/groundTexture", "\"lava\"",
                   "environments.json: environments[0].segments[2].groundTexture: expected paving, grass"},
        BadContent{"ride.json", "/camera/speedFov/full", "10",
                   "ride.json: camera.speedFov.full: expected a speed above from"},
        BadContent{"ride.json", "/effects/streaksFull", "1",
                   "ride.json: effects.streaksFull: expected a speed above streaksFrom"},
        BadContent{"ride.json", "/engine/load/ease", "0", "ride.json: engine.load.ease: expected a number from 0.02 to 2"},
        BadContent{"ride.json", "/engine/load/overrun", "1.5", "ride.json: engine.load.overrun: expected a number from 0 to 1"},
        BadContent{"ride.json", "/engine/volume/full", "5", "ride.json: engine.volume.full: expected a speed above from"},
        BadContent{"ride.json", "/engine/volume/quiet", "null", "ride.json: engine.volume.quiet: missing"},
        BadContent{"ride.json", "/engine/gears/shifts", "[0.5, 0.3]",
                   "ride.json: engine.gears.shifts[1]: expected a share above the one before"},
        BadContent{"ride.json", "/engine/gears/shifts", "[0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 0.95]",
                   "ride.json: engine.gears.shifts: expected 0 to 8 entries, found 9"},
        BadContent{"ride.json", "/engine/gears/shifts/0", "1", "ride.json: engine.gears.shifts[0]: expected a number from"},
        BadContent{"ride.json", "/engine/gears/downshiftGap", "0.3",
                   "ride.json: engine.gears.downshiftGap: expected less than the first shift"},
        BadContent{"ride.json", "/engine/gears/ratio", "3", "ride.json: engine.gears.ratio: unknown field"},
        BadContent{"environments.json", "/environments/2/look/fogEnd", "10",
                   "environments.json: environments[2].look.fogEnd: expected a distance beyond fogStart"},
        BadContent{"environments.json", "/environments/0/palette/asphalt", "\"grey\"",
                   "environments.json: environments[0].palette.asphalt: expected a colour"},
        BadContent{"environments.json", "/environments/0/segments/1/gate", "5000",
                   "environments.json: environments[0].segments[1].gate: expected a distance within"},
        BadContent{"environments.json", "/environments/0/sun", "null", "environments.json: environments[0].sun: missing"},
        BadContent{"environments.json", "/environments/1/traffic/mix/0", "\"Tractor\"",
                   "environments.json: environments[1].traffic.mix[0]: expected the name of a car type"},
        BadContent{"environments.json", "/environments/0/traffic/maxSpawnTime", "0.1",
                   "environments.json: environments[0].traffic.maxSpawnTime: expected maxSpawnTime of minSpawnTime"},
        BadContent{"environments.json", "/environments/1/patches/every", "3",
                   "environments.json: environments[1].patches.every: expected 8 metres or more"},
        BadContent{"environments.json", "/environments/2/patches/kinds/0/shape", "\"square\"",
                   "environments.json: environments[2].patches.kinds[0].shape: expected one of patch, disc"},
        BadContent{"environments.json", "/environments/0/patches/kinds/1/width", "5",
                   "environments.json: environments[0].patches.kinds[1].width: expected a number from"},
        BadContent{"environments.json", "/environments/3/bakedLight/texelsPerMetre", "5",
                   "environments.json: environments[3].bakedLight.texelsPerMetre: expected a number from 0.25 to 4"},
        BadContent{"environments.json", "/environments/3/bakedLight/lampColor", "\"bright\"",
                   "environments.json: environments[3].bakedLight.lampColor: expected a colour"},
        BadContent{"environments.json", "/environments/3/bakedLight/lampRadius", "9",
                   "environments.json: environments[3].bakedLight.lampRadius: unknown field"},
        BadContent{"traffic.json", "/types/2/mass", "-5", "traffic.json: types[2].mass: expected a positive number"},
        BadContent{"traffic.json", "/types/0/maxForce", "1", "traffic.json: types[0].maxForce: expected a number of minForce"},
        BadContent{"traffic.json", "/poolSizePerTemplate", "\"six\"", "traffic.json: poolSizePerTemplate: expected a whole number"},
        BadContent{"traffic.json", "/destroyDistance", "500", "traffic.json: destroyDistance: expected a distance beyond"},
        BadContent{"traffic.json", "/twoWay/bonusPerSecond", "2.5",
                   "traffic.json: twoWay.bonusPerSecond: expected a whole number"},
        BadContent{"traffic.json", "/types/1/colour", "\"#ffffff\"", "traffic.json: types[1].colour: unknown field"},
        BadContent{"traffic.json", "/types/4/wheelDrive/centreOfMass", "[0, 9, 0]",
                   "traffic.json: types[4].wheelDrive.centreOfMass: expected a point inside the car"},
        BadContent{"traffic.json", "/types/4/wheelDrive/push", "-1", "traffic.json: types[4].wheelDrive.push"},
        BadContent{"traffic.json", "/types/3/drift", "-0.5", "traffic.json: types[3].drift: expected a number of 0 or more"},
        BadContent{"traffic.json", "/laneChange/every", "[6, 3]",
                   "traffic.json: laneChange.every[1]: expected a number no less than the first"},
        BadContent{"traffic.json", "/laneChange/every", "[4]", "traffic.json: laneChange.every: expected 2 entries"},
        BadContent{"traffic.json", "/drift/hold", "\"long\"", "traffic.json: drift.hold"},
        BadContent{"traffic.json", "/spawner/densityFloor", "0", "traffic.json: spawner.densityFloor: expected a positive"},
        BadContent{"stages.json", "/stages/3/type", "\"Race\"", "stages.json: stages[3].type: expected one of"},
        BadContent{"stages.json", "/stages/9", "null", "stages.json: stages: expected 10 entries, found 9"},
        BadContent{"stages.json", "/stages/1/fastPasses", "null", "stages.json: stages[1].fastPasses: missing"},
        BadContent{"ride.json", "/crash/deadVelocity", "\"fast\"", "ride.json: crash.deadVelocity: expected a number"},
        BadContent{"ride.json", "/recycler/behind", "5", "ride.json: recycler.behind: expected more than camera.behind"},
        BadContent{"ride.json", "/road/lanes", "0", "ride.json: road.lanes: expected a whole number from 1 to 6"},
        BadContent{"environments.json", "/environments/1/lanes", "0",
                   "environments.json: environments[1].lanes: expected a whole number from 1 to 6"},
        BadContent{"environments.json", "/environments/2/lanes", "7",
                   "environments.json: environments[2].lanes: expected a whole number from 1 to 6"},
        BadContent{"environments.json", "/environments/0/lanes", "2.5",
                   "environments.json: environments[0].lanes: expected a whole number"},
        BadContent{"menus.json", "/mainMenu/startingScore", "-1", "menus.json: mainMenu.startingScore"},
        BadContent{"menus.json", "/mainMenu/storeLinks/webApp", "\"file:///etc/\"",
                   "menus.json: mainMenu.storeLinks.webApp: expected an http, https or store address"},
        BadContent{"menus.json", "/mainMenu/appId", "\"a&b=c\"", "menus.json: mainMenu.appId: expected an id"},
        BadContent{"menus.json", "/environmentPrices/2", "null",
                   "menus.json: environmentPrices: expected 4 prices, one per environment"},
        BadContent{"menus.json", "/startScreen/privacyText", "\"\"", "menus.json: startScreen.privacyText"},
        BadContent{"bikes.json", "/bikes/0/moveSpeed", "0", "bikes.json: bikes[0].moveSpeed"},
        BadContent{"ads.json", "/banner/bannerID", "\"\"", "ads.json: banner.bannerID: expected an id"},
        BadContent{"ads.json", "/rewarded/androidGameId", "null", "ads.json: rewarded.androidGameId: missing"},
        BadContent{"ads.json", "/rewarded/testMode", "\"yes\"", "ads.json: rewarded.testMode"},
        BadContent{"ads.json", "/banner/sizes", "[320]", "ads.json: banner.sizes: unknown field"},
        BadContent{"ads.json", "/banner/retrySeconds", "0.1", "ads.json: banner.retrySeconds: expected a number from 1 to"},
        BadContent{"ads.json", "/testNetwork/interstitialCapSeconds", "-1",
                   "ads.json: testNetwork.interstitialCapSeconds: expected a number from 0 to"},
        BadContent{"ads.json", "/testNetwork/noInterstitialBeforeFirstRide", "\"yes\"",
                   "ads.json: testNetwork.noInterstitialBeforeFirstRide"},
        BadContent{"ads.json", "/banner/retryMaxSeconds", "2",
                   "ads.json: banner.retryMaxSeconds: expected retryMaxSeconds of retrySeconds or more"},
        BadContent{"menus.json", "/dailyRewards/days", "[]", "menus.json: dailyRewards.days: expected 1 to 31 entries"},
        BadContent{"menus.json", "/dailyRewards/days/2/amount", "-100", "menus.json: dailyRewards.days[2].amount"},
        BadContent{"menus.json", "/dailyRewards/days/6/sound", "\"Fanfare\"",
                   "menus.json: dailyRewards.days[6].sound: expected one of the chest chimes"},
        BadContent{"menus.json", "/dailyRewards/msToWait", "-1", "menus.json: dailyRewards.msToWait"},
        // Numbers are bounded above too, and whole numbers that do not fit are refused, not wrapped.
        BadContent{"bikes.json", "/bikes/0/moveSpeed", "1e38", "bikes.json: bikes[0].moveSpeed: expected a number from 0 to"},
        BadContent{"environments.json", "/environments/0/segmentLength", "1e7",
                   "environments.json: environments[0].segmentLength: expected a number from 200 to 5000"},
        BadContent{"ride.json", "/road/lanes", "4294967300", "ride.json: road.lanes: expected a whole number that fits"},
        BadContent{"menus.json", "/mainMenu/startingScore", "4294968296",
                   "menus.json: mainMenu.startingScore: expected a whole number that fits"},
        BadContent{"bikes.json", "/bikes/1/price", "-9223372036854775808", "bikes.json: bikes[1].price: expected a whole number that fits"},
        BadContent{"environments.json", "/environments/1/palette/barrier", "[0.5, 2, 0.5]",
                   "environments.json: environments[1].palette.barrier[1]: expected a number from 0 to 1"}));

// Every number of the game's content has an upper bound: one far too large stops the load
// with the file and the field, whatever field it is.
TEST(ContentLoad, EveryNumberHasAnUpperBound) {
    // Stays unchanged: it is only walked to list the numbers, and each number is then tried in a
    // copy of its own.
    ContentFolder folder;
    // A number found in the content, with its place written twice: pointer, as in /types/0/mass,
    // to change it, and path, as in types[0].mass, to find it in the message.
    struct Leaf {
        std::string file, pointer, path;
        bool whole;
    };
    std::vector<Leaf> leaves;
    // A std::function rather than auto because the lambda calls itself by name. Pointer and path
    // grow together on the way down; strings, booleans and nulls are passed over.
    std::function<void(const std::string&, const nlohmann::json&, const std::string&, const std::string&)> walk =
        [&](const std::string& file, const nlohmann::json& v, const std::string& pointer, const std::string& path) {
            if (v.is_object()) {
                // The dot is left out at the top level, so a path starts with "types" and not
                // ".types". Keys go into the pointer as they are, which holds as long as none
                // contains "/" or "~", the characters a JSON pointer escapes.
                for (const auto& [key, child] : v.items()) walk(file, child, pointer + "/" + key, path + (path.empty() ? "" : ".") + key);
            } else if (v.is_array()) {
                for (size_t i = 0; i < v.size(); ++i)
                    walk(file, v[i], pointer + "/" + std::to_string(i), path + "[" + std::to_string(i) + "]");
            } else if (v.is_number()) {
                // Remembers whether the number was written as a whole one, so that its replacement
                // can be of the same kind.
                leaves.push_back({file, pointer, path, v.is_number_integer()});
            }
        };
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        nlohmann::json doc;
        std::ifstream(entry.path()) >> doc;
        walk(entry.path().filename().string(), doc, "", "");
    }
    // Without this, a walk that found nothing would let the loop below pass with no number tried.
    ASSERT_GT(leaves.size(), 100u);
    for (const Leaf& leaf : leaves) {
        ContentFolder changed;
        // Keeps the kind of number, so that the size is what gets refused and not a fraction in a
        // whole-number field. 1 << 40 is 1099511627776, beyond 32 bits, and its low 32 bits are
        // all zero, so wrapping would turn it into 0. The int64_t matters: a 32-bit int cannot be
        // shifted by 40.
        changed.Change(leaf.file, leaf.pointer, leaf.whole ? nlohmann::json(int64_t{1} << 40) : nlohmann::json(1e30));
        try {
            LoadSceneContent(changed.path());
            // Does not end the test, so one run lists all the fields that lack a bound.
            ADD_FAILURE() << leaf.file << " " << leaf.path << " loaded far too large";
        } catch (const ContentError& e) {
            // The colon after the path makes the match exact: an error at types[0].size[1] does
            // not pass for one at types[0].size.
            EXPECT_NE(std::string(e.what()).find(leaf.file + ": " + leaf.path + ":"), std::string::npos) << e.what();
        }
    }
}

// A number too large for the parser (1e400) is named like every other content error, in an
// object and in a list.
TEST(ContentLoad, ANumberBeyondDoubleNamesTheFileAndField) {
    // These cases edit the file's text, because a JSON value cannot carry 1e400: it is beyond the
    // range of a double. The find text has to match the content file exactly, spaces included.
    struct Case {
        const char *file, *find, *replace, *message;
    };
    const Case cases[] = {
        {"environments.json", "\"segmentLength\": 500", "\"segmentLength\": 1e400",
         "environments.json: environments[0].segmentLength: number out of range"},
        {"traffic.json", "\"size\": [1.9, 1.45, 4.4]", "\"size\": [1.9, -1e400, 4.4]",
         "traffic.json: types[0].size[1]: number out of range"},
    };
    for (const Case& c : cases) {
        ContentFolder folder;
        std::ifstream in(folder.path() / c.file);
        // Reads the file character by character with its whitespace kept; the {} is the
        // end-of-stream iterator.
        std::string text((std::istreambuf_iterator<char>(in)), {});
        // Finds the first match in the file, which is why the expected messages name entry 0.
        const size_t at = text.find(c.find);
        // If the content is retuned and the text no longer occurs, the test stops here and says
        // which text to update, instead of loading an unchanged file.
        ASSERT_NE(at, std::string::npos) << c.find;
        text.replace(at, std::strlen(c.find), c.replace);
        folder.Write(c.file, text);
        try {
            LoadSceneContent(folder.path());
            ADD_FAILURE() << c.replace << " loaded";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(ContentLoad, BrokenOrMissingFilesAreNamed) {
    ContentFolder folder;
    // The text breaks off inside the list, so parsing itself fails and the message can name the
    // file but no field.
    folder.Write("traffic.json", "{ \"types\": [ ");
    try {
        LoadSceneContent(folder.path());
        FAIL() << "loaded";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("traffic.json: not valid JSON"), std::string::npos) << e.what();
    }
    std::filesystem::remove(folder.path() / "stages.json");
    EXPECT_THROW(LoadSceneContent(folder.path()), ContentError);
}

// The game reads the folder LANESPLIT_CONTENT_DIR names, and registering the scenes is where a
// bad file stops it.
TEST(ContentLoad, RegisteringScenesReadsTheContentFolder) {
    // Made before the variable is set, so the copy comes from the usual content folder. It also
    // has to live until the registration that reads it is done.
    ContentFolder folder;
    folder.Change("ride.json", "/camera/height", nlohmann::json("high"));
    ::setenv("LANESPLIT_CONTENT_DIR", folder.path().c_str(), 1);
    Game game;
    // An EXPECT lets the test go on after a failure, so the variable, which the whole process
    // shares, is still cleared for the tests that follow.
    EXPECT_THROW(RegisterGameScenes(game), ContentError);
    ::unsetenv("LANESPLIT_CONTENT_DIR");
    // With the variable gone the usual folder is read again. It is the same Game as before, so a
    // registration that failed must not keep a later one from working.
    EXPECT_NO_THROW(RegisterGameScenes(game));
}

}  // namespace
}  // namespace ls::scenes
