/*
 * Draws a sprite as a quad. The sprite's corners are worked out in local space, carried to the
 * world by the object's transform, and then to pixels by the draw context. Those pixels decide
 * both how finely the sprite's texture is made and whether a plain copy or two triangles draw it.
 * The world box comes from the same corners, so it agrees with what is drawn.
 */
#include "platform/render/SpriteRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Reflection.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"

namespace engine {

namespace {

// The sprite's corners in its object's local space: bottom-left, bottom-right, top-right, top-left.
void localCorners(const Sprite& s, Vec3 out[4]) {
    const Vec2 size = s.size();
    // The pivot lands on the object's origin. A file of 200 by 100 pixels is 2 by 1 units, so a
    // centred pivot gives corners from (-1, -0.5) to (1, 0.5).
    const float x0 = -s.pivot().x * size.x, y0 = -s.pivot().y * size.y;
    const float x1 = x0 + size.x, y1 = y0 + size.y;
    out[0] = {x0, y0, 0};
    out[1] = {x1, y0, 0};
    out[2] = {x1, y1, 0};
    out[3] = {x0, y1, 0};
}

// Screen pixels per file pixel along the picture's longer-drawn side.
float drawnScale(const Sprite& s, const Vec2 px[4]) {
    // Lengths of the bottom and left edges on screen, measured along the edge so that a turned
    // sprite gives the same scale as an upright one.
    const float across = std::hypot(px[1].x - px[0].x, px[1].y - px[0].y);
    const float up = std::hypot(px[3].x - px[0].x, px[3].y - px[0].y);
    // The larger ratio wins, so a stretched picture is fine enough for both directions: 200 file
    // pixels over 100 on screen is 0.5, 100 over 100 is 1, and the result is 1. A width or height
    // of 0 counts as 1 to keep the division defined.
    return std::max(across / static_cast<float>(std::max(1, s.width())),
                    up / static_cast<float>(std::max(1, s.height())));
}

}  // namespace

void SpriteRenderer::setColorProperty(std::string_view name, Color c) {
    if (hasColorProperty(name)) materialColor = c;
}

Color SpriteRenderer::colorProperty(std::string_view name) const {
    // White multiplies to no change, so it stands for a property the renderer does not have.
    return hasColorProperty(name) ? materialColor : Color{1, 1, 1, 1};
}

SpriteRenderer::Bounds SpriteRenderer::bounds() const {
    // An empty box at the object's position, so its centre is still meaningful.
    if (!sprite) return {gameObject().position(), gameObject().position()};
    Vec3 corners[4];
    localCorners(*sprite, corners);
    const Affine m = gameObject().localToWorld();
    // Starts from a real corner, not from zero, which would pull the origin into the box. All four
    // corners are then needed, since a turn can make any of them the extreme one.
    Bounds b{m.point(corners[0]), m.point(corners[0])};
    for (const Vec3& c : corners) {
        const Vec3 p = m.point(c);
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
    }
    return b;
}

void SpriteRenderer::draw(const DrawContext& ctx) const {
    if (!sprite) return;
    const Color tint = hasMaterialColor
                           ? Color{color.r * materialColor.r, color.g * materialColor.g,
                                   color.b * materialColor.b, color.a * materialColor.a}
                           : color;
    // Leaves before the texture is asked for, so a fully transparent sprite decodes nothing and
    // does not count as drawn in this frame.
    if (tint.a <= 0) return;

    Vec3 corners[4];
    localCorners(*sprite, corners);
    const Affine m = gameObject().localToWorld();
    Vec2 px[4];
    for (int i = 0; i < 4; ++i)
        px[i] = ctx.toPixels(m.point(corners[i]));
    DrawList& list = *ctx.list;
    SDL_Texture* texture = sprite->texture(list.renderer(), ctx.target, drawnScale(*sprite, px));
    if (!texture) return;
    // The texture is the sprite's, shared by every renderer that shows it.
    list.setTextureBlendMode(texture, additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);

    // Upright pictures (mirrored or not) go through the plain copy, which is much cheaper than
    // triangles in the software renderer; anything turned goes through triangles.
    const float eps = 0.01f;
    // The bottom edge must be level and the left edge vertical, to within a hundredth of a pixel.
    // A half turn passes too and is drawn as both flips; a quarter turn does not.
    const bool upright = std::fabs(px[0].y - px[1].y) < eps && std::fabs(px[0].x - px[3].x) < eps;
    if (upright) {
        // Set for each draw, because the last renderer to use this texture may have left another
        // tint on it.
        list.setTextureColorMod(texture, channelByte(tint.r), channelByte(tint.g),
                                channelByte(tint.b));
        list.setTextureAlphaMod(texture, channelByte(tint.a));
        // A mirrored sprite has its left corners on the right, and the copy needs a positive width
        // and height, so the rectangle is sorted and the mirroring goes into the flip flags.
        const float left = std::min(px[0].x, px[1].x), right = std::max(px[0].x, px[1].x);
        const float top = std::min(px[0].y, px[3].y), bottom = std::max(px[0].y, px[3].y);
        const SDL_FRect dst{left, top, right - left, bottom - top};
        int flip = SDL_FLIP_NONE;
        if (px[1].x < px[0].x) flip |= SDL_FLIP_HORIZONTAL;
        // Pixel y grows downward, so the top-left corner normally has the smaller y; a larger one
        // means the picture is upside down.
        if (px[3].y > px[0].y) flip |= SDL_FLIP_VERTICAL;
        list.copyExF(texture, nullptr, &dst, 0, static_cast<SDL_RendererFlip>(flip));
        return;
    }
    const SDL_Color c{channelByte(tint.r), channelByte(tint.g), channelByte(tint.b),
                      channelByte(tint.a)};
    // Texture rows run from the top down, so the bottom corners take 1 and the top ones 0, in the
    // order of the corners.
    const SDL_FPoint uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = {{px[i].x, px[i].y}, c, uv[i]};
    // Two triangles that share the diagonal from bottom-left to top-right.
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    list.geometry(texture, v, 4, indices, 6);
}

namespace {
const auto registration = registerComponent<SpriteRenderer>("SpriteRenderer")
                              .base<Renderer2D>()
                              .field("sprite", &SpriteRenderer::sprite)
                              .field("color", &SpriteRenderer::color)
                              .field("additive", &SpriteRenderer::additive)
                              .field("hasMaterialColor", &SpriteRenderer::hasMaterialColor)
                              .field("materialColor", &SpriteRenderer::materialColor);
}  // namespace

}  // namespace engine
