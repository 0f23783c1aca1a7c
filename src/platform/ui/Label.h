#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/TextAlignment.h"
#include "platform/ui/Widget.h"

struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace engine {

// A line (or lines, at "\n") of anti-aliased text in DejaVu Sans, placed in its rectangle by its
// alignment; text wider than the rectangle runs over its edges (unless it shrinks to fit). The text
// is rendered into a texture only when the text, the size in screen pixels, the weight or the
// alignment changed; colour and opacity are applied when drawing, so changing them costs no
// rendering. A label whose object is scaled (a pop-up growing in) is rendered at the size of its
// scale's class and drawn scaled, so that an animated scale renders nothing.
class Label : public Widget {
public:
    std::string text;     // UTF-8
    float fontSize = 32;  // the em height, reference pixels
    bool bold = false;
    TextAlignment alignment;
    // A rim of `outlineColor` round every glyph, reference pixels wide; 0 draws none. It keeps
    // dark text readable on a dark picture.
    float outlineWidth = 0;
    Color outlineColor{1, 1, 1, 1};
    // Text wider than the rectangle is drawn at a smaller size that fits it (a long name on a
    // card), instead of running over.
    bool shrinkToFit = false;

    ~Label() override;

    void setText(const std::string& value) { text = value; }
    // How many times its text has been rendered into a texture.
    std::uint64_t renderCount() const { return renders_; }
    // The same, summed over every label of the process.
    static std::uint64_t renderCountOfAll();
    // The size of the rendered text in screen pixels, as rendered (before any scale of its
    // object's class), from its last drawing.
    Vec2 renderedSize() const;

    void draw(const WidgetDraw& context) override;

private:
    static float sizeClass(float ownScale);
    void render(int pixelSize, int outline, const WidgetDraw& context);
    // The largest size up to `pixelSize` at which the text fits `width` screen pixels.
    int fittedSize(int pixelSize, float width);
    SDL_Texture* glyphs(TTF_Font* font, const WidgetDraw& context, int& width, int& height) const;
    void release();

    SDL_Texture* texture_ = nullptr;  // owned; belongs to the target of generation textureTarget_
    SDL_Texture* outline_ = nullptr;  // owned, like texture_; the rim, drawn first
    int renderedOutline_ = 0;         // screen pixels
    int outlineW_ = 0, outlineH_ = 0;
    std::uint64_t textureTarget_ = 0;
    std::string renderedText_;
    int renderedSize_ = 0;  // 0: nothing rendered yet
    bool renderedBold_ = false;
    TextAlignment::Horizontal renderedAlign_ = TextAlignment::Horizontal::Center;
    int width_ = 0, height_ = 0;
    std::uint64_t renders_ = 0;
    // What fittedSize worked out last, kept so that it measures only when something changed.
    struct Fit {
        int asked = 0, fitted = 0;
        float width = 0;
        bool bold = false;
        std::string text;
    } fit_;
};

}  // namespace engine
