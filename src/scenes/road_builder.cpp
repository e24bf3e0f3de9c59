#include "scenes/road_builder.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "core/game.h"
#include "core/model_library.h"
#include "core/model_parts.h"
#include "core/physics/collider.h"
#include "core/random.h"
#include "scenes/build_util.h"
#include "scenes/light_baker.h"
#include "world/next_trigger.h"
#include "world/lightmap.h"
#include "world/patch_layer.h"

namespace ls::scenes {

namespace {

// The road pool's turn of every segment copy (local +z becomes world +x).
const Quat kSegmentTurn = Euler(0, 90, 0);
constexpr float kGroundWidth = 900;  // metres across, wide enough for the far scenery
constexpr float kLowPartTop = 1.5f;  // metres: parts no taller take the ground's baked light
// Metres one repeat of each surface pattern covers.
constexpr float kGroundTile = 12;
constexpr float kAsphaltTile = 16;  // four lanes across, so the wheel tracks keep to the lanes
constexpr float kPaintTile = 4;
constexpr float kConcreteTile = 8;
constexpr float kKerbTile = 8;
constexpr float kFacadeTile = 12.8f;  // four windows a repeat: one every 3.2 m, a floor each 3.2 m
constexpr float kWallShare = 0.94f;   // of a building's height, the walls the facade covers
const Color kLampHead{1.0f, 0.86f, 0.62f, 1};
const Color kUnlit{0, 0, 0, 1};
constexpr float kLampHeight = 8;  // metres: the lamp model's own height, the road scales it
constexpr float kLampArm = 2.2f;  // metres from the pole to the lamp head, at that height
constexpr float kCraneHeight = 36;
// Metres of road before the first segment: more than a tall screen sees below the camera at the start.
constexpr float kLeadInLength = 40;

// Places children of a segment in road coordinates (x across, y up, z along the road from the
// segment's middle), whatever the scale of the object they hang under. Every part keeps the
// identity local rotation, so no scaled parent can skew it.
struct Frame {
    SceneObject* object;
    Vec3 origin;  // road coordinates of the object's origin
    Vec3 scale;   // its scale in the world, along its own axes

    Vec3 LocalPosition(Vec3 road) const { return (glm::inverse(kSegmentTurn) * (road - origin)) / scale; }
    Vec3 LocalSize(Vec3 roadSize) const { return glm::abs(glm::inverse(kSegmentTurn) * roadSize) / scale; }
};

class SegmentBuilder {
public:
    SegmentBuilder(Game& game, const EnvironmentDef& env, const RoadDef& road, const SegmentDef& seg, uint64_t seed,
                   LightBaker* baker, int lightmapIndex)
        : game_(game), env_(env), road_(road), seg_(seg), rng_(seed), length_(env.segmentLength), baker_(baker),
          lightmapIndex_(lightmapIndex) {}

    SceneObject* Build() {
        root_ = game_.CreateTemplate("Segment " + seg_.name);
        Ground();
        Surface();
        Barriers();
        SceneObject* gate = seg_.gate ? Gate(*seg_.gate) : nullptr;
        Trigger(gate);
        for (const PropRow& row : seg_.props) Row(row);
        Sign();
        if (env_.patches.every > 0) PatchSpots();
        return root_;
    }

    // Ground, road and barriers of `length` metres as a live object, looks only.
    SceneObject* BuildLeadIn(float length) {
        length_ = length;
        root_ = game_.CreateObject("LeadIn");
        Ground();
        Surface();
        Barriers();
        return root_;
    }

    // The light-map is baked once every light source is known: the low parts take it now.
    void TakeBakedLight(const LightmapArea& area) const {
        for (const LowPart& p : lowParts_) {
            p.renderer->lightmapIndex = lightmapIndex_;
            p.renderer->lightmapScaleOffset = area.ScaleOffset(p.centre, p.size);
        }
    }

private:
    // The root's own mesh: the ground plane, whose length along the road spaces the segments.
    void Ground() {
        const Frame world{nullptr, {0, 0, 0}, {1, 1, 1}};
        root_->transform().SetLocalScale(world.LocalSize({kGroundWidth, 1, length_}));
        root_->AddComponent<MeshRenderer>([&](MeshRenderer& r) {
            r.mesh = PrimitiveMesh::Plane;
            r.color = seg_.ground.value_or(env_.palette.ground);
            r.texture = seg_.groundTexture.value_or(env_.groundTexture);
            r.textureScaleOffset = {length_ / kGroundTile, kGroundWidth / kGroundTile, 0, 0};
        });
        rootFrame_ = {root_, {0, 0, 0}, root_->transform().localScale()};
        if (baker_) lowParts_.push_back({root_->GetComponent<MeshRenderer>(), {0, 0}, {kGroundWidth, length_}});
    }

