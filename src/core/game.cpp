/*
 * Owns the objects of a running world, wakes and removes them, and drives their hooks frame by
 * frame. New objects stay dormant while a scene is built or their parent is dormant; waking marks
 * them live, lists their behaviours and then activates them. Removal has two stages: hooks and
 * marks at once, storage only in FlushRemovals, so pointers held by a running walk stay valid.
 * Reclaimed objects, component blocks and life tokens go to bounded spare lists that later copies
 * draw from. Scene loads asked for during a frame happen at its end, after the flush.
 */
#include "core/game.h"

#include <algorithm>

#include "core/behaviour.h"
#include "core/curl_http_client.h"
#include "core/memory_store.h"
#include "core/physics/physics_world.h"

namespace ls {

namespace {
constexpr std::string_view kUntaggedTag = "Untagged";  // every object's tag until set
}  // namespace

namespace {
constexpr int kMaxPhysicsStepsPerFrame = 8;
// Bounds of what is kept for reuse; past them storage goes back to the heap as before. The
// lists holding it are made this long at once, so keeping something never grows them.
constexpr size_t kMaxSpareObjects = 1024;
constexpr size_t kMaxSpareBlocksPerSize = 256;
constexpr size_t kMaxSpareTokens = 2048;
// Room in a spare object laid by for copies to come, which any copy may take.
constexpr size_t kSpareComponentRoom = 8;
constexpr size_t kSpareNameRoom = 32;
}

Game::Game(GameOptions options)
    : store_(options.store ? std::move(options.store) : std::make_unique<MemoryStore>()),
      device_(options.device ? std::move(options.device) : std::make_unique<HeadlessDevice>()),
      random_(options.seed),
      routines_(clock_, log_),
      calls_(clock_),
      tweens_(clock_),
      dataDir_(std::move(options.dataDir)),
      httpSettings_(std::move(options.http)),
      http_(std::move(options.httpClient)),
      java_(options.java ? std::move(options.java) : std::make_unique<NullJavaBridge>()),
      physics_(std::make_unique<PhysicsWorld>(*this)) {
    // Room is taken up front so that the lists seldom have to grow while the game runs.
    objects_.reserve(1024);
    behaviours_.reserve(1024);
    for (HookList& walk : walks_) {
        walk.list.reserve(1024);
        walk.runs.reserve(1024);
    }
    startQueue_.reserve(256);
    spareObjects_.reserve(kMaxSpareObjects);
    spareTokens_.reserve(kMaxSpareTokens);
    heldTokens_.reserve(256);
    removedObjects_.reserve(256);
    removedComponents_.reserve(64);
    spareComponents_.reserve(32);
    copyMap_.reserve(64);
}

// The client is made on the first call, unless the options brought one. An unset file root falls
// back to the data folder, and this has to be settled before the client is built from the
// settings.
HttpClient& Game::http() {
    if (!http_) {
        if (httpSettings_.fileRoot.empty()) httpSettings_.fileRoot = dataDir_;
        http_ = std::make_unique<CurlHttpClient>(mainThread_, httpSettings_);
    }
    return *http_;
}

// Asking does not create the HTTP client: with none made yet, its share is 0.
size_t Game::outstandingWork() const {
    return (http_ ? http_->unfinished() : 0) + worker_.outstanding() + mainThread_.pendingCount();
}

Game::~Game() {
    // Everything leaves the world (and the physics world) before the services go.
    // Index loop: removal hooks may still create objects.
    for (size_t i = 0; i < objects_.size(); ++i)
        if (!objects_[i]->parent_ && !objects_[i]->removed_) RemoveSubtree(*objects_[i]);
    FlushRemovals();
    // Reset by hand, because the spare objects still exist at this point and are destroyed only
    // after this body; PhysicsTransformMoved and PhysicsTransformGone test the pointer for that
    // reason.
    physics_.reset();
    // The components that lived in these blocks were already destroyed in RecycleComponent, so
    // only raw memory is given back.
    for (SpareStorage& spare : spareComponents_)
        for (void* block : spare.blocks) ::operator delete(block);
}

// ---- objects ----------------------------------------------------------------

SceneObject* Game::NewObject(std::string_view name, SceneObject* parent, bool isTemplate) {
    // New objects go to the end of objects_ whether they are fresh or reused. A reused one keeps
    // the storage of its component and child lists, which Recycle cleared but did not free.
    if (spareObjects_.empty()) {
        objects_.push_back(std::make_unique<SceneObject>(*this, std::string(name)));
        // Room for a copy's components: once removed, this object's storage may serve one.
        objects_.back()->components_.reserve(kSpareComponentRoom);
    } else {
        objects_.push_back(std::move(spareObjects_.back()));
        spareObjects_.pop_back();
        objects_.back()->Reuse(name);
        GiveSpareToken(*objects_.back());
    }
    SceneObject* o = objects_.back().get();
    // A reused object gets a new index as well. Together with appending at the end this keeps
    // objects_ sorted by creationIndex_, which the binary search in FlushRemovals and the
    // first-found order of the look-ups rely on.
    o->creationIndex_ = nextCreation_++;
    o->sceneHandle_ = sceneHandle_;
    // Anything made under a template is a template too, whatever the caller passed.
    o->isTemplate_ = isTemplate || (parent && parent->isTemplate_);
    if (parent) {
        o->parent_ = parent;
        parent->children_.push_back(o);
        o->keptAcrossLoads_ = parent->keptAcrossLoads_;
    }
    return o;
}

SceneObject* Game::CreateObject(std::string name, SceneObject* parent) {
    SceneObject* o = NewObject(name, parent, false);
    if (o->isTemplate_) return o;
    // Only roots are listed for waking, since Awaken reaches the children through them. A child of
    // a dormant parent wakes when that parent does.
    if (buildingScene_ || (parent && !parent->live_)) {
        if (!parent) building_.push_back(o);
        return o;
    }
    // The object has no components yet, so there is nothing to register; those added later come in
    // through OnComponentAttached.
    o->live_ = true;
    o->UpdateActivation(parent ? parent->activeInHierarchy_ : true);
    return o;
}

// A template never goes live by itself, so the tag and name searches pass over it. It is still a
// root in objects_, and UnloadScene removes it unless it is marked as kept.
SceneObject* Game::CreateTemplate(std::string name) { return NewObject(name, nullptr, true); }

// Copies one object, its components and then its children, depth first, and notes each original
// with its copy in the map. References inside the copied components still point at the originals
// until CopyDormant has the whole map and remaps them. Removed components and children are left
// out, and the copy of a template is an ordinary object unless its new parent is a template.
SceneObject* Game::CloneTree(const SceneObject& original, SceneObject* parent,
                             std::vector<std::pair<const Object*, Object*>>& map) {
    SceneObject* copy = NewObject(original.name_, parent, false);
    // Copies get their life tokens now, spare ones if any: a pooled copy's first use mid-ride
    // (its first routine, a Ref to it) then takes nothing from the heap.
    copy->lifeToken();
    copy->tag_ = original.tag_;
    // tag_ was set directly, so the copy has to be entered in the look-up here. It is the newest
    // object and lands at the end of its list.
    Retagged(*copy, kUntaggedTag);
    copy->activeSelf_ = original.activeSelf_;
    copy->transform_.localPosition_ = original.transform_.localPosition_;
    copy->transform_.localRotation_ = original.transform_.localRotation_;
    copy->transform_.localScale_ = original.transform_.localScale_;
    map.emplace_back(&original, copy);
    for (const auto& c : original.components_) {
        if (c->IsRemoved()) continue;
        std::unique_ptr<Component> clone;
        // A spare block of exactly the right size is built into in place; without one, Clone makes
        // its own.
        if (void* storage = TakeComponentStorage(c->storageSize())) {
            clone.reset(c->CloneInto(storage));
            GiveSpareToken(*clone);
        } else {
            clone = c->Clone();
        }
        clone->lifeToken();
        map.emplace_back(c.get(), clone.get());
        clone->owner_ = copy;
        copy->components_.push_back(std::move(clone));
    }
    for (const SceneObject* child : original.children_)
        if (!child->removed_) CloneTree(*child, copy, map);
    return copy;
}

namespace {
// Points references into the copied tree at the copy's own counterparts.
class RemapVisitor : public RefVisitor {
public:
    explicit RemapVisitor(const std::vector<std::pair<const Object*, Object*>>& map) : map_(map) {}
    // Empty references and those to removed objects are left alone, and so are references that
    // lead out of the tree. With A and its child B copied to A2 and B2, a reference to B becomes
    // one to B2, while one to an outside C stays on C. The search is linear, so the cost grows
    // with references times map entries.
    void VisitToken(LifeTokenPtr& token) override {
        if (!token || !token->target) return;
        for (const auto& [from, to] : map_)
            if (token->target == from) {
                token = to->lifeToken();
                return;
            }
    }

private:
    const std::vector<std::pair<const Object*, Object*>>& map_;
};
}  // namespace

SceneObject* Game::CopyDormant(const SceneObject& original, SceneObject* parent) {
    // The map's storage is the runtime's, taken (not shared) so a copy made by a hook below
    // gets its own.
    std::vector<std::pair<const Object*, Object*>> map;
    map.swap(copyMap_);
    // The storage may still hold the pairs of an earlier copy, whose pointers can be stale by now.
    map.clear();
    if (map.capacity() == 0) map.reserve(64);
    SceneObject* root = CloneTree(original, parent, map);
    RemapVisitor remap(map);
    // Remapping waits until the whole tree is copied, because a component may refer to a part that
    // comes later in it. OnAttached then runs in a separate pass, so each hook sees references
    // that already point into the copy.
    for (const auto& entry : map)
        if (auto* c = dynamic_cast<Component*>(entry.second)) c->VisitRefs(remap);
    for (const auto& entry : map)
        if (auto* c = dynamic_cast<Component*>(entry.second)) c->OnAttached();
    // A copy made inside a hook may have handed its own map back already; the larger storage is
    // kept.
    if (map.capacity() > copyMap_.capacity()) copyMap_.swap(map);
    return root;
}

// Under a template or another dormant parent the copy stays dormant and is not listed.
void Game::WakeCopy(SceneObject* root) {
    // Copies made while a scene is built wake with the rest of the scene.
    if (buildingScene_ || (root->parent_ && !root->parent_->live_)) {
        if (!root->parent_) building_.push_back(root);
        return;
    }
    Awaken(root);
}

// The copy keeps the original's local position, rotation and scale, as CloneTree took them over.
SceneObject* Game::Instantiate(const SceneObject& original, SceneObject* parent) {
    SceneObject* root = CopyDormant(original, parent);
    WakeCopy(root);
    return root;
}

SceneObject* Game::Instantiate(const SceneObject& original, Vec3 position, Quat rotation,
                               SceneObject* parent) {
    SceneObject* root = CopyDormant(original, parent);
    root->transform().SetPosition(position);  // placed before Wake sees it
    root->transform().SetRotation(rotation);
    WakeCopy(root);
    return root;
}

// Covers hidden objects as well: they count as live and their behaviours are listed, with a run
// flag that stays off until they are shown. A parent's behaviours come before those of its
// children.
void Game::RegisterBehaviours(SceneObject* o) {
    for (auto& c : o->components_) {
        if (c->IsRemoved()) continue;
        CountLive(*c, +1);
        if (auto* b = BehaviourOf(*c)) AddLiveBehaviour(b);
    }
    for (SceneObject* child : o->children_) RegisterBehaviours(child);
}

namespace {
// The position in this table is the walk's index in walks_, so the order has to match the HookWalk
// values.
constexpr uint8_t kWalkHooks[] = {Behaviour::kUpdateHook, Behaviour::kPhysicsStepHook,
                                  Behaviour::kAfterUpdateHook};

bool RunsNow(const Behaviour& b) { return b.started() && b.isActiveAndEnabled(); }
}  // namespace

// A behaviour joins only the walks whose hooks it declares. Its place in each is kept in
// walkSlots_, so RefreshRuns can reach the flag without a search; a negative slot means it is not
// in that walk.
void Game::AddLiveBehaviour(Behaviour* b) {
    behaviours_.push_back(b);
    for (size_t k = 0; k < kHookWalks; ++k) {
        if (!(b->hooks() & kWalkHooks[k])) continue;
        b->walkSlots_[k] = static_cast<int32_t>(walks_[k].list.size());
        walks_[k].list.push_back(b);
        walks_[k].runs.push_back(RunsNow(*b));
    }
}

// The run flags are a cached copy of RunsNow. Whatever changes whether a behaviour is started,
// enabled, active or removed has to call this afterwards, or the walks go on using the old answer.
void Game::RefreshRuns(const Behaviour& b) {
    const bool runs = RunsNow(b);
    for (size_t k = 0; k < kHookWalks; ++k)
        if (b.walkSlots_[k] >= 0) walks_[k].runs[static_cast<size_t>(b.walkSlots_[k])] = runs;
}

// Packs each walk in place and keeps its order: with A, a removed B and C, C moves from slot 2 to
// slot 1. Slots shift here, so this must not run while a walk is going through the list.
void Game::DropRemovedFromWalks() {
    for (size_t k = 0; k < kHookWalks; ++k) {
        HookList& walk = walks_[k];
        size_t kept = 0;
        for (size_t i = 0; i < walk.list.size(); ++i) {
            Behaviour* b = walk.list[i];
            if (b->IsRemoved()) {
                b->walkSlots_[k] = -1;
                continue;
            }
            b->walkSlots_[k] = static_cast<int32_t>(kept);
            walk.list[kept] = b;
            walk.runs[kept] = walk.runs[i];
            ++kept;
        }
        walk.list.resize(kept);
        walk.runs.resize(kept);
    }
}

void Game::CountLive(const Component& c, int delta) {
    if (c.shownKind() == ShownKind::None) return;
    const auto kind = static_cast<size_t>(c.shownKind());
    if (delta < 0 && liveOfKind_[kind] == 0) return;  // never counted in: nothing to take out
    liveOfKind_[kind] += static_cast<size_t>(delta);  // wraps back for -1
    std::vector<Component*>& list = shown_[kind];
    // Room follows the count of live components, not of shown ones, so showing a component later
    // in TrackShown does not allocate. With a capacity of 8, the ninth live one asks for max(9,
    // 16) = 16.
    if (liveOfKind_[kind] > list.capacity()) {
        list.reserve(std::max(liveOfKind_[kind], 2 * list.capacity()));
        shownKeys_[kind].reserve(list.capacity());
    }
}

void Game::RoomForRoutines(size_t moreBehaviours) {
    // Two places for each behaviour: 100 listed and 20 expected ask for 240.
    routines_.Reserve(2 * (behaviours_.size() + moreBehaviours));
}

// The whole subtree is marked live and registered before any hook runs. A Wake hook that adds a
// child or component to a part not yet woken then finds it live, and the addition is not taken for
// part of a dormant tree.
void Game::Awaken(SceneObject* root) {
    auto markLive = [](auto& self, SceneObject* o) -> void {
        o->live_ = true;
        for (SceneObject* child : o->children_) self(self, child);
    };
    markLive(markLive, root);
    RegisterBehaviours(root);
    RoomForRoutines();
    root->UpdateActivation(root->parent_ ? root->parent_->activeInHierarchy_ : true);
}

void Game::OnComponentAttached(SceneObject& object, Component& component) {
    // A dormant object's components are counted and listed by RegisterBehaviours when it wakes;
    // doing it here too would enter them twice.
    if (!object.live_) return;
    CountLive(component, +1);
    if (auto* b = BehaviourOf(component)) {
        AddLiveBehaviour(b);
        RoomForRoutines();
        // A new listener where volumes are: their pairs are worked out again.
        if ((b->hooks() & Behaviour::kTriggerHooks) && object.transform().carriesPhysics())
            physics_->HearingChanged();
    }
    if (object.activeInHierarchy_) ActivateComponent(component, true);
}

void Game::SetActivation(SceneObject& object, bool) {
    if (!object.live_) return;
    object.UpdateActivation(object.parent_ ? object.parent_->activeInHierarchy_ : true);
}

// Keeps two parallel lists, the sort keys and the components, with the same index in both. Showing
// something already listed or hiding something not listed changes nothing.
void Game::TrackShown(Component& c, bool shown) {
    const auto kind = static_cast<size_t>(c.shownKind());
    std::vector<Component*>& list = shown_[kind];
    std::vector<ShownKey>& keys = shownKeys_[kind];
    // Creation order of the objects, then the order of their components.
    const ShownKey key{c.owner_->creationIndex_, c.attachOrder_};
    // With keys (3,0) and (7,1), a component with key (5,0) goes in at index 1. The index is
    // worked out before the insertion, which leaves the iterator unusable.
    const auto at = std::lower_bound(keys.begin(), keys.end(), key);
    const auto i = at - keys.begin();
    const bool listed = at != keys.end() && *at == key;
    if (shown && !listed) {
        keys.insert(at, key);
        list.insert(list.begin() + i, &c);
    }
    if (!shown && listed) {
        keys.erase(at);
        list.erase(list.begin() + i);
    }
}

// Wake runs once, on the first activation, even when the behaviour is disabled; OnEnable follows
// only if it is enabled. Hiding runs OnDisable and then stops its routines, so routines started by
// that hook end too. Delayed calls are not cancelled here; the removal paths do that.
void Game::ActivateComponent(Component& c, bool active) {
    if (c.shownKind() != ShownKind::None) TrackShown(c, active);
    auto* b = BehaviourOf(c);
    if (!b) {
        c.OnActivation(active);
        return;
    }
    RefreshRuns(*b);
    if (active) {
        if (!b->awake_) {
            // Set before the hook, so an activation that Wake itself causes does not run Wake
            // again.
            b->awake_ = true;
            b->Wake();
            // Wake may have removed or hidden its own object, and then it must not be queued or
            // enabled.
            if (b->IsRemoved() || !b->object().activeInHierarchy()) return;
        }
        if (b->enabled_) {
            QueueStart(*b);
            b->OnEnable();
        }
    } else {
        if (b->awake_ && b->enabled_) b->OnDisable();
        routines_.StopAll(b);
    }
}

// The component is switched off first, while it is still whole, and only then told of its removal.
// It stays in its object's list, marked, until FlushRemovals takes it out.
void Game::RemoveComponent(Component& c) {
    SceneObject& o = c.object();
    if (o.live_ && o.activeInHierarchy_) ActivateComponent(c, false);
    if (o.live_) CountLive(c, -1);
    auto* b = BehaviourOf(c);
    if (b) {
        // Needed besides the stop in ActivateComponent, which is not reached when the object is
        // inactive.
        routines_.StopAll(b);
        calls_.CancelAll(b);
    }
    c.OnRemoved();
    c.removed_ = true;
    if (b) RefreshRuns(*b);
    c.Kill();
    removedComponents_.push_back(&c);
    removalsPending_ = true;
}

void Game::RemoveSubtree(SceneObject& o) {
    if (o.removed_) return;
    // The whole subtree is switched off from the top before any part is removed, so OnDisable
    // hooks still find their neighbours in place.
    if (o.live_ && o.activeInHierarchy_) {
        o.activeSelf_ = false;
        o.UpdateActivation(false);
    }
    // Children go before the object's own components. The loop is by index because a removal hook
    // may add a child and make the list grow.
    for (size_t i = 0; i < o.children_.size(); ++i) RemoveSubtree(*o.children_[i]);
    for (auto& c : o.components_) {
        if (c->removed_) continue;
        if (o.live_) CountLive(*c, -1);
        auto* b = BehaviourOf(*c);
        if (b) {
            routines_.StopAll(b);
            calls_.CancelAll(b);
        }
        c->OnRemoved();
        c->removed_ = true;
        if (b) RefreshRuns(*b);
        c->Kill();
    }
    o.removed_ = true;
    o.activeInHierarchy_ = false;
    o.Kill();
    removedObjects_.push_back(&o);
    removalsPending_ = true;
}

// Null and already removed objects are ignored. Only the top object is unlinked from its parent;
// those below keep their links until Recycle clears them.
void Game::Remove(SceneObject* object) {
    if (!object || object->removed_) return;
    RemoveSubtree(*object);
    if (object->parent_ && !object->parent_->removed_) std::erase(object->parent_->children_, object);
    object->parent_ = nullptr;
}

void Game::KeepAcrossLoads(SceneObject* object) {
    if (!object) return;
    // UnloadScene decides by roots alone, so a kept object left under another root would be
    // removed with it. Children created later inherit the mark in NewObject.
    if (object->parent_) object->SetParent(nullptr);
    auto mark = [](auto& self, SceneObject* o) -> void {
        o->keptAcrossLoads_ = true;
        for (SceneObject* child : o->children_) self(self, child);
    };
    mark(mark, object);
}

void Game::FlushRemovals() {
    if (!removalsPending_) return;
    removalsPending_ = false;
    // The behaviour lists are cleaned first, since the test reads the behaviours themselves and
    // their storage is reclaimed further down.
    std::erase_if(behaviours_, [](const Behaviour* b) { return b->IsRemoved(); });
    DropRemovedFromWalks();
    std::erase_if(startQueue_, [](const Behaviour* b) { return b->IsRemoved(); });
    // Components removed on their own leave their (staying) objects.
    for (Component* c : removedComponents_) {
        SceneObject& o = *c->owner_;
        if (o.removed_) continue;  // goes with its object below
        auto at = std::find_if(o.components_.begin(), o.components_.end(),
                               [c](const auto& owned) { return owned.get() == c; });
        if (at == o.components_.end()) continue;
        std::unique_ptr<Component> owned = std::move(*at);
        o.components_.erase(at);
        RecycleComponent(std::move(owned));
    }
    removedComponents_.clear();
    // Objects leave the creation-ordered list from the oldest removed one on: a ride removes
    // mostly the newest objects, so the walk is short.
    if (!removedObjects_.empty()) {
        // With indices 1 to 1000 in the list and 990 and 995 removed, only the entries from 990 on
        // are walked.
        uint64_t oldest = removedObjects_.front()->creationIndex_;
        for (const SceneObject* o : removedObjects_) oldest = std::min(oldest, o->creationIndex_);
        // Emptied before the recycling below, which may free the objects these pointers name.
        removedObjects_.clear();
        auto from = std::lower_bound(objects_.begin(), objects_.end(), oldest,
                                     [](const auto& o, uint64_t index) { return o->creationIndex_ < index; });
        // The entry here is the oldest removed one, so the write position trails the read position
        // from the first step and no pointer is moved onto itself.
        auto kept = from;
        for (auto it = from; it != objects_.end(); ++it) {
            if ((*it)->removed_) Recycle(std::move(*it));
            else *kept++ = std::move(*it);
        }
        objects_.erase(kept, objects_.end());
    }
    SweepHeldTokens();
}

void Game::PhysicsTransformMoved(Transform& t) {
    if (physics_) physics_->TransformMoved(t);
}

void Game::PhysicsTransformGone(Transform& t) {
    if (physics_ && (t.listedMoved() || t.physicsListing())) physics_->TransformGone(t);
}

// Takes the object out of physics and its tag list before its storage can serve another. Clearing
// the lists keeps their capacity for the next user; when the spare list is full the object is
// freed on return.
void Game::Recycle(std::unique_ptr<SceneObject> object) {
    PhysicsTransformGone(object->transform_);
    Untag(*object, object->tag_);
    for (auto& c : object->components_) RecycleComponent(std::move(c));
    object->components_.clear();
    object->children_.clear();
    object->parent_ = nullptr;
    RetireToken(*object);
    if (spareObjects_.size() < kMaxSpareObjects) spareObjects_.push_back(std::move(object));
}

// Gives the list that can take one more block of this size, or null when that list is full or the
// size is 0. The pointer leads into spareComponents_, which may grow on the next call, so it is to
// be used at once.
std::vector<void*>* Game::SpareBlocksOfSize(size_t size) {
    if (size == 0) return nullptr;  // freed as before
    auto spare = std::find_if(spareComponents_.begin(), spareComponents_.end(),
                              [size](const SpareStorage& s) { return s.size == size; });
    if (spare == spareComponents_.end()) {
        spare = spareComponents_.insert(spareComponents_.end(), {size, {}});
        spare->blocks.reserve(kMaxSpareBlocksPerSize);
    }
    return spare->blocks.size() < kMaxSpareBlocksPerSize ? &spare->blocks : nullptr;
}

void Game::RecycleComponent(std::unique_ptr<Component> component) {
    RetireToken(*component);
    // The size is asked for while the component still exists. With no room for the block, the
    // unique_ptr destroys and frees it in the ordinary way.
    std::vector<void*>* blocks = SpareBlocksOfSize(component->storageSize());
    if (!blocks) return;
    Component* raw = component.release();
    // Only the destructor runs and the memory is kept. The Component address is stored as the
    // start of the block, so a type that reports a size must have its Component part at offset 0.
    raw->~Component();
    blocks->push_back(raw);
}

void Game::ReserveCopies(const SceneObject& original, size_t count) {
    // Requests made during a build wait for the end of the frame, when Frame measures the original
    // as it then stands, with its children and components in place.
    if (buildingScene_) {
        pendingReserves_.emplace_back(const_cast<SceneObject*>(&original), count);
        return;
    }
    LayByCopies(original, count);
}

void Game::LayByCopies(const SceneObject& original, size_t count) {
    // What one copy takes: its objects (spares are handed out in any order, to any copy, so each
    // is made roomy), its components' storage, their tokens and their places in the lists.
    struct Need {
        size_t objects = 0, name = 0, components = 0, children = 0, behaviours = 0;
        std::vector<size_t> storage;
        std::array<size_t, static_cast<size_t>(ShownKind::Count)> shown{};
    } need;
    // Names, components and children are taken as the largest of any one object, because a spare
    // may end up as any part of a copy; objects, behaviours and storage are summed.
    auto measure = [&need](auto& self, const SceneObject& o) -> void {
        ++need.objects;
        need.name = std::max(need.name, o.name_.size());
        need.components = std::max(need.components, o.components_.size());
        need.children = std::max(need.children, o.children_.size());
        for (const auto& c : o.components_) {
            if (c->IsRemoved()) continue;
            if (BehaviourOf(*c)) ++need.behaviours;
            ++need.shown[static_cast<size_t>(c->shownKind())];
            need.storage.push_back(c->storageSize());
        }
        for (const SceneObject* child : o.children_)
            if (!child->removed_) self(self, *child);
    };
    measure(measure, original);
    // The copies' places in the look-ups by tag.
    auto reserveTags = [this, count](auto& self, const SceneObject& o) -> void {
        if (o.tag_ != kUntaggedTag) {
            // A missing tag list is made now, so that the first copy does not have to add it.
            if (!TagListOf(o.tag_)) tagLists_.push_back(TagList{o.tag_, {}});
            auto& objects = const_cast<TagList*>(TagListOf(o.tag_))->objects;
            objects.reserve(objects.size() + count);
        }
        for (const SceneObject* child : o.children_)
            if (!child->removed_) self(self, *child);
    };
    reserveTags(reserveTags, original);

    for (size_t i = 0; i < need.objects * count && spareObjects_.size() < kMaxSpareObjects; ++i) {
        auto spare = std::make_unique<SceneObject>(*this, std::string());
        spare->name_.reserve(std::max(need.name, kSpareNameRoom));
        spare->components_.reserve(std::max(need.components, kSpareComponentRoom));
        spare->children_.reserve(need.children);
        spareObjects_.push_back(std::move(spare));
    }
    for (const size_t size : need.storage)
        for (size_t i = 0; i < count; ++i)
            if (std::vector<void*>* blocks = SpareBlocksOfSize(size)) blocks->push_back(::operator new(size));
    // One token for each object and component: 3 objects with 5 components in all, copied 10
    // times, take 80. These come on top of the spares already there, up to the limit.
    const size_t tokens = (need.objects + need.storage.size()) * count;
    for (size_t i = 0; i < tokens && spareTokens_.size() < kMaxSpareTokens; ++i)
        spareTokens_.push_back(std::make_shared<LifeToken>(LifeToken{nullptr}));
    for (size_t kind = 1; kind < need.shown.size(); ++kind)
        if (need.shown[kind]) {
            shown_[kind].reserve(liveOfKind_[kind] + need.shown[kind] * count);
            shownKeys_[kind].reserve(shown_[kind].capacity());
        }
    behaviours_.reserve(behaviours_.size() + need.behaviours * count);
    // Each walk gets room for all the behaviours, whichever hooks they declare.
    for (HookList& walk : walks_) {
        walk.list.reserve(walk.list.size() + need.behaviours * count);
        walk.runs.reserve(walk.runs.size() + need.behaviours * count);
    }
    startQueue_.reserve(startQueue_.size() + need.behaviours * count);
    RoomForRoutines(need.behaviours * count);
}

// Only an exact size matches. The block leaves the list, so the caller has to build a component in
// it.
void* Game::TakeComponentStorage(size_t size) {
    if (size == 0) return nullptr;
    for (SpareStorage& spare : spareComponents_)
        if (spare.size == size && !spare.blocks.empty()) {
            void* block = spare.blocks.back();
            spare.blocks.pop_back();
            return block;
        }
    return nullptr;
}

void Game::RetireToken(Object& object) {
    if (!object.token_) return;
    // Clearing the target tells every remaining reference that the object is gone. A use count of
    // 1 means only the object holds the token, which can then serve another at once; with two
    // references left the count is 3 and it waits in heldTokens_.
    object.token_->target = nullptr;
    std::vector<LifeTokenPtr>& into = object.token_.use_count() == 1 ? spareTokens_ : heldTokens_;
    if (into.size() < kMaxSpareTokens) into.push_back(std::move(object.token_));
    object.token_.reset();
}

void Game::GiveSpareToken(Object& object) {
    // Set even when no spare token is left, as the object is in use again either way.
    object.alive_ = true;
    if (object.token_ || spareTokens_.empty()) return;
    object.token_ = std::move(spareTokens_.back());
    spareTokens_.pop_back();
    object.token_->target = &object;
}

void Game::SweepHeldTokens() {
    // A token becomes spare once the last Ref to its removed object is gone (often another
    // part of the same removed tree); one still held is let go and freed with its last Ref.
    for (LifeTokenPtr& token : heldTokens_)
        if (token.use_count() == 1 && spareTokens_.size() < kMaxSpareTokens) spareTokens_.push_back(std::move(token));
    heldTokens_.clear();
}

const Game::TagList* Game::TagListOf(std::string_view tag) const {
    for (const TagList& list : tagLists_)
        if (list.tag == tag) return &list;
    return nullptr;
}

// Takes the tag as an argument because tag_ may already hold the new one, as it does when Retagged
// calls this.
void Game::Untag(SceneObject& o, std::string_view tag) {
    if (tag == kUntaggedTag) return;
    for (TagList& list : tagLists_)
        if (list.tag == tag) std::erase(list.objects, &o);
}

void Game::Retagged(SceneObject& o, std::string_view before) {
    Untag(o, before);
    if (o.tag_ == kUntaggedTag) return;
    TagList* list = const_cast<TagList*>(TagListOf(o.tag_));
    if (!list) list = &tagLists_.emplace_back(TagList{o.tag_, {}});
    // Lists stay in creation order, so tag searches meet the oldest object first: index 7 goes
    // between 4 and 9. An object tagged late can therefore land in the middle.
    auto at = std::upper_bound(
        list->objects.begin(), list->objects.end(), o.creationIndex_,
        [](uint64_t index, const SceneObject* x) { return index < x->creationIndex_; });
    list->objects.insert(at, &o);
}

SceneObject* Game::FindWithTag(std::string_view tag) const {
    // Untagged objects are in no list, so they are found by walking all objects.
    if (tag == kUntaggedTag) {
        for (const auto& o : objects_)
            if (o->live_ && o->activeInHierarchy_ && o->tag_ == tag) return o.get();
        return nullptr;
    }
    if (const TagList* list = TagListOf(tag))
        for (SceneObject* o : list->objects)
            if (o->live_ && o->activeInHierarchy_) return o;
    return nullptr;
}

// Matches are appended; what is already in the vector stays.
void Game::FindAllWithTag(std::string_view tag, std::vector<SceneObject*>& out) const {
    if (tag == kUntaggedTag) {
        for (const auto& o : objects_)
            if (o->live_ && o->activeInHierarchy_ && o->tag_ == tag) out.push_back(o.get());
        return;
    }
    if (const TagList* list = TagListOf(tag))
        for (SceneObject* o : list->objects)
            if (o->live_ && o->activeInHierarchy_) out.push_back(o);
}

SceneObject* Game::FindByName(std::string_view name) const {
    for (const auto& o : objects_)
        if (o->live_ && o->activeInHierarchy_ && o->name_ == name) return o.get();
    return nullptr;
}

// Hidden objects count too; dormant ones, such as templates, do not.
size_t Game::liveObjectCount() const {
    return static_cast<size_t>(std::count_if(objects_.begin(), objects_.end(), [](const auto& o) {
        return o->live_ && !o->removed_;
    }));
}

// ---- scenes -----------------------------------------------------------------

int Game::RegisterScene(std::string name, SceneBuilder builder) {
    scenes_.push_back({std::move(name), std::move(builder)});
    return static_cast<int>(scenes_.size()) - 1;
}

int Game::SceneIndex(std::string_view name) const {
    for (size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i].name == name) return static_cast<int>(i);
    return -1;
}

