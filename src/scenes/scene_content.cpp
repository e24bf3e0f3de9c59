/*
 * Reads the game's JSON content files into one SceneContent and checks each value as it goes, so a
 * bad file ends the load with a message instead of reaching the scenes. LoadSceneContent opens a
 * file into a Document, takes a Field at its root, and hands that to a Read function, which
 * descends through child Fields and fills a plain definition struct. Each reader first calls Only
 * to refuse unknown members, then reads required members by index and optional ones behind Has,
 * which leaves the struct's own default in place. Order matters between files: the road comes
 * before the environments, traffic before the environments that name its car types, and the
 * environment count before the menu prices.
 */
#include "scenes/scene_content.h"

#include "core/device.h"
#include "core/http.h"
#include "menus/daily_reward_sounds.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string_view>

namespace ls::scenes {

namespace {

using Json = nlohmann::json;

// A content node together with its JSON, so members the game does not know are caught.
class Field {
public:
    // Both arguments must describe the same value: the raw JSON lets Only list the members, and
    // the node reads values and words the errors. The JSON is held by address, so it has to
    // outlive the Field.
    Field(const Json& raw, ContentNode node) : raw_(&raw), node_(std::move(node)) {}

    // Steps both halves down together, so they go on describing the same value. The node goes
    // first because at() on a missing key would throw the JSON library's own exception, which does
    // not carry the content error's wording.
    Field operator[](const std::string& key) const {
        ContentNode child = node_[key];  // fails naming the field when missing
        return {raw_->at(key), std::move(child)};
    }
    // The same step for a list entry. Callers take the entry count from ListOf or size() first and
    // stay below it.
    Field operator[](size_t index) const {
        ContentNode child = node_[index];
        return {raw_->at(index), std::move(child)};
    }
    // Guards optional members. Indexing a missing one fails, so a reader asks here first and
    // otherwise leaves the default that the definition struct was built with.
    bool Has(const std::string& key) const { return node_.Has(key); }
    size_t size() const { return node_.size(); }
    // Gives direct access to the node's typed readers, so f["name"]->String() reads a value, while
    // f.Only and f.ListOf with a dot are this class's own checks.
    const ContentNode* operator->() const { return &node_; }
    // Being noreturn, it lets a function end with a failure without a return value after it, as
    // Choice does, and lets the code after a failed check rely on the condition.
    [[noreturn]] void Fail(const std::string& what) const { node_.Fail(what); }