    // A part of `size` metres centred at `centre`, both in road coordinates.
    SceneObject* Part(const Frame& parent, const std::string& name, PrimitiveMesh mesh, Vec3 centre, Vec3 size,
                      Color color, bool glow = false) {
        SceneObject* o = game_.CreateObject(name, parent.object);
        o->transform().SetLocalPosition(parent.LocalPosition(centre));
        o->transform().SetLocalScale(parent.LocalSize(size));
        auto* renderer = o->AddComponent<MeshRenderer>([&](MeshRenderer& r) {
            r.mesh = mesh;
            r.color = color;
            if (glow) r.emission = color;
        });
        // What lies low on the ground takes the baked light that falls on it.
        if (baker_ && parent.object == root_ && centre.y + size.y / 2 <= kLowPartTop)
            lowParts_.push_back({renderer, {centre.x, centre.z}, {size.x, size.z}});
        return o;
    }
    SceneObject* Part(const std::string& name, PrimitiveMesh mesh, Vec3 centre, Vec3 size, Color color,
                      bool glow = false) {
        return Part(rootFrame_, name, mesh, centre, size, color, glow);
    }
    // Lays a pattern over a part: `repeats` along the road (or around) and across (or up).
    static void Texture(SceneObject* part, SurfaceTexture texture, Vec2 repeats, Vec2 offset = {0, 0}) {
        auto* r = part->GetComponent<MeshRenderer>();
        r->texture = texture;
        r->textureScaleOffset = {repeats.x, repeats.y, offset.x, offset.y};
    }
    // Across-road repeats and offset that put whole tiles of `tile` metres between lane lines,
    // for a flat part spanning `from` to `to` across the road.
    Vec2 AcrossLanes(float from, float to, float tile) const {
        // The segment's turn may run the face's v from either side of the road.
        const bool rising = (glm::inverse(kSegmentTurn) * Vec3{1, 0, 0}).z > 0;
        const float start = rising ? from - road_.laneLeft() : road_.laneRight() - to;
        return {(to - from) / tile, start / tile};
    }
    // A model standing with its foot at `foot` (road coordinates), its own axes along the road's
    // (+x across, +z along) turned by `yaw` degrees about y, stretched `scale` times along them.
    SceneObject* ModelPart(const std::string& modelName, Vec3 foot, Vec3 scale, Color color, Color emission,
                           float yaw = 0) {
        const Model& model = ModelLibrary::Shared().Get(modelName);
        SceneObject* o = game_.CreateObject(modelName, root_);
        o->transform().SetLocalPosition(rootFrame_.LocalPosition(foot));
        o->transform().SetLocalRotation(glm::inverse(kSegmentTurn) * Euler(0, yaw, 0));
        // The segment's own scale, seen along the model's turned axes, taken out again.
        o->transform().SetLocalScale(scale / glm::abs(kSegmentTurn * rootFrame_.scale));
        AddModelNodes(game_, o, model, color, emission);
        return o;
    }
    // A building's walls (its model's `WallsX` and `WallsZ`) under the facade's window grid,
    // repeated by the building's own size in metres, so every floor has windows of one size
    // however large the building; each building starts the grid (and its lit windows) elsewhere.
    static void Facades(SceneObject& building, Vec3 size, float seed) {
        const float shift = seed - std::floor(seed);
        for (const auto& [node, width] : {std::pair{"WallsX", size.z}, std::pair{"WallsZ", size.x}})
            if (SceneObject* walls = building.Find(node))
                Texture(walls, SurfaceTexture::Facade, {width / kFacadeTile, size.y * kWallShare / kFacadeTile},
                        {shift, std::floor(shift * 4) / 4});
    }
    // An empty object of unit world scale (volumes, groups).
    Frame Group(const Frame& parent, const std::string& name, Vec3 at) {
        SceneObject* o = game_.CreateObject(name, parent.object);
        o->transform().SetLocalPosition(parent.LocalPosition(at));
        o->transform().SetLocalScale(parent.LocalSize({1, 1, 1}));
        return {o, at, {1, 1, 1}};
    }
    // A box volume of `size` metres; the collider scales with its object.
    SceneObject* Volume(const Frame& parent, const std::string& name, Vec3 centre, Vec3 size, bool trigger) {
        SceneObject* o = game_.CreateObject(name, parent.object);
        o->transform().SetLocalPosition(parent.LocalPosition(centre));
        o->transform().SetLocalScale(parent.LocalSize(size));
        o->AddComponent<BoxCollider>([&](BoxCollider& c) { c.SetTrigger(trigger); });
        return o;
    }

