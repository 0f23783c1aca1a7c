#include "platform/ui/Label.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Reflection.h"
#include "platform/render/DrawList.h"
#include "platform/render/RenderTarget.h"
#include "platform/ui/Fonts.h"

namespace engine {

namespace {

// Sizes past this come from broken content, and would only fill memory with glyphs.
constexpr float kLargestPixelSize = 1024;

std::uint64_t allRenders = 0;

// Only text with line breaks needs this: it lines the rows up inside the texture, while draw()
// places the texture as a whole. Center leaves the switch and shares the final return, which
// therefore covers every remaining value.
int wrappedAlign(TextAlignment::Horizontal h) {
    switch (h) {
        case TextAlignment::Horizontal::Left:
            return TTF_WRAPPED_ALIGN_LEFT;
        case TextAlignment::Horizontal::Right:
            return TTF_WRAPPED_ALIGN_RIGHT;
        case TextAlignment::Horizontal::Center:
            break;
    }
    return TTF_WRAPPED_ALIGN_CENTER;
}

}  // namespace

Label::~Label() {
    release();
}

void Label::release() {
    // SDL frees a renderer's textures along with it, so once the target has gone the pointer is
    // dropped, not destroyed a second time.
    if (texture_ && RenderTarget::alive(textureTarget_)) destroyTexture(texture_);
    texture_ = nullptr;
    if (outline_ && RenderTarget::alive(textureTarget_)) destroyTexture(outline_);
    outline_ = nullptr;
    // With the sizes at zero, renderedSize() reports nothing until glyphs() succeeds again.
    width_ = height_ = 0;
    outlineW_ = outlineH_ = 0;
}

std::uint64_t Label::renderCountOfAll() {
    return allRenders;
}

Vec2 Label::renderedSize() const {
    return {static_cast<float>(width_), static_cast<float>(height_)};
}

void Label::render(int pixelSize, int outline, const WidgetDraw& ctx) {
    release();
    renderedOutline_ = outline;
    ++renders_;
    ++allRenders;
    renderedText_ = text;
    renderedSize_ = pixelSize;
    renderedBold_ = bold;
    renderedAlign_ = alignment.horizontal;
    textureTarget_ = ctx.target;
    if (text.empty()) return;
    TTF_Font* font = Fonts::instance().font(pixelSize, bold);
    if (!font) return;
    texture_ = glyphs(font, ctx, width_, height_);
    if (outline > 0 && texture_) {
        // SDL2_ttf draws the outline as the glyphs' rim grown by `outline` pixels on every
        // side; the plain glyphs are drawn over it. The font is shared by every label of its
        // size, so the outline is taken off again.
        TTF_SetFontOutline(font, outline);
        outline_ = glyphs(font, ctx, outlineW_, outlineH_);
        TTF_SetFontOutline(font, 0);
    }
}

// White glyphs, coloured by the texture's colour when drawn; null if SDL refuses.
SDL_Texture* Label::glyphs(TTF_Font* font, const WidgetDraw& ctx, int& width, int& height) const {
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* surface = nullptr;
    if (text.find('\n') == std::string::npos) {
        surface = TTF_RenderUTF8_Blended(font, text.c_str(), white);
    } else {
        TTF_SetFontWrappedAlign(font, wrappedAlign(alignment.horizontal));
        surface = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, 0);
    }
    if (!surface) return nullptr;
    SDL_Texture* texture = createTexture(ctx.list->renderer(), surface);
    if (texture) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        // Drawn scaled only while its object grows or shrinks, when smooth beats blocky.
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        width = surface->w;
        height = surface->h;
    }
    SDL_FreeSurface(surface);
    return texture;
}

// Asked for size 40 in a width of 300 with text 400 wide, it first tries 40 * 300 / 400 = 30, then
// steps down while that is still too wide, since glyph widths don't scale exactly with size. The
// result is never below 1, even if size 1 runs over, and a width of zero or less leaves the asked
// size as it is.
int Label::fittedSize(int pixelSize, float width) {
    if (fit_.asked == pixelSize && fit_.width == width && fit_.bold == bold && fit_.text == text)
        return fit_.fitted;
    int fitted = pixelSize;
    // The widest line decides; text widths grow with the size, so stepping down finds the fit.
    const auto widest = [&](int px) {
        TTF_Font* font = Fonts::instance().font(px, bold);
        int most = 0;
        std::size_t start = 0;
        while (font && start <= text.size()) {
            // The last line has no "\n", so the search result is cut to the text's end. "ab\ncde"
            // gives 0 to 2, then 3 to 6, and the next start, 7, ends the loop.
            const std::size_t end = std::min(text.find('\n', start), text.size());
            int w = 0, h = 0;
            if (TTF_SizeUTF8(font, text.substr(start, end - start).c_str(), &w, &h) == 0)
                most = std::max(most, w);
            start = end + 1;
        }
        return most;
    };
    if (width > 0) {
        const int full = widest(pixelSize);
        if (full > width) {
            fitted = std::max(1, static_cast<int>(static_cast<float>(pixelSize) * width /
                                                  static_cast<float>(full)));
            while (fitted > 1 && widest(fitted) > width)
                --fitted;
        }
    }
    fit_ = {pixelSize, fitted, width, bold, text};
    return fitted;
}

