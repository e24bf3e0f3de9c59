#pragma once
// The runtime: owns the scene objects, the clock, routines, calls, tweens, physics,
// the store, input, device services, audio clips and the log, and runs the frame.
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/audio.h"
#include "core/background_worker.h"
#include "core/call_scheduler.h"
#include "core/clock.h"
#include "core/device.h"
#include "core/floating_origin.h"
#include "core/http.h"
#include "core/input.h"
#include "core/java_bridge.h"
#include "core/log.h"
#include "core/main_thread_queue.h"
#include "core/math.h"
#include "core/random.h"
#include "core/routine_scheduler.h"
#include "core/scene_object.h"
#include "core/store.h"
#include "core/tween.h"

namespace ls {

class Behaviour;
class PhysicsWorld;

struct GameOptions {
    std::unique_ptr<Store> store;            // none: an in-memory store
    std::unique_ptr<DeviceServices> device;  // none: a headless device
    uint64_t seed = 1;
    std::filesystem::path dataDir;  // persistent data folder; empty: none
    HttpSettings http;              // its fileRoot defaults to dataDir
    std::unique_ptr<HttpClient> httpClient;  // none: libcurl, started with the first download
    std::unique_ptr<JavaBridge> java;        // none: no Java VM
};

class Game;
using SceneBuilder = std::function<void(Game&)>;

// A read-only view of one of the runtime's shown lists, typed.
template <class T>
class ShownList {
public:
    explicit ShownList(const std::vector<Component*>& items) : items_(&items) {}
    class iterator {
    public:
        explicit iterator(std::vector<Component*>::const_iterator at) : at_(at) {}
        T* operator*() const { return static_cast<T*>(*at_); }
        iterator& operator++() {
            ++at_;
            return *this;
        }
        bool operator!=(const iterator& other) const { return at_ != other.at_; }

    private:
        std::vector<Component*>::const_iterator at_;
    };
    iterator begin() const { return iterator(items_->begin()); }
    iterator end() const { return iterator(items_->end()); }
    size_t size() const { return items_->size(); }
    bool empty() const { return items_->empty(); }
    T* front() const { return empty() ? nullptr : static_cast<T*>(items_->front()); }

private:
    const std::vector<Component*>* items_;
};

class Game {
public:
    explicit Game(GameOptions options = {});
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Services.
    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    Store& store() { return *store_; }
    Log& log() { return log_; }
    InputState& input() { return input_; }
    DeviceServices& device() { return *device_; }
    const DeviceServices& device() const { return *device_; }
    Random& random() { return random_; }
    PhysicsWorld& physics() { return *physics_; }
    // For transforms that carry physics: one was written to, or goes for good.
    void PhysicsTransformMoved(Transform& t);
    void PhysicsTransformGone(Transform& t);
    AudioLibrary& audio() { return audio_; }
    const AudioLibrary& audio() const { return audio_; }
    RoutineScheduler& routines() { return routines_; }
    CallScheduler& calls() { return calls_; }
    TweenSystem& tweens() { return tweens_; }
    // Re-centres an endless ride at the end of a physics step.
    FloatingOrigin& origin() { return origin_; }
    // Thread-safe hand-over to the main thread; drained in the frame's call pass.
    MainThreadQueue& mainThread() { return mainThread_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }
    // Downloads; results come back on the main thread, in the frame's call pass.
    HttpClient& http();
    // Work under way in real time on other threads that the frame will take up: downloads not
    // yet finished, background jobs, and their results waiting for the call pass.
    size_t outstandingWork() const;
    JavaBridge& java() { return *java_; }
    // Slow work off the main thread (file writes, parsing); completions come back in the call pass.
    BackgroundWorker& worker() { return worker_; }
    void SetTimeScale(double scale) { clock_.timeScale = scale < 0 ? 0 : scale; }
    // While a page covers the whole game (an ad and the panel that leads to it), game time
    // stands still whatever the time scale, as a phone stops a covered game; real time, the UI
    // and calls go on. Counted, so overlapping pages each hold the game until they go.
    void AddCover() { ++covers_; }
    void RemoveCover() { covers_ = covers_ > 0 ? covers_ - 1 : 0; }
    bool covered() const { return covers_ > 0; }

    // Objects. New objects are shown; their behaviours wake as they are added,
    // except while a scene is being built (then all wake when the build ends).
    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
    // A template: an object tree kept outside the live scene, copied by Instantiate.
    SceneObject* CreateTemplate(std::string name);
    // Copies a template (or any object) with its components, remapping references
    // inside the copied tree to the copy; placed at a world position and rotation.
    SceneObject* Instantiate(const SceneObject& original, Vec3 position, Quat rotation,
                             SceneObject* parent = nullptr);
    // Copies keeping the original's local placement under `parent`.
    SceneObject* Instantiate(const SceneObject& original, SceneObject* parent = nullptr);
    // Lays by storage for `count` more copies of `original` alive at once (objects, component
    // storage, life tokens, room in the runtime's lists), so that making them mid-ride, as
    // score popups are made, takes nothing from the heap. Asked while a scene is built, it is
    // done at the end of the scene's first frame, once the Start hooks have made their pools'
    // copies (which would otherwise take what was laid by).
    void ReserveCopies(const SceneObject& original, size_t count);
    // Removes an object and its subtree from every look-up and reference at once.
    void Remove(SceneObject* object);
    void KeepAcrossLoads(SceneObject* object);