    void Surface() {
        const Palette& p = env_.palette;
        const float width = road_.right() - road_.left();
        // Lifted off the ground plane of the root so the two never fight for the same depth.
        const float along = length_ / kAsphaltTile;
        const Vec2 across = AcrossLanes(road_.left(), road_.right(), kAsphaltTile);
        Texture(Part("Asphalt", PrimitiveMesh::Plane, {road_.centre(), 0.03f, 0}, {width, 1, length_}, p.asphalt),
                SurfaceTexture::Asphalt, {along, across.x}, {0, across.y});
        if (road_.leftShoulder > 0) {
            const Vec2 shoulder = AcrossLanes(road_.left(), road_.laneLeft(), kAsphaltTile);
            Texture(Part("Shoulder", PrimitiveMesh::Plane, {(road_.left() + road_.laneLeft()) / 2, 0.04f, 0},
                         {road_.leftShoulder, 1, length_}, p.shoulder),
                    SurfaceTexture::Asphalt, {along, shoulder.x}, {0.37f, shoulder.y});
        }
        Texture(Part("EdgeLeft", PrimitiveMesh::Box, {road_.laneLeft() + 0.15f, 0.045f, 0}, {0.2f, 0.02f, length_},
                     p.edgeLine),
                SurfaceTexture::LanePaint, {length_ / kPaintTile, 1});
        Texture(Part("EdgeRight", PrimitiveMesh::Box, {road_.laneRight() - 0.15f, 0.045f, 0}, {0.2f, 0.02f, length_},
                     p.edgeLine),
                SurfaceTexture::LanePaint, {length_ / kPaintTile, 1}, {0.5f, 0});
        // Kerbs along the foot of each barrier.
        for (const float x : {road_.left() + 0.18f, road_.right() - 0.18f})
            Texture(Part("Kerb", PrimitiveMesh::Box, {x, 0.07f, 0}, {0.36f, 0.1f, length_}, {1, 1, 1, 1}),
                    SurfaceTexture::Kerb, {length_ / kKerbTile, 1});
        const float step = road_.dashLength + road_.dashGap;
        const int dashes = static_cast<int>(std::floor((length_ - road_.dashLength) / step)) + 1;
        for (int lane = 1; lane < road_.lanes; ++lane) {
            const float x = road_.laneLeft() + road_.laneWidth * static_cast<float>(lane);
            for (int i = 0; i < dashes; ++i) {
                const float z = -length_ / 2 + road_.dashLength / 2 + step * static_cast<float>(i);
                Texture(Part("Dash", PrimitiveMesh::Box, {x, 0.045f, z}, {0.15f, 0.02f, road_.dashLength}, p.laneMark),
                        SurfaceTexture::LanePaint, {road_.dashLength / kPaintTile, 1}, {0.37f * float(i), 0});
            }
        }
    }