void Game::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCount()) {
        log_.Error("Scene " + std::to_string(buildIndex) + " is not in the build");
        return;
    }
    // Carried out at the end of the frame. A later request replaces an earlier one, while a
    // refused one leaves it standing.
    pendingLoad_ = buildIndex;
}

void Game::LoadScene(std::string_view name) {
    const int index = SceneIndex(name);
    if (index < 0) {
        log_.Error("Scene '" + std::string(name) + "' is not in the build");
        return;
    }
    pendingLoad_ = index;
}

// Loads at once, flushing removed objects on the way. It must not be called from a hook of an
// object the load removes, whose storage would be reclaimed while the hook is still running.
void Game::LoadSceneNow(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCount()) {
        log_.Error("Scene " + std::to_string(buildIndex) + " is not in the build");
        return;
    }
    DoLoad(buildIndex);
}

void Game::UnloadScene() {
    // The bound is read at each step, so root objects that removal hooks create during the loop
    // are visited and removed as well.
    for (size_t i = 0; i < objects_.size(); ++i) {
        SceneObject& o = *objects_[i];
        if (!o.parent_ && !o.keptAcrossLoads_ && !o.removed_) RemoveSubtree(o);
    }
    FlushRemovals();
}

void Game::DoLoad(int index) {
    // Cleared first, so a load requested by a hook or by the builder below stays pending for the
    // end of a later frame.
    pendingLoad_ = -1;
    UnloadScene();
    // A scene change is a natural moment to retry writes a full disk held back.
    store_->Flush();
    physicsAccumulator_ = 0;
    ++sceneHandle_;
    activeScene_ = index;
    activeSceneName_ = scenes_[static_cast<size_t>(index)].name;
    buildingScene_ = true;
    building_.clear();
    scenes_[static_cast<size_t>(index)].build(*this);
    // Cleared before waking, so objects that Wake hooks create go live at once.
    buildingScene_ = false;
    // Wake in creation order, once the whole scene is in place.
    std::vector<SceneObject*> roots;
    roots.swap(building_);
    for (SceneObject* root : roots)
        if (!root->removed_ && !root->live_) Awaken(root);
}