    // Look-ups over shown, live objects in creation order.
    SceneObject* FindWithTag(std::string_view tag) const;
    void FindAllWithTag(std::string_view tag, std::vector<SceneObject*>& out) const;
    SceneObject* FindByName(std::string_view name) const;
    template <class T>
    T* FindObjectOfType() const {
        for (const auto& o : objects_)
            if (o->live_ && o->activeInHierarchy_)
                if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    void FindObjectsOfType(std::vector<T*>& out) const {
        for (const auto& o : objects_)
            if (o->live_ && o->activeInHierarchy_) o->GetComponents(out);
    }
    size_t liveObjectCount() const;
    // The shown components of one of the kinds in ShownKind (cameras, lights, renderers, UI
    // canvases...), in the order FindObjectsOfType gives them, kept up to date as they are
    // shown, hidden and removed: a frontend walks them without scanning every object.
    template <class T>
    ShownList<T> Shown() const {
        return ShownList<T>(shown_[static_cast<size_t>(T::kShownKind)]);
    }
    // How many components of the kind are live, shown or not (pooled copies waiting hidden
    // included): what a frontend's per-frame lists of them may have to hold at once.
    template <class T>
    size_t LiveCount() const {
        return liveOfKind_[static_cast<size_t>(T::kShownKind)];
    }
    // Behaviours shown and enabled that wait for their Start.
    size_t pendingStartCount() const { return startQueue_.size(); }

    // Scenes, numbered in the order they are registered.
    int RegisterScene(std::string name, SceneBuilder builder);
    // Loads at the end of the current frame.
    void LoadScene(int buildIndex);
    void LoadScene(std::string_view name);
    // Loads at once (start-up and tests, outside a frame).
    void LoadSceneNow(int buildIndex);
    bool isLoadPending() const { return pendingLoad_ >= 0; }
    // Grows by one with every scene load (a retry of the same scene too): a frontend's caches of
    // the last scene's things start again when it changes.
    int sceneHandle() const { return sceneHandle_; }
    const std::string& activeSceneName() const { return activeSceneName_; }
    int activeSceneIndex() const { return activeScene_; }
    int sceneCount() const { return static_cast<int>(scenes_.size()); }
    int SceneIndex(std::string_view name) const;

    // Advances one frame by `unscaledDelta` seconds of real time.
    void Frame(double unscaledDelta);
    // Audio sources of the game; the runtime advances their voices each frame unless a
    // frontend mixer does (it then calls AudioSource::MixInto itself).
    const std::vector<AudioSource*>& audioSources() const { return audioSources_; }
    void RegisterAudioSource(AudioSource* source) { audioSources_.push_back(source); }
    void UnregisterAudioSource(AudioSource* source) { std::erase(audioSources_, source); }
    bool externalAudioMixer = false;

    // Called at the render slot of the frame (desktop frontend).
    std::function<void()> onRender;

private:
    friend class SceneObject;
    friend class Component;
    friend class Behaviour;
    friend class FloatingOrigin;

    struct SceneEntry {
        std::string name;
        SceneBuilder build;
    };

    SceneObject* NewObject(std::string_view name, SceneObject* parent, bool isTemplate);
    SceneObject* CopyDormant(const SceneObject& original, SceneObject* parent);
    void WakeCopy(SceneObject* root);
    SceneObject* CloneTree(const SceneObject& original, SceneObject* parent,
                           std::vector<std::pair<const Object*, Object*>>& map);
    void Awaken(SceneObject* root);
    void RegisterBehaviours(SceneObject* root);
    void OnComponentAttached(SceneObject& object, Component& component);
    void SetActivation(SceneObject& object, bool active);
    void ActivateComponent(Component& c, bool active);
    void RemoveComponent(Component& c);
    void RemoveSubtree(SceneObject& object);
    void RunStarts();
    // Queues a behaviour that has become active and enabled for its Start, in the order it
    // was first queued.
    void QueueStart(Behaviour& b);
    void RunPhysics();
    // The live behaviours with one hook of their own, in creation order, and beside each
    // whether it runs now (started, enabled, shown, not removed): a walk reads the flags in one
    // dense row and touches only the behaviours that run, not the hidden pooled copies.
    struct HookList {
        std::vector<Behaviour*> list;
        std::vector<uint8_t> runs;
    };
    enum HookWalk : size_t { kUpdateWalk, kPhysicsStepWalk, kAfterUpdateWalk, kHookWalks };
    // Runs `hook` on the behaviours of `walk` that run, in its order.
    template <class F>
    void WalkBehaviours(HookWalk walk, F&& hook);
    void AddLiveBehaviour(Behaviour* b);
    // A behaviour's started, enabled, shown or removed state may have changed.
    void RefreshRuns(const Behaviour& b);
    void DropRemovedFromWalks();
    void FlushRemovals();
    // Storage of removed objects and components, and life tokens no Ref holds any more, kept
    // for the next copies so a steady ride does not touch the heap.
    void Recycle(std::unique_ptr<SceneObject> object);
    void RecycleComponent(std::unique_ptr<Component> component);
    void* TakeComponentStorage(size_t size);
    std::vector<void*>* SpareBlocksOfSize(size_t size);
    void LayByCopies(const SceneObject& original, size_t count);
    void RetireToken(Object& object);
    void GiveSpareToken(Object& object);
    void SweepHeldTokens();
    // Moves every object of the world by `offset` metres (floating_origin.cpp).
    void MoveWorld(Vec3 offset);
    void UnloadScene();
    void DoLoad(int index);

    Clock clock_;
    int covers_ = 0;
    Log log_;
    std::unique_ptr<Store> store_;
    std::unique_ptr<DeviceServices> device_;
    InputState input_;
    Random random_;
    AudioLibrary audio_;
    RoutineScheduler routines_;
    CallScheduler calls_;
    TweenSystem tweens_;
    MainThreadQueue mainThread_;
    FloatingOrigin origin_{*this};
    std::filesystem::path dataDir_;
    HttpSettings httpSettings_;
    std::unique_ptr<HttpClient> http_;  // after the queue: its worker posts there until it stops
    BackgroundWorker worker_{mainThread_};  // after the queue, for the same reason
    std::unique_ptr<JavaBridge> java_;

    std::vector<std::unique_ptr<SceneObject>> objects_;  // creation order, templates too
    // The objects of each tag but the default one, in creation order: a look-up by tag reads
    // the few that carry it, not every object of the scene.
    struct TagList {
        std::string tag;
        std::vector<SceneObject*> objects;
    };
    std::vector<TagList> tagLists_;
    const TagList* TagListOf(std::string_view tag) const;
    // `o`'s tag was `before` (and is now its own): it moves between the lists.
    void Retagged(SceneObject& o, std::string_view before);
    void Untag(SceneObject& o, std::string_view tag);
    std::vector<SceneObject*> removedObjects_;           // since the last flush
    std::vector<Component*> removedComponents_;          // removed alone, since the last flush
    std::vector<std::pair<const Object*, Object*>> copyMap_;  // reused by CopyDormant
    struct SpareStorage {
        size_t size;
        std::vector<void*> blocks;
    };
    std::vector<SpareStorage> spareComponents_;
    std::vector<std::unique_ptr<SceneObject>> spareObjects_;
    std::vector<LifeTokenPtr> spareTokens_;  // no Ref holds them
    std::vector<LifeTokenPtr> heldTokens_;   // of flushed objects, still held by a Ref
    std::vector<std::pair<Ref<SceneObject>, size_t>> pendingReserves_;  // asked while building
    std::vector<Behaviour*> behaviours_;                 // live, creation order
    // Those with an Update, PhysicsStep or AfterUpdate of their own: the frame's walks pass
    // over the many that have none (road pieces, lights, pooled copies' helpers).
    std::array<HookList, kHookWalks> walks_;
    void TrackShown(Component& c, bool shown);
    // Counts a live component of a shown kind in (+1) or out (-1), keeping room in its list for
    // all of them to be shown at once; and room for two routines per live behaviour.
    void CountLive(const Component& c, int delta);
    void RoomForRoutines(size_t moreBehaviours = 0);
    std::array<size_t, static_cast<size_t>(ShownKind::Count)> liveOfKind_{};
    std::array<std::vector<Component*>, static_cast<size_t>(ShownKind::Count)> shown_;
    // Beside each shown list, its order keys (owner's creation, then attachment): a component
    // shown or hidden finds its place in one dense row, not through each listed component.
    struct ShownKey {
        uint64_t creation, attach;
        auto operator<=>(const ShownKey&) const = default;
    };
    std::array<std::vector<ShownKey>, static_cast<size_t>(ShownKind::Count)> shownKeys_;
    uint64_t attachOrders_ = 0;
    std::vector<Behaviour*> startQueue_;  // by first-queued order
    uint64_t startOrders_ = 0;
    std::vector<AudioSource*> audioSources_;
    std::vector<SceneObject*> building_;  // roots made while a scene is built
    bool buildingScene_ = false;
    bool removalsPending_ = false;
    uint64_t nextCreation_ = 1;
    double physicsAccumulator_ = 0;

    std::vector<SceneEntry> scenes_;
    int activeScene_ = -1;
    int pendingLoad_ = -1;
    int sceneHandle_ = 0;
    std::string activeSceneName_;

    std::unique_ptr<PhysicsWorld> physics_;  // last: its bodies go before the objects
};

}  // namespace ls