    void Barriers() {
        const float t = road_.barrierThickness, h = road_.barrierHeight;
        for (const float x : {road_.left() - t / 2, road_.right() + t / 2}) {
            // Only the look: the solid body is one long wall that travels with the bike (see the
            // ride scene), since a car's right-hand sensor would take the end of each segment's
            // wall for a free lane.
            Texture(Part(x < 0 ? "BarrierLeft" : "BarrierRight", PrimitiveMesh::Box, {x, h / 2, 0}, {t, h, length_},
                         env_.palette.barrier),
                    SurfaceTexture::Concrete, {length_ / kConcreteTile, 1});
            Part("BarrierTop", PrimitiveMesh::Box, {x, h + 0.06f, 0}, {t + 0.1f, 0.12f, length_},
                 env_.palette.barrierTop);
        }
    }

    SceneObject* Gate(float offset) {
        const float z = -length_ / 2 + offset;
        const float left = road_.left() - road_.barrierThickness - 1.0f;
        const float right = road_.right() + road_.barrierThickness + 1.0f;
        const float height = 6.5f;
        const Frame gate = Group(rootFrame_, "Gate", {road_.centre(), 0, z});
        gate.object->SetActive(false);  // shown only in the modes that count checkpoints
        const Color c = env_.palette.gate;
        Part(gate, "PillarLeft", PrimitiveMesh::Box, {left, height / 2, z}, {0.7f, height, 0.7f}, c);
        Part(gate, "PillarRight", PrimitiveMesh::Box, {right, height / 2, z}, {0.7f, height, 0.7f}, c);
        Part(gate, "Banner", PrimitiveMesh::Box, {road_.centre(), height, z}, {right - left + 0.7f, 1.1f, 0.3f}, c,
             true);
        SceneObject* text = game_.CreateObject("Title", gate.object);
        text->transform().SetLocalPosition(gate.LocalPosition({road_.centre(), height + 0.1f, z - 0.3f}));
        text->AddComponent<Text3D>([](Text3D& t) {
            t.text = "CHECKPOINT";
            t.characterSize = 0.9f;
        });
        SceneObject* volume = Volume(gate, "Checkpoint", {road_.centre(), 2.5f, z},
                                     {road_.right() - road_.left(), 5, 3}, true);
        volume->SetTag("Check");
        return gate.object;
    }

    void Trigger(SceneObject* gate) {
        const float z = -length_ / 2 + road_.triggerOffset;
        SceneObject* volume = Volume(rootFrame_, "NextTrigger", {road_.centre(), 3, z},
                                     {road_.right() - road_.left() + 2, 6, 6}, true);
        volume->AddComponent<NextTrigger>([&](NextTrigger& n) {
            n.root = root_;
            n.blue = gate;
        });
    }

    // Spots for the patches laid on the road each time the segment is placed: about one every
    // `every` metres, each within a random lane, clear of the lane markings.
    void PatchSpots() {
        const PatchesDef& p = env_.patches;
        const Frame spots = Group(rootFrame_, "PatchSpots", {0, 0, 0});
        for (float z = -length_ / 2 + p.every * rng_.Range(0.3f, 1.0f); z < length_ / 2 - 2;
             z += p.every * rng_.Range(0.6f, 1.4f)) {
            const int kind = rng_.Range(0, static_cast<int>(p.kinds.size()));
            const float width = p.kinds[static_cast<size_t>(kind)].width;
            const int lane = rng_.Range(0, road_.lanes);
            const float room = std::max(0.0f, (road_.laneWidth - width) / 2 - 0.3f);
            const float x = road_.laneLeft() + road_.laneWidth * (static_cast<float>(lane) + 0.5f) + rng_.Range(-room, room);
            SceneObject* spot = Group(spots, "PatchSpot", {x, 0, z}).object;
            spot->AddComponent<PatchSpot>([&](PatchSpot& s) { s.kind = kind; });
            if (baker_) BakedLightMarker(*spot, {x, z}, {width, p.kinds[static_cast<size_t>(kind)].length});
        }
    }

    // The patch laid on a spot takes its baked light from the spot: a marker with an undrawn
    // renderer that holds where the patch's footprint lies on the map.
    void BakedLightMarker(SceneObject& spot, Vec2 at, Vec2 size) {
        spot.AddComponent<LightmapBase>([&](LightmapBase& b) { b.lightmapId = ++lastMarkerId_ + lightmapIndex_ * 1000; });
        lowParts_.push_back({spot.AddComponent<MeshRenderer>([](MeshRenderer& r) { r.enabled = false; }), at, size});
    }