// ---- the frame ----------------------------------------------------------------

template <class F>
void Game::WalkBehaviours(HookWalk walk, F&& hook) {
    // New behaviours join after the walk; removed ones are skipped until the flush. The lists
    // may grow during the walk: read through them at each step.
    HookList& w = walks_[walk];
    const size_t n = w.list.size();
    // The flag is read when each turn comes, so a behaviour hidden by an earlier one in the same
    // walk is skipped.
    for (size_t i = 0; i < n; ++i)
        if (w.runs[i]) hook(*w.list[i]);
}

void Game::QueueStart(Behaviour& b) {
    if (b.started_ || b.startQueued_) return;
    b.startQueued_ = true;
    // Order 0 means it has never been queued. New numbers only rise, so appending keeps the queue
    // sorted by them.
    if (b.startOrder_ == 0) {
        b.startOrder_ = ++startOrders_;
        startQueue_.push_back(&b);
        return;
    }
    // Shown again after it left the queue hidden: back in its first place.
    const auto at = std::upper_bound(startQueue_.begin(), startQueue_.end(), b.startOrder_,
                                     [](uint64_t order, const Behaviour* x) { return order < x->startOrder_; });
    // With orders 2 and 6 waiting, one returning with order 4 goes between them.
    startQueue_.insert(at, &b);
}

