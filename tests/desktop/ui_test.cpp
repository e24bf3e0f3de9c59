// The UI on screen: layout at any window size, labels and rich text in the font, and
// pointer routing to buttons and sliders.
#include <gtest/gtest.h>

#include "core/log.h"
#include "core/scene_object.h"
#include "desktop/desktop_harness.h"
#include "platform/sdl/font_atlas.h"
#include "platform/sdl/ui_layout.h"

namespace ls::test {
namespace {

using desktop::Screenshot;

// Checks the UI in a real window, partly by reading pixels of a captured frame and partly by
// sending mouse events and looking at the widgets afterwards. Each test gets a fresh harness and
// canvas, adds its widgets to the canvas, then captures or runs frames. Click positions mostly
// come from the same layout code that places the widgets, while pixel probes are offsets from the
// window's centre with y growing upwards. Tests of the fixture are skipped when the harness cannot
// start; the text layout test at the end needs no window.
class UiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!h.ok()) GTEST_SKIP() << h.error();
        canvas = AddCanvas(h.game());
    }
    // The listener keeps the pointer to the counter, so the counter must outlive any click on the
    // button. A null parent means the canvas.
    Button* AddButton(Vec2 anchor, Vec2 position, Vec2 size, int* clicks,
                      SceneObject* parent = nullptr) {
        SceneObject* o =
            AddRect(h.game(), parent ? parent : canvas, anchor, position, size, "Button");
        o->AddComponent<Image>([](Image& i) { i.pictureName = "rounded"; });
        Button* b = o->AddComponent<Button>();
        b->AddListener([clicks] { ++*clicks; });
        return b;
    }
    // Gives {-1, -1}, a point outside the window, for a button the layout leaves out. A test that
    // hides a button therefore has to ask for its centre first.
    Vec2 Centre(const Button& b) {
        std::vector<desktop::UiElement> layout;
        desktop::LayoutUi(h.game(), h.size(), layout);
        for (const auto& e : layout)
            if (e.object == &b.object()) return e.rect.center();
        return {-1, -1};
    }
    // Pixels in a box that differ clearly from a reference colour.
    static int CountDiffering(const Screenshot& s, Vec2 min, Vec2 max, Rgb reference,
                              int threshold = 90) {
        int n = 0;
        // The upper bounds are exclusive: a box of 400 by 80 compares 32,000 pixels. The box must
        // lie inside the picture.
        for (int y = int(min.y); y < int(max.y); ++y)
            for (int x = int(min.x); x < int(max.x); ++x)
                if (PixelAt(s, x, y).DistanceTo(reference) > threshold) ++n;
        return n;
    }
    DesktopHarness h;
    // Points at an object in the game that h holds; stays null when SetUp skips.
    SceneObject* canvas = nullptr;
};

TEST_F(UiTest, LabelStandsOutFromTheSky) {
    // With a camera there is a sky behind the label; the rich text test adds none and measures its
    // ink against black.
    AddCamera(h.game(), {0, 1, 0});
    SceneObject* o = AddRect(h.game(), canvas, {0.5f, 0.5f}, {0, 200}, {400, 80});
    o->AddComponent<Label>([](Label& l) {
        l.text = "Lanesplit";
        l.fontSize = 48;
        l.color = {0.05f, 0.05f, 0.1f, 1};
    });
    const Screenshot s = h.Capture();
    const Vec2 c{s.width * 0.5f, s.height * 0.5f + 200};
    // The label reaches 200 pixels from its centre, so 300 is clear of it. Taking the same height
    // matters if the sky's colour changes with height.
    const Rgb sky = PixelAt(s, int(c.x) + 300, int(c.y));  // same height, beside the label
    const int ink = CountDiffering(s, c - Vec2(200, 40), c + Vec2(200, 40), sky);
    EXPECT_GT(ink, 800);
    // The empty strip beside the label must match the reference everywhere, which shows that the
    // ink counted above is text and not a change in the sky.
    EXPECT_EQ(CountDiffering(s, c + Vec2(250, -40), c + Vec2(350, 40), sky), 0);
}

