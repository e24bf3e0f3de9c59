// The colour-grading pass: off, the picture is as drawn; on, contrast and saturation grow
// under the UI, which keeps its colours.
#include <gtest/gtest.h>

#include "core/render_components.h"
#include "core/scene_object.h"
#include "desktop/desktop_harness.h"

namespace ls::test {
namespace {

using desktop::Screenshot;

// Saturation of a pixel: the spread of its channels.
int Spread(Rgb p) { return std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}); }

// Both pictures come from one scene and differ only in the effect's switch, so a change at a fixed
// pixel is due to the grading.
TEST(ColourGradingTest, GradesTheSceneOnlyWhileTheEffectIsOn) {
    DesktopHarness h;
    if (!h.ok()) GTEST_SKIP() << h.error();
    Game& game = h.game();
    AddCamera(game, {0, 0, -5});
    AddSun(game, {0, 0, 0});
    // The two boxes cover x from -2.2 to -0.2 and from 0.2 to 2.2, leaving the samples a tenth of
    // the width either side of centre well inside a reddish and a nearly grey face.
    AddMesh(game, PrimitiveMesh::Box, {-1.2f, 0, 0}, {2, 3, 1}, {0.7f, 0.35f, 0.3f, 1});
    AddMesh(game, PrimitiveMesh::Box, {1.2f, 0, 0}, {2, 3, 1}, {0.15f, 0.15f, 0.18f, 1});
    SceneObject* canvas = AddCanvas(game);
    AddRect(game, canvas, {0.5f, 0.9f}, {0, 0}, {200, 40}, "Bar")
        ->AddComponent<Image>([](Image& i) { i.tint = {0.2f, 0.6f, 0.9f, 1}; });
    ScreenEffect* effect = game.CreateObject("Grading")->AddComponent<ScreenEffect>();

    // Taken before the effect is enabled, so this is the ungraded reference.
    const Screenshot off = h.Capture();
    effect->enabled = true;
    const Screenshot on = h.Capture();
    const int w = off.width, hgt = off.height;
    const Rgb warmOff = PixelAt(off, w / 2 - w / 10, hgt / 2), warmOn = PixelAt(on, w / 2 - w / 10, hgt / 2);
    const Rgb darkOff = PixelAt(off, w / 2 + w / 10, hgt / 2), darkOn = PixelAt(on, w / 2 + w / 10, hgt / 2);
    EXPECT_GT(Spread(warmOn), Spread(warmOff) + 8) << "more saturation";
    // Contrast is read as the gap in red between the bright and the dark box, which has to widen.
    EXPECT_GT(warmOn.r - darkOn.r, warmOff.r - darkOff.r) << "more contrast";
    // Nine tenths of the height is the bar's anchor, hence its centre.
    const Rgb barOff = PixelAt(off, w / 2, hgt * 9 / 10), barOn = PixelAt(on, w / 2, hgt * 9 / 10);
    EXPECT_LE(barOn.DistanceTo(barOff), 3) << "the UI is drawn after the grading";
    // Switching off must bring the first picture back.
    effect->enabled = false;
    EXPECT_LE(PixelAt(h.Capture(), w / 2 - w / 10, hgt / 2).DistanceTo(warmOff), 3);
}

}  // namespace
}  // namespace ls::test