    // ---- scenery ----

    // A speed sign beside the road where each segment begins, facing the traffic.
    void Sign() {
        const float x = road_.right() + road_.barrierThickness + 1.2f;
        ModelPart("sign", {x, 0, -length_ / 2 + 40}, Vec3(1), kModelLit, kUnlit);
    }


    Color Pick(const PropRow& row) {
        return row.colors[static_cast<size_t>(rng_.Range(0, static_cast<int>(row.colors.size())))];
    }

    void Row(const PropRow& row) {
        const int count = static_cast<int>(std::floor(length_ / row.every));
        for (const bool leftSide : {true, false}) {
            if ((leftSide && row.side == PropSide::Right) || (!leftSide && row.side == PropSide::Left)) continue;
            // The two sides are staggered by half a step so they do not mirror each other.
            const float first = row.every * (leftSide ? 0.5f : 0.75f);
            for (int i = 0; i < count; ++i) {
                const float z = -length_ / 2 + first + row.every * static_cast<float>(i);
                if (z > length_ / 2) break;
                const Vec3 size = row.size + Vec3{rng_.Value(), rng_.Value(), rng_.Value()} * row.jitter;
                const float near = leftSide ? road_.left() - road_.barrierThickness - row.distance
                                            : road_.right() + road_.barrierThickness + row.distance;
                const float x = leftSide ? near - size.x / 2 : near + size.x / 2;
                Prop(row, {x, 0, z}, size, leftSide ? 1.0f : -1.0f);
            }
            if (row.kind == PropKind::Fence) {
                const float near = leftSide ? road_.left() - road_.barrierThickness - row.distance
                                            : road_.right() + road_.barrierThickness + row.distance;
                const Color c = row.colors.front();
                for (const float y : {0.45f, 0.8f})
                    Part("Rail", PrimitiveMesh::Box, {near, row.size.y * y, 0}, {0.08f, 0.12f, length_}, c);
            }
        }
    }

    // One prop standing at `at` (its foot), `toRoad` = +1 when the road lies toward +x.
    void Prop(const PropRow& row, Vec3 at, Vec3 s, float toRoad) {
        const Color c = Pick(row);
        const float x = at.x, z = at.z;
        switch (row.kind) {
            case PropKind::Building: {
                // Towers and wide blocks have windows of their own proportions.
                const bool tower = s.y >= 0.8f * std::max(s.x, s.z);
                SceneObject* building =
                    ModelPart(tower ? "building_tower" : "building_block", {x, 0, z}, s, c, env_.lampLights ? kModelLit : kUnlit);
                Facades(*building, s, (x + z) * 0.137f);
                if (baker_ && env_.lampLights) baker_->AddWindow(x + toRoad * (s.x / 2 + 0.1f), toRoad, z - s.z * 0.4f, z + s.z * 0.4f);
                break;
            }
            case PropKind::Tree:
                ModelPart("tree", {x, 0, z}, s, c, kUnlit);
                break;
            case PropKind::Pine:
                ModelPart("pine", {x, 0, z}, s, c, kUnlit);
                break;
            case PropKind::Bush:
                ModelPart("bush", {x, 0, z}, s, c, kUnlit);
                break;
            case PropKind::Fence:
                Part("Post", PrimitiveMesh::Box, {x, s.y / 2, z}, {s.x, s.y, s.x}, c);
                break;
            case PropKind::Lamp: {
                // The model reaches toward +x: turned round on the road's far side.
                const float k = s.y / kLampHeight;
                ModelPart("lamp", {x, 0, z}, Vec3(k), c, kModelLit, toRoad > 0 ? 0.0f : 180.0f);
                const Vec3 head{x + toRoad * kLampArm * k, s.y - 0.12f, z};
                if (env_.lampLights)
                    Group(rootFrame_, "LampLight", head).object->AddComponent<Light>([&](Light& l) {
                        l.kind = LightKind::Point;
                        l.color = kLampHead;
                        l.intensity = 1.6f;
                        l.range = 22;
                        l.baked = baker_ != nullptr;
                    });
                if (baker_ && env_.lampLights) baker_->AddLamp(head);
                break;
            }
            case PropKind::Pole:
                ModelPart("pylon", {x, 0, z}, s, c, kModelLit);
                break;
            case PropKind::Crane:
                // The jib reaches away from the road.
                ModelPart("crane", {x, 0, z}, Vec3(s.y / kCraneHeight), c, kUnlit, toRoad > 0 ? 0.0f : 180.0f);
                break;
            case PropKind::Rock:
                ModelPart("rock", {x, 0, z}, s, c, kUnlit);
                break;
            case PropKind::Cactus:
                ModelPart("cactus", {x, 0, z}, s, c, kUnlit);
                break;
            case PropKind::Hill:
                // Half sunk into the ground: only its top shows.
                Texture(Part("Hill", PrimitiveMesh::Sphere, {x, 0, z}, {s.x, s.y * 2, s.z}, c),
                        env_.groundTexture, {6, 2});
                break;
        }
    }

