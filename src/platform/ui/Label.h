#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/TextAlignment.h"
#include "platform/ui/Widget.h"

struct SDL_Texture;

namespace engine {

// A line (or lines, at "\n") of anti-aliased text in DejaVu Sans, placed in its rectangle by its
// alignment; text wider than the rectangle runs over its edges. The text is rendered into a
// texture only when the text, the size in screen pixels, the weight or the alignment changed;
// colour and opacity are applied when drawing, so changing them costs no rendering.
class Label : public Widget {
public:
    std::string text;     // UTF-8
    float fontSize = 32;  // the em height, reference pixels
    bool bold = false;
    TextAlignment alignment;

    ~Label() override;

    void setText(const std::string& value) { text = value; }
    // How many times its text has been rendered into a texture.
    std::uint64_t renderCount() const { return renders_; }
    // The size of the rendered text in screen pixels, from its last drawing.
    Vec2 renderedSize() const;

    void draw(const WidgetDraw& context) override;

private:
    void render(int pixelSize, const WidgetDraw& context);
    void release();

    SDL_Texture* texture_ = nullptr;  // owned; belongs to the target of generation textureTarget_
    std::uint64_t textureTarget_ = 0;
    std::string renderedText_;
    int renderedSize_ = 0;  // 0: nothing rendered yet
    bool renderedBold_ = false;
    TextAlignment::Horizontal renderedAlign_ = TextAlignment::Horizontal::Center;
    int width_ = 0, height_ = 0;
    std::uint64_t renders_ = 0;
};

}  // namespace engine
