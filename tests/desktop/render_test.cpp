// The scene renderer: what primitives, lights, fog and jolts put on screen, and how few
// draw calls a ride-sized scene costs.
#include <gtest/gtest.h>

#include "core/scene_object.h"
#include "desktop/desktop_harness.h"
#include "platform/sdl/demo_scene.h"
#include "platform/sdl/desktop_device.h"
#include "platform/sdl/scene_renderer.h"

namespace ls::test {
namespace {

using desktop::Screenshot;

class RenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!h.ok()) GTEST_SKIP() << h.error();
    }
    Rgb Centre(const Screenshot& s) { return PixelAt(s, s.width / 2, s.height / 2); }
    DesktopHarness h;
};

struct PrimitiveCase {
    PrimitiveMesh mesh;
    Vec3 scale;
    Vec3 euler;
};

// Every primitive shows its lit outside towards the camera (a wrong winding would cull it).
TEST_F(RenderTest, EveryPrimitiveFacesTheCamera) {
    const PrimitiveCase cases[] = {{PrimitiveMesh::Box, {2, 2, 2}, {0, 0, 0}},
                                   {PrimitiveMesh::Sphere, {2, 2, 2}, {0, 0, 0}},
                                   {PrimitiveMesh::Cylinder, {2, 2, 2}, {0, 0, 0}},
                                   {PrimitiveMesh::Plane, {3, 1, 3}, {-90, 0, 0}}};
    AddCamera(h.game(), {0, 0, -5});
    AddSun(h.game(), {0, 0, 0});  // shining along +z, onto the faces we see
    for (const PrimitiveCase& c : cases) {
        SceneObject* o = AddMesh(h.game(), c.mesh, {0, 0, 0}, c.scale, {0.9f, 0.1f, 0.1f, 1});
        o->transform().SetLocalEulerAngles(c.euler);
        const Rgb p = Centre(h.Capture());
        EXPECT_GT(p.r, 150) << "mesh " << int(c.mesh);
        EXPECT_GT(p.r, p.g + 80) << "mesh " << int(c.mesh);
        h.game().Remove(o);
        h.Frames(1);
    }
}

TEST_F(RenderTest, LightAndEmissionBrightenFaces) {
    AddCamera(h.game(), {0, 0, -5});
    Light* sun = AddSun(h.game(), {0, 0, 0});
    SceneObject* box =
        AddMesh(h.game(), PrimitiveMesh::Box, {0, 0, 0}, {2, 2, 2}, {0.6f, 0.6f, 0.6f, 1});
    const int lit = Centre(h.Capture()).g;
    sun->intensity = 0.2f;
    const int dim = Centre(h.Capture()).g;
    EXPECT_GT(lit, dim + 40);
    box->GetComponent<MeshRenderer>()->emission = {0, 0.8f, 0, 1};
    EXPECT_GT(Centre(h.Capture()).g, dim + 100);
}

TEST_F(RenderTest, FogFadesDistantObjectsTowardItsColour) {
    h.game().CreateObject("Look")->AddComponent<SceneLook>([](SceneLook& l) {
        l.fogColor = {0.9f, 0.9f, 0.9f, 1};
        l.fogStart = 10;
        l.fogEnd = 200;
        l.shadows = false;
    });
    AddCamera(h.game(), {0, 0, 0});
    AddSun(h.game(), {0, 0, 0});
    SceneObject* box =
        AddMesh(h.game(), PrimitiveMesh::Box, {0, 0, 8}, {2, 2, 2}, {0.1f, 0.1f, 0.1f, 1});
    const Rgb fog{230, 230, 230};
    const int near = Centre(h.Capture()).DistanceTo(fog);
    box->transform().SetLocalPosition({0, 0, 150});
    box->transform().SetLocalScale({40, 40, 40});
    const int far = Centre(h.Capture()).DistanceTo(fog);
    EXPECT_GT(near, 300);
    EXPECT_LT(far, near / 3);
}

TEST_F(RenderTest, SkyRunsFromHorizonToTop) {
    h.game().CreateObject("Look")->AddComponent<SceneLook>([](SceneLook& l) {
        l.skyTop = {0, 0, 1, 1};
        l.skyHorizon = {1, 1, 1, 1};
    });
    AddCamera(h.game(), {0, 0, 0}, {-20, 0, 0});  // looking up a little: the horizon low
    const Screenshot s = h.Capture();
    const Rgb top = PixelAt(s, s.width / 2, s.height - 2),
              low = PixelAt(s, s.width / 2, s.height / 6);
    EXPECT_GT(low.r, top.r + 60);
    EXPECT_GT(top.b, 200);
}

