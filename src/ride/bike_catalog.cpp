/*
 * Turns the designer's JSON into a BikeCatalog and stops with an error at the first field that
 * breaks a rule. LoadBikeCatalog reads the file and passes its text to ParseBikeCatalog, which
 * reads each bike and then the shared upgrades. The readers take the same object in two forms: the
 * raw JSON, whose member names OnlyFields lists, and a ContentNode, which reads typed values and
 * reports failures. The catalog is returned only after everything has passed, so callers do not
 * get a half-filled one.
 */
#include "ride/bike_catalog.h"

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <sstream>

namespace ls {

namespace {

using Json = nlohmann::json;

// Rejects members the game does not know, so a misspelt field does not pass unnoticed.
void OnlyFields(const Json& object, const ContentNode& node, std::initializer_list<std::string_view> known) {
    // The JSON library's items() also walks arrays, with indexes as keys, so anything but an
    // object is turned away first with a clearer message.
    if (!object.is_object()) node.Fail("expected an object");
    // Only extra members fail here. An absent one passes, which lets optional members such as
    // model and wheelie stand in the known list.
    for (const auto& [key, value] : object.items()) {
        bool ok = false;
        for (std::string_view k : known) ok = ok || key == k;
        if (!ok) node[key].Fail("unknown field");
    }
}

// The order is x, y, z with true for a frozen axis; ReadBike relies on it when it tests entries 0
// and 2.
std::array<bool, 3> Flags(const ContentNode& node) {
    if (!node.isArray() || node.size() != 3) node.Fail("expected [x, y, z] of true or false");
    return {node[0].Bool(), node[1].Bool(), node[2].Bool()};
}

Vec3 PositiveVector(const ContentNode& node) {
    const Vec3 v = node.Vector3();
    // Zero fails too: [1, 0, 2] is refused for its y. Written as a negated test, it would also
    // refuse a NaN, which compares false with everything.
    if (!(v.x > 0 && v.y > 0 && v.z > 0)) node.Fail("expected [x, y, z] of positive numbers");
    return v;
}

// Fills one bike from its JSON object. A new field needs its name in the OnlyFields list as well
// as a read below, or data that uses it is refused as unknown. Where model or wheelie is absent,
// the defaults of BikeDef stand.
BikeDef ReadBike(const Json& raw, const ContentNode& n) {
    OnlyFields(raw, n, {"name", "price", "unlockVideos", "moveSpeed", "sideGrip", "rigidBody", "centerOfMass", "collider",
                        "leanBody", "upright", "handlebar", "cameraRoll", "engineSound", "colors", "model", "wheelie"});
    constexpr int kMaxInt = std::numeric_limits<int>::max();
    BikeDef b;
    b.name = n["name"].String();
    if (b.name.empty()) n["name"].Fail("expected a non-empty text");
    // Zero is a legal price and a legal video count; the upper bound is the largest value the int
    // can hold.
    b.price = n["price"].IntInRange(0, kMaxInt);
    b.unlockVideos = n["unlockVideos"].IntInRange(0, kMaxInt);
    b.moveSpeed = n["moveSpeed"].Positive(100000);  // a few times the fastest bike's push
    b.sideGrip = n["sideGrip"].NonNegative(1000);

    const ContentNode body = n["rigidBody"];
    OnlyFields(raw["rigidBody"], body, {"mass", "drag", "freezePosition", "freezeRotation"});
    b.mass = body["mass"].Positive(10000);
    b.drag = body["drag"].NonNegative(100);
    b.freezePosition = Flags(body["freezePosition"]);
    b.freezeRotation = Flags(body["freezeRotation"]);
    // The controller pushes the bike along x and z; a frozen axis there would stall it.
    if (b.freezePosition[0] || b.freezePosition[2])
        body["freezePosition"].Fail("x and z must stay free: the bike slides along them");

    b.centerOfMass = n["centerOfMass"].Vector3();
    const ContentNode collider = n["collider"];
    OnlyFields(raw["collider"], collider, {"center", "size"});
    b.colliderCenter = collider["center"].Vector3();
    b.colliderSize = PositiveVector(collider["size"]);
    b.leanBody = n["leanBody"].Vector3();
    b.upright = n["upright"].Vector3();
    b.handlebar = n["handlebar"].Vector3();
    b.cameraRoll = n["cameraRoll"].Vector3();

    const ContentNode engine = n["engineSound"];
    OnlyFields(raw["engineSound"], engine, {"minSpeed", "maxSpeed", "minPitch", "maxPitch"});
    b.engineMinSpeed = engine["minSpeed"].NonNegative(1000);
    b.engineMaxSpeed = engine["maxSpeed"].Positive(1000);
    // The speeds must differ so that the pitch has a range to follow: 5 and 5 fail, 5 and 6 pass.
    if (!(b.engineMaxSpeed > b.engineMinSpeed)) engine["maxSpeed"].Fail("expected a number above minSpeed");
    b.engineMinPitch = engine["minPitch"].Positive(10);
    b.engineMaxPitch = engine["maxPitch"].Positive(10);
    // Equal pitches are allowed, unlike equal speeds, and give an engine whose pitch stays
    // constant.
    if (b.engineMaxPitch < b.engineMinPitch) engine["maxPitch"].Fail("expected a number of minPitch or more");

    if (raw.contains("model")) {
        b.model = n["model"].String();
        // The name becomes part of a file path, so slashes and dots are kept out. bike_2 passes,
        // while Bike-2 fails on the capital and the hyphen. The empty test is needed because
        // all_of is true for an empty range.
        const bool plain = !b.model.empty() && std::all_of(b.model.begin(), b.model.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        });
        if (!plain) n["model"].Fail("expected the name of a model of assets/models (a-z, 0-9, _)");
    }
    const ContentNode colors = n["colors"];
    OnlyFields(raw["colors"], colors, {"body", "trim", "rider", "helmet"});
    // The order must match the members of BikeColors; all four have the same type, so a swap would
    // still compile.
    b.colors = {colors["body"].Colour(), colors["trim"].Colour(), colors["rider"].Colour(),
                colors["helmet"].Colour()};
    // The presence of the object is itself the switch: there is no separate flag in the data for
    // canWheelie.
    if (n.Has("wheelie")) {
        const ContentNode wheelie = n["wheelie"];
        OnlyFields(raw["wheelie"], wheelie, {"lift", "liftSpeed", "speed", "bonusPerSecond"});
        b.canWheelie = true;
        b.wheelieLift = wheelie["lift"].Positive(60);
        b.wheelieLiftSpeed = wheelie["liftSpeed"].Positive(1000);
        b.wheelieSpeed = wheelie["speed"].NonNegative(500);
        b.wheelieBonusPerSecond = wheelie["bonusPerSecond"].IntInRange(0, 100000);
    }
    return b;
}

// Three numbers, one per level, each within [min, max] and none below the one before: a
// level never takes away what the level under it gave.
std::array<float, kUpgradeMaxLevel> LevelValues(const ContentNode& node, float min, float max) {
    if (!node.isArray() || node.size() != kUpgradeMaxLevel) node.Fail("expected 3 numbers, one per level");
    std::array<float, kUpgradeMaxLevel> v{};
    for (size_t i = 0; i < v.size(); ++i) {
        v[i] = node[i].Number(min, max);
        // Equal neighbours pass, so a level may add nothing. With bounds 1 and 2, the values 1.1,
        // 1.1, 1.3 are accepted, while 1.2, 1.1, 1.3 fail at the second. The first value has only
        // the bounds to meet.
        if (i > 0 && v[i] < v[i - 1]) node[i].Fail("expected a number no smaller than the level before");
    }
    return v;
}

// Entry 0 is the price of level 1, since level 0 is not bought. Prices must strictly rise, unlike
// the values in LevelValues: 500, 500, 900 fails at the second entry.
std::array<int, kUpgradeMaxLevel> RisingPrices(const ContentNode& node) {
    if (!node.isArray() || node.size() != kUpgradeMaxLevel) node.Fail("expected 3 prices, one per level");
    std::array<int, kUpgradeMaxLevel> p{};
    for (size_t i = 0; i < p.size(); ++i) {
        p[i] = node[i].IntInRange(1, std::numeric_limits<int>::max());
        if (i > 0 && p[i] <= p[i - 1]) node[i].Fail("expected a price above the level before");
    }
    return p;
}

// Level 0 is the bike as designed: factors start from 1, added grip from 0.
UpgradeCatalog ReadUpgrades(const Json& raw, const ContentNode& n) {
    OnlyFields(raw, n, {"engine", "brakes", "handling"});
    UpgradeCatalog u;
    auto prices = [&](UpgradeKind kind, const ContentNode& node) {
        // The enum's number is the row in the price table, so the kinds must keep numbers that fit
        // its size.
        u.prices[static_cast<size_t>(kind)] = RisingPrices(node["prices"]);
    };
    const ContentNode engine = n["engine"];
    OnlyFields(raw["engine"], engine, {"prices", "push", "pull"});
    prices(UpgradeKind::Engine, engine);
    // The lower bound of 1 is the level 0 factor, so a push of 0.9, which would make the upgraded
    // bike weaker than the stock one, is refused.
    u.enginePush = LevelValues(engine["push"], 1, 2);
    u.enginePull = LevelValues(engine["pull"], 1, 10);
    const ContentNode brakes = n["brakes"];
    OnlyFields(raw["brakes"], brakes, {"prices", "brakeGrip"});
    prices(UpgradeKind::Brakes, brakes);
    u.brakeGrip = LevelValues(brakes["brakeGrip"], 0, 50);
    const ContentNode handling = n["handling"];
    OnlyFields(raw["handling"], handling, {"prices", "steer", "grip"});
    prices(UpgradeKind::Handling, handling);
    u.handlingSteer = LevelValues(handling["steer"], 1, 4);
    u.handlingGrip = LevelValues(handling["grip"], 1, 4);
    return u;
}

}  // namespace

