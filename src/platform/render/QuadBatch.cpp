#include "platform/render/QuadBatch.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/core/GameObject.h"
#include "platform/render/Renderer2D.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"

namespace engine {

namespace {

bool fillable(const SDL_Surface* image) {
    return image && image->format->format == SDL_PIXELFORMAT_ARGB8888 && !SDL_MUSTLOCK(image);
}

}  // namespace

void QuadBatch::add(const SpriteRenderer& renderer, const DrawContext& context) {
    const Sprite* sprite = renderer.sprite.get();
    if (!sprite) return;
    const Color c = renderer.color;
    const Color m = renderer.hasMaterialColor ? renderer.materialColor : Color{1, 1, 1, 1};
    const Color tint{c.r * m.r, c.g * m.g, c.b * m.b, c.a * m.a};
    if (tint.a <= 0) return;
    const Vec2 size = sprite->size();
    const float x0 = -sprite->pivot().x * size.x, y0 = -sprite->pivot().y * size.y;
    const Vec3 corners[4] = {
        {x0, y0, 0}, {x0 + size.x, y0, 0}, {x0 + size.x, y0 + size.y, 0}, {x0, y0 + size.y, 0}};
    const Affine transform = renderer.gameObject().localToWorld();
    Quad& q = quads_.emplace_back();
    q.sprite = &renderer.sprite;
    for (int i = 0; i < 4; ++i)
        q.px[i] = context.toPixels(transform.point(corners[i]));
    q.color = tint;
    q.additive = renderer.additive;
}

const detail::AdditiveTexture* QuadBatch::prepared(const std::shared_ptr<Sprite>& sprite) {
    Prepared& p = prepared_[sprite.get()];
    if (p.sprite.expired() || p.sprite.lock() != sprite) {
        // Sprites that are gone leave their entries; the map stays as small as the pictures seen.
        std::erase_if(prepared_, [](const auto& entry) { return entry.second.sprite.expired(); });
        Prepared& fresh = prepared_[sprite.get()];
        fresh.sprite = sprite;
        // Decoded once for the fill and let go: the texture keeps its own copy for windows.
        SDL_Surface* pixels = sprite->decodePixels();
        fresh.usable = pixels && detail::prepareAdditive(*pixels, fresh.texture);
        SDL_FreeSurface(pixels);
        return fresh.usable ? &fresh.texture : nullptr;
    }
    return p.usable ? &p.texture : nullptr;
}

void QuadBatch::flushGeometry(const DrawContext& context, SDL_Texture* texture, bool additive) {
    if (indices_.empty() || !texture) return;
    SDL_SetTextureBlendMode(texture, additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    const int count = static_cast<int>(positions_.size() / 2);
    SDL_RenderGeometryRaw(context.renderer, texture, positions_.data(), 2 * sizeof(float),
                          reinterpret_cast<const SDL_Color*>(colors_.data()), sizeof(int),
                          uvs_.data(), 2 * sizeof(float), count, indices_.data(),
                          static_cast<int>(indices_.size()), sizeof(int));
    positions_.clear();
    colors_.clear();
    uvs_.clear();
    indices_.clear();
}

void QuadBatch::draw(const DrawContext& context, SDL_Surface* software) {
    static constexpr float kUv[8] = {0, 1, 1, 1, 1, 0, 0, 0};
    SDL_Texture* runTexture = nullptr;
    bool runAdditive = false;
    bool flushed = false;  // the renderer's queue is drawn before the image is written here
    for (const Quad& q : quads_) {
        const Sprite& sprite = **q.sprite;
        const detail::AdditiveTexture* fill =
            q.additive && fillable(software) ? prepared(*q.sprite) : nullptr;
        if (fill) {
            flushGeometry(context, runTexture, runAdditive);
            runTexture = nullptr;
            if (!flushed) SDL_RenderFlush(context.renderer);
            flushed = true;
            detail::fillAdditive(*software, *fill, q.px, q.color);
            continue;
        }
        SDL_Texture* texture = sprite.texture(context.renderer, context.target);
        if (!texture) continue;
        if (texture != runTexture || q.additive != runAdditive) {
            flushGeometry(context, runTexture, runAdditive);
            runTexture = texture;
            runAdditive = q.additive;
        }
        flushed = false;
        const SDL_Color c{channelByte(q.color.r), channelByte(q.color.g), channelByte(q.color.b),
                          channelByte(q.color.a)};
        int packed = 0;
        static_assert(sizeof(SDL_Color) == sizeof(int));
        std::memcpy(&packed, &c, sizeof c);
        const int base = static_cast<int>(positions_.size() / 2);
        for (int i = 0; i < 4; ++i) {
            positions_.push_back(q.px[i].x);
            positions_.push_back(q.px[i].y);
            colors_.push_back(packed);
            uvs_.push_back(kUv[2 * i]);
            uvs_.push_back(kUv[2 * i + 1]);
        }
        for (const int i : {0, 1, 2, 0, 2, 3})
            indices_.push_back(base + i);
    }
    flushGeometry(context, runTexture, runAdditive);
}

}  // namespace engine