TEST_F(RenderTest, ShadowsDarkenTheGroundUnderAnObject) {
    AddCamera(h.game(), {0, 6, -6}, {45, 0, 0});
    AddSun(h.game(), {90, 0, 0});  // straight down
    AddMesh(h.game(), PrimitiveMesh::Plane, {0, 0, 0}, {40, 1, 40}, {0.8f, 0.8f, 0.8f, 1});
    AddMesh(h.game(), PrimitiveMesh::Box, {3, 2, 0}, {2, 0.2f, 2}, {0.8f, 0.8f, 0.8f, 1});
    // The ground right under the floating slab, and well beside it, at the same depth.
    const Screenshot s = h.Capture();
    const Vec2 size = h.size();
    const desktop::CameraView cam = desktop::MakeCameraView(
        *h.game().FindObjectOfType<Camera>(), {0, 6, -6}, Euler(45, 0, 0), size.x / size.y);
    auto project = [&](Vec3 p) {
        const Vec4 c = cam.viewProjection * Vec4(p, 1);
        return Vec2{(c.x / c.w * 0.5f + 0.5f) * size.x, (c.y / c.w * 0.5f + 0.5f) * size.y};
    };
    const Vec2 under = project({3, 0, 0}), beside = project({-3, 0, 0});
    const Rgb shaded = PixelAt(s, int(under.x), int(under.y));
    const Rgb open = PixelAt(s, int(beside.x), int(beside.y));
    EXPECT_LT(shaded.g + 60, open.g);
}

// Baked light: a renderer with a light-map index takes the light of its map where its mesh lies
// on it, one without takes none, and a lamp whose light is baked no longer lights it live.
TEST_F(RenderTest, BakedLightLightsWhereItsMapIsLitAndOnlyThere) {
    const Vec3 eye{0, 6, 0};
    AddCamera(h.game(), eye, {90, 0, 0});  // straight down
    h.game().CreateObject("Look")->AddComponent<SceneLook>([](SceneLook& l) {
        l.ambientSky = l.ambientGround = {0.1f, 0.1f, 0.1f, 1};
        l.fogStart = l.fogEnd = 0;
        l.shadows = false;
    });
    auto* maps = h.game().CreateObject("Lightmaps")->AddComponent<LightmapSet>([](LightmapSet& set) {
        set.width = 2;  // along the mesh's x: lit, then dark
        set.height = 1;
        set.scale = 2;
        set.maps = {{255, 230, 160, 0, 0, 0}, {0, 0, 0, 0, 0, 0}};
    });
    SceneObject* plane = AddMesh(h.game(), PrimitiveMesh::Plane, {0, 0, 0}, {8, 1, 8}, {0.8f, 0.8f, 0.8f, 1});
    auto* renderer = plane->GetComponent<MeshRenderer>();
    renderer->lightmapIndex = 0;
    const Vec2 size = h.size();
    const desktop::CameraView cam =
        desktop::MakeCameraView(*h.game().FindObjectOfType<Camera>(), eye, Euler(90, 0, 0), size.x / size.y);
    auto at = [&](const desktop::Screenshot& shot, Vec3 p) {
        const Vec4 c = cam.viewProjection * Vec4(p, 1);
        return PixelAt(shot, int((c.x / c.w * 0.5f + 0.5f) * size.x), int((c.y / c.w * 0.5f + 0.5f) * size.y));
    };
    const Vec3 litSide{-2.5f, 0, 0}, darkSide{2.5f, 0, 0};
    desktop::Screenshot shot = h.Capture();
    const Rgb lit = at(shot, litSide), dark = at(shot, darkSide);
    EXPECT_GT(lit.r, dark.r + 100);
    EXPECT_GT(lit.r, lit.b + 20) << "the map's warm colour";
    // The map's second layer is dark all over; without an index the map is not looked at.
    renderer->lightmapIndex = 1;
    EXPECT_LT(at(h.Capture(), litSide).r, dark.r + 10);
    renderer->lightmapIndex = -1;
    shot = h.Capture();
    EXPECT_LT(std::abs(at(shot, litSide).r - at(shot, darkSide).r), 10);

    // A lamp over the dark side: live light on a plain surface, none again where it is baked.
    auto* lamp = h.game().CreateObject("Lamp")->AddComponent<Light>([](Light& l) {
        l.kind = LightKind::Point;
        l.intensity = 3;
        l.range = 8;
    });
    lamp->transform().SetLocalPosition({2.5f, 2, 0});
    const int plainLive = at(h.Capture(), darkSide).r;
    EXPECT_GT(plainLive, dark.r + 60);
    lamp->baked = true;
    EXPECT_EQ(at(h.Capture(), darkSide).r, plainLive) << "a plain surface still takes a baked lamp live";
    renderer->lightmapIndex = 0;
    EXPECT_LT(at(h.Capture(), darkSide).r, dark.r + 10) << "baked light taken twice";
    lamp->baked = false;
    EXPECT_GT(at(h.Capture(), darkSide).r, dark.r + 60);
    // Maps of another scene replace these: a new set is uploaded.
    h.game().Remove(&maps->object());
    h.game().CreateObject("Other")->AddComponent<LightmapSet>([](LightmapSet& set) {
        set.width = set.height = 1;
        set.maps = {{0, 0, 0}};
    });
    lamp->enabled = false;
    EXPECT_LT(at(h.Capture(), litSide).r, dark.r + 10);
}

