#include "scenes/patch_builder.h"

#include <string>
#include <vector>

#include "core/game.h"
#include "core/physics/collider.h"
#include "core/physics/rigid_body.h"
#include "scenes/build_util.h"
#include "world/cleaning_volumes.h"
#include "world/lightmap.h"
#include "world/patch_layer.h"

namespace ls::scenes {

namespace {

// Surface height of a patch: above the asphalt, below the lane markings it never covers.
constexpr float kPatchTop = 0.042f;
// The patches' and the cleaner's volumes lie under the road, out of reach of the bike's and the
// cars' colliders and volumes, so only the cleaner ever meets a patch.
constexpr float kUnderRoad = -1.5f;
constexpr float kCleanerDepth = 4;
constexpr float kDiscThickness = 0.008f;  // metres along the road; more than a frame's travel

// One object with its mark, its volume and its light, so a copy takes one recycled object.
SceneObject* PatchTemplate(Game& game, const PatchKindDef& kind, size_t index) {
    const bool disc = kind.shape == PatchShape::Disc;
    // Laid turned as the segment's parts are (its spot's turn): local x along the road, z across.
    const Vec3 size{kind.length, disc ? kDiscThickness : 1.0f, kind.width};
    SceneObject* patch = game.CreateTemplate("Patch" + std::to_string(index));
    patch->SetTag("Patches");
    patch->transform().SetLocalScale(size);
    const float top = disc ? kPatchTop - kDiscThickness / 2 : kPatchTop;
    patch->transform().SetLocalPosition({0, top, 0});  // above the spot, which is on the road
    patch->AddComponent<MeshRenderer>([&](MeshRenderer& r) {
        r.mesh = disc ? PrimitiveMesh::Cylinder : PrimitiveMesh::Plane;
        r.color = kind.color;
    });
    // The mark sits on the spot's surface; its volume, a metre deep, under the road. Both are
    // scaled with the object, so the volume's numbers are in the object's units.
    patch->AddComponent<BoxCollider>([&](BoxCollider& c) {
        c.SetTrigger(true);
        c.SetCenter({0, (kUnderRoad - top) / size.y, 0});
        c.SetSize({1, 1 / size.y, 1});
    });
    // Takes the baked light of the spot it is laid on, where the segment has it.
    patch->AddComponent<LightmapInstance>();
    return patch;
}

}  // namespace

void BuildPatches(Game& game, const EnvironmentDef& env, const RoadDef& road, SceneObject* rig,
                  float rigHeight, float cleanerZ) {
    if (env.patches.every <= 0 || env.patches.kinds.empty()) return;
    std::vector<Ref<SceneObject>> templates;
    for (size_t i = 0; i < env.patches.kinds.size(); ++i) {
        templates.emplace_back(PatchTemplate(game, env.patches.kinds[i], i));
        game.ReserveCopies(*templates.back(), 32);  // a ride shows up to about 25 at once
    }
    // At night each patch keeps the list of the road's light markers (a few dozen spots).
    if (env.bakedLight) LightmapInstance::ReserveLists(32, 128);

    // A trigger of its own body: a volume moved without one would never meet the patches, which
    // have no body either. Kinematic, so nothing pushes it and it pushes nothing.
    SceneObject* cleaner =
        Node(game, rig, "PatchCleaner", {0, kUnderRoad - rigHeight, cleanerZ - kCleanerDepth / 2});
    cleaner->AddComponent<RigidBody>([](RigidBody& b) {
        b.SetKinematic(true);
        b.SetUseGravity(false);
    });
    cleaner->AddComponent<BoxCollider>([&](BoxCollider& c) {
        c.SetTrigger(true);
        c.SetSize({road.right() - road.left(), 1, kCleanerDepth});
    });
    cleaner->AddComponent<Paches>();

    game.CreateObject("Patches")->AddComponent<PatchLayer>([&](PatchLayer& l) {
        l.patches = std::move(templates);
        l.cleaner = cleaner;
    });
}

}  // namespace ls::scenes