void Game::RunStarts() {
    // The loop is by index because Start may queue more behaviours, and those appended start in
    // this same pass. One put back ahead of the index misses the pass but stays queued for the
    // next.
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        Behaviour* b = startQueue_[i];
        if (b->IsRemoved() || b->started_ || !b->isActiveAndEnabled()) continue;
        // Set before the hook and passed on to the run flags, so the behaviour joins the walks
        // that follow.
        b->started_ = true;
        RefreshRuns(*b);
        b->Start();
    }
    // Started, removed or hidden ones leave: a hidden one (a pooled copy put away before it
    // ever ran) is queued again when it is shown or enabled, so no pass checks it meanwhile.
    std::erase_if(startQueue_, [](Behaviour* b) {
        const bool leave = b->started_ || !b->isActiveAndEnabled();
        if (leave) b->startQueued_ = false;
        return leave;
    });
}

void Game::RunPhysics() {
    // With game time standing still no step runs, and time left over from earlier frames stays as
    // it is.
    if (clock_.deltaTime <= 0) return;
    physicsAccumulator_ += clock_.deltaTime;
    int steps = 0;
    // The small allowance lets a step run when rounding leaves the sum just short of it. With
    // steps of 0.02 s, 0.05 s gathered gives two steps and carries 0.01 s over.
    while (physicsAccumulator_ + kClockEpsilon >= clock_.fixedDeltaTime &&
           steps < kMaxPhysicsStepsPerFrame) {
        physicsAccumulator_ -= clock_.fixedDeltaTime;
        ++steps;
        clock_.inPhysicsStep = true;
        // Hooks run before the simulation so that what they set takes part in this step; the
        // origin shift follows the step.
        WalkBehaviours(kPhysicsStepWalk, [](Behaviour& b) { b.PhysicsStep(); });
        physics_->Step(static_cast<float>(clock_.fixedDeltaTime));
        origin_.AfterPhysicsStep();
        clock_.inPhysicsStep = false;
    }
    // Past the per-frame cap the simulation falls behind instead of spiralling.
    if (steps == kMaxPhysicsStepsPerFrame) physicsAccumulator_ = 0;
}