// Planes of one mesh with and without a pattern and a light-map, side by side in one frame:
// each is shaded with what it carries (the pattern's stripes, the map's light) and nothing it
// does not (a plain plane stays even and unlit by the map).
TEST_F(RenderTest, PlanesOfOneMeshEachKeepTheirPatternAndLightMap) {
    const Vec3 eye{0, 12, 0};
    AddCamera(h.game(), eye, {90, 0, 0});  // straight down
    h.game().CreateObject("Look")->AddComponent<SceneLook>([](SceneLook& l) {
        l.ambientSky = l.ambientGround = {0.15f, 0.15f, 0.15f, 1};
        l.fogStart = l.fogEnd = 0;
        l.shadows = false;
    });
    AddSun(h.game(), {90, 0, 0}, 0.5f);  // straight down, on every plane alike
    h.game().CreateObject("Lightmaps")->AddComponent<LightmapSet>([](LightmapSet& set) {
        set.width = set.height = 1;
        set.scale = 1;
        set.maps = {{255, 255, 255}};
    });
    struct PlaneCase {
        const char* name;
        bool pattern, baked;
    };
    const PlaneCase cases[] = {{"plain", false, false}, {"patterned", true, false}, {"baked", false, true},
                               {"patterned and baked", true, true}};
    const float xs[] = {-4.5f, -1.5f, 1.5f, 4.5f};
    for (int i = 0; i < 4; ++i) {
        SceneObject* plane = AddMesh(h.game(), PrimitiveMesh::Plane, {xs[i], 0, 0}, {2.5f, 1, 6}, {0.8f, 0.8f, 0.8f, 1});
        auto* r = plane->GetComponent<MeshRenderer>();
        if (cases[i].pattern) {
            r->texture = SurfaceTexture::Kerb;
            r->textureScaleOffset = {2, 2, 0, 0};
        }
        if (cases[i].baked) r->lightmapIndex = 0;
    }
    const Vec2 size = h.size();
    const desktop::CameraView cam =
        desktop::MakeCameraView(*h.game().FindObjectOfType<Camera>(), eye, Euler(90, 0, 0), size.x / size.y);
    const desktop::Screenshot shot = h.Capture();
    // The darkest and brightest grey over a grid inside the plane, and the mean.
    struct Run {
        int low = 255, high = 0, mean = 0;
    };
    auto along = [&](float x) {
        Run run;
        constexpr int kAcross = 6, kAlong = 20;
        int sum = 0;
        for (int a = 0; a < kAcross; ++a)
            for (int k = 0; k < kAlong; ++k) {
                const Vec3 at{x - 1.0f + 2.0f * float(a) / float(kAcross - 1), 0, -2.5f + 5.0f * float(k) / float(kAlong - 1)};
                const Vec4 c = cam.viewProjection * Vec4(at, 1);
                const Rgb p =
                    PixelAt(shot, int((c.x / c.w * 0.5f + 0.5f) * size.x), int((c.y / c.w * 0.5f + 0.5f) * size.y));
                const int v = (p.r + p.g + p.b) / 3;
                run.low = std::min(run.low, v);
                run.high = std::max(run.high, v);
                sum += v;
            }
        run.mean = sum / (kAcross * kAlong);
        return run;
    };
    Run runs[4];
    for (int i = 0; i < 4; ++i) runs[i] = along(xs[i]);
    for (int i = 0; i < 4; ++i) {
        if (cases[i].pattern) {
            EXPECT_GT(runs[i].high - runs[i].low, 40) << cases[i].name << ": its stripes show";
        } else {
            EXPECT_LT(runs[i].high - runs[i].low, 6) << cases[i].name << ": even";
        }
    }
    EXPECT_GT(runs[2].mean, runs[0].mean + 60) << "the baked plane takes its map's light";
    EXPECT_GT(runs[3].mean, runs[1].mean + 40) << "the patterned baked plane takes its map's light";
}

