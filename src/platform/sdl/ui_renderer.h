#pragma once
// Draws every shown canvas: images, buttons, sliders and labels, batched.
#include <GLES3/gl3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/math.h"
#include "core/ui.h"
#include "platform/sdl/font_atlas.h"
#include "platform/sdl/builtin_pictures.h"
#include "platform/sdl/gl_program.h"
#include "platform/sdl/quad_batch.h"
#include "platform/sdl/ui_layout.h"

namespace ls {
class Game;
class Log;
struct Picture;
}  // namespace ls

namespace ls::desktop {

class FontAtlas;
struct TextLayout;

class UiRenderer {
  public:
    UiRenderer() = default;
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    bool Init(FontAtlas& font, Log& log);
    void Render(Game& game, Vec2 viewport, DrawStats& stats);
    QuadBatch& batch() { return batch_; }
    const BuiltinPictures& pictures() const { return pictures_; }
    // The layout of the last frame (drawing order).
    const std::vector<UiElement>& layout() const { return layout_; }

  private:
    DrawStats* stats_ = nullptr;  // this frame's, while rendering
    // Each label's text as last laid out, with what it was laid out for.
    struct LabelLayout {
        bool laidOut = false;
        std::string text;
        bool richText = false, bold = false;
        Color color;
        float fontSize = 0, scale = 0, width = 0;
        TextAlign align{};
        TextLayout layout;
        uint64_t usedFrame = 0;
        bool ofScene = false;  // made ready as the scene's canvases came: kept while hidden
    };
    std::unordered_map<const Label*, LabelLayout> labelLayouts_;
    uint64_t frame_ = 0;
    // The scene and the shown canvases the labels were last made ready for.
    int readyScene_ = -1;
    size_t readyCanvases_ = 0;
    // Makes room, before any of it shows, for what the scene's canvases hold, hidden parts too
    // (a bonus box that first shows mid-ride): a layout entry per label, its glyphs, and the
    // frame's list of elements.
    void MakeRoomForCanvases(Game& game);
    size_t CountAndReadyLabels(const SceneObject& object);
    struct CachedPicture {
        std::weak_ptr<const Picture> owner;
        GLuint texture = 0;
    };
    GLuint TextureOf(const std::shared_ptr<const Picture>& picture);
    void DrawImage(const UiElement& e, const Image& image, Color color);
    void DrawPanel(const PixelRect& r, const BuiltinPicture& pic, Color color, float scale,
                   float clipX);
    void DrawSlider(const UiElement& e, const Slider& slider, Color tint);
    void DrawLabel(const UiElement& e, const Label& label, float alpha);
    void Rect(const PixelRect& r, Vec2 uvMin, Vec2 uvMax, Color c, float clipX = 1e9f);

    FontAtlas* font_ = nullptr;
    BuiltinPictures pictures_;
    GLuint atlas_ = 0;
    QuadBatch batch_;
    std::vector<UiElement> layout_;
    std::unordered_map<const Picture*, CachedPicture> pictureTextures_;
    std::vector<TextSpan> spans_;
    std::unique_ptr<TextLayout> text_;
};

}  // namespace ls::desktop