    // Refuses a member whose name is not in the list, so a misspelt optional name is reported
    // instead of quietly leaving its default. A new member therefore has to be added both here, in
    // the reader's list, and where it is read. It says nothing about missing members: those fail
    // when they are indexed.
    void Only(std::initializer_list<std::string_view> known) const {
        // Comes before the loop because items() also walks a list, handing out positions as keys,
        // and the message would then complain of unknown fields rather than of the wrong kind of
        // value.
        if (!raw_->is_object()) node_.Fail("expected an object");
        for (const auto& [key, value] : raw_->items()) {
            bool ok = false;
            for (std::string_view k : known) ok = ok || key == k;
            // Indexing the node by the offending key makes the failure name that member rather
            // than the object around it.
            if (!ok) node_[key].Fail("unknown field");
        }
    }
    // A list of `min` to `max` entries.
    size_t ListOf(size_t min, size_t max) const {
        // Both bounds are included. With 3 and 5, a list of 2 fails with "expected 3 to 5 entries,
        // found 2"; with equal bounds of 2 and 2, the message shortens to "expected 2 entries".
        // The count is returned so callers can loop without asking for it again.
        const size_t n = node_.size();
        if (n < min || n > max)
            node_.Fail("expected " + std::to_string(min) + (min == max ? "" : " to " + std::to_string(max)) +
                       " entries, found " + std::to_string(n));
        return n;
    }

private:
    // Not owned: it points into the JSON held by a Document, which must stay alive while the Field
    // is used.
    const Json* raw_;
    ContentNode node_;
};

// A parsed file; the document outlives every Field read from it.
struct Document {
    // Held on the heap so that its address stays the same when the Document is returned or moved.
    // Fields keep that address.
    std::unique_ptr<Json> json;
    std::string file;
    // The Field points into this Document, so call it on a named one. On a temporary, the JSON
    // would be gone by the end of the statement.
    Field Root() const { return {*json, ContentNode(file, "", *json)}; }
};

// Reads the file whole and parses it in one go. An unreadable file is reported with its full path,
// since the cause is then often the folder, while later errors need only the short name kept in
// the Document.
Document Open(const std::filesystem::path& dir, const std::string& file) {
    // Binary mode hands the parser the bytes as stored, with no line-end translation on any
    // platform.
    std::ifstream in(dir / file, std::ios::binary);
    if (!in) throw ContentError(file + ": cannot be read (" + (dir / file).string() + ")");
    std::ostringstream text;
    text << in.rdbuf();
    return Document{std::make_unique<Json>(ParseContent(file, text.str())), file};
}

Vec3 NonNegativeVector(const Field& f) {
    const Vec3 v = f->Vector3();
    // Written as "not all at least 0" rather than "one is below 0", so a value that is not a
    // number fails too: every comparison with it is false.
    if (!(v.x >= 0 && v.y >= 0 && v.z >= 0)) f.Fail("expected [x, y, z] of numbers of 0 or more");
    return v;
}

Vec3 PositiveVector(const Field& f) {
    const Vec3 v = f->Vector3();
    // Stricter than NonNegativeVector: 0 is refused as well. Sizes use this one, since an object
    // with no extent along an axis has no volume, while jitter may be 0 on an axis.
    if (!(v.x > 0 && v.y > 0 && v.z > 0)) f.Fail("expected [x, y, z] of positive numbers");
    return v;
}

// Turns a name into its enum value by exact, case-sensitive match. The names passed by are
// collected on the way, so when none matches the list is complete and the message can offer each
// choice. For a prop's side it reads "expected one of left, right, both".
template <class E>
E Choice(const Field& f, std::initializer_list<std::pair<std::string_view, E>> names) {
    const std::string s = f->String();
    std::string list;
    for (const auto& [name, value] : names) {
        if (s == name) return value;
        list += (list.empty() ? "" : ", ") + std::string(name);
    }
    f.Fail("expected one of " + list);
}

// ---- environments.json ----

PropRow ReadProp(const Field& f) {
    f.Only({"kind", "side", "every", "distance", "size", "jitter", "colors"});
    PropRow p;
    p.kind = Choice<PropKind>(f["kind"], {{"building", PropKind::Building},
                                          {"tree", PropKind::Tree},
                                          {"pine", PropKind::Pine},
                                          {"bush", PropKind::Bush},
                                          {"fence", PropKind::Fence},
                                          {"lamp", PropKind::Lamp},
                                          {"pole", PropKind::Pole},
                                          {"crane", PropKind::Crane},
                                          {"rock", PropKind::Rock},
                                          {"cactus", PropKind::Cactus},
                                          {"hill", PropKind::Hill}});
    p.side = Choice<PropSide>(f["side"], {{"left", PropSide::Left}, {"right", PropSide::Right}, {"both", PropSide::Both}});
    // Closer spacing would fill a segment with thousands of objects.
    p.every = f["every"]->Positive(1000);
    // The message is raised on the member itself, so it points at "every" and not at the prop as a
    // whole. A spacing of 2 on a 5000 metre segment already makes 2500 steps for a single row.
    if (p.every < 2) f["every"].Fail("expected 2 metres or more");
    p.distance = f["distance"]->NonNegative(1000);
    p.size = PositiveVector(f["size"]);
    if (f.Has("jitter")) p.jitter = NonNegativeVector(f["jitter"]);
    const Field colors = f["colors"];
    // At least one colour is required, so code that picks from the list never meets an empty one.
    const size_t n = colors.ListOf(1, 16);
    for (size_t i = 0; i < n; ++i) p.colors.push_back(colors[i]->Colour());
    return p;
}

// The names are matched exactly. A new texture needs an entry in the table and its name in the
// message, which is written out by hand and does not follow the table.
SurfaceTexture ReadGroundTexture(const Field& f) {
    const std::string name = f->String();
    static const std::pair<const char*, SurfaceTexture> kNames[] = {
        {"paving", SurfaceTexture::Paving}, {"grass", SurfaceTexture::Grass}, {"sand", SurfaceTexture::Sand},
        {"rock", SurfaceTexture::Rock},     {"water", SurfaceTexture::Water}, {"asphalt", SurfaceTexture::Asphalt}};
    for (const auto& [n, t] : kNames)
        if (name == n) return t;
    f.Fail("expected paving, grass, sand, rock, water or asphalt");
    return SurfaceTexture::Paving;
}

// The length is the environment's segmentLength, needed to check the gate. The gate, ground and
// groundTexture members are optional and stay as SegmentDef sets them when absent; props must be
// present but may be an empty list.
SegmentDef ReadSegment(const Field& f, float length) {
    f.Only({"name", "gate", "ground", "groundTexture", "props"});
    SegmentDef s;
    s.name = f["name"]->String();
    if (f.Has("gate")) {
        const float gate = f["gate"]->NonNegative();
        // A gate exactly at the length still passes. With a 400 metre segment, 400 is accepted and
        // 401 fails.
        if (gate > length) f["gate"].Fail("expected a distance within the segment's length");
        s.gate = gate;
    }
    if (f.Has("ground")) s.ground = f["ground"]->Colour();
    if (f.Has("groundTexture")) s.groundTexture = ReadGroundTexture(f["groundTexture"]);
    const Field props = f["props"];
    const size_t n = props.ListOf(0, 16);
    for (size_t i = 0; i < n; ++i) s.props.push_back(ReadProp(props[i]));
    return s;
}

// Without its own "traffic" an environment takes every car type once and traffic.json's timing.
EnvironmentTrafficDef ReadEnvironmentTraffic(const Field& f, const TrafficDef& traffic) {
    EnvironmentTrafficDef t;
    // The shared values are copied first and then overwritten one by one, so an environment may
    // change just one of them and keep the rest.
    t.poolSizePerTemplate = traffic.poolSizePerTemplate;
    t.minSpawnTime = traffic.minSpawnTime;
    t.maxSpawnTime = traffic.maxSpawnTime;
    if (!f.Has("traffic")) {
        // The mix holds positions in traffic.types, not names, so this fills it with 0, 1, 2 and
        // so on. The order of the types must not change after the environments are read.
        for (size_t i = 0; i < traffic.types.size(); ++i) t.mix.push_back(i);
        return t;
    }
    const Field own = f["traffic"];
    own.Only({"mix", "poolSizePerTemplate", "minSpawnTime", "maxSpawnTime"});
    const Field mix = own["mix"];
    const size_t n = mix.ListOf(1, 24);
    for (size_t i = 0; i < n; ++i) {
        const std::string name = mix[i]->String();
        // The first type of that name is taken, and its distance from the beginning is the
        // position stored. With types sedan, taxi and bus, a mix of bus, sedan, bus becomes 2, 0,
        // 2: a repeated name is kept as a repeated entry.
        const auto type = std::find_if(traffic.types.begin(), traffic.types.end(),
                                       [&](const CarTypeDef& c) { return c.name == name; });
        if (type == traffic.types.end()) mix[i].Fail("expected the name of a car type of traffic.json");
        t.mix.push_back(static_cast<size_t>(type - traffic.types.begin()));
    }
    if (own.Has("poolSizePerTemplate")) t.poolSizePerTemplate = own["poolSizePerTemplate"]->IntInRange(0, 64);
    if (own.Has("minSpawnTime")) t.minSpawnTime = own["minSpawnTime"]->Positive(600);
    if (own.Has("maxSpawnTime")) t.maxSpawnTime = own["maxSpawnTime"]->Positive(600);
    // Compares the merged values, since one may come from traffic.json. With shared times of 2 and
    // 5, an environment that sets only minSpawnTime to 6 fails here, because 5 is below 6. The
    // failure goes to whichever member the environment really has, as indexing an absent one would
    // report it as missing instead.
    if (t.maxSpawnTime < t.minSpawnTime)
        (own.Has("maxSpawnTime") ? own["maxSpawnTime"] : own["minSpawnTime"]).Fail("expected maxSpawnTime of minSpawnTime or more");
    return t;
}

// Both the spacing and at least one kind are required once an environment has patches at all.
// Without that member, e.patches stays as EnvironmentDef sets it.
PatchesDef ReadPatches(const Field& f) {
    f.Only({"every", "kinds"});
    PatchesDef p;
    p.every = f["every"]->Positive(1000);
    // Closer spacing would put a patch under every wheel and thousands on a segment.
    if (p.every < 8) f["every"].Fail("expected 8 metres or more");
    const Field kinds = f["kinds"];
    const size_t n = kinds.ListOf(1, 8);
    for (size_t i = 0; i < n; ++i) {
        const Field k = kinds[i];
        k.Only({"shape", "width", "length", "color"});
        PatchKindDef d;
        d.shape = Choice<PatchShape>(k["shape"], {{"patch", PatchShape::Patch}, {"disc", PatchShape::Disc}});
        // Within a lane, so a patch never covers the lane markings.
        d.width = k["width"]->Positive(3);
        d.length = k["length"]->Positive(20);
        d.color = k["color"]->Colour();
        p.kinds.push_back(d);
    }
    return p;
}

// More lanes than this would leave the road's edges outside the ride camera's view.
constexpr int kMaxLanes = 6;

BakedLightDef ReadBakedLight(const Field& f, float segmentLength) {
    f.Only({"texelsPerMetre", "lampColor", "lampIntensity", "windowColor", "windowGlow"});
    BakedLightDef b;
    // The limit below applies to the default density too, so a long segment can fail without the
    // file naming a density; the failure then goes to the bakedLight object itself. A 1000 metre
    // segment at 2 texels a metre needs 2000 and passes, while at 3 it needs 3000 and fails.
    if (f.Has("texelsPerMetre")) b.texelsPerMetre = f["texelsPerMetre"]->Number(0.25f, 4);
    // A map runs the segment's length: more texels than this would not fit a phone's texture.
    if (segmentLength * b.texelsPerMetre > 2048)
        (f.Has("texelsPerMetre") ? f["texelsPerMetre"] : f).Fail("expected at most 2048 texels along the segment");
    if (f.Has("lampColor")) b.lampColor = f["lampColor"]->Colour();
    if (f.Has("lampIntensity")) b.lampIntensity = f["lampIntensity"]->NonNegative(16);
    if (f.Has("windowColor")) b.windowColor = f["windowColor"]->Colour();
    if (f.Has("windowGlow")) b.windowGlow = f["windowGlow"]->NonNegative(16);
    return b;
}

// Fills one environment from its own JSON plus the shared traffic and road. Both must be read
// already: car names are looked up in the traffic's types, and the road supplies the values that
// an environment does not change.
EnvironmentDef ReadEnvironment(const Field& f, const TrafficDef& traffic, const RoadDef& road) {
    f.Only({"name", "segmentLength", "lanes", "look", "sun", "lampLights", "palette", "segments", "traffic",
            "carLights", "patches", "bakedLight", "groundTexture"});
    EnvironmentDef e;
    e.name = f["name"]->String();
    if (e.name.empty()) f["name"].Fail("expected a non-empty text");
    // Shorter segments would let the bike see past the end of the road; longer ones fill memory
    // with props before the ride can start.
    e.segmentLength = f["segmentLength"]->Number(200, 5000);
    // A copy, so the lane count set on the next line changes this environment's road alone.
    e.road = road;
    if (f.Has("lanes")) e.road.lanes = f["lanes"]->IntInRange(1, kMaxLanes);

    const Field look = f["look"];
    look.Only({"skyTop", "skyHorizon", "skyGround", "fog", "fogStart", "fogEnd", "ambientSky", "ambientGround",
               "shadows", "shadowDistance", "distant", "distantColor", "distantHeight", "skyBody"});
    e.look.skyTop = look["skyTop"]->Colour();
    e.look.skyHorizon = look["skyHorizon"]->Colour();
    e.look.skyGround = look["skyGround"]->Colour();
    e.look.fog = look["fog"]->Colour();
    e.look.fogStart = look["fogStart"]->NonNegative(20000);
    e.look.fogEnd = look["fogEnd"]->Positive(20000);
    // Equal distances are refused too, so the fog range has a width above 0.
    if (!(e.look.fogEnd > e.look.fogStart)) look["fogEnd"].Fail("expected a distance beyond fogStart");
    e.look.ambientSky = look["ambientSky"]->Colour();
    e.look.ambientGround = look["ambientGround"]->Colour();
    // Bool takes a fallback and needs no Has around it, unlike the numbers below.
    e.look.shadows = look->Bool("shadows", true);
    e.look.shadowDistance = look.Has("shadowDistance") ? look["shadowDistance"]->NonNegative(1000) : 70;
    if (look.Has("distant")) {
        const std::string kind = look["distant"]->String();
        // "none" is accepted and changes nothing, leaving the kind that the look starts with; so
        // does leaving the member out. The last branch catches unknown names. The same pattern
        // serves "sun" in skyBody below.
        if (kind == "skyline") e.look.distant = DistantKind::Skyline;
        else if (kind == "hills") e.look.distant = DistantKind::Hills;
        else if (kind == "mesas") e.look.distant = DistantKind::Mesas;
        else if (kind != "none") look["distant"].Fail("expected skyline, hills, mesas or none");
    }
    if (look.Has("distantColor")) e.look.distantColor = look["distantColor"]->Colour();
    if (look.Has("distantHeight")) e.look.distantHeight = look["distantHeight"]->Number(0, 30);
    if (look.Has("skyBody")) {
        const std::string body = look["skyBody"]->String();
        if (body == "moon") e.look.skyBody = SkyBody::Moon;
        else if (body != "sun") look["skyBody"].Fail("expected sun or moon");
    }

    const Field sun = f["sun"];
    sun.Only({"color", "intensity", "angles"});
    e.sun.color = sun["color"]->Colour();
    e.sun.intensity = sun["intensity"]->NonNegative(10);
    e.sun.angles = sun["angles"]->Vector3();
    e.lampLights = f->Bool("lampLights", false);
    e.carLights = f->Bool("carLights", false);

    const Field pal = f["palette"];
    pal.Only({"asphalt", "shoulder", "laneMark", "edgeLine", "barrier", "barrierTop", "ground", "gate"});
    // The colours are matched by position, so this order must follow the palette's declaration.
    // They share one type, and a swapped pair would compile and only show as wrong colours.
    e.palette = {pal["asphalt"]->Colour(),  pal["shoulder"]->Colour(),   pal["laneMark"]->Colour(),
                 pal["edgeLine"]->Colour(), pal["barrier"]->Colour(),    pal["barrierTop"]->Colour(),
                 pal["ground"]->Colour(),   pal["gate"]->Colour()};

    if (f.Has("groundTexture")) e.groundTexture = ReadGroundTexture(f["groundTexture"]);
    const Field segments = f["segments"];
    const size_t n = segments.ListOf(3, 5);
    // Needs segmentLength, read above, because each segment's gate is checked against it.
    for (size_t i = 0; i < n; ++i) e.segments.push_back(ReadSegment(segments[i], e.segmentLength));
    // Takes the whole environment and not its "traffic" member, since that member may be absent
    // and the reader then falls back to the shared values.
    e.traffic = ReadEnvironmentTraffic(f, traffic);
    if (f.Has("patches")) e.patches = ReadPatches(f["patches"]);
    if (f.Has("bakedLight")) e.bakedLight = ReadBakedLight(f["bakedLight"], e.segmentLength);
    return e;
}

// ---- traffic.json ----

CarTypeDef ReadCarType(const Field& f) {
    f.Only({"name", "shape", "size", "mass", "drag", "minForce", "maxForce", "body", "trim", "wheelDrive", "drift"});
    CarTypeDef c;
    c.name = f["name"]->String();
    c.shape = Choice<CarShape>(f["shape"], {{"sedan", CarShape::Sedan},
                                            {"hatchback", CarShape::Hatchback},
                                            {"taxi", CarShape::Taxi},
                                            {"van", CarShape::Van},
                                            {"truck", CarShape::Truck},
                                            {"bus", CarShape::Bus}});
    c.size = PositiveVector(f["size"]);
    c.mass = f["mass"]->Positive(100000);
    c.drag = f["drag"]->NonNegative(100);
    c.minForce = f["minForce"]->NonNegative(200);
    c.maxForce = f["maxForce"]->NonNegative(200);
    // Equal forces are allowed, which gives the type a single fixed force.
    if (c.maxForce < c.minForce) f["maxForce"].Fail("expected a number of minForce or more");
    c.body = f["body"]->Colour();
    c.trim = f["trim"]->Colour();
    if (f.Has("wheelDrive")) {
        const Field drive = f["wheelDrive"];
        drive.Only({"push", "centreOfMass"});
        WheelDriveDef d;
        d.push = drive["push"]->NonNegative(100000);
        d.centreOfMass = drive["centreOfMass"]->Vector3();
        // The box is centred in x and z but starts at 0 in y, so the point is measured from the
        // middle of the car's underside. For a size of 2, 1.5, 4, x may run from -1 to 1, y from 0
        // to 1.5 and z from -2 to 2, faces included. It relies on c.size being read first.
        const Vec3 half = c.size / 2.0f;
        if (std::abs(d.centreOfMass.x) > half.x || std::abs(d.centreOfMass.z) > half.z || d.centreOfMass.y < 0 ||
            d.centreOfMass.y > c.size.y)
            drive["centreOfMass"].Fail("expected a point inside the car");
        c.wheelDrive = d;
    }
    if (f.Has("drift")) c.drift = f["drift"]->NonNegative(10);
    return c;
}

// Two numbers, the least first: a range of seconds.
std::array<float, 2> RangePair(const Field& f, float most) {
    f.ListOf(2, 2);
    // Entries are read in order, so a bad first number is reported before the second. Equal
    // numbers pass: 4 and 4 is a fixed wait, while 4 and 3 fails on the second entry.
    const std::array<float, 2> r{f[0]->Positive(most), f[1]->Positive(most)};
    if (r[1] < r[0]) f[1].Fail("expected a number no less than the first");
    return r;
}

// Fills the traffic settings that the environments share. Groups in the JSON are only for the
// file's reader: their values land side by side in one TrafficDef, so two groups may use the same
// member name for different fields, as "drift" and "width" show here and elsewhere.
TrafficDef ReadTraffic(const Field& f) {
    f.Only({"poolSizePerTemplate", "spawner", "earlyTraffic", "lookAhead", "laneChange", "drift", "sideSensor",
            "closePass", "destroyDistance", "twoWay", "types"});
    TrafficDef t;
    t.poolSizePerTemplate = f["poolSizePerTemplate"]->IntInRange(0, 64);
    const Field spawner = f["spawner"];
    spawner.Only({"distanceFromPlayer", "minSpawnTime", "maxSpawnTime", "densityDistance", "densityFloor"});
    t.distanceFromPlayer = spawner["distanceFromPlayer"]->Positive(10000);
    t.minSpawnTime = spawner["minSpawnTime"]->Positive(600);
    t.maxSpawnTime = spawner["maxSpawnTime"]->Positive(600);
    // Equal times pass and make the spawn interval constant. An environment that overrides one of
    // them is checked again in ReadEnvironmentTraffic.
    if (t.maxSpawnTime < t.minSpawnTime) spawner["maxSpawnTime"].Fail("expected a number of minSpawnTime or more");
    if (spawner.Has("densityDistance")) t.densityDistance = spawner["densityDistance"]->NonNegative(1e7);
    if (spawner.Has("densityFloor")) t.densityFloor = spawner["densityFloor"]->Positive(1);
    const Field early = f["earlyTraffic"];
    early.Only({"from", "closingSpeed"});
    t.earlyFrom = early["from"]->NonNegative(10000);
    t.earlyClosingSpeed = early["closingSpeed"]->Positive(200);
    const Field look = f["lookAhead"];
    look.Only({"length", "interval"});
    t.raycastLength = look["length"]->Positive(1000);
    t.raycastUpdate = look["interval"]->NonNegative(10);
    const Field change = f["laneChange"];
    change.Only({"after", "width", "every", "signal"});
    t.sideMovingRandomize = change["after"]->NonNegative(3600);
    t.sideMoveAmount = change["width"]->Positive(20);
    // Optional, like the signal below it: without it, TrafficDef's own value stands.
    if (change.Has("every")) t.changeEvery = RangePair(change["every"], 3600);
    if (change.Has("signal")) t.changeSignal = change["signal"]->NonNegative(10);
    if (f.Has("drift")) {
        const Field drift = f["drift"];
        // Once the group is present, both members are required, so a speed never comes without its
        // hold times.
        drift.Only({"speed", "hold"});
        t.driftSpeed = drift["speed"]->NonNegative(20);
        t.driftHold = RangePair(drift["hold"], 3600);
    }
    const Field sensor = f["sideSensor"];
    sensor.Only({"reach", "extraLength"});
    t.sensorReach = sensor["reach"]->Positive(50);
    t.sensorExtraLength = sensor["extraLength"]->NonNegative(50);
    const Field pass = f["closePass"];
    pass.Only({"margin", "awardedScore", "scoreSpeed", "combo", "highSpeed"});
    t.closePassMargin = pass["margin"]->Positive(10);
    t.awardedScore = pass["awardedScore"]->IntInRange(0, 1000000);
    t.scoreSpeed = pass["scoreSpeed"]->NonNegative(1000);
    const Field combo = pass["combo"];
    combo.Only({"window", "linkBonus"});
    t.comboWindow = combo["window"]->Positive(60);
    t.comboLinkBonus = combo["linkBonus"]->IntInRange(0, 1000000);
    const Field fast = pass["highSpeed"];
    fast.Only({"above", "bonus"});
    t.highSpeed = fast["above"]->NonNegative(1000);
    t.highSpeedBonus = fast["bonus"]->IntInRange(0, 1000000);
    // Read after the spawner group because the check below compares the two distances. Equal ones
    // are refused: a car would be at its removal distance as it appears.
    t.destroyDistance = f["destroyDistance"]->Positive(20000);
    if (f.Has("twoWay")) {
        const Field twoWay = f["twoWay"];
        twoWay.Only({"bonusSpeed", "bonusPerSecond"});
        t.twoWayBonusSpeed = twoWay["bonusSpeed"]->NonNegative(500);
        t.twoWayBonusPerSecond = twoWay["bonusPerSecond"]->IntInRange(0, 100000);
    }
    // Cars appear far ahead; a shorter removal distance would take them off as they appear.
    if (t.destroyDistance <= t.distanceFromPlayer)
        f["destroyDistance"].Fail("expected a distance beyond spawner.distanceFromPlayer");
    const Field types = f["types"];
    const size_t count = types.ListOf(1, 12);
    // The order in the file fixes each type's position, which is what the environments' mixes
    // store.
    for (size_t i = 0; i < count; ++i) t.types.push_back(ReadCarType(types[i]));
    return t;
}

// ---- stages.json ----

StageDef ReadStage(const Field& f) {
    f.Only({"type", "message", "distance", "time", "fastPasses", "checkPoints", "distanceLimited", "timeLimited"});
    StageDef s;
    s.type = Choice<LevelType>(f["type"], {{"DistanceINTime", LevelType::DistanceINTime},
                                           {"PassINTime", LevelType::PassINTime},
                                           {"PointsINTime", LevelType::PointsINTime},
                                           {"PassINDistance", LevelType::PassINDistance}});
    s.message = f["message"]->String();
    s.distanceLimited = f->Bool("distanceLimited", false);
    s.timeLimited = f->Bool("timeLimited", false);
    // A set flag makes its number required: the short-circuit goes straight to the index, which
    // fails when the member is missing. Without the flag, the number is still read and checked if
    // the file gives it. The flags must therefore be read before this line.
    if (s.distanceLimited || f.Has("distance")) s.distance = f["distance"]->IntInRange(1, 1000000);
    if (s.timeLimited || f.Has("time")) s.time = f["time"]->Positive(3600);
    // The two pass goals need a count of at least 1, since a goal of none would be met at the
    // start. Other types may still carry the member, and it is then checked the same way.
    const bool passes = s.type == LevelType::PassINTime || s.type == LevelType::PassINDistance;
    if (passes || f.Has("fastPasses")) s.fastPasses = f["fastPasses"]->IntInRange(1, 10000);
    if (s.type == LevelType::PointsINTime || f.Has("checkPoints")) s.checkPoints = f["checkPoints"]->IntInRange(0, 10000);
    // Without its limit a goal could never be reached or never fail.
    if (s.type == LevelType::DistanceINTime && !s.distanceLimited)
        f.Fail("a DistanceINTime stage needs distanceLimited");
    if (s.type == LevelType::PassINDistance && !s.distanceLimited)
        f.Fail("a PassINDistance stage needs distanceLimited");
    return s;
}

// ---- ride.json ----

// How every bike's engine is mixed: its load layers, its level over speed and its gears.
EngineMixTuning ReadEngineMix(const Field& f) {
    f.Only({"load", "volume", "gears"});
    EngineMixTuning e;
    const Field load = f["load"];
    load.Only({"ease", "overrun"});
    // Faster than this a crossfade is a click.
    e.loadEase = load["ease"]->Number(0.02f, 2);
    e.overrunLevel = load["overrun"]->Number(0, 1);
    const Field volume = f["volume"];
    volume.Only({"quiet", "from", "full"});
    e.quietLevel = volume["quiet"]->Number(0, 1);
    e.quietSpeed = volume["from"]->NonNegative(1000);
    e.fullSpeed = volume["full"]->Positive(1000);
    // Strictly above, so the span between the two speeds is never 0.
    if (!(e.fullSpeed > e.quietSpeed)) volume["full"].Fail("expected a speed above from");
    const Field gears = f["gears"];
    gears.Only({"shifts", "drop", "downshiftGap", "cut"});
    const Field shifts = gears["shifts"];
    // The upper bound is also what keeps the writes to e.shifts within kMaxShifts. An empty list
    // is allowed and means no shifts.
    e.shiftCount = shifts.ListOf(0, EngineMixTuning::kMaxShifts);
    for (size_t i = 0; i < e.shiftCount; ++i) {
        e.shifts[i] = shifts[i]->Number(0.01f, 0.99f);
        // Shares must rise strictly: 0.3, 0.5, 0.5 fails on the third entry. The first has nothing
        // before it to compare with.
        if (i > 0 && !(e.shifts[i] > e.shifts[i - 1])) shifts[i].Fail("expected a share above the one before");
    }
    e.shiftDrop = gears["drop"]->Number(0, 1);
    e.downshiftGap = gears["downshiftGap"]->Number(0, 0.5f);
    // Taking the gap off the first shift must leave something above 0. With a first shift at 0.3,
    // a gap of 0.25 leaves 0.05 and passes, while 0.3 is refused. Since the shifts rise, checking
    // the first covers the later ones; with no shifts there is nothing to check.
    if (e.shiftCount > 0 && !(e.downshiftGap < e.shifts[0]))
        gears["downshiftGap"].Fail("expected less than the first shift");
    e.shiftCut = gears["cut"]->Number(0, 1);
    return e;
}

// The road is every environment's, which may change its lane count.
RideDef ReadRide(const Field& f, RoadDef& roadDef) {
    f.Only({"road", "bike", "camera", "recycler", "crash", "popup", "timeTrial", "effects", "engine"});
    // Two results come out: the ride is returned, and the road is written through roadDef for the
    // environments to copy. The road group is read first because the bike's start is checked
    // against it.
    RideDef r;
    const Field road = f["road"];
    road.Only({"laneWidth", "lanes", "leftShoulder", "rightShoulder", "barrier", "laneDash", "triggerOffset"});
    roadDef.laneWidth = road["laneWidth"]->Positive(20);
    roadDef.lanes = road["lanes"]->IntInRange(1, kMaxLanes);
    roadDef.leftShoulder = road["leftShoulder"]->NonNegative(50);
    roadDef.rightShoulder = road["rightShoulder"]->NonNegative(50);
    const Field barrier = road["barrier"];
    barrier.Only({"thickness", "height"});
    roadDef.barrierThickness = barrier["thickness"]->Positive(10);
    roadDef.barrierHeight = barrier["height"]->Positive(20);
    const Field dash = road["laneDash"];
    dash.Only({"length", "gap"});
    roadDef.dashLength = dash["length"]->Positive(100);
    roadDef.dashGap = dash["gap"]->Positive(100);
    roadDef.triggerOffset = road["triggerOffset"]->NonNegative(1000);

    const Field bike = f["bike"];
    bike.Only({"x", "startOffset", "steerSpeed"});
    r.steerSpeed = bike["steerSpeed"]->Positive(100);
    r.bikeX = bike["x"]->Number(-100, 100);
    // No upper limit here, because the trigger offset below is the real one. As the start is 0 or
    // more and must be less than the offset, an offset of 0 can never pass.
    r.bikeStartOffset = bike["startOffset"]->NonNegative();
    // The bike has to enter the first segment's trigger to bring the next segment.
    if (r.bikeStartOffset >= roadDef.triggerOffset) bike["startOffset"].Fail("expected less than road.triggerOffset");

    const Field cam = f["camera"];
    cam.Only({"height", "behind", "pitch", "fieldOfView", "holdAspect", "farClip", "shakeDivider", "portrait",
              "speedFov", "rise"});
    r.cameraHeight = cam["height"]->Positive(100);
    r.cameraBehind = cam["behind"]->Positive(100);
    r.cameraPitch = cam["pitch"]->Number(-90, 90);
    r.fieldOfView = cam["fieldOfView"]->Positive(170);
    r.holdAspect = cam["holdAspect"]->NonNegative(10);
    r.farClip = cam["farClip"]->Positive(100000);
    r.shakeDivider = cam["shakeDivider"]->Positive();
    // The upright view starts as a copy of the main one, so this has to follow the five reads
    // above. Position decides which value goes where, and the same order is used again below:
    // height, behind, pitch, field of view, aspect.
    r.portrait = {r.cameraHeight, r.cameraBehind, r.cameraPitch, r.fieldOfView, r.holdAspect};
    if (cam.Has("portrait")) {
        const Field p = cam["portrait"];
        // A portrait group replaces the whole view: its five members are all required, so it
        // cannot change just one and inherit the others.
        p.Only({"height", "behind", "pitch", "fieldOfView", "holdAspect"});
        r.portrait = {p["height"]->Positive(100), p["behind"]->Positive(100), p["pitch"]->Number(-90, 90),
                      p["fieldOfView"]->Positive(170), p["holdAspect"]->NonNegative(10)};
    }
    if (cam.Has("speedFov")) {
        const Field v = cam["speedFov"];
        v.Only({"widen", "from", "full", "ease"});
        r.fovWiden = v["widen"]->Number(0, 60);
        r.fovFromSpeed = v["from"]->NonNegative(1000);
        r.fovFullSpeed = v["full"]->Positive(1000);
        // Strict, so there is a real span of speeds over which to widen. The effects' streaks
        // below keep the same rule.
        if (!(r.fovFullSpeed > r.fovFromSpeed)) v["full"].Fail("expected a speed above from");
        r.fovEase = v["ease"]->Positive(100);
    }
    if (cam.Has("rise")) {
        const Field v = cam["rise"];
        v.Only({"max", "ease", "clearance"});
        r.riseMax = v["max"]->NonNegative(50);
        r.riseEase = v["ease"]->Positive(100);
        r.riseClearance = v["clearance"]->NonNegative(10);
    }

    const Field recycler = f["recycler"];
    recycler.Only({"behind", "depth"});
    // Read after the camera group because it is compared with cameraBehind. At equal distances it
    // would still stand level with the camera, so those are refused too.
    r.recyclerBehind = recycler["behind"]->Positive(1000);
    r.recyclerDepth = recycler["depth"]->Positive(1000);
    // In front of the camera it would take cars away in plain view.
    if (r.recyclerBehind <= r.cameraBehind) recycler["behind"].Fail("expected more than camera.behind");

    const Field crash = f["crash"];
    crash.Only({"deadVelocity", "respawnTime"});
    r.deadVelocity = crash["deadVelocity"]->NonNegative(1000);
    r.respawnTime = crash["respawnTime"]->NonNegative(60);

    const Field popup = f["popup"];
    popup.Only({"lifeTime", "riseSpeed", "height", "ahead", "size", "flash"});
    r.popupLifeTime = popup["lifeTime"]->Positive(60);
    r.popupRiseSpeed = popup["riseSpeed"]->Number(-100, 100);
    r.popupHeight = popup["height"]->Number(-100, 100);
    r.popupAhead = popup["ahead"]->Number(-1000, 1000);
    if (popup.Has("size")) r.popupSize = popup["size"]->Positive(20);
    if (popup.Has("flash")) r.popupFlash = popup["flash"]->NonNegative(10);

    // The whole group is optional, but its members are not: a file that sets sparks must also set
    // the streak speeds and the brake marks. A count of 0 is allowed for marks and sparks.
    if (f.Has("effects")) {
        const Field fx = f["effects"];
        fx.Only({"streaksFrom", "streaksFull", "brakeMarks", "sparks"});
        r.streaksFrom = fx["streaksFrom"]->NonNegative(1000);
        r.streaksFull = fx["streaksFull"]->Positive(1000);
        if (!(r.streaksFull > r.streaksFrom)) fx["streaksFull"].Fail("expected a speed above streaksFrom");
        r.brakeMarks = fx["brakeMarks"]->IntInRange(0, 512);
        r.sparks = fx["sparks"]->IntInRange(0, 256);
    }

    if (f.Has("engine")) r.engine = ReadEngineMix(f["engine"]);

    const Field trial = f["timeTrial"];
    trial.Only({"checkpointTime"});
    r.checkpointTime = trial["checkpointTime"]->IntInRange(1, 3600);
    return r;
}

// An ad unit or game id: plain text the SDKs take as is.
std::string AdId(const Field& f) {
    std::string id = f->String();
    if (id.empty() || id.size() > 200) f.Fail("expected an id of 1 to 200 characters");
    // The cast matters where char is signed: bytes of 0x80 and up, as in UTF-8 text, would be
    // negative, compare below 0x20 and be refused as control characters. The length above is
    // likewise counted in bytes.
    for (char ch : id)
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) f.Fail("expected an id without control characters");
    return id;
}

// The three retry numbers are optional and checked as merged with AdsDef's defaults. The ids, the
// keyword and testMode have no fallback here and must be in the file.
AdsDef ReadAds(const Field& root) {
    root.Only({"banner", "rewarded", "testNetwork"});
    AdsDef a;
    const Field banner = root["banner"];
    banner.Only({"bannerID", "interstitialID", "keyword", "retrySeconds", "retryFactor", "retryMaxSeconds"});
    a.bannerID = AdId(banner["bannerID"]);
    a.interstitialID = AdId(banner["interstitialID"]);
    a.requestKeyword = AdId(banner["keyword"]);
    // Within a second and a day: a tighter loop would hammer the network, a longer one never retries.
    if (banner.Has("retrySeconds")) a.bannerRetrySeconds = banner["retrySeconds"]->Number(1, 86400);
    if (banner.Has("retryFactor")) a.bannerRetryFactor = banner["retryFactor"]->Number(1, 10);
    if (banner.Has("retryMaxSeconds")) a.bannerRetryMaxSeconds = banner["retryMaxSeconds"]->Number(1, 86400);
    if (a.bannerRetryMaxSeconds < a.bannerRetrySeconds)
        banner["retryMaxSeconds"].Fail("expected retryMaxSeconds of retrySeconds or more");
    const Field rewarded = root["rewarded"];
    rewarded.Only({"androidGameId", "iOSGameId", "androidAdUnitId", "iOSAdUnitId", "testMode"});
    a.androidGameId = AdId(rewarded["androidGameId"]);
    a.iOSGameId = AdId(rewarded["iOSGameId"]);
    a.androidAdUnitId = AdId(rewarded["androidAdUnitId"]);
    a.iOSAdUnitId = AdId(rewarded["iOSAdUnitId"]);
    a.testMode = rewarded["testMode"]->Bool();
    if (root.Has("testNetwork")) {
        // Optional as a group; once present, both of its members are required.
        const Field test = root["testNetwork"];
        test.Only({"interstitialCapSeconds", "noInterstitialBeforeFirstRide"});
        a.testNetworkCap.seconds = test["interstitialCapSeconds"]->Number(0, 86400);
        a.testNetworkCap.beforeFirstRide = test["noInterstitialBeforeFirstRide"]->Bool();
    }
    return a;
}

// A package name or prefix: letters, digits, '.', '_'.
std::string PackageName(const Field& f) {
    std::string name = f->String();
    // Emptiness is tested first because all_of is true for an empty range. The cast is needed
    // since isalnum is undefined for negative values other than EOF, which a signed char could
    // hold.
    const bool ok = !name.empty() && name.size() <= 200 && std::all_of(name.begin(), name.end(), [](char ch) {
        return std::isalnum(static_cast<unsigned char>(ch)) || ch == '.' || ch == '_';
    });
    if (!ok) f.Fail("expected a package name of letters, digits, . and _");
    return name;
}

PromoDef ReadPromo(const Field& root) {
    root.Only({"feedUrl", "BundleID", "packagePrefixes", "includedScreenIDs", "isAd1", "isAd2", "isAd3", "isAd4",
               "isAd5", "pictureMaxSize", "memoryCacheMiB", "diskCacheMiB", "diskCacheFiles", "diskFreeMarginMiB"});
    PromoDef p;
    p.feedUrl = root["feedUrl"]->String();
    const std::string scheme = UrlScheme(p.feedUrl);
    // Narrower than the store links, which may also use a store address: the feed has to be
    // fetched over the web.
    if (scheme != "http" && scheme != "https") root["feedUrl"].Fail("expected an http or https address");
    p.bundleId = PackageName(root["BundleID"]);
    const Field prefixes = root["packagePrefixes"];
    prefixes.ListOf(2, 2);
    for (size_t i = 0; i < 2; ++i) {
        p.packagePrefixes[i] = PackageName(prefixes[i]);
        // back() needs a non-empty string, which PackageName has just ensured. "com.example."
        // passes and "com.example" does not: without the dot, the prefix would also match names
        // that merely begin with the same letters.
        if (p.packagePrefixes[i].back() != '.') prefixes[i].Fail("expected a prefix ending in \".\"");
    }
    const Field screens = root["includedScreenIDs"];
    const size_t n = screens.ListOf(0, 9);
    // An empty list is allowed. Values keep the file's order, and a repeated one is kept.
    for (size_t i = 0; i < n; ++i) p.includedScreenIDs.push_back(screens[i]->IntInRange(1, 9));
    for (size_t i = 0; i < 5; ++i) {
        const std::string key = "isAd" + std::to_string(i + 1);
        // Keys count from 1 and the array from 0, so isAd3 fills isAd[2]. A missing key gives
        // false: Has is asked first, and the short-circuit skips the index that would fail.
        p.isAd[i] = root.Has(key) && root[key]->Bool();
    }
    if (root.Has("pictureMaxSize")) {
        const Field size = root["pictureMaxSize"];
        size.ListOf(2, 2);
        // Width first, then height. The list has no names, so its order is the only thing that
        // tells them apart.
        p.pictureMaxWidth = size[0]->IntInRange(16, 4096);
        p.pictureMaxHeight = size[1]->IntInRange(16, 4096);
    }
    if (root.Has("memoryCacheMiB")) p.memoryCacheMiB = root["memoryCacheMiB"]->IntInRange(1, 1024);
    if (root.Has("diskCacheMiB")) p.diskCacheMiB = root["diskCacheMiB"]->IntInRange(1, 4096);
    if (root.Has("diskCacheFiles")) p.diskCacheFiles = root["diskCacheFiles"]->IntInRange(1, 10000);
    if (root.Has("diskFreeMarginMiB")) p.diskFreeMarginMiB = root["diskFreeMarginMiB"]->IntInRange(0, 65536);
    return p;
}

// A store link prefix: a web or store address the id is appended to.
std::string LinkPrefix(const Field& f) {
    std::string link = f->String();
    // The probe letter stands in for the id that is appended later, so the check sees a complete
    // address even when the prefix ends right where the id belongs. The link is returned without
    // it.
    if (!IsOpenableUrl(link + "x")) f.Fail("expected an http, https or store address");
    return link;
}

// A store id goes into an address unescaped, so it may hold only the characters ids use.
std::string StoreId(const Field& f) {
    std::string id = f->String();
    // The empty id is refused separately, since all_of would accept it. Characters such as & or #
    // would end the id early or start another part of the address, so they are not in the set.
    const bool ok = !id.empty() && std::all_of(id.begin(), id.end(), [](char ch) {
        return std::isalnum(static_cast<unsigned char>(ch)) || ch == '.' || ch == '_' || ch == '+' || ch == '-';
    });
    if (!ok) f.Fail("expected an id of letters, digits and . _ + -");
    return id;
}

// Writes into the caller's MenuDef instead of returning a value, as the wait and the days are only
// part of the menus. Days are appended in file order, so a day's place in the list is its place in
// the sequence, and at least one is required.
void ReadDailyRewards(const Field& root, MenuDef& m) {
    root.Only({"msToWait", "days"});
    if (root.Has("msToWait")) {
        m.chestWaitMs = root["msToWait"]->NonNegative(3.0e10f);  // a year of milliseconds
    }
    const Field days = root["days"];
    const size_t n = days.ListOf(1, 31);
    for (size_t i = 0; i < n; ++i) {
        const Field day = days[i];
        day.Only({"title", "amount", "picture", "sound"});
        DailyRewardDef d;
        d.title = day["title"]->String();
        // The length is counted in bytes, so letters outside ASCII use up more than one of the 40.
        if (d.title.empty() || d.title.size() > 40) day["title"].Fail("expected a title of 1 to 40 characters");
        d.amount = day["amount"]->IntInRange(0, 1000000);
        d.picture = day["picture"]->String();
        if (d.picture.empty()) day["picture"].Fail("expected a picture name");
        d.sound = day["sound"]->String();
        bool known = false;
        // Compares with the shared list of chime names, so a wrong name fails at load rather than
        // when the chest is opened. The message below is written by hand and has to be kept in
        // step with that list.
        for (std::string_view name : kChestSoundNames) known = known || d.sound == name;
        if (!known) day["sound"].Fail("expected one of the chest chimes ChestSmall, ChestMedium, ChestBig, ChestJackpot");
        // Moving is fine because d is built anew for each day and not read again.
        m.dailyRewards.push_back(std::move(d));
    }
}

// The environment count comes from environments.json, so that file must be read first. It is used
// only to match the price list.
MenuDef ReadMenus(const Field& root, size_t environments) {
    root.Only({"mainMenu", "environmentPrices", "startScreen", "dailyRewards"});
    MenuDef m;
    const Field main = root["mainMenu"];
    main.Only({"startingScore", "storeLinks", "appId", "developerId"});
    m.startingScore = main["startingScore"]->IntInRange(0, 100000000);
    const Field links = main["storeLinks"];
    links.Only({"androidApp", "androidDeveloper", "webApp", "webDeveloper"});
    m.androidAppLink = LinkPrefix(links["androidApp"]);
    m.androidDeveloperLink = LinkPrefix(links["androidDeveloper"]);
    m.webAppLink = LinkPrefix(links["webApp"]);
    m.webDeveloperLink = LinkPrefix(links["webDeveloper"]);
    m.appId = StoreId(main["appId"]);
    m.developerId = StoreId(main["developerId"]);

    const Field prices = root["environmentPrices"];
    // The kind is tested before the size, so a value that is not a list is told so rather than
    // being given a puzzling count.
    if (!prices->isArray()) prices.Fail("expected a list of prices, one per environment");
    if (prices.size() != environments)
        prices.Fail("expected " + std::to_string(environments) + " prices, one per environment of "
                    "environments.json, found " + std::to_string(prices.size()));
    // Prices are matched to environments by position alone. Reordering environments.json without
    // reordering this list would therefore still load, with the prices on the wrong environments.
    // A price of 0 is allowed.
    for (size_t i = 0; i < prices.size(); ++i) m.environmentPrices.push_back(prices[i]->IntInRange(0, 100000000));

    const Field start = root["startScreen"];
    start.Only({"privacyText"});
    m.privacyText = start["privacyText"]->String();
    if (m.privacyText.empty()) start["privacyText"].Fail("expected a non-empty text");
    ReadDailyRewards(root["dailyRewards"], m);
    return m;
}

}  // namespace

