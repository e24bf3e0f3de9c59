// The runtime's shown lists (cameras, lights, renderers, canvases...) stay what a scan of every
// object would find, in the same order, through showing, hiding, removal, reparenting, copies
// of templates and scene loads.
#include <gtest/gtest.h>

#include <vector>

#include "core/game.h"
#include "core/random.h"
#include "core/render_components.h"
#include "core/ui.h"

namespace ls {
namespace {

// Both sides become vectors of pointers, so the comparison catches a missing, stale or repeated
// entry and also a wrong order.
template <class T>
void ExpectSameAsScan(const Game& game) {
    std::vector<T*> scan;
    game.FindObjectsOfType(scan);
    std::vector<T*> shown;
    for (T* t : game.Shown<T>()) shown.push_back(t);
    EXPECT_EQ(shown, scan);
}

void ExpectAllSameAsScan(const Game& game) {
    ExpectSameAsScan<MeshRenderer>(game);
    ExpectSameAsScan<Camera>(game);
    ExpectSameAsScan<Light>(game);
    ExpectSameAsScan<UiCanvas>(game);
    ExpectSameAsScan<Text3D>(game);
}

// Each kind adds two components, so one creation touches two lists. Kinds 0 and 3 add the same
// pair in opposite orders. The scene test relies on kind 1 having a Camera and kind 2 a UiCanvas.
SceneObject* MakeThing(Game& game, SceneObject* parent, int kind) {
    SceneObject* o = game.CreateObject("thing", parent);
    switch (kind % 4) {
        case 0:
            o->AddComponent<MeshRenderer>();
            o->AddComponent<Light>();
            break;
        case 1:
            o->AddComponent<Camera>();
            o->AddComponent<MeshRenderer>();
            break;
        case 2:
            o->AddComponent<UiCanvas>();
            o->AddComponent<Text3D>();
            break;
        default:
            o->AddComponent<Light>();
            o->AddComponent<MeshRenderer>();
            break;
    }
    return o;
}

TEST(ShownListTest, MatchTheScanOfEveryObjectThroughAnyChange) {
    Game game;
    Random random(11);
    // The template carries a Camera itself and a MeshRenderer and Light on its child, so a copy
    // has to bring components from both levels into the lists.
    SceneObject* templ = game.CreateTemplate("template");
    MakeThing(game, templ, 0);
    templ->AddComponent<Camera>();
    std::vector<SceneObject*> things;
    for (int step = 0; step < 600; ++step) {
        const int action = random.Range(0, 8);
        // With nothing left to pick, this is null and the branch below creates a thing whatever
        // the action was.
        SceneObject* some =
            things.empty() ? nullptr : things[size_t(random.Range(0, int(things.size())))];
        if (action <= 1 || !some) {
            things.push_back(MakeThing(game, action == 1 ? some : nullptr, random.Range(0, 4)));
        } else if (action == 2) {
            some->SetActive(!some->activeSelf());
        } else if (action == 3) {
            // Its subtree goes too; their storage is freed at the end of the next frame.
            game.Remove(some);
            // Drop these pointers before a later step can run a frame: things may also hold
            // descendants of the removed object, and IsRemoved can be asked only while their
            // storage lasts.
            std::erase_if(things, [](SceneObject* o) { return o->IsRemoved(); });
        } else if (action == 4) {
            SceneObject* other = things[size_t(random.Range(0, int(things.size())))];
            // Picking the object itself stands for detaching it, so a lone thing gets a null
            // parent.
            some->SetParent(other == some ? nullptr : other);
        } else if (action == 5) {
            things.push_back(game.Instantiate(*templ, some));
        } else if (action == 6) {
            if (auto* r = some->GetComponent<MeshRenderer>())
                r->Remove();
            else
                some->AddComponent<MeshRenderer>();
        } else {
            game.Frame(1.0 / 60);
        }
        ExpectAllSameAsScan(game);
        // Stopping at the first mismatch keeps the step that caused it visible, since later steps
        // would most likely fail on the same stale list.
        if (HasFailure()) FAIL() << "after step " << step;
    }
}

TEST(ShownListTest, EmptyAfterASceneLoad) {
    Game game;
    game.RegisterScene("one", [](Game& g) { MakeThing(g, nullptr, 1); });
    game.RegisterScene("two", [](Game& g) { MakeThing(g, nullptr, 2); });
    game.LoadSceneNow(0);
    EXPECT_EQ(game.Shown<Camera>().size(), 1u);
    game.LoadSceneNow(1);
    // Scene one made kind 1 with a Camera and scene two makes kind 2 without one, so a camera
    // still listed here would belong to the scene that was replaced.
    EXPECT_TRUE(game.Shown<Camera>().empty());
    EXPECT_EQ(game.Shown<UiCanvas>().size(), 1u);
    ExpectAllSameAsScan(game);
}

}  // namespace
}  // namespace ls