    Game& game_;
    const EnvironmentDef& env_;
    const RoadDef& road_;
    const SegmentDef& seg_;
    Random rng_;
    float length_;
    SceneObject* root_ = nullptr;
    Frame rootFrame_{nullptr, {0, 0, 0}, {1, 1, 1}};
    // Baked light: the segment's baker (none: lit live only), its map and the parts that take it.
    struct LowPart {
        MeshRenderer* renderer;
        Vec2 centre, size;  // road coordinates: (x, z) and (across, along), metres
    };
    LightBaker* baker_;
    int lightmapIndex_;
    int lastMarkerId_ = 0;
    std::vector<LowPart> lowParts_;
};

}  // namespace

std::vector<SceneObject*> BuildSegmentTemplates(Game& game, const EnvironmentDef& env, const RoadDef& road,
                                                int envIndex) {
    std::vector<SceneObject*> segments;
    LightmapSet baked;
    // Room above the brightest source for pools that overlap.
    if (env.bakedLight) baked.scale = 1.5f * std::max({1.0f, env.bakedLight->lampIntensity, env.bakedLight->windowGlow});
    const LightmapArea area = env.bakedLight ? LightmapArea::Around(road, env.segmentLength, env.bakedLight->texelsPerMetre)
                                             : LightmapArea{};
    for (size_t i = 0; i < env.segments.size(); ++i) {
        // The scenery's own generator: the same look in every ride, whatever the game's seed.
        const uint64_t seed = 0x5eed0000u + static_cast<uint64_t>(envIndex) * 101u + i;
        std::optional<LightBaker> baker;
        if (env.bakedLight) baker.emplace(*env.bakedLight, area);
        SegmentBuilder builder(game, env, road, env.segments[i], seed, baker ? &*baker : nullptr, static_cast<int>(i));
        segments.push_back(builder.Build());
        if (!baker) continue;
        baked.maps.push_back(baker->Bake(baked.scale));
        builder.TakeBakedLight(area);
    }
    // The maps stay in the scene as data; the renderer uploads them once.
    if (env.bakedLight)
        game.CreateObject("Lightmaps")->AddComponent<LightmapSet>([&](LightmapSet& set) {
            set.width = area.texelsAlong;
            set.height = area.texelsAcross;
            set.scale = baked.scale;
            set.maps = std::move(baked.maps);
        });
    return segments;
}

SceneObject* BuildLeadIn(Game& game, const EnvironmentDef& env, const RoadDef& road) {
    if (env.segments.empty()) return nullptr;
    // A whole number of dash steps, so the lane dashes run on into the first segment's.
    const float step = road.dashLength + road.dashGap;
    const float length = step > 0 ? step * std::ceil(kLeadInLength / step) : kLeadInLength;
    SegmentBuilder builder(game, env, road, env.segments.front(), 0, nullptr, -1);
    SceneObject* leadIn = builder.BuildLeadIn(length);
    leadIn->transform().SetLocalRotation(kSegmentTurn);
    leadIn->transform().SetLocalPosition({0, 0, SegmentStart(env) - length / 2});
    return leadIn;
}

}  // namespace ls::scenes
