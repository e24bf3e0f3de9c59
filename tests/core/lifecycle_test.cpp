// Hook order, Start timing, activation, removal and weak references.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/behaviour.h"
#include "core/game.h"
#include "core/routine.h"

namespace ls {
namespace {

// Points at the running test's trace, or is null between tests, when hooks are not recorded.
std::vector<std::string>* gTrace = nullptr;

// Writes "<name>.<Hook>" for every hook it gets.
class Tracer : public Behaviour {
public:
    LS_COMPONENT(Tracer)
    std::string name;
    // Lets a test act in the middle of the update walk, after this tracer's own "Update" has been
    // noted.
    std::function<void(Tracer&)> onUpdate;
    void Note(const char* hook) {
        if (gTrace) gTrace->push_back(name + "." + hook);
    }
    void Wake() override { Note("Wake"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override { Note("OnDisable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        Note("Update");
        if (onUpdate) onUpdate(*this);
    }
    void AfterUpdate() override { Note("AfterUpdate"); }
    bool tracePhysics = false;  // physics steps only where a test asks for them
    void PhysicsStep() override {
        if (tracePhysics) Note("PhysicsStep");
    }
};

class LifecycleTest : public ::testing::Test {
protected:
    LifecycleTest() { gTrace = &trace; }
    // This body runs before the members are destroyed, so hooks called while the game is torn down
    // are not written to the trace.
    ~LifecycleTest() override { gTrace = nullptr; }
    Tracer* Add(const std::string& name, SceneObject* parent = nullptr) {
        SceneObject* o = game.CreateObject(name, parent);
        // The name is set in the callback, which runs before Wake; set after AddComponent, it
        // would be missing from the first two entries.
        return o->AddComponent<Tracer>([&](Tracer& t) { t.name = name; });
    }
    std::vector<std::string> trace;
    // Declared after trace and so destroyed before it; routines and callbacks that hold a
    // reference to the trace do not outlive it.
    Game game;
};

TEST_F(LifecycleTest, HooksRunInFrameOrderAndCreationOrder) {
    Add("a");
    Add("b");
    // Wake and OnEnable run inside AddComponent, before any frame. Start waits for the first
    // frame, and each pass then covers both objects before the next pass begins.
    EXPECT_EQ(trace, (std::vector<std::string>{"a.Wake", "a.OnEnable", "b.Wake", "b.OnEnable"}));
    trace.clear();
    game.Frame(1.0 / 60);
    game.Frame(1.0 / 60);
    EXPECT_EQ(trace, (std::vector<std::string>{"a.Start", "b.Start", "a.Update", "b.Update",
                                               "a.AfterUpdate", "b.AfterUpdate", "a.Update",
                                               "b.Update", "a.AfterUpdate", "b.AfterUpdate"}));
}

// Marks two places in a frame: the routine pass and the end of the frame. The trace is taken by
// reference and has to outlive the routine.
Routine TraceSteps(std::vector<std::string>& trace) {
    co_await NextFrame{};
    trace.push_back("routine");
    co_await EndOfFrame{};
    trace.push_back("end of frame");
}

// One frame, every pass in its place: Start, the physics steps, Update, routines, calls
// (with work posted from other threads), tweens, AfterUpdate, rendering, the end of the
// frame, removals and a pending scene load last.
TEST_F(LifecycleTest, AFrameRunsEveryPassInItsFixedOrder) {
    game.RegisterScene("First", [&](Game&) { Add("a"); });
    game.RegisterScene("Second", [&](Game&) { trace.push_back("load Second"); });
    // Scenes are numbered in the order they are registered, so 0 is "First", and it is loaded at
    // once.
    game.LoadSceneNow(0);
    Tracer* a = game.FindObjectOfType<Tracer>();
    a->tracePhysics = true;
    // LoadScene only leaves a request. It is made during Update, yet the old scene's objects stay
    // until the rest of the frame has run.
    a->onUpdate = [&](Tracer&) { game.LoadScene(1); };
    a->StartRoutine(TraceSteps(trace));
    a->Invoke("call", 0, [&] { trace.push_back("call"); });
    game.mainThread().Post([&] { trace.push_back("posted"); });
    game.tweens().Value(a->object(), 0, 1, 1, [&](float) { trace.push_back("tween"); });
    game.onRender = [&] { trace.push_back("render"); };
    // Drops the Wake and OnEnable entries from loading the scene, so the trace holds this one
    // frame.
    trace.clear();
    // 0.05 / 0.02 is 2.5, and the half step left over does not run in this frame.
    game.Frame(0.05);  // two whole physics steps of 0.02 s
    EXPECT_EQ(trace, (std::vector<std::string>{"a.Start", "a.PhysicsStep", "a.PhysicsStep", "a.Update", "routine",
                                               "call", "posted", "tween", "a.AfterUpdate", "render", "end of frame",
                                               "a.OnDisable", "load Second"}));
}

TEST_F(LifecycleTest, ObjectCreatedDuringUpdateStartsBeforeTheFrameEndsAndUpdatesNextFrame) {
    Tracer* a = Add("a");
    bool made = false;
    a->onUpdate = [&](Tracer&) {
        // Without the flag every later frame would add another object.
        if (!made) Add("late"), made = true;
    };
    game.Frame(1.0 / 60);
    // The new object gets Start and AfterUpdate in this frame but no Update, as it was not there
    // when the update walk began.
    EXPECT_EQ(trace, (std::vector<std::string>{"a.Wake", "a.OnEnable", "a.Start", "a.Update",
                                               "late.Wake", "late.OnEnable", "late.Start",
                                               "a.AfterUpdate", "late.AfterUpdate"}));
    trace.clear();
    game.Frame(1.0 / 60);
    EXPECT_EQ(trace, (std::vector<std::string>{"a.Update", "late.Update", "a.AfterUpdate",
                                               "late.AfterUpdate"}));
}

TEST_F(LifecycleTest, PutAwayBeforeStartLeavesThePendingStartsAndStartsInItsFirstPlace) {
    // Pooled copies are made shown and put away at once: they must not wait among the
    // pending starts, and when shown again they start in the order they were first made.
    Tracer* a = Add("a");
    Tracer* b = Add("b");
    a->object().SetActive(false);
    b->object().SetActive(false);
    game.Frame(1.0 / 60);
    // Hiding an object takes it off the pending list, so a pool of unused copies costs nothing
    // here.
    EXPECT_EQ(game.pendingStartCount(), 0u);
    trace.clear();
    b->object().SetActive(true);
    a->object().SetActive(true);
    game.Frame(1.0 / 60);
    // OnEnable follows the order of showing, b then a, while Start goes back to the order of
    // creation, a then b.
    EXPECT_EQ(trace, (std::vector<std::string>{"b.OnEnable", "a.OnEnable", "a.Start", "b.Start",
                                               "a.Update", "b.Update", "a.AfterUpdate",
                                               "b.AfterUpdate"}));
}

TEST_F(LifecycleTest, HiddenObjectWakesWhenFirstShownAndShowingAgainOnlyEnables) {
    SceneObject* parent = game.CreateObject("parent");
    parent->SetActive(false);
    Add("child", parent);
    // A component added under a hidden parent gets no hooks, not even Wake, until it is first
    // shown.
    EXPECT_TRUE(trace.empty());
    parent->SetActive(true);
    EXPECT_EQ(trace, (std::vector<std::string>{"child.Wake", "child.OnEnable"}));
    game.Frame(1.0 / 60);
    trace.clear();
    parent->SetActive(false);
    parent->SetActive(true);
    game.Frame(1.0 / 60);
    // Neither Wake nor Start comes a second time; each runs once in a component's life.
    EXPECT_EQ(trace, (std::vector<std::string>{"child.OnDisable", "child.OnEnable", "child.Update",
                                               "child.AfterUpdate"}));
}

TEST_F(LifecycleTest, ActivationFollowsTheHierarchy) {
    SceneObject* root = game.CreateObject("root");
    SceneObject* child = game.CreateObject("child", root);
    child->SetActive(false);
    root->SetActive(false);
    // Records the child's own wish while its parent is still hidden, so it shows as soon as the
    // root does.
    child->SetActive(true);
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    root->SetActive(true);
    EXPECT_TRUE(child->activeInHierarchy());
}

TEST_F(LifecycleTest, RemovedObjectLeavesLookupsAndReferencesAtOnce) {
    Tracer* t = Add("gone");
    t->object().SetTag("Player");
    Ref<Tracer> ref(t);
    Ref<SceneObject> objRef(&t->object());
    game.Frame(1.0 / 60);
    trace.clear();
    // OnDisable runs inside this call, and the references and look-ups are empty when it returns.
    // The pointer t is not used after this.
    game.Remove(&t->object());
    EXPECT_EQ(trace, (std::vector<std::string>{"gone.OnDisable"}));
    EXPECT_FALSE(ref);
    EXPECT_FALSE(objRef);
    EXPECT_EQ(game.FindWithTag("Player"), nullptr);
    EXPECT_EQ(game.FindObjectOfType<Tracer>(), nullptr);
    game.Frame(1.0 / 60);
    // The object itself is let go in the frame after the removal, which is why the count is
    // checked only now.
    EXPECT_EQ(game.liveObjectCount(), 0u);
}

TEST_F(LifecycleTest, RemovingDuringAWalkIsSafe) {
    Tracer* a = Add("a");
    Tracer* b = Add("b");
    // b comes after a in the same walk, so the walk has to skip an entry that is removed while it
    // is going on.
    a->onUpdate = [&](Tracer&) { game.Remove(&b->object()); };
    game.Frame(1.0 / 60);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "b.Update"), 0);
    // Exactly one, although the frame also finishes the removal after Remove has already disabled
    // the object.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "b.OnDisable"), 1);
}

TEST_F(LifecycleTest, LookupsFindShownObjectsByTagClassAndChildComponents) {
    // Made first and with the same tag, so it would be the answer if hidden objects were not left
    // out.
    SceneObject* hidden = game.CreateObject("hidden");
    hidden->SetTag("Check");
    hidden->SetActive(false);
    SceneObject* shown = game.CreateObject("shown");
    shown->SetTag("Check");
    SceneObject* child = game.CreateObject("deep", game.CreateObject("mid", shown));
    child->AddComponent<Tracer>([](Tracer& t) { t.name = "deep"; });
    EXPECT_EQ(game.FindWithTag("Check"), shown);
    std::vector<SceneObject*> all;
    game.FindAllWithTag("Check", all);
    EXPECT_EQ(all.size(), 1u);
    EXPECT_EQ(shown->GetComponentInChildren<Tracer>(), child->GetComponent<Tracer>());
    // The path is relative to the object it is called on and names one child per part.
    EXPECT_EQ(shown->Find("mid/deep"), child);
    // The upward search starts at the object itself, so its own component is found first.
    EXPECT_EQ(child->GetComponentInParent<Tracer>(), child->GetComponent<Tracer>());
}

TEST_F(LifecycleTest, TagLookupsFollowRetaggingRemovalCopiesAndCreationOrder) {
    // Tags set newest first: the look-ups still answer in creation order.
    SceneObject* first = game.CreateObject("first");
    SceneObject* second = game.CreateObject("second");
    SceneObject* third = game.CreateObject("third");
    for (SceneObject* o : {third, second, first}) o->SetTag("Car");
    auto all = [&](std::string_view tag) {
        std::vector<SceneObject*> found;
        game.FindAllWithTag(tag, found);
        return found;
    };
    EXPECT_EQ(game.FindWithTag("Car"), first);
    EXPECT_EQ(all("Car"), (std::vector<SceneObject*>{first, second, third}));
    // Retagged: it leaves the old tag's look-ups and joins the new one's.
    first->SetTag("Bike");
    EXPECT_EQ(game.FindWithTag("Car"), second);
    EXPECT_EQ(game.FindWithTag("Bike"), first);
    first->SetTag("Untagged");
    EXPECT_EQ(game.FindWithTag("Bike"), nullptr);
    // "Untagged" can be looked up like any other tag, and first is the one object carrying it at
    // this point.
    EXPECT_EQ(game.FindWithTag("Untagged"), first);
    // Removed, and its storage given to a new object with another tag.
    game.Remove(second);
    // The frame completes the removal, so the next object created can take over the storage. A
    // stale entry under "Car" would then point at the wrong object.
    game.Frame(1.0 / 60);
    SceneObject* reused = game.CreateObject("reused");
    reused->SetTag("Sign");
    EXPECT_EQ(all("Car"), (std::vector<SceneObject*>{third}));
    EXPECT_EQ(all("Sign"), (std::vector<SceneObject*>{reused}));
    // A template is never found; its copies are, with its tag, after older objects.
    SceneObject* pattern = game.CreateTemplate("pattern");
    pattern->SetTag("Car");
    SceneObject* copy = game.Instantiate(*pattern);
    EXPECT_EQ(all("Car"), (std::vector<SceneObject*>{third, copy}));
    // Hiding the older object moves the answer on to the next in creation order without any
    // retagging.
    third->SetActive(false);
    EXPECT_EQ(game.FindWithTag("Car"), copy);
}

}  // namespace
}  // namespace ls