// The size class of an object's scale: the power of two at or above it, at least one. A label
// growing or shrinking with its object (a pop-up's animation) is its text rendered once at the
// class's size and drawn scaled; at the scale of one, the class is the size drawn, pixel for
// pixel.
float Label::sizeClass(float ownScale) {
    float c = 1;
    while (c < ownScale && c < kLargestPixelSize)
        c *= 2;
    return c;
}

void Label::draw(const WidgetDraw& ctx) {
    float size = fontSize * ctx.scale;
    // A label scaled away to nothing shows nothing, not a one-pixel speck.
    if (!(size >= 0.5f)) return;
    const float unit = ctx.canvasScale > 0 ? ctx.canvasScale : ctx.scale;
    const float own = ctx.scale / unit;
    const float classScale = unit * sizeClass(own);
    float classSize = fontSize * classScale;
    if (classSize < 1) classSize = 1;
    if (classSize > kLargestPixelSize) classSize = kLargestPixelSize;
    int pixelSize = static_cast<int>(std::lround(classSize));
    // The drawn size against the rendered one: 1 unless the object's scale is between classes.
    float ratio = own == sizeClass(own) || !(classScale > 0) ? 1 : ctx.scale / classScale;
    if (shrinkToFit) pixelSize = fittedSize(pixelSize, ctx.rect.width / ratio);
    const int outline = outlineWidth > 0
                            ? std::max(1, static_cast<int>(std::lround(outlineWidth * classScale)))
                            : 0;
    if (renderedSize_ != pixelSize || textureTarget_ != ctx.target || renderedBold_ != bold ||
        renderedAlign_ != alignment.horizontal || renderedText_ != text ||
        renderedOutline_ != outline) {
        render(pixelSize, outline, ctx);
    }
    const Color c = drawnColor(ctx.alpha);
    if (!texture_ || !(c.a > 0)) return;

    const auto scaled = [ratio](int pixels) {
        return ratio == 1 ? pixels
                          : static_cast<int>(std::lround(static_cast<float>(pixels) * ratio));
    };
    const int drawnW = scaled(width_), drawnH = scaled(height_);
    const ScreenRect& r = ctx.rect;
    const auto w = static_cast<float>(drawnW), h = static_cast<float>(drawnH);
    float x = r.x + (r.width - w) * 0.5f;
    if (alignment.horizontal == TextAlignment::Horizontal::Left) x = r.x;
    if (alignment.horizontal == TextAlignment::Horizontal::Right) x = r.right() - w;
    float y = r.y + (r.height - h) * 0.5f;
    if (alignment.vertical == TextAlignment::Vertical::Top) y = r.y;
    if (alignment.vertical == TextAlignment::Vertical::Bottom) y = r.bottom() - h;
    // Glyphs on whole pixels stay sharp.
    const SDL_Rect dst{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), drawnW,
                       drawnH};
    if (outline_) {
        const Color o = outlineColor;
        const int rim = scaled(renderedOutline_);
        const SDL_Rect around{dst.x - rim, dst.y - rim, scaled(outlineW_), scaled(outlineH_)};
        ctx.list->setTextureColorMod(outline_, channelByte(o.r), channelByte(o.g),
                                     channelByte(o.b));
        ctx.list->setTextureAlphaMod(outline_, channelByte(o.a * c.a));
        ctx.list->copy(outline_, nullptr, &around);
    }
    ctx.list->setTextureColorMod(texture_, channelByte(c.r), channelByte(c.g), channelByte(c.b));
    ctx.list->setTextureAlphaMod(texture_, channelByte(c.a));
    ctx.list->copy(texture_, nullptr, &dst);
}

namespace {
// The quoted names are how content and bindings refer to these members, so renaming one breaks
// whatever uses it. As an operation, setText can be the call of an OperationBinding.
const auto registration = registerComponent<Label>("Label")
                              .base<Widget>()
                              .field("text", &Label::text)
                              .field("fontSize", &Label::fontSize)
                              .field("bold", &Label::bold)
                              .field("alignment", &Label::alignment)
                              .field("outlineWidth", &Label::outlineWidth)
                              .field("outlineColor", &Label::outlineColor)
                              .field("shrinkToFit", &Label::shrinkToFit)
                              .operation("setText", &Label::setText);
}  // namespace

}  // namespace engine
