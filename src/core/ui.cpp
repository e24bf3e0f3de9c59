/*
 * Holds the behaviour behind the widgets: it sets rectangle anchors, passes clicks and slider
 * changes to callbacks, and cuts tagged text into styled spans. The widget methods work on their
 * own component's fields alone. ParseRichText keeps its state in locals and uses ParseHexColor to
 * decide whether a colour tag counts.
 */
#include "core/ui.h"

#include <algorithm>
#include <cstdlib>

#include "core/scene_object.h"

namespace ls {

void UiRect::Place(Vec2 anchor, Vec2 position, Vec2 size) {
    // Equal anchors make the size independent of the parent. Position (10, 20) with size (100, 40)
    // gives offsets (-40, 0) and (60, 40).
    anchorMin = anchorMax = anchor;
    offsetMin = position - size * 0.5f;
    offsetMax = position + size * 0.5f;
}

void UiRect::Fill(float margin) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    offsetMin = {margin, margin};
    // Negative because this offset is measured from the parent's top right corner.
    offsetMax = {-margin, -margin};
}

bool Button::Click() {
    if (!interactable || IsRemoved() || !object().activeInHierarchy()) return false;
    // Listeners may change the list (a panel rebinding itself): walk a copy.
    const auto listeners = listeners_;
    for (const auto& fn : listeners) fn();
    return true;
}

void Slider::SetValue(float v) {
    v = std::clamp(v, minValue, maxValue);
    // An unchanged value is not reported, so a callback that sets the same value again does not
    // recurse.
    if (v == value_) return;
    value_ = v;
    if (onValueChanged) onValueChanged(v);
}

namespace {
bool ParseHexColor(const std::string& hex, Color& out) {
    if (hex.size() != 7 && hex.size() != 9) return false;
    if (hex[0] != '#') return false;
    char* end = nullptr;
    const unsigned long v = std::strtoul(hex.c_str() + 1, &end, 16);
    if (*end != '\0') return false;
    const bool alpha = hex.size() == 9;
    // Eight digits end in alpha, shifted out here so red, green and blue sit in the same bits
    // either way; "#ff8000" gives 1, 0.502, 0 and alpha 1.
    const unsigned long rgb = alpha ? v >> 8 : v;
    out = {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f,
           alpha ? (v & 255) / 255.0f : 1.0f};
    return true;
}
}  // namespace

std::vector<TextSpan> ParseRichText(const std::string& text, Color color, bool bold, float size) {
    std::vector<TextSpan> spans;
    // The bottom entry is the caller's style; closing tags never pop it.
    std::vector<Color> colors{color};
    std::vector<float> sizes{size};
    int boldDepth = bold ? 1 : 0;
    std::string run;
    // Called before each style change, so the text gathered so far keeps the old style.
    auto flush = [&] {
        if (!run.empty()) spans.push_back({run, colors.back(), boldDepth > 0, sizes.back()});
        run.clear();
    };
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '<') {
            const size_t close = text.find('>', i);
            if (close != std::string::npos) {
                const std::string tag = text.substr(i + 1, close - i - 1);
                bool known = true;
                Color c;
                if (tag == "b") {
                    flush(), ++boldDepth;
                } else if (tag == "/b") {
                    // A stray closing tag is swallowed at depth 0, while a stray </color> or
                    // </size> stays as text.
                    flush(), boldDepth = std::max(0, boldDepth - 1);
                } else if (tag.rfind("color=", 0) == 0 && ParseHexColor(tag.substr(6), c)) {
                    flush(), colors.push_back(c);
                } else if (tag == "/color" && colors.size() > 1) {
                    flush(), colors.pop_back();
                } else if (tag.rfind("size=", 0) == 0 && tag.size() > 5) {
                    char* end = nullptr;
                    const float s = std::strtof(tag.c_str() + 5, &end);
                    known = *end == '\0' && s > 0;
                    if (known) flush(), sizes.push_back(s);
                } else if (tag == "/size" && sizes.size() > 1) {
                    flush(), sizes.pop_back();
                } else {
                    known = false;
                }
                if (known) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // Only one character is taken, so a later tag still counts: "<foo<b>" gives the text
        // "<foo" and then turns bold on.
        run += text[i++];
    }
    flush();
    return spans;
}

}  // namespace ls
