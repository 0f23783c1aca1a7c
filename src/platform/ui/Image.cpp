/*
 * Draws a sprite, or a plain rectangle of the widget's colour where there is none, into the
 * widget's area. draw fits the area to the picture's proportions if asked, cuts it to the fill
 * from the left, and rounds it to pixels. An upright image is then drawn directly, while a turned
 * one goes through drawTurned, and from there to fillTurned when it has no sprite.
 */
#include "platform/ui/Image.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Reflection.h"
#include "platform/render/DrawList.h"

namespace engine {

namespace {

// A turned rectangle as two triangles of one colour: SDL fills only upright rectangles.
void fillTurned(DrawList& list, const SDL_Rect& dst, Color c, float clockwise) {
    const float cx = static_cast<float>(dst.x) + static_cast<float>(dst.w) * 0.5f;
    const float cy = static_cast<float>(dst.y) + static_cast<float>(dst.h) * 0.5f;
    const float hw = static_cast<float>(dst.w) * 0.5f, hh = static_cast<float>(dst.h) * 0.5f;
    const float a = clockwise * 3.14159265f / 180.0f;
    const float cs = std::cos(a), sn = std::sin(a);
    const SDL_Color colour{channelByte(c.r), channelByte(c.g), channelByte(c.b), channelByte(c.a)};
    SDL_Vertex v[4];
    const float corners[4][2] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
    for (int i = 0; i < 4; ++i) {
        // With y growing downwards this formula turns clockwise: at 90 degrees the top right
        // corner (hw, -hh) goes to (hh, hw), the bottom right.
        const float x = corners[i][0], y = corners[i][1];
        v[i] = SDL_Vertex{{cx + x * cs - y * sn, cy + x * sn + y * cs}, colour, {0, 0}};
    }
    // Both triangles share the diagonal from corner 0 to corner 2, and together cover the
    // rectangle once.
    const int order[6] = {0, 1, 2, 0, 2, 3};
    list.setDrawBlendMode(SDL_BLENDMODE_BLEND);
    list.geometry(nullptr, v, 4, order, 6);
}

// `sprite`, or its colour where it has none, over `dst` turned about its centre.
void drawTurned(const WidgetDraw& ctx, Sprite* sprite, Color c, const SDL_Rect& dst, float fill,
                float clockwise) {
    if (!sprite) {
        fillTurned(*ctx.list, dst, c, clockwise);
        return;
    }
    if (sprite->width() <= 0 || sprite->height() <= 0) return;
    SDL_Texture* texture = sprite->texture(ctx.list->renderer(), ctx.target);
    if (!texture) return;
    // The fill cuts the picture as it cut the area: 64 pixels at a fill of 0.25 show the left 16.
    // At least one column is kept, so the source is never empty.
    const int srcWidth =
        std::clamp(static_cast<int>(std::lround(static_cast<float>(sprite->width()) * fill)), 1,
                   sprite->width());
    const SDL_Rect src{0, 0, srcWidth, sprite->height()};
    ctx.list->setTextureColorMod(texture, channelByte(c.r), channelByte(c.g), channelByte(c.b));
    ctx.list->setTextureAlphaMod(texture, channelByte(c.a));
    ctx.list->copyEx(texture, &src, &dst, clockwise, SDL_FLIP_NONE);
}

}  // namespace

void Image::draw(const WidgetDraw& ctx) {
    const Color c = drawnColor(ctx.alpha);
    const float fill = std::clamp(fillAmount, 0.0f, 1.0f);
    // The negated tests also stop a NaN alpha or fill, which would otherwise reach the rounding
    // below.
    if (!(c.a > 0) || !(fill > 0) || ctx.rect.empty()) return;

    ScreenRect area = ctx.rect;
    if (preserveAspect && sprite && sprite->width() > 0 && sprite->height() > 0) {
        // The smaller ratio fits the whole picture inside, centred: a 50 by 50 sprite in a 200 by
        // 100 area takes min(4, 2) = 2, becomes 100 by 100 and leaves 50 free on either side.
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
    // A fill too small to reach the next pixel draws nothing: 0.004 of an area 100 wide starting
    // at 0 ends at 0.4, which rounds to 0.
    if (right <= left || bottom <= top) return;
    const SDL_Rect dst{left, top, right - left, bottom - top};
    // Brought into -180 to 180, so full turns count as upright and 350 becomes -10. The sign is
    // flipped below because drawTurned takes its angle clockwise.
    const float turn = std::remainder(ctx.angle, 360.0f);
    if (std::abs(turn) > 0.01f) {
        drawTurned(ctx, sprite.get(), c, dst, fill, -turn);
        return;
    }

    if (!sprite) {
        ctx.list->setDrawBlendMode(SDL_BLENDMODE_BLEND);
        ctx.list->setDrawColor(channelByte(c.r), channelByte(c.g), channelByte(c.b),
                               channelByte(c.a));
        ctx.list->fillRect(&dst);
        return;
    }
    if (sprite->width() <= 0 || sprite->height() <= 0) return;
    // Taken from the whole area, not the filled part, so a moving fill bar keeps asking for the
    // same scale. The larger ratio serves the axis that needs more detail.
    const float drawnScale = std::max(area.width / static_cast<float>(sprite->width()),
                                      area.height / static_cast<float>(sprite->height()));
    SDL_Texture* texture = sprite->texture(ctx.list->renderer(), ctx.target, drawnScale);
    if (!texture) return;
    // The part of the picture the fill shows, in the same proportion as the part of the area,
    // in the texture's pixels (fewer than the file's for a big picture drawn small).
    const int pictureWidth = sprite->textureWidth(), pictureHeight = sprite->textureHeight();
    // Worked out from the rounded width, so picture and area are cut at the same place. An area of
    // 100 from 0 with a fill of 0.333 draws 33 pixels, a share of 0.33, which is 84 columns of a
    // 256 pixel texture.
    const float shown = static_cast<float>(dst.w) / std::max(1.0f, std::round(area.width));
    const int srcWidth = static_cast<int>(std::lround(static_cast<float>(pictureWidth) * shown));
    const SDL_Rect src{0, 0, std::clamp(srcWidth, 1, pictureWidth), pictureHeight};
    // SDL keeps these on the texture itself, so both are set before each copy; otherwise the tint
    // of an earlier draw would stay.
    ctx.list->setTextureColorMod(texture, channelByte(c.r), channelByte(c.g), channelByte(c.b));
    ctx.list->setTextureAlphaMod(texture, channelByte(c.a));
    ctx.list->copy(texture, &src, &dst);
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
