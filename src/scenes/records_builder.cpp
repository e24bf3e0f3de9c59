/*
 * Links a ride's record keeping to its ghost. The race manager and the end summary share one
 * record keeper; when it reports a new best, the recorder is told to keep the ride. If ghosts are
 * shown, the stored file for the current ride kind is then read and checked, and only a file that
 * passes becomes a see-through bike in the scene.
 */
#include "scenes/records_builder.h"

#include <string>

#include "core/data_folder.h"
#include "core/game.h"
#include "core/render_components.h"
#include "ride/bike_factory.h"
#include "ride/game_manager.h"
#include "ride/ghost_file.h"
#include "ride/ghost_recorder.h"
#include "ride/ghost_rider.h"
#include "scenes/scene_content.h"
#include "world/ride_record_keeper.h"
#include "world/ride_summary.h"
#include "world/stored_choices.h"

namespace ls::scenes {

namespace {

constexpr float kGhostAlpha = 0.5f;
const Color kGhostTint{0.6f, 0.92f, 1.0f, 1};

// The kind's ghost from the data folder, when there is a usable one; a damaged or foreign file
// gets one error line and is left for the next record to replace.
std::optional<GhostFile> ReadGhost(Game& game, const RideKind& kind, int bikeCount) {
    // Having no data folder or no file yet is normal, so both end quietly, without the error line.
    if (game.dataDir().empty()) return std::nullopt;
    DataFolder folder(GhostRecorder::Folder(game.dataDir()));
    const std::string name = GhostFileName(kind);
    if (!folder.Exists(name)) return std::nullopt;
    const auto bytes = folder.ReadAllBytes(name);
    std::string error;
    std::optional<GhostFile> ghost;
    if (!bytes)
        error = "it cannot be read";
    else
        ghost = DecodeGhostFile(*bytes, error);
    // Whole microseconds, so the steps compare exactly. Rounding matters: 0.02 held as a float is
    // slightly less than 0.02, and truncating would give 19999 instead of 20000.
    const auto step = static_cast<uint32_t>(std::lround(game.clock().fixedDeltaTime * 1e6));
    if (ghost && !(ghost->kind == kind))
        error = "it belongs to another ride";
    else if (ghost && ghost->stepMicros != step)
        error = "it was recorded at another physics step";
    else if (ghost && (ghost->bike < 0 || ghost->bike >= bikeCount))
        error = "its bike is unknown";
    // The text decides, not the optional: a ghost that decoded but failed a later check is still
    // held here.
    if (error.empty()) return ghost;
    game.log().Error("ghost " + (folder.Root() / name).string() + " ignored: " + error);
    return std::nullopt;
}

// A see-through, tinted copy of the bike's model with nothing else: no body, collider, trigger,
// behaviour of the bike, or tag.
void BuildGhost(Game& game, const SceneContent& content, GhostFile ghost) {
    // ReadGhost has checked the index against this same list; at() would throw on one outside it.
    const BikeDef& def = content.bikes.bikes.at(static_cast<size_t>(ghost.bike));
    SceneObject* model = BuildBikeModelTemplate(game, def);
    SceneObject* rider = game.Instantiate(*model);
    rider->SetName("Ghost");
    rider->SetTag("");
    SceneObject* body = rider->Find(kBikeBodyName);
    if (body) body->transform().SetLocalPosition(def.leanBody);
    std::vector<MeshRenderer*> meshes;
    rider->GetComponentsInChildren(meshes, true);
    for (MeshRenderer* m : meshes) {
        // Four tenths of the part's own colour and six of the tint: a red of 1 becomes 0.76, and a
        // black part still gets 0.36.
        m->color = {m->color.r * 0.4f + kGhostTint.r * 0.6f,
                    m->color.g * 0.4f + kGhostTint.g * 0.6f,
                    m->color.b * 0.4f + kGhostTint.b * 0.6f, kGhostAlpha};
        m->emission = {0, 0, 0, 1};
    }
    rider->AddComponent<GhostRider>([&](GhostRider& g) {
        g.ghost = std::move(ghost);
        g.body = body;
        g.alpha = kGhostAlpha;
    });
}

}  // namespace

void BuildRecordsAndGhost(Game& game, const SceneContent& content, int envIndex,
                          GameManager& manager, RideSummary* summary) {
    SceneObject* records = game.CreateObject("RideRecords");
    RideRecordKeeper* keeper =
        records->AddComponent<RideRecordKeeper>([&](RideRecordKeeper& k) { k.road = envIndex; });
    GhostRecorder* recorder = records->AddComponent<GhostRecorder>();
    manager.records = keeper;
    if (summary) summary->records = keeper;
    const int bikeCount = static_cast<int>(content.bikes.bikes.size());
    const int bike = StoredBike(game.store(), bikeCount);
    Ref<GhostRecorder> rec(recorder);
    Ref<RideRecordKeeper> kept(keeper);
    // Runs after this function has returned, so the bike number is captured by value and both Refs
    // are tested first. The best is read from the keeper at that moment, so its outcome must be up
    // to date before it calls this.
    keeper->onNewBest = [rec, kept, bike](const RideKind& kind) {
        if (rec && kept) rec->Keep(kind, bike, kept->outcome().after.best);
    };

    // Leaves only after the recorder is wired, so a new best is still kept while ghosts are
    // hidden.
    if (!GhostRider::Shown(game.store())) return;
    const RideKind kind = StoredRideKind(game.store(), envIndex);
    if (std::optional<GhostFile> ghost = ReadGhost(game, kind, bikeCount))
        BuildGhost(game, content, std::move(*ghost));
}

}  // namespace ls::scenes