TEST_F(UiTest, RichTextColoursBoldAndSizes) {
    auto label = [&](Vec2 position, const char* text) {
        AddRect(h.game(), canvas, {0.5f, 0.5f}, position, {600, 100})
            ->AddComponent<Label>([&](Label& l) {
                l.text = text;
                l.richText = true;
                l.fontSize = 40;
                l.color = {1, 1, 1, 1};
            });
    };
    // The rows are 150 apart and each is probed 50 up and down, so no probe picks up a neighbour's
    // ink.
    label({0, 200}, "<color=#ff0000>RED</color> plain");
    label({0, 50}, "plain text");
    label({0, -100}, "<b>plain text</b>");
    label({0, -250}, "<size=80>plain text</size>");
    const Screenshot s = h.Capture();
    const Rgb black{0, 0, 0};
    auto inkAt = [&](float y) {
        const Vec2 c{s.width * 0.5f, s.height * 0.5f + y};
        return CountDiffering(s, c - Vec2(300, 50), c + Vec2(300, 50), black);
    };
    int red = 0;
    const Vec2 c{s.width * 0.5f, s.height * 0.5f + 200};
    for (int y = int(c.y) - 40; y < int(c.y) + 40; ++y)
        for (int x = int(c.x) - 300; x < int(c.x) + 300; ++x) {
            const Rgb p = PixelAt(s, x, y);
            // White text is as strong in green as in red, so the green limit keeps the untagged
            // word out of the count.
            if (p.r > 200 && p.g < 60) ++red;
        }
    EXPECT_GT(red, 200);
    const int plain = inkAt(50), bold = inkAt(-100), big = inkAt(-250);
    // Bold must add over a quarter: 4,000 plain pixels would call for more than 5,000. Doubling
    // the font size roughly quadruples the area, so asking for twice the ink leaves ample slack.
    EXPECT_GT(bold, plain * 5 / 4);
    EXPECT_GT(big, plain * 2);
}

TEST_F(UiTest, LayoutScalesWithTheWindow) {
    // A button anchored to the top-right corner keeps its place and grows with the window.
    int clicks = 0;
    Button* b = AddButton({1, 1}, {-100, -50}, {160, 60}, &clicks);
    struct Case {
        Vec2 window;
        float scale;
    };
    // The window size is passed as an argument, so three sizes are tried without resizing the real
    // window.
    for (const Case& c : {Case{{1280, 720}, 1}, Case{{2560, 1440}, 2}, Case{{640, 360}, 0.5f}}) {
        EXPECT_FLOAT_EQ(desktop::CanvasScale({1280, 720}, c.window), c.scale);
        // The offset from the corner scales too: at 2560 x 1440 the centre is (2360, 1340), at 640
        // x 360 it is (590, 335).
        const Vec2 centre{c.window.x - 100 * c.scale, c.window.y - 50 * c.scale};
        EXPECT_EQ(desktop::HitTestButton(h.game(), centre, c.window), b) << c.window.x;
        // The button's half width is 80 units, so 85 to the left is just outside it at each scale.
        EXPECT_EQ(desktop::HitTestButton(h.game(), centre - Vec2(85 * c.scale, 0), c.window),
                  nullptr);
    }
    // A wide window keeps proportions: the scale is the mean of both ratios.
    EXPECT_NEAR(desktop::CanvasScale({1280, 720}, {2560, 720}), std::sqrt(2.0f), 1e-5f);
}

TEST_F(UiTest, AClickAtAButtonCallsItsListenerAndBesideItDoesNot) {
    int clicks = 0;
    Button* b = AddButton({0.5f, 0.5f}, {0, 0}, {200, 80}, &clicks);
    const Vec2 centre = Centre(*b);
    h.Frames(1);
    h.Click(centre);
    EXPECT_EQ(clicks, 1);
    // The button reaches 100 pixels sideways and 40 up and down, so both points miss it.
    h.Click(centre + Vec2(120, 0));
    h.Click(centre + Vec2(0, -60));
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, APressShowsPressedAndOnlyAReleaseOverTheButtonClicks) {
    int clicks = 0;
    Button* b = AddButton({0.5f, 0.5f}, {0, 0}, {200, 80}, &clicks);
    const Vec2 centre = Centre(*b);
    h.Mouse(true, centre);
    h.Frames(1);
    EXPECT_TRUE(b->pressed);
    EXPECT_EQ(clicks, 0);
    // The release lands 200 pixels past the button's edge: it must end the pressed state without
    // counting as a click.
    h.Mouse(false, centre + Vec2(300, 0));  // dragged off before letting go
    h.Frames(1);
    EXPECT_FALSE(b->pressed);
    EXPECT_EQ(clicks, 0);
}

