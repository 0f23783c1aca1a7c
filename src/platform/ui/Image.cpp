#include "platform/ui/Image.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Reflection.h"

namespace engine {

void Image::draw(const WidgetDraw& ctx) {
    const Color c = drawnColor(ctx.alpha);
    const float fill = std::clamp(fillAmount, 0.0f, 1.0f);
    if (!(c.a > 0) || !(fill > 0) || ctx.rect.empty()) return;

    ScreenRect area = ctx.rect;
    if (preserveAspect && sprite && sprite->width() > 0 && sprite->height() > 0) {
        const float k = std::min(area.width / static_cast<float>(sprite->width()),
                                 area.height / static_cast<float>(sprite->height()));
        const float w = static_cast<float>(sprite->width()) * k;
        const float h = static_cast<float>(sprite->height()) * k;
        area = {area.x + (area.width - w) * 0.5f, area.y + (area.height - h) * 0.5f, w, h};
    }
    // Whole pixels, so that neighbouring images meet without a seam or an overlap and a fill
    // covers exactly its share of pixels.
    const int left = static_cast<int>(std::lround(area.x));
    const int top = static_cast<int>(std::lround(area.y));
    const int right = static_cast<int>(std::lround(area.x + area.width * fill));
    const int bottom = static_cast<int>(std::lround(area.bottom()));
    if (right <= left || bottom <= top) return;
    const SDL_Rect dst{left, top, right - left, bottom - top};

    if (!sprite) {
        SDL_SetRenderDrawBlendMode(ctx.renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(ctx.renderer, channelByte(c.r), channelByte(c.g), channelByte(c.b),
                               channelByte(c.a));
        SDL_RenderFillRect(ctx.renderer, &dst);
        return;
    }
    if (sprite->width() <= 0 || sprite->height() <= 0) return;
    const float drawnScale = std::max(area.width / static_cast<float>(sprite->width()),
                                      area.height / static_cast<float>(sprite->height()));
    SDL_Texture* texture = sprite->texture(ctx.renderer, ctx.target, drawnScale);
    if (!texture) return;
    // The part of the picture the fill shows, in the same proportion as the part of the area,
    // in the texture's pixels (fewer than the file's for a big picture drawn small).
    const int pictureWidth = sprite->textureWidth(), pictureHeight = sprite->textureHeight();
    const float shown = static_cast<float>(dst.w) / std::max(1.0f, std::round(area.width));
    const int srcWidth = static_cast<int>(std::lround(static_cast<float>(pictureWidth) * shown));
    const SDL_Rect src{0, 0, std::clamp(srcWidth, 1, pictureWidth), pictureHeight};
    SDL_SetTextureColorMod(texture, channelByte(c.r), channelByte(c.g), channelByte(c.b));
    SDL_SetTextureAlphaMod(texture, channelByte(c.a));
    SDL_RenderCopy(ctx.renderer, texture, &src, &dst);
}

namespace {
const auto registration = registerComponent<Image>("Image")
                              .base<Widget>()
                              .field("sprite", &Image::sprite)
                              .field("fillAmount", &Image::fillAmount)
                              .field("preserveAspect", &Image::preserveAspect)
                              .operation("setFillAmount", &Image::setFillAmount);
}  // namespace

}  // namespace engine
