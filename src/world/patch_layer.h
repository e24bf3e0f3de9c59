#pragma once
// Patches on the road (repairs, manhole covers, puddles, oil stains). A road segment carries
// fixed spots; each time the road pool places a segment ahead, a copy of the spot's patch
// template is laid on every spot of it. The patches are objects of their own, not parts of
// the segment, so the cleaning volume behind the bike can remove them for good without the
// segment's later passes losing theirs. The layer removes every patch the cleaner has gone past
// by its place on the road, so that a long frame, whose travel carries the cleaning volume over
// a patch without touching it, leaves none behind at any frame rate.
#include <vector>

#include "core/behaviour.h"

namespace ls {

class EnviromentPooling;
class SceneObject;

// Where a segment wants a patch, and which of the layer's templates goes there.
class PatchSpot : public Behaviour {
public:
    LS_COMPONENT(PatchSpot)
    int kind = 0;  // index into PatchLayer::patches
};

class PatchLayer : public Behaviour {
public:
    LS_COMPONENT(PatchLayer)

    std::vector<Ref<SceneObject>> patches;  // templates, tagged "Patches"
    Ref<EnviromentPooling> pooling;         // the scene's road pool unless set
    // The cleaning volume: spots at or behind it get no patch, which nothing would remove.
    Ref<SceneObject> cleaner;
    int laid = 0;  // patches laid this ride

    void VisitRefs(RefVisitor& v) override { v(patches, pooling, cleaner); }

    // Listens to the road pool, and lays the segments it has already shown.
    void Start() override;
    // Lays a patch on each spot of a segment just placed, where the cleaner has not passed.
    void Lay(const SceneObject& segment);
    // Removes the patches at or behind the cleaner, after this frame's moves.
    void AfterUpdate() override;

private:
    std::vector<PatchSpot*> spots_;  // scratch, kept for its capacity
    std::vector<Ref<SceneObject>> onRoad_;  // the patches laid and not yet removed
};

}  // namespace ls