TEST_F(UiTest, ClicksGoToTheTopmostClickableButtonOnly) {
    int below = 0, above = 0, disabled = 0, blocked = 0;
    Button* lower = AddButton({0.5f, 0.5f}, {-300, 0}, {200, 80}, &below);
    // Same centre as the lower button but half its size, which leaves a rim where the lower one
    // can still be hit.
    AddButton({0.5f, 0.5f}, {-300, 0}, {100, 40}, &above);  // later sibling: drawn on top
    Button* off = AddButton({0.5f, 0.5f}, {0, 0}, {200, 80}, &disabled);
    off->interactable = false;
    Button* covered = AddButton({0.5f, 0.5f}, {300, 0}, {200, 80}, &blocked);
    // An image without a button still stops the pointer: the panel, added later, covers the whole
    // button beneath it.
    AddRect(h.game(), canvas, {0.5f, 0.5f}, {300, 0}, {400, 300}, "Panel")->AddComponent<Image>();
    const Vec2 l = Centre(*lower), o = Centre(*off), c = Centre(*covered);
    h.Click(l);                // inside the top button
    // 80 to the right is past the upper button's half width of 50 and within the lower one's 100.
    h.Click(l + Vec2(80, 0));  // only the lower one there
    h.Click(o);
    h.Click(c);
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 1);
    EXPECT_EQ(disabled, 0);
    EXPECT_EQ(blocked, 0);
    // A label over a button lets the click through; a child image belongs to the button.
    AddRect(h.game(), canvas, {0.5f, 0.5f}, {0, 0}, {300, 100})
        ->AddComponent<Label>([](Label& label) { label.text = "x"; });
    off->interactable = true;
    AddRect(h.game(), &off->object(), {0.5f, 0.5f}, {60, 0}, {30, 30}, "Icon")
        ->AddComponent<Image>();
    h.Click(o);
    // The icon spans 45 to 75 to the right of the centre, so this click lands on the child and
    // must still reach its parent. With the click before it, the counter comes to 2.
    h.Click(o + Vec2(60, 0));
    EXPECT_EQ(disabled, 2);
}

TEST_F(UiTest, HiddenButtonsTakeNoClicks) {
    int clicks = 0;
    Button* b = AddButton({0.5f, 0.5f}, {0, 0}, {200, 80}, &clicks);
    const Vec2 centre = Centre(*b);
    b->object().SetActive(false);
    h.Click(centre);
    // The second half swaps the cases: the button itself is active again, but its inactive parent
    // must keep it hidden.
    canvas->SetActive(false);
    b->object().SetActive(true);
    h.Click(centre);
    EXPECT_EQ(clicks, 0);
}

// A widget's own scale shrinks it about its centre (the countdown label shrinks to nothing);
// at scale 0 it is neither drawn nor clicked.
TEST_F(UiTest, AnObjectsScaleShrinksItsRectangleAndZeroHidesIt) {
    int clicks = 0;
    Button* b = AddButton({0.5f, 0.5f}, {0, 0}, {200, 80}, &clicks);
    const Vec2 centre = Centre(*b);
    // A result of -1 means the layout holds no element for the button, which is how the test tells
    // a hidden widget from a narrow one.
    auto widthOf = [&] {
        std::vector<desktop::UiElement> layout;
        desktop::LayoutUi(h.game(), h.size(), layout);
        for (const auto& e : layout)
            if (e.object == &b->object()) return e.rect.size().x;
        return -1.0f;
    };
    const float full = widthOf();
    b->object().transform().SetLocalScale({0.5f, 0.5f, 1});
    EXPECT_NEAR(widthOf(), full * 0.5f, 0.5f);
    EXPECT_NEAR(glm::distance(Centre(*b), centre), 0, 0.5f);
    b->object().transform().SetLocalScale({0, 0, 0});
    EXPECT_EQ(widthOf(), -1.0f);
    h.Click(centre);
    EXPECT_EQ(clicks, 0);
}