void Game::Frame(double unscaledDelta) {
    // 1. Time.
    clock_.unscaledDeltaTime = std::clamp(unscaledDelta, 0.0, Clock::kMaxDelta);
    // While covered, or at a time scale of 0, game time stops but realtime and the frame count go
    // on.
    clock_.deltaTime = covered() ? 0 : clock_.unscaledDeltaTime * clock_.timeScale;
    clock_.time += clock_.deltaTime;
    clock_.realtime += clock_.unscaledDeltaTime;
    ++clock_.frameCount;
    // 2. Start.
    RunStarts();
    // 3. Physics steps.
    RunPhysics();
    // 4. Update.
    WalkBehaviours(kUpdateWalk, [](Behaviour& b) { b.Update(); });
    // Repeated after each stage that runs hooks, so behaviours created there have started before
    // the next stage.
    RunStarts();
    // 5. Routines, calls (with work posted from other threads), tweens.
    routines_.RunDue();
    calls_.RunDue();
    mainThread_.RunPosted();
    tweens_.Run();
    RunStarts();
    // Sources advance by unscaled time, so a pause or time scale does not hold them back.
    if (!externalAudioMixer)
        for (AudioSource* source : audioSources_)
            if (source->object().activeInHierarchy()) source->Advance(clock_.unscaledDeltaTime);
    // 6. After-update.
    WalkBehaviours(kAfterUpdateWalk, [](Behaviour& b) { b.AfterUpdate(); });
    RunStarts();
    // 7. Rendering.
    if (onRender) onRender();
    // 8. End of frame.
    routines_.RunEndOfFrame();
    // The walks and end-of-frame routines are over, so removed storage can be reclaimed. The
    // reserves below come after this, when the spare lists have been refilled.
    FlushRemovals();
    for (const auto& [original, count] : pendingReserves_)
        if (original) LayByCopies(*original, count);
    pendingReserves_.clear();
    if (pendingLoad_ >= 0) DoLoad(pendingLoad_);
    input_.EndFrame();
}

}  // namespace ls
