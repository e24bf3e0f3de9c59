/*
 * Draws the game's UI over the frame as batched, blended quads. Each Render drops textures of
 * pictures that are gone, makes room for the scene's elements, has LayoutUi fill layout_, and then
 * walks that list in order; with the depth test off, a later element covers an earlier one.
 * Images, panels, sliders and labels all end up as vertices in batch_, between its Begin and End.
 * Two caches outlive the frame: picture textures keyed by picture address, and text layouts keyed
 * by label address. Init has to come before the first Render, and the font passed to it has to
 * outlive the renderer.
 */
#include "platform/sdl/ui_renderer.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <numbers>
#include <optional>

#include "core/game.h"
#include "core/log.h"
#include "core/scene_object.h"
#include "core/ui.h"
#include "platform/sdl/font_atlas.h"
#include "platform/sdl/mip_chain.h"

namespace ls::desktop {

namespace {
Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Disabled wins over pressed: a button switched off while held shows its disabled colour.
Color ButtonStateColor(const Button& b) {
    if (!b.interactable) return b.disabledColor;
    return b.pressed ? b.pressedColor : b.normalColor;
}

const Color kButtonFace{0.16f, 0.21f, 0.28f, 0.92f};
const Color kSliderTrack{0, 0, 0, 0.45f};
const Color kSliderFill{0.22f, 0.66f, 1, 1};
}  // namespace

// Deleting textures needs the GL context that made them to be current.
UiRenderer::~UiRenderer() {
    for (auto& [key, cached] : pictureTextures_) glDeleteTextures(1, &cached.texture);
    if (atlas_) glDeleteTextures(1, &atlas_);
}

bool UiRenderer::Init(FontAtlas& font, Log& log) {
    font_ = &font;
    text_ = std::make_unique<TextLayout>();
    glGenTextures(1, &atlas_);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    UploadMipChain(BuiltinPictures::kSize, BuiltinPictures::kSize, pictures_.rgba().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return batch_.Init(font, atlas_, log);
}

// Gives the picture's texture, uploading it on first use, or 0 when its size is not positive or
// its texels are too few. The key is a bare address, which a new picture may get after an old one
// is freed, so a hit counts only while the stored owner is alive. With an expired owner the old
// texture name is kept and filled anew. While the owner lives its pixels are not looked at again,
// so a picture changed in place keeps showing its first texels.
GLuint UiRenderer::TextureOf(const std::shared_ptr<const Picture>& picture) {
    auto it = pictureTextures_.find(picture.get());
    if (it != pictureTextures_.end() && !it->second.owner.expired()) return it->second.texture;
    if (picture->width <= 0 || picture->height <= 0 ||
        picture->rgba.size() < size_t(picture->width) * size_t(picture->height) * 4)
        return 0;
    GLuint texture = it != pictureTextures_.end() ? it->second.texture : 0;
    if (!texture) glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    UploadMipChain(picture->width, picture->height, picture->rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    pictureTextures_[picture.get()] = {picture, texture};
    return texture;
}

void UiRenderer::Render(Game& game, Vec2 viewport, DrawStats& stats) {
    // Forget textures of pictures nobody holds any more.
    for (auto it = pictureTextures_.begin(); it != pictureTextures_.end();) {
        if (it->second.owner.expired()) {
            glDeleteTextures(1, &it->second.texture);
            it = pictureTextures_.erase(it);
        } else {
            ++it;
        }
    }
    stats_ = &stats;
    MakeRoomForCanvases(game);
    // Layouts of labels made since and not drawn for a while (removed, mostly) are let go now
    // and then.
    if (++frame_ % 600 == 0)
        std::erase_if(labelLayouts_, [&](const auto& entry) {
            // A layout last used in frame 599 goes at frame 1200 (1199 < 1200), one used in frame
            // 600 stays until 1800. Those marked ofScene are spared here and go when the scene
            // changes.
            return !entry.second.ofScene && entry.second.usedFrame + 600 < frame_;
        });
    {
        const OwnCpuTimer layout(stats);
        LayoutUi(game, viewport, layout_);
    }
    if (layout_.empty()) return;
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that the target stays opaque: alpha 0.5 over 1 gives 0.5 + 0.5
    // = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    batch_.Begin(glm::ortho(0.0f, viewport.x, 0.0f, viewport.y, -1.0f, 1.0f), stats);
    for (const UiElement& e : layout_) {
        const SceneObject& o = *e.object;
        // Objects without a UiRect are in the layout only to pass a rectangle on to their
        // children.
        if (o.GetComponent<UiCanvas>() || !o.GetComponent<UiRect>()) continue;
        const Button* button = o.GetComponent<Button>();
        const Color state = button ? ButtonStateColor(*button) : Color{1, 1, 1, 1};
        if (const Image* image = o.GetComponent<Image>()) {
            DrawImage(e, *image, Multiply(image->tint, state));
        } else if (button) {
            const BuiltinPicture& rounded = *pictures_.Find("rounded");
            DrawPanel(e.rect, rounded, Multiply(kButtonFace, state), e.scale, 1e9f);
        }
        if (const Slider* slider = o.GetComponent<Slider>()) DrawSlider(e, *slider, state);
        if (const Label* label = o.GetComponent<Label>()) {
            const Button* owner = OwningButton(o);
            DrawLabel(e, *label, owner && !owner->interactable ? 0.6f : 1.0f);
        }
    }
    batch_.End();
    glDisable(GL_BLEND);
}

void UiRenderer::MakeRoomForCanvases(Game& game) {
    const size_t canvases = game.Shown<UiCanvas>().size();
    // The tree walk below runs only when the scene or the number of shown canvases changes, not
    // every frame.
    if (game.sceneHandle() == readyScene_ && canvases == readyCanvases_) return;
    if (game.sceneHandle() != readyScene_) labelLayouts_.clear();  // the last scene's labels are gone
    readyScene_ = game.sceneHandle();
    readyCanvases_ = canvases;
    size_t elements = 0;
    for (UiCanvas* c : game.Shown<UiCanvas>()) elements += CountAndReadyLabels(c->object());
    // A quarter is added for elements made later: 200 counted elements reserve 250. A canvas
    // nested in another shown one is counted twice, which only makes the room larger.
    if (layout_.capacity() < elements) layout_.reserve(elements + elements / 4);
}

// Counts the object and everything below it, and sets up a cache entry for each label on the way.
// Inactive objects are included, so a hidden panel already has its room when it is shown.
size_t UiRenderer::CountAndReadyLabels(const SceneObject& object) {
    size_t count = 1;
    if (const Label* label = object.GetComponent<Label>()) {
        LabelLayout& entry = labelLayouts_[label];
        entry.ofScene = true;
        // A read-out may gain a few characters.
        entry.text.reserve(label->text.size() + 16);
        entry.layout.glyphs.reserve(label->text.size() + 16);
    }
    for (const SceneObject* child : object.children()) count += CountAndReadyLabels(*child);
    return count;
}

// Adds one upright quad, cut off at clipX on the right; callers that want no cut pass 1e9. An
// empty rectangle, or one wholly right of clipX, adds nothing.
void UiRenderer::Rect(const PixelRect& r, Vec2 uvMin, Vec2 uvMax, Color c, float clipX) {
    if (r.max.x <= r.min.x || r.max.y <= r.min.y) return;
    PixelRect q = r;
    Vec2 uv1 = uvMax;
    if (clipX < q.max.x) {
        if (clipX <= q.min.x) return;
        // The texture is cut in the same proportion as the quad, not squeezed: from x 100 to 300
        // with u 0 to 1, clipX 150 gives u 0.25. This needs the old q.max.x, so it comes before
        // the edge is moved.
        uv1.x = uvMin.x + (uvMax.x - uvMin.x) * (clipX - q.min.x) / (q.max.x - q.min.x);
        q.max.x = clipX;
    }
    // Picture rows run top-down: the top edge takes the smaller v.
    batch_.Quad(
        {Vec3{q.min.x, q.min.y, 0}, Vec3{q.max.x, q.min.y, 0}, Vec3{q.max.x, q.max.y, 0},
         Vec3{q.min.x, q.max.y, 0}},
        {Vec2{uvMin.x, uv1.y}, Vec2{uv1.x, uv1.y}, Vec2{uv1.x, uvMin.y}, Vec2{uvMin.x, uvMin.y}}, c,
        0);
}

void UiRenderer::DrawPanel(const PixelRect& r, const BuiltinPicture& pic, Color color, float scale,
                           float clipX) {
    if (pic.border <= 0) {
        Rect(r, pic.uvMin, pic.uvMax, color, clipX);
        return;
    }
    // Nine slices: corners keep their size (scaled with the canvas), edges and middle stretch.
    const Vec2 size = r.size();
    // Capped at half of each side so that opposite corners can't overlap. A border of 32 at scale
    // 2 asks for 28.8 pixels; a panel 40 high gets 20, and its middle row has no height left,
    // which Rect skips.
    const float border = std::min({pic.border * 0.45f * scale, size.x * 0.5f, size.y * 0.5f});
    // Not capped with the border above: a corner drawn smaller still shows its whole corner
    // picture.
    const float uvBorder = pic.border / BuiltinPictures::kSize;
    const float xs[4] = {r.min.x, r.min.x + border, r.max.x - border, r.max.x};
    const float ys[4] = {r.max.y, r.max.y - border, r.min.y + border, r.min.y};  // top-down
    const float us[4] = {pic.uvMin.x, pic.uvMin.x + uvBorder, pic.uvMax.x - uvBorder, pic.uvMax.x};
    const float vs[4] = {pic.uvMin.y, pic.uvMin.y + uvBorder, pic.uvMax.y - uvBorder, pic.uvMax.y};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            Rect({{xs[x], ys[y + 1]}, {xs[x + 1], ys[y]}}, {us[x], vs[y]}, {us[x + 1], vs[y + 1]},
                 color, clipX);
}

void UiRenderer::DrawImage(const UiElement& e, const Image& image, Color color) {
    // Ahead of TextureOf, so an image that can't be seen doesn't cause an upload.
    if (color.a <= 0) return;
    const BuiltinPicture* builtin = &pictures_.white();
    Vec2 uvMin{0, 0}, uvMax{1, 1};
    if (image.picture) {
        const GLuint texture = TextureOf(image.picture);
        if (!texture) return;
        batch_.SetTexture(texture);
    } else {
        if (!image.pictureName.empty()) {
            // An unknown name keeps the white picture, so the image shows as a plain tinted
            // rectangle.
            if (const BuiltinPicture* named = pictures_.Find(image.pictureName)) builtin = named;
        }
        batch_.SetTexture(batch_.atlasTexture());
        uvMin = builtin->uvMin;
        uvMax = builtin->uvMax;
    }
    const float fill = std::clamp(image.fillAmount, 0.0f, 1.0f);
    const PixelRect& r = e.rect;
    if (image.fill == FillMethod::Radial) {
        if (fill <= 0) return;
        // Clockwise from the top, as a fan from the centre to the rectangle's edge.
        const Vec2 c = r.center(), half = r.size() * 0.5f;
        if (half.x <= 0 || half.y <= 0) return;
        // The point where a ray at angle `a` leaves the rectangle; 0 points up and angles grow
        // clockwise. The nearer side decides: with half 100 x 50 and a quarter turn, the right
        // side is 100 away and the top and bottom count as out of reach, so the result is the
        // middle of the right side.
        auto edge = [&](float a) {
            const Vec2 d{std::sin(a), std::cos(a)};
            const float t = std::min(std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e9f,
                                     std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e9f);
            return c + d * t;
        };
        // v is flipped because pixels count upwards and picture rows run down.
        auto uvAt = [&](Vec2 p) {
            const Vec2 t = (p - r.min) / r.size();
            return Vec2{uvMin.x + (uvMax.x - uvMin.x) * t.x, uvMax.y - (uvMax.y - uvMin.y) * t.y};
        };
        const float end = 2 * std::numbers::pi_v<float> * fill;
        // Angle from straight up to the top right corner; the other three follow by symmetry. Each
        // corner inside the sweep gets a fan point of its own, or the triangle across it would cut
        // it off. That makes at most 65 + 4 = 69 angles, within the array's 80.
        const float corner = std::atan2(half.x, half.y);
        float angles[80];
        int count = 0;
        const int steps = 64;
        for (int i = 0; i <= steps; ++i) angles[count++] = end * i / steps;
        for (float k : {corner, std::numbers::pi_v<float> - corner,
                        std::numbers::pi_v<float> + corner, 2 * std::numbers::pi_v<float> - corner})
            if (k < end) angles[count++] = k;
        // The corners were appended after the even steps; the fan joins neighbours, so the angles
        // have to be in order.
        std::sort(angles, angles + count);
        for (int i = 0; i + 1 < count; ++i) {
            const Vec2 a = edge(angles[i]), b = edge(angles[i + 1]);
            batch_.Vertex({c, 0}, uvAt(c), color, 0);
            batch_.Vertex({a, 0}, uvAt(a), color, 0);
            batch_.Vertex({b, 0}, uvAt(b), color, 0);
        }
        return;
    }
    // Turned about z: drawn as one turned quad around its pivot (a needle on its dial).
    const Vec3 up = e.object->transform().localRotation() * kUp;
    // A counter-clockwise turn by t takes up to (-sin t, cos t), so this gives t back: up at (-1,
    // 0) means a quarter turn.
    const float turn = std::atan2(-up.x, up.y);
    // Only unfilled images are turned; radial ones have returned above and horizontal ones are
    // drawn upright. The turn is not in e.rect, so HitTest still goes by the upright rectangle.
    if (std::abs(turn) > 1e-4f && image.fill == FillMethod::None) {
        const UiRect* rect = e.object->GetComponent<UiRect>();
        const Vec2 pivot = r.min + r.size() * (rect ? rect->pivot : Vec2(0.5f, 0.5f));
        const float cs = std::cos(turn), sn = std::sin(turn);
        auto at = [&](float x, float y) {
            const Vec2 d = Vec2{x, y} - pivot;
            return Vec3{pivot.x + d.x * cs - d.y * sn, pivot.y + d.x * sn + d.y * cs, 0};
        };
        batch_.Quad({at(r.min.x, r.min.y), at(r.max.x, r.min.y), at(r.max.x, r.max.y), at(r.min.x, r.max.y)},
                    {Vec2{uvMin.x, uvMax.y}, Vec2{uvMax.x, uvMax.y}, Vec2{uvMax.x, uvMin.y}, Vec2{uvMin.x, uvMin.y}},
                    color, 0);
        return;
    }
    // A fill of 0 puts the cut on the left edge, where Rect drops every piece.
    const float clipX = image.fill == FillMethod::Horizontal ? r.min.x + r.size().x * fill : 1e9f;
    if (image.picture) {
        Rect(r, uvMin, uvMax, color, clipX);
    } else {
        DrawPanel(r, *builtin, color, e.scale, clipX);
    }
}

void UiRenderer::DrawSlider(const UiElement& e, const Slider& slider, Color tint) {
    batch_.SetTexture(batch_.atlasTexture());
    const PixelRect& r = e.rect;
    const float h = r.size().y;
    const float knob = h * 0.9f;
    const float range = slider.maxValue - slider.minValue;
    // Equal ends would divide by zero, so the knob then rests at the left. With minValue above
    // maxValue the division still gives 0 to 1.
    const float t =
        range != 0 ? std::clamp((slider.value() - slider.minValue) / range, 0.0f, 1.0f) : 0;
    // The knob's centre stays half a knob inside each end, so the knob doesn't stick out. A slider
    // 200 x 40 has a knob of 36, whose centre runs from 18 to 182.
    const float left = r.min.x + knob * 0.5f, right = r.max.x - knob * 0.5f;
    const float x = left + (right - left) * t;
    const float cy = r.center().y, th = std::max(4.0f, h * 0.28f);
    const BuiltinPicture& rounded = *pictures_.Find("rounded");
    const PixelRect track{{r.min.x, cy - th * 0.5f}, {r.max.x, cy + th * 0.5f}};
    DrawPanel(track, rounded, Multiply(kSliderTrack, tint), e.scale * 0.4f, 1e9f);
    // The whole track again, cut at the knob's centre, rather than a shorter panel: its rounded
    // left end keeps its shape at small values, and the knob hides the straight cut.
    DrawPanel(track, rounded, Multiply(kSliderFill, tint), e.scale * 0.4f, x);
    const BuiltinPicture& circle = *pictures_.Find("circle");
    Rect({{x - knob * 0.5f, cy - knob * 0.5f}, {x + knob * 0.5f, cy + knob * 0.5f}}, circle.uvMin,
         circle.uvMax, Multiply({1, 1, 1, 1}, tint));
}

void UiRenderer::DrawLabel(const UiElement& e, const Label& label, float alpha) {
    if (label.text.empty() || !font_->loaded()) return;
    // Held in an optional so that the timing can end before the glyphs are drawn.
    std::optional<OwnCpuTimer> layout(std::in_place, *stats_);
    const PixelRect& r = e.rect;
    const float width = std::max(0.0f, r.size().x);
    // Laid out again only when what it shows or the room it has changed.
    LabelLayout& cached = labelLayouts_[&label];
    cached.usedFrame = frame_;
    // laidOut matters because CountAndReadyLabels makes entries with room but no layout. As all
    // the inputs are compared, an entry left by another label at the same address is laid out
    // again unless it would look the same.
    const bool same = cached.laidOut && cached.text == label.text && cached.richText == label.richText &&
                      cached.color == label.color && cached.bold == label.bold &&
                      cached.fontSize == label.fontSize && cached.scale == e.scale &&
                      cached.width == width && cached.align == label.align;
    if (!same) {
        spans_.clear();
        if (label.richText) {
            spans_ = ParseRichText(label.text, label.color, label.bold, label.fontSize);
        } else {
            spans_.push_back({label.text, label.color, label.bold, label.fontSize});
        }
        LayoutText(*font_, spans_, e.scale, width, label.align, cached.layout);
        cached.laidOut = true;
        cached.text = label.text;
        cached.richText = label.richText;
        cached.color = label.color;
        cached.bold = label.bold;
        cached.fontSize = label.fontSize;
        cached.scale = e.scale;
        cached.width = width;
        cached.align = label.align;
    }
    const TextLayout& text = cached.layout;
    layout.reset();
    // Centred vertically in the rectangle; lines start at its left edge.
    const Vec2 origin{r.min.x, r.center().y + text.size.y * 0.5f};
    for (const PlacedGlyph& g : text.glyphs) {
        Color c = g.color;
        // Faded here and not in the cached colours, so a button going on or off needs no new
        // layout.
        c.a *= alpha;
        const Vec2 a = origin + g.min, b = origin + g.max;
        batch_.Quad({Vec3{a.x, a.y, 0}, Vec3{b.x, a.y, 0}, Vec3{b.x, b.y, 0}, Vec3{a.x, b.y, 0}},
                    {Vec2{g.uvMin.x, g.uvMin.y}, Vec2{g.uvMax.x, g.uvMin.y},
                     Vec2{g.uvMax.x, g.uvMax.y}, Vec2{g.uvMin.x, g.uvMax.y}},
                    c, 1);
    }
}

}  // namespace ls::desktop