TEST_F(UiTest, DraggingASliderSetsItsValue) {
    SceneObject* o = AddRect(h.game(), canvas, {0.5f, 0.5f}, {0, 0}, {400, 40});
    Slider* slider = o->AddComponent<Slider>([](Slider& s) {
        s.minValue = 0;
        s.maxValue = 10;
    });
    const Vec2 c{h.size().x * 0.5f, h.size().y * 0.5f};
    h.Mouse(true, c);
    h.Frames(1);
    // The slider is centred in the window, so its middle is half of the range 0 to 10.
    EXPECT_NEAR(slider->value(), 5, 0.05f);
    // Far beyond the slider's end: the drag goes on outside its rectangle and the value stops at
    // the maximum.
    h.MouseMove(c + Vec2(1000, 0));
    h.Frames(1);
    EXPECT_FLOAT_EQ(slider->value(), 10);
    h.MouseMove(c - Vec2(1000, 0));
    // The move and the release are both sent before the next frame, and the value must still
    // follow the move down to the minimum.
    h.Mouse(false, c - Vec2(1000, 0));
    h.Frames(1);
    EXPECT_FLOAT_EQ(slider->value(), 0);
}

TEST_F(UiTest, FillAmountAndTintShapeAnImage) {
    struct Case {
        FillMethod fill;
        float amount;
        Vec2 probe;  // offset from the centre, in pixels
        bool painted;
    };
    // The image spans -100 to 100 each way. A horizontal quarter covers -100 to -50, so -80 is
    // painted and 40 is not. A radial quarter is the upper right quadrant, and without a fill
    // method the amount has no effect.
    const Case cases[] = {
        {FillMethod::Horizontal, 0.25f, {-80, 0}, true},
        {FillMethod::Horizontal, 0.25f, {40, 0}, false},
        {FillMethod::Radial, 0.25f, {60, 60}, true},
        {FillMethod::Radial, 0.25f, {-60, 60}, false},
        {FillMethod::Radial, 0.25f, {60, -60}, false},
        {FillMethod::None, 0.25f, {-60, -60}, true},
    };
    SceneObject* o = AddRect(h.game(), canvas, {0.5f, 0.5f}, {0, 0}, {200, 200});
    // With no picture set the image is plain white, so the tint alone makes it blue.
    Image* image = o->AddComponent<Image>([](Image& i) { i.tint = {0, 0, 1, 1}; });
    for (const Case& c : cases) {
        image->fill = c.fill;
        image->fillAmount = c.amount;
        const Screenshot s = h.Capture();
        const Rgb p = PixelAt(s, int(s.width / 2 + c.probe.x), int(s.height / 2 + c.probe.y));
        EXPECT_EQ(p.b > 200, c.painted) << int(c.fill) << " at " << c.probe.x << "," << c.probe.y;
    }
}

TEST_F(UiTest, PicturesShowUprightAndTinted) {
    // Two rows: red over green (rows run top-down, as decoded images do).
    auto picture = std::make_shared<Picture>();
    picture->width = 2;
    picture->height = 2;
    picture->rgba = {255, 0, 0, 255, 255, 0, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255};
    SceneObject* o = AddRect(h.game(), canvas, {0.5f, 0.5f}, {0, 0}, {200, 200});
    Image* image = o->AddComponent<Image>([&](Image& i) { i.picture = picture; });
    desktop::Screenshot s = h.Capture();
    const Vec2 c{s.width * 0.5f, s.height * 0.5f};
    // Screen rows count upwards, so +80 is the upper, red half. Both probes stay well away from
    // the middle, where the two colours may blend.
    const Rgb top = PixelAt(s, int(c.x), int(c.y + 80)),
              bottom = PixelAt(s, int(c.x), int(c.y - 80));
    EXPECT_GT(top.r, 200);
    EXPECT_LT(top.g, 60);
    EXPECT_GT(bottom.g, 200);
    EXPECT_LT(bottom.r, 60);
    // The tint multiplies the picture, so black takes the red to nothing.
    image->tint = {0, 0, 0, 1};
    s = h.Capture();
    EXPECT_LT(PixelAt(s, int(c.x), int(c.y + 80)).r, 20);
    // A picture nobody holds any more is not drawn from a stale texture.
    image->picture.reset();
    // The image and this variable each hold a share, and both must go before the picture is freed.
    // White tint is then restored so that a plain image shows white.
    picture.reset();
    image->tint = {1, 1, 1, 1};
    s = h.Capture();
    // Green tells the cases apart: this spot was red with little green, so a leftover texture
    // would fail here.
    EXPECT_GT(PixelAt(s, int(c.x), int(c.y + 80)).g, 200);  // plain white now
}

