// bikes.json: the shipped file loads, and each kind of bad content stops with a message
// naming the file and the field.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "ride/bike_catalog.h"

namespace ls {
namespace {

using Json = nlohmann::json;

// Reads the shipped catalogue into a fresh JSON document on each call, so a test can edit its copy
// without affecting the file or another test. The tests start from this valid content, change the
// parts they care about, and send the result back as text, either straight to ParseBikeCatalog or
// through a temporary file to LoadBikeCatalog. Starting from valid content means that a rejection
// can be traced to the edit. If the file cannot be opened or holds bad JSON, the parse throws and
// the calling test fails.
Json ShippedJson() {
    std::ifstream in(DefaultBikeCatalogPath());
    return Json::parse(in);
}

TEST(BikeCatalog, ShippedFileHasFiveDistinctBikes) {
    const BikeCatalog catalog = LoadBikeCatalog();
    // An assertion that ends the test, because the lines below index the list up to 4 and would
    // read past the end of a shorter one.
    ASSERT_EQ(catalog.bikes.size(), 5u);
    std::set<std::string> names;
    for (const BikeDef& b : catalog.bikes) names.insert(b.name);
    EXPECT_EQ(names.size(), 5u);
    EXPECT_EQ(catalog.bikes[0].price, 0);  // owned from the first run
    // The faster three wheelie, and pay more for it the faster they are; the first two do not.
    const bool wheelies[] = {false, false, true, true, true};
    for (size_t i = 0; i < catalog.bikes.size(); ++i) EXPECT_EQ(catalog.bikes[i].canWheelie, wheelies[i]) << i;
    EXPECT_LT(catalog.bikes[2].wheelieBonusPerSecond, catalog.bikes[4].wheelieBonusPerSecond);
    // Starts at 1 because each bike is compared with the one before it. Prices must rise strictly,
    // so with the first bike at 0 every later one costs something.
    for (size_t i = 1; i < catalog.bikes.size(); ++i) {
        EXPECT_GT(catalog.bikes[i].price, catalog.bikes[i - 1].price);
        EXPECT_GT(catalog.bikes[i].moveSpeed, 0);
        // Indices 0 and 2 are x and z, the axes the bike slides along, and the loader rejects a
        // bike that freezes either. Index 1, the y axis, may be frozen or free.
        EXPECT_FALSE(catalog.bikes[i].freezePosition[0]);
        EXPECT_FALSE(catalog.bikes[i].freezePosition[2]);
    }
}

TEST(BikeCatalog, ReadsEveryField) {
    Json doc = ShippedJson();
    // A reference into the document, so the assignments below change doc itself and are included
    // when it is dumped.
    Json& b = doc["bikes"][3];
    b["name"] = "Test";
    b["price"] = 1234;
    b["unlockVideos"] = 7;
    b["moveSpeed"] = 5000;
    b["sideGrip"] = 9.5;
    // A braced list turns into a JSON object when every element is a pair starting with a string,
    // and into an array otherwise, as with the three flags here. Assigning replaces the whole
    // object, so members not listed are gone and do not keep their shipped values.
    b["rigidBody"] = {{"mass", 200}, {"drag", 0.5}, {"freezePosition", {false, true, false}},
                      {"freezeRotation", {true, false, true}}};
    b["centerOfMass"] = {0.1, 0.2, 0.3};
    b["collider"] = {{"center", {0, 0.5, 0}}, {"size", {1, 2, 3}}};
    // The three vectors from here to the handlebar use the numbers 1 to 9 once each, so a parser
    // that mixed up these fields or their axes would fail the comparisons.
    b["leanBody"] = {1, 2, 3};
    b["upright"] = {4, 5, 6};
    b["handlebar"] = {7, 8, 9};
    b["cameraRoll"] = {0, 1.5, -2};
    b["engineSound"] = {{"minSpeed", 5}, {"maxSpeed", 50}, {"minPitch", 0.8}, {"maxPitch", 1.2}};
    b["colors"] = {{"body", "#ff0000"}, {"trim", "#00ff00"}, {"rider", "#0000ff"}, {"helmet", "#ffffff"}};
    // Copied by value because the parsed catalogue is a temporary that ends with this statement; a
    // reference to its fourth bike would dangle.
    const BikeDef s = ParseBikeCatalog(doc.dump()).bikes[3];
    EXPECT_EQ(s.name, "Test");
    EXPECT_EQ(s.price, 1234);
    EXPECT_EQ(s.unlockVideos, 7);
    EXPECT_FLOAT_EQ(s.moveSpeed, 5000);
    EXPECT_FLOAT_EQ(s.mass, 200);
    EXPECT_FLOAT_EQ(s.drag, 0.5f);
    EXPECT_FLOAT_EQ(s.sideGrip, 9.5f);
    EXPECT_EQ(s.freezePosition, (std::array<bool, 3>{false, true, false}));
    EXPECT_EQ(s.freezeRotation, (std::array<bool, 3>{true, false, true}));
    EXPECT_EQ(s.centerOfMass, Vec3(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(s.colliderSize, Vec3(1, 2, 3));
    EXPECT_EQ(s.leanBody, Vec3(1, 2, 3));
    EXPECT_EQ(s.upright, Vec3(4, 5, 6));
    EXPECT_EQ(s.handlebar, Vec3(7, 8, 9));
    EXPECT_EQ(s.cameraRoll, Vec3(0, 1.5f, -2));
    EXPECT_FLOAT_EQ(s.engineMaxSpeed, 50);
    EXPECT_FLOAT_EQ(s.engineMinPitch, 0.8f);
    // Each pair of hex digits is scaled to the range 0 to 1, so ff becomes 1 and 00 becomes 0. The
    // text carries no alpha, and the parser fills in 1.
    EXPECT_EQ(s.colors.body, (Color{1, 0, 0, 1}));
    EXPECT_EQ(s.colors.rider, (Color{0, 0, 1, 1}));
}

TEST(BikeCatalog, ReadsTheUpgradesOfEveryKind) {
    Json doc = ShippedJson();
    // Besides being easy to tell apart, the numbers must pass the loader's own checks: prices rise
    // strictly from level to level, and effects do not shrink. The steer list begins at 1, the
    // lowest value allowed there, whereas brakeGrip may begin at 0.
    doc["upgrades"] = {{"engine", {{"prices", {10, 20, 30}}, {"push", {1.1, 1.2, 1.3}}, {"pull", {2, 3, 4}}}},
                       {"brakes", {{"prices", {40, 50, 60}}, {"brakeGrip", {0, 0.5, 2}}}},
                       {"handling", {{"prices", {70, 80, 90}}, {"steer", {1, 1.5, 2}}, {"grip", {1.25, 1.5, 3}}}}};
    const UpgradeCatalog u = ParseBikeCatalog(doc.dump()).upgrades;
    // The price table is indexed by kind, in the order engine, brakes, handling, and then by
    // level. The order of the keys in the JSON does not decide this, since the parser finds them
    // by name.
    EXPECT_EQ(u.prices[0], (std::array<int, 3>{10, 20, 30}));
    EXPECT_EQ(u.prices[1], (std::array<int, 3>{40, 50, 60}));
    EXPECT_EQ(u.prices[2], (std::array<int, 3>{70, 80, 90}));
    EXPECT_EQ(u.enginePush, (std::array<float, 3>{1.1f, 1.2f, 1.3f}));
    EXPECT_EQ(u.enginePull, (std::array<float, 3>{2, 3, 4}));
    EXPECT_EQ(u.brakeGrip, (std::array<float, 3>{0, 0.5f, 2}));
    EXPECT_EQ(u.handlingSteer, (std::array<float, 3>{1, 1.5f, 2}));
    EXPECT_EQ(u.handlingGrip, (std::array<float, 3>{1.25f, 1.5f, 3}));
    // The second argument is the level already owned, which is also the index of the next price.
    // Brakes at level 0 cost prices[1][0], which is 40, and handling at level 2 costs
    // prices[2][2], which is 90. At level 3 there is no entry left to read, so the answer is 0.
    EXPECT_EQ(u.PriceOfNext(UpgradeKind::Brakes, 0), 40);
    EXPECT_EQ(u.PriceOfNext(UpgradeKind::Handling, 2), 90);
    EXPECT_EQ(u.PriceOfNext(UpgradeKind::Engine, 3), 0);  // nothing past the last level
}

// The name becomes the suffix of the generated test, so it must be unique and made of letters and
// digits. breakIt edits the valid document in place, and message is the complete error text
// expected, from the file name through the path of the field to the reason.
struct BrokenCase {
    const char* name;
    std::function<void(Json&)> breakIt;
    const char* message;
};

class BrokenContent : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenContent, StopsWithFileAndField) {
    Json doc = ShippedJson();
    GetParam().breakIt(doc);
    // Through a real file, as the game loads it.
    const auto path = std::filesystem::temp_directory_path() / ("lanesplit_bikes_" + std::to_string(::getpid())) /
                      "bikes.json";
    // The directory carries the process id, so test processes running at the same time do not
    // overwrite each other's file. Cases within one process reuse the same path, one after
    // another. The file itself must be called bikes.json, because the expected messages begin with
    // that name.
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the loader opens the file.
    std::ofstream(path) << doc.dump(2);
    try {
        LoadBikeCatalog(path);
        // Reached only when the loader accepted the broken content. It records a failure without
        // throwing, so the clean-up below still runs.
        ADD_FAILURE() << "loaded";
    } catch (const ContentError& e) {
        // Compares the whole text, so the message must show the bare file name and not the
        // temporary directory, and must report the edited field and no other.
        EXPECT_EQ(std::string(e.what()), GetParam().message);
    }
    std::filesystem::remove_all(path.parent_path());
}

// Where a limit matters, cases sit on it: a speed of 0 fails like -5, and an upgrade price of 600
// after 600 is not a rise, so the error points at index 1. Some edits lean on shipped values: a
// maxSpeed of 2 is backwards only while that bike's minSpeed is at least 2. The misspelt fields
// are added beside the correct ones, which stay in place, so the complaint is about an unknown
// field and not a missing one. Erasing index 4 drops the last of the five bikes.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, BrokenContent,
    ::testing::Values(
        BrokenCase{"NegativeMoveSpeed", [](Json& d) { d["bikes"][2]["moveSpeed"] = -5; },
                   "bikes.json: bikes[2].moveSpeed: expected a positive number"},
        BrokenCase{"ZeroMoveSpeed", [](Json& d) { d["bikes"][2]["moveSpeed"] = 0; },
                   "bikes.json: bikes[2].moveSpeed: expected a positive number"},
        BrokenCase{"TextMoveSpeed", [](Json& d) { d["bikes"][0]["moveSpeed"] = "fast"; },
                   "bikes.json: bikes[0].moveSpeed: expected a number"},
        BrokenCase{"MissingName", [](Json& d) { d["bikes"][1].erase("name"); }, "bikes.json: bikes[1].name: missing"},
        BrokenCase{"EmptyName", [](Json& d) { d["bikes"][1]["name"] = ""; },
                   "bikes.json: bikes[1].name: expected a non-empty text"},
        BrokenCase{"NegativePrice", [](Json& d) { d["bikes"][4]["price"] = -1; },
                   "bikes.json: bikes[4].price: expected a whole number from 0 to 2147483647"},
        BrokenCase{"ZeroMass", [](Json& d) { d["bikes"][3]["rigidBody"]["mass"] = 0; },
                   "bikes.json: bikes[3].rigidBody.mass: expected a positive number"},
        BrokenCase{"NegativeDrag", [](Json& d) { d["bikes"][3]["rigidBody"]["drag"] = -0.1; },
                   "bikes.json: bikes[3].rigidBody.drag: expected a number of 0 or more"},
        BrokenCase{"FrozenSideways", [](Json& d) { d["bikes"][0]["rigidBody"]["freezePosition"] = {true, true, false}; },
                   "bikes.json: bikes[0].rigidBody.freezePosition: x and z must stay free: the bike slides along them"},
        BrokenCase{"ShortVector", [](Json& d) { d["bikes"][0]["centerOfMass"] = {0, 1}; },
                   "bikes.json: bikes[0].centerOfMass: expected [x, y, z]"},
        BrokenCase{"FlatCollider", [](Json& d) { d["bikes"][1]["collider"]["size"] = {1, 0, 2}; },
                   "bikes.json: bikes[1].collider.size: expected [x, y, z] of positive numbers"},
        BrokenCase{"EngineRangeBackwards", [](Json& d) { d["bikes"][1]["engineSound"]["maxSpeed"] = 2; },
                   "bikes.json: bikes[1].engineSound.maxSpeed: expected a number above minSpeed"},
        BrokenCase{"BadColour", [](Json& d) { d["bikes"][4]["colors"]["body"] = "red"; },
                   "bikes.json: bikes[4].colors.body: expected a colour \"#rrggbb\""},
        BrokenCase{"ModelOutsideTheModels", [](Json& d) { d["bikes"][2]["model"] = "../bike"; },
                   "bikes.json: bikes[2].model: expected the name of a model of assets/models (a-z, 0-9, _)"},
        BrokenCase{"EmptyModel", [](Json& d) { d["bikes"][0]["model"] = ""; },
                   "bikes.json: bikes[0].model: expected the name of a model of assets/models (a-z, 0-9, _)"},
        BrokenCase{"FlatWheelie", [](Json& d) { d["bikes"][3]["wheelie"]["lift"] = 0; },
                   "bikes.json: bikes[3].wheelie.lift: expected a positive number"},
        BrokenCase{"WheelieWithoutItsPay", [](Json& d) { d["bikes"][4]["wheelie"].erase("bonusPerSecond"); },
                   "bikes.json: bikes[4].wheelie.bonusPerSecond: missing"},
        BrokenCase{"MisspeltField", [](Json& d) { d["bikes"][2]["moveSped"] = 10; },
                   "bikes.json: bikes[2].moveSped: unknown field"},
        BrokenCase{"FourBikes", [](Json& d) { d["bikes"].erase(4); }, "bikes.json: bikes: expected 5 bikes, found 4"},
        BrokenCase{"NoList", [](Json& d) { d["bikes"] = Json::object(); }, "bikes.json: bikes: expected a list"},
        BrokenCase{"BikeNotAnObject", [](Json& d) { d["bikes"][0] = 3; },
                   "bikes.json: bikes[0]: expected an object"},
        BrokenCase{"NoUpgrades", [](Json& d) { d.erase("upgrades"); }, "bikes.json: upgrades: missing"},
        BrokenCase{"UnknownUpgrade", [](Json& d) { d["upgrades"]["turbo"] = Json::object(); },
                   "bikes.json: upgrades.turbo: unknown field"},
        BrokenCase{"UpgradePriceNotRising", [](Json& d) { d["upgrades"]["engine"]["prices"] = {600, 600, 3600}; },
                   "bikes.json: upgrades.engine.prices[1]: expected a price above the level before"},
        BrokenCase{"FreeUpgrade", [](Json& d) { d["upgrades"]["brakes"]["prices"][0] = 0; },
                   "bikes.json: upgrades.brakes.prices[0]: expected a whole number from 1 to 2147483647"},
        BrokenCase{"TwoLevels", [](Json& d) { d["upgrades"]["brakes"]["brakeGrip"] = {0.5, 1}; },
                   "bikes.json: upgrades.brakes.brakeGrip: expected 3 numbers, one per level"},
        BrokenCase{"UpgradeBelowTheStockBike", [](Json& d) { d["upgrades"]["handling"]["steer"][0] = 0.9; },
                   "bikes.json: upgrades.handling.steer[0]: expected a number from 1 to 4"},
        BrokenCase{"UpgradeLevelTakesAway", [](Json& d) { d["upgrades"]["engine"]["push"] = {1.1, 1.05, 1.2}; },
                   "bikes.json: upgrades.engine.push[1]: expected a number no smaller than the level before"},
        BrokenCase{"MisspeltUpgradeField", [](Json& d) { d["upgrades"]["handling"]["gripp"] = {1, 1, 1}; },
                   "bikes.json: upgrades.handling.gripp: unknown field"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(BikeCatalog, UnreadableOrMalformedFilesNameTheFile) {
    try {
        LoadBikeCatalog("/nonexistent/dir/bikes.json");
        ADD_FAILURE();
    } catch (const ContentError& e) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The rest of the message is left open and is printed if the check fails.
        EXPECT_EQ(std::string(e.what()).rfind("bikes.json: cannot be read", 0), 0u) << e.what();
    }
    try {
        // Text has no path to take a name from, so the second argument supplies the one that
        // starts the message. The list is cut off in the middle, and the JSON library's own
        // exception must arrive as a ContentError, since another type would escape the catch and
        // fail the test.
        ParseBikeCatalog("{ \"bikes\": [ ", "bikes.json");
        ADD_FAILURE();
    } catch (const ContentError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("bikes.json: not valid JSON", 0), 0u) << e.what();
    }
}

}  // namespace
}  // namespace ls