std::filesystem::path DefaultBikeCatalogPath() { return ContentDir() / "bikes.json"; }

BikeCatalog ParseBikeCatalog(std::string_view text, std::string_view fileName) {
    const std::string file(fileName);
    const Json doc = ParseContent(file, text);
    const ContentNode root(file, "", doc);
    OnlyFields(doc, root, {"bikes", "upgrades"});
    const ContentNode list = root["bikes"];
    // The count must match exactly because the garage browses a fixed range of bikes; a sixth
    // entry is refused just as a missing one is.
    if (list.size() != kBikeCount)
        list.Fail("expected " + std::to_string(kBikeCount) + " bikes, found " + std::to_string(list.size()));
    BikeCatalog catalog;
    // File order becomes the bike's index, so reordering the entries changes which bike each
    // number means. Both arguments are the same element, once raw and once as a node.
    for (size_t i = 0; i < list.size(); ++i) catalog.bikes.push_back(ReadBike(doc["bikes"][i], list[i]));
    catalog.upgrades = ReadUpgrades(doc["upgrades"], root["upgrades"]);
    return catalog;
}

BikeCatalog LoadBikeCatalog(const std::filesystem::path& path) {
    const std::string file = path.filename().string();
    std::ifstream in(path, std::ios::binary);
    // This message carries the full path, to show where the file was looked for; errors from
    // parsing use only the file name.
    if (!in) throw ContentError(file + ": cannot be read (" + path.string() + ")");
    std::ostringstream text;
    text << in.rdbuf();
    return ParseBikeCatalog(text.str(), file);
}

}  // namespace ls