TEST_F(RenderTest, VibrateJoltsTheCameraBriefly) {
    Camera* camera = AddCamera(h.game(), {0, 0, -5});
    AddSun(h.game(), {0, 0, 0});
    AddMesh(h.game(), PrimitiveMesh::Box, {0, 0, 0}, {1, 1, 1}, {1, 1, 1, 1});
    h.Frames(1);
    h.game().device().Vibrate();
    EXPECT_FLOAT_EQ(camera->jolt, desktop::DesktopDevice::kJoltSeconds);
    h.Frames(3);
    EXPECT_GT(camera->jolt, 0);
    EXPECT_LT(camera->jolt, desktop::DesktopDevice::kJoltSeconds);
    h.Frames(30);
    EXPECT_EQ(camera->jolt, 0);
}

TEST_F(RenderTest, ARideSizedSceneTakesFewDrawCalls) {
    desktop::BuildDemoScene(h.game(), {.roadSegments = 30, .cars = 10, .ui = true, .sound = false});
    std::vector<MeshRenderer*> meshes;
    h.game().FindObjectsOfType(meshes);
    ASSERT_GE(meshes.size(), 300u);
    h.Frames(10);
    const desktop::DrawStats& stats = h.app().frameStats();
    EXPECT_LT(stats.drawCalls, 100);
    EXPECT_GE(stats.instances, 100);
}

// What each frame streams goes round the renderer's rings a few times over here (300 boxes and
// their shadows are about 67 KB a frame, 200 pictures and a label about 35 KB), and every lap
// draws the same picture as the first frame.
TEST_F(RenderTest, StreamedFrameDataLapsItsRingsWithoutChangingThePicture) {
    AddCamera(h.game(), {0, 12, -30}, {20, 0, 0});
    AddSun(h.game());
    for (int x = 0; x < 20; ++x)
        for (int z = 0; z < 15; ++z)
            AddMesh(h.game(), PrimitiveMesh::Box, {float(x - 10) * 2, 0, float(z) * 2},
                    {1, 1 + 0.1f * float(z % 5), 1},
                    {0.2f + 0.04f * float(x), 0.5f, 0.9f - 0.05f * float(z), 1});
    SceneObject* canvas = AddCanvas(h.game());
    for (int i = 0; i < 200; ++i)
        AddRect(h.game(), canvas, {0, 1}, {10.0f + 12 * float(i % 40), -10.0f - 12 * float(i / 40)},
                {10, 10})
            ->AddComponent<Image>([&](Image& image) {
                image.tint = {1, 0.1f * float(i % 10), 0, 1};
            });
    AddRect(h.game(), canvas, {0.5f, 0.1f}, {0, 0}, {600, 60})->AddComponent<Label>([](Label& l) {
        l.text = "The same words on every lap";
    });
    h.Frames(1);
    const Screenshot first = h.Capture();
    h.Frames(40);
    const Screenshot later = h.Capture();
    ASSERT_EQ(later.rgb.size(), first.rgb.size());
    size_t differing = 0;
    for (size_t i = 0; i < first.rgb.size(); ++i) differing += first.rgb[i] != later.rgb[i];
    EXPECT_EQ(differing, 0u);
    EXPECT_GT(Centre(first).DistanceTo(PixelAt(first, 2, first.height - 2)), 30) << "nothing drawn";
}

TEST_F(RenderTest, WithoutACameraTheUiStillDraws) {
    SceneObject* canvas = AddCanvas(h.game());
    AddRect(h.game(), canvas, {0.5f, 0.5f}, {0, 0}, {200, 200})->AddComponent<Image>([](Image& i) {
        i.tint = {0, 1, 0, 1};
    });
    const Screenshot s = h.Capture();
    EXPECT_EQ(Centre(s).g, 255);
    EXPECT_LT(PixelAt(s, 5, 5).g, 40);
}

}  // namespace
}  // namespace ls::test
