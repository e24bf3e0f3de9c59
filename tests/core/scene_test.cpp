// Templates and instantiation, scene loading, kept objects, transforms.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/behaviour.h"
#include "core/game.h"

namespace ls {
namespace {

// Checks how objects come into a scene and where they stand: copying templates, loading scenes,
// and the transform and rotation maths beneath them. Car and Marker count their Wake calls, which
// shows that templates stay asleep, that a hidden copy wakes when shown, and that a scene's
// objects wake after its builder has returned. A copy's references to things inside its template
// move to the copy's own parts, while those to things outside stay. LoadScene waits for the end of
// the frame, whereas LoadSceneNow acts at once.
class Car : public Behaviour {
public:
    LS_COMPONENT(Car)
    Ref<SceneObject> indicator;   // inside the template
    Ref<SceneObject> road;        // outside it
    Ref<Car> self;
    int wakes = 0;
    void Wake() override { ++wakes; }
    // Has to name each reference the class holds; one that is added as a member but not here goes
    // unvisited.
    void VisitRefs(RefVisitor& v) override { v(indicator, road, self); }
};

TEST(TemplateTest, InstantiationRemapsReferencesInsideAndKeepsThoseOutside) {
    Game game;
    SceneObject* road = game.CreateObject("road");
    SceneObject* tmpl = game.CreateTemplate("car");
    SceneObject* light = game.CreateObject("IndicateLeft", tmpl);
    Car* original = tmpl->AddComponent<Car>([&](Car& c) {
        c.indicator = light;
        c.road = road;
    });
    // Set after AddComponent because the pointer to the component is not known until that returns.
    original->self = original;
    EXPECT_EQ(original->wakes, 0) << "templates never wake";
    EXPECT_EQ(game.FindObjectOfType<Car>(), nullptr) << "templates are not in the scene";

    SceneObject* copy = game.Instantiate(*tmpl, {1, 2, 3}, Euler(0, 90, 0));
    Car* car = copy->GetComponent<Car>();
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->wakes, 1);
    EXPECT_EQ(car->indicator.get(), copy->Find("IndicateLeft"));
    EXPECT_NE(car->indicator.get(), light);
    EXPECT_EQ(car->road.get(), road);
    EXPECT_EQ(car->self.get(), car);
    EXPECT_NEAR(glm::distance(copy->transform().position(), Vec3(1, 2, 3)), 0, 1e-5);
    // A quarter turn about y takes forward from +z to +x.
    EXPECT_NEAR(glm::distance(copy->transform().forward(), Vec3(1, 0, 0)), 0, 1e-5);
}

TEST(TemplateTest, CopyOfAHiddenTemplateWakesWhenShown) {
    Game game;
    SceneObject* tmpl = game.CreateTemplate("car");
    tmpl->AddComponent<Car>();
    tmpl->SetActive(false);
    SceneObject* copy = game.Instantiate(*tmpl);
    Car* car = copy->GetComponent<Car>();
    // The copy takes over the template's hidden state, so instantiating alone does not wake it.
    EXPECT_EQ(car->wakes, 0);
    copy->SetActive(true);
    EXPECT_EQ(car->wakes, 1);
}

class Marker : public Behaviour {
public:
    LS_COMPONENT(Marker)
    static inline int woken = 0;
    void Wake() override { ++woken; }
};

TEST(SceneTest, LoadHappensAtTheEndOfTheFrameAndKeptObjectsSurvive) {
    Game game;
    game.RegisterScene("Menu", [](Game& g) {
        g.CreateObject("menu")->AddComponent<Marker>();
        g.CreateObject("ads")->SetTag("Ads");
    });
    game.RegisterScene("Ride", [](Game& g) { g.CreateObject("bike")->SetTag("Player"); });
    game.LoadSceneNow(0);
    EXPECT_EQ(game.activeSceneName(), "Menu");
    SceneObject* ads = game.FindWithTag("Ads");
    game.KeepAcrossLoads(ads);
    // A Ref reads as false once its object is gone, so it can be tested after the load, when a raw
    // pointer would dangle. The raw ads pointer stays usable because that object is kept.
    Ref<SceneObject> menu(game.FindByName("menu"));

    game.LoadScene("Ride");
    EXPECT_TRUE(menu) << "nothing changes before the frame ends";
    EXPECT_EQ(game.activeSceneName(), "Menu");
    game.Frame(1.0 / 60);
    EXPECT_EQ(game.activeSceneName(), "Ride");
    EXPECT_EQ(game.activeSceneIndex(), 1);
    EXPECT_FALSE(menu);
    EXPECT_EQ(game.FindWithTag("Ads"), ads);
    EXPECT_NE(game.FindWithTag("Player"), nullptr);
    game.LoadScene(7);  // not in the build: logged, nothing happens
    EXPECT_FALSE(game.isLoadPending());
}

TEST(SceneTest, ObjectsOfAScenWakeOnlyOnceTheWholeSceneIsBuilt) {
    // The counter is static and shared with the other scene test, so it must start from zero here
    // for the count of 2 to hold in any test order.
    Marker::woken = 0;
    Game game;
    // Starts at -1 so that a builder that never ran cannot pass for one during which nothing woke.
    int wokenDuringBuild = -1;
    game.RegisterScene("S", [&](Game& g) {
        g.CreateObject("a")->AddComponent<Marker>();
        g.CreateObject("b")->AddComponent<Marker>();
        wokenDuringBuild = Marker::woken;
    });
    game.LoadSceneNow(0);
    EXPECT_EQ(wokenDuringBuild, 0);
    EXPECT_EQ(Marker::woken, 2);
}

// Both axes are needed to pin a rotation down: {0, 0, 90} leaves forward at +z and shows only in
// up.
struct EulerCase {
    Vec3 euler;
    Vec3 forward;
    Vec3 up;
};

class EulerTest : public ::testing::TestWithParam<EulerCase> {};

TEST_P(EulerTest, AnglesApplyAboutZThenXThenY) {
    const auto& c = GetParam();
    Game game;
    SceneObject* o = game.CreateObject("o");
    o->transform().SetLocalEulerAngles(c.euler);
    EXPECT_NEAR(glm::distance(o->transform().forward(), c.forward), 0, 1e-5);
    EXPECT_NEAR(glm::distance(o->transform().up(), c.up), 0, 1e-5);
    // Different angle triples can describe the same rotation, above all at a pitch of 90, so the
    // angles read back are compared as rotations and not number by number.
    const Vec3 back = o->transform().localEulerAngles();
    EXPECT_NEAR(AngleBetween(Euler(back), Euler(c.euler)), 0, 1e-2);
}

// The case {90, 0, 90} tells the orders apart. Rolling first takes up from +y to -x, and the pitch
// about x leaves it there; pitching first would take up to +z, where the roll would not move it.
INSTANTIATE_TEST_SUITE_P(
    Cases, EulerTest,
    ::testing::Values(EulerCase{{0, 90, 0}, {1, 0, 0}, {0, 1, 0}},
                      EulerCase{{90, 0, 0}, {0, -1, 0}, {0, 0, 1}},
                      EulerCase{{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}},
                      // z first, then x: the roll happens before the pitch.
                      EulerCase{{90, 0, 90}, {0, -1, 0}, {-1, 0, 0}},
                      EulerCase{{0, 90, 90}, {1, 0, 0}, {0, 0, 1}}));

TEST(TransformTest, WorldValuesFollowTheParent) {
    Game game;
    SceneObject* parent = game.CreateObject("p");
    SceneObject* child = game.CreateObject("c", parent);
    parent->transform().SetPosition({10, 0, 0});
    parent->transform().SetRotation(Euler(0, 90, 0));
    child->transform().SetLocalPosition({0, 0, 2});
    // The parent's quarter turn takes the local (0, 0, 2) to (2, 0, 0), and its position adds 10
    // to x.
    EXPECT_NEAR(glm::distance(child->transform().position(), Vec3(12, 0, 0)), 0, 1e-5);
    child->transform().SetPosition({10, 5, 0});
    // Less the parent's position this is (0, 5, 0), which lies on the axis of the parent's turn
    // and so comes out unchanged.
    EXPECT_NEAR(glm::distance(child->transform().localPosition(), Vec3(0, 5, 0)), 0, 1e-5);
    child->SetParent(nullptr);  // keeps its world placement
    EXPECT_NEAR(glm::distance(child->transform().position(), Vec3(10, 5, 0)), 0, 1e-5);
    // The child was never turned itself; the 90 degrees came from the parent and must become its
    // own on detaching.
    EXPECT_NEAR(AngleBetween(child->transform().rotation(), Euler(0, 90, 0)), 0, 1e-2);
}

TEST(TransformTest, NlerpMovesPartWayAndNormalises) {
    const Quat from = Euler(0, 0, 40);
    const Quat to = kIdentityQuat;
    const Quat half = Nlerp(from, to, 0.5f);
    EXPECT_NEAR(glm::length(half), 1.0f, 1e-6);
    // Halfway between 40 degrees and none. At a fraction of 0.5 the normalised blend lies evenly
    // between both ends; at other fractions it only comes near the even angle.
    EXPECT_NEAR(AngleBetween(half, to), 20.0f, 0.1f);
    EXPECT_NEAR(AngleBetween(Nlerp(from, to, 2.0f), to), 0.0f, 1e-2) << "fraction clamps to 1";
}

struct AngleCase {
    const char* name;
    Quat a, b;
    float degrees, tolerance;
};

// Small turns measure as finely as large ones: a last-bit difference in a rotation, as two CPUs
// may round it, is no hundredth of a degree.
TEST(AngleBetweenTest, MeasuresSmallTurnsAsFinelyAsLargeOnes) {
    const Quat q = Euler(10, 30, 0);
    Quat nudged = q;
    // Moves x to the next float towards 1, the smallest change the type can hold.
    nudged.x = std::nextafter(nudged.x, 1.0f);
    const std::vector<AngleCase> cases = {
        {"the same rotation", q, q, 0, 1e-6f},
        {"one rounding step apart", q, nudged, 0, 1e-3f},
        {"a hundredth of a degree", q, q * Euler(0, 0, 0.01f), 0.01f, 1e-4f},
        {"a quarter turn", q, q * Euler(0, 90, 0), 90, 1e-3f},
        {"the same rotation negated", q, -q, 0, 1e-6f},
        {"half a turn", kIdentityQuat, Euler(0, 180, 0), 180, 1e-3f},
    };
    // The negated case must give 0 because q and -q are the same rotation, so the sign of the
    // quaternions' dot product may not count.
    for (const AngleCase& c : cases) EXPECT_NEAR(AngleBetween(c.a, c.b), c.degrees, c.tolerance) << c.name;
}

}  // namespace
}  // namespace ls