// Reads the files one after another and stops at the first problem. The content is built in a
// local and returned only at the end, so a caller never receives a half-filled one.
SceneContent LoadSceneContent(const std::filesystem::path& dir) {
    SceneContent c;
    c.bikes = LoadBikeCatalog(dir / "bikes.json");

    // Kept as a named local because Root() returns a Field that points into it. The other files
    // follow the same pattern.
    const Document ride = Open(dir, "ride.json");
    RoadDef road;
    c.ride = ReadRide(ride.Root(), road);

    // The environments name traffic.json's car types, so traffic comes first.
    const Document traffic = Open(dir, "traffic.json");
    c.traffic = ReadTraffic(traffic.Root());

    const Document envs = Open(dir, "environments.json");
    const Field envRoot = envs.Root();
    envRoot.Only({"environments"});
    const Field list = envRoot["environments"];
    const size_t n = list.ListOf(1, 16);
    // Each environment gets the same shared road and copies it, so one that changes its lane count
    // does not affect those after it.
    for (size_t i = 0; i < n; ++i) c.environments.push_back(ReadEnvironment(list[i], c.traffic, road));

    const Document ads = Open(dir, "ads.json");
    c.ads = ReadAds(ads.Root());
    const Document promo = Open(dir, "promo.json");
    c.promo = ReadPromo(promo.Root());

    const Document stages = Open(dir, "stages.json");
    const Field stageRoot = stages.Root();
    stageRoot.Only({"stages"});
    const Field stageList = stageRoot["stages"];
    // Equal bounds demand exactly kStageCount stages, so the loop below can use that constant
    // without checking the list again.
    stageList.ListOf(kStageCount, kStageCount);
    for (size_t i = 0; i < kStageCount; ++i) c.stages.push_back(ReadStage(stageList[i]));

    const Document menus = Open(dir, "menus.json");
    // Last, because it needs the number of environments loaded above to check the price list.
    c.menu = ReadMenus(menus.Root(), c.environments.size());
    return c;
}

}  // namespace ls::scenes