// Pictures drawn far smaller than they are read their smaller levels: a red and blue checker
// of odd size shows as an even purple, and the built-in white stays white.
TEST_F(UiTest, PicturesDrawnSmallShowTheirColoursMixed) {
    auto checker = std::make_shared<Picture>();
    // Both sides are odd, so halving them for smaller levels has to round. Of the 2,331 pixels
    // 1,166 are red and 1,165 blue, which averages to about 128 in each channel.
    checker->width = 63;
    checker->height = 37;
    for (int y = 0; y < checker->height; ++y)
        for (int x = 0; x < checker->width; ++x) {
            const bool red = (x + y) % 2 == 0;
            checker->rgba.insert(checker->rgba.end(), {uint8_t(red ? 255 : 0), 0, uint8_t(red ? 0 : 255), 255});
        }
    // About eight texels across and six down fall on each pixel at this size.
    SceneObject* small = AddRect(h.game(), canvas, {0.5f, 0.5f}, {-40, 0}, {8, 6});
    small->AddComponent<Image>([&](Image& i) { i.picture = checker; });
    SceneObject* blank = AddRect(h.game(), canvas, {0.5f, 0.5f}, {40, 0}, {6, 6});
    blank->AddComponent<Image>([](Image& i) { i.pictureName = "white"; });
    const desktop::Screenshot s = h.Capture();
    std::vector<desktop::UiElement> layout;
    desktop::LayoutUi(h.game(), h.size(), layout);
    auto centre = [&](const SceneObject* o) {
        for (const auto& e : layout)
            if (e.object == o) return e.rect.center();
        return Vec2{-1, -1};
    };
    const Rgb mixed = PixelAt(s, int(centre(small).x), int(centre(small).y));
    EXPECT_NEAR(mixed.r, 128, 30);
    EXPECT_NEAR(mixed.b, 128, 30);
    EXPECT_LT(mixed.g, 20);
    const Rgb white = PixelAt(s, int(centre(blank).x), int(centre(blank).y));
    EXPECT_GT(white.r + white.g + white.b, 3 * 200);
}

TEST(TextLayoutTest, WrapsAtSpacesInsideTheWidth) {
    desktop::FontAtlas font;
    Log log;
    const auto dir = desktop::FindFontDirectory();
    ASSERT_TRUE(font.Load(dir / "DejaVuSans.ttf", dir / "DejaVuSans-Bold.ttf", log));
    desktop::TextLayout one, wrapped, centred;
    const std::vector<TextSpan> spans{
        {"ride fast and lean through the traffic", {1, 1, 1, 1}, false, 28}};
    // A width of 0 means no wrapping, so the whole sentence stays on one line.
    desktop::LayoutText(font, spans, 1, 0, TextAlign::Left, one);
    desktop::LayoutText(font, spans, 1, 200, TextAlign::Left, wrapped);
    EXPECT_EQ(one.lineCount, 1);
    EXPECT_GT(wrapped.lineCount, 2);
    EXPECT_LE(wrapped.size.x, 200);
    // Two pixels of slack let a glyph's box reach slightly past the width the line was measured
    // at.
    for (const auto& g : wrapped.glyphs) EXPECT_LE(g.max.x, 202);
    // Centred lines sit in the middle of the width; a forced break makes a line.
    const std::vector<TextSpan> two{{"GO\nGO", {1, 1, 1, 1}, true, 28}};
    desktop::LayoutText(font, two, 1, 400, TextAlign::Center, centred);
    EXPECT_EQ(centred.lineCount, 2);
    ASSERT_FALSE(centred.glyphs.empty());
    // The first two glyphs are the G and O of the first line; their outer edges must centre on
    // 200, half the width of 400.
    const float left = centred.glyphs.front().min.x, right = centred.glyphs[1].max.x;
    EXPECT_NEAR((left + right) * 0.5f, 200, 4);
}

}  // namespace
}  // namespace ls::test
