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

// Per colour channel, what a texel of full alpha and value adds in 1/65536ths, as SDL's
// additive blend with colour and alpha modulation would: value x alpha x tint x tint alpha.
std::uint32_t addFactor(float channel, float alpha) {
    const float k = std::clamp(channel, 0.0f, 1.0f) * std::clamp(alpha, 0.0f, 1.0f);
    return static_cast<std::uint32_t>(k * 65536.0f / 255.0f + 0.5f);
}

// The x range [lo, hi] of a row where v0 + dv * x stays within [0, 1].
void narrow(float v0, float dv, float& lo, float& hi) {
    if (dv == 0) {
        if (v0 < 0 || v0 > 1) hi = lo - 1;
        return;
    }
    float a = (0 - v0) / dv, b = (1 - v0) / dv;
    if (a > b) std::swap(a, b);
    lo = std::max(lo, a);
    hi = std::min(hi, b);
}

// Adds a textured quad's light into an ARGB8888 image, sampling the ABGR8888 texture at the
// nearest texel: the same result as SDL's additive geometry, without its temporary images.
void fillAdditive(SDL_Surface& dst, const SDL_Surface& tex, const Vec2 px[4], Color tint) {
    const Vec2 e1 = px[1] - px[0];  // along the texture's columns
    const Vec2 e2 = px[3] - px[0];  // from its bottom row to its top row
    const float det = e1.x * e2.y - e1.y * e2.x;
    if (std::fabs(det) < 1e-6f) return;
    const float inv = 1.0f / det;
    // u (0 left .. 1 right) and w (0 bottom .. 1 top) of a pixel centre.
    const float dudx = e2.y * inv, dwdx = -e1.y * inv;
    const float dudy = -e2.x * inv, dwdy = e1.x * inv;
    float top = px[0].y, bottom = px[0].y;
    for (int i = 1; i < 4; ++i) {
        top = std::min(top, px[i].y);
        bottom = std::max(bottom, px[i].y);
    }
    const int y0 = std::max(0, static_cast<int>(std::floor(top)));
    const int y1 = std::min(dst.h - 1, static_cast<int>(std::ceil(bottom)));
    const std::uint32_t kr = addFactor(tint.r, tint.a), kg = addFactor(tint.g, tint.a),
                        kb = addFactor(tint.b, tint.a);
    const int tw = tex.w, th = tex.h;
    const auto* texels = static_cast<const std::uint8_t*>(tex.pixels);
    auto* pixels = static_cast<std::uint8_t*>(dst.pixels);
    for (int y = y0; y <= y1; ++y) {
        const float cy = static_cast<float>(y) + 0.5f - px[0].y;
        // At x = 0 (a pixel centre x + 0.5 is handled by the offset below).
        const float u0 = (0.5f - px[0].x) * dudx + cy * dudy;
        const float w0 = (0.5f - px[0].x) * dwdx + cy * dwdy;
        float lo = 0, hi = static_cast<float>(dst.w - 1);
        narrow(u0, dudx, lo, hi);
        narrow(w0, dwdx, lo, hi);
        if (hi < lo) continue;
        const int x0 = std::max(0, static_cast<int>(std::ceil(lo)));
        const int x1 = std::min(dst.w - 1, static_cast<int>(std::floor(hi)));
        auto* row =
            reinterpret_cast<std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * dst.pitch);
        float u = u0 + dudx * static_cast<float>(x0), w = w0 + dwdx * static_cast<float>(x0);
        for (int x = x0; x <= x1; ++x, u += dudx, w += dwdx) {
            const int tx = std::clamp(static_cast<int>(u * static_cast<float>(tw)), 0, tw - 1);
            const int ty =
                std::clamp(static_cast<int>((1 - w) * static_cast<float>(th)), 0, th - 1);
            const std::uint32_t t = reinterpret_cast<const std::uint32_t*>(
                texels + static_cast<std::ptrdiff_t>(ty) * tex.pitch)[tx];
            const std::uint32_t a = t >> 24;
            if (a == 0) continue;
            const std::uint32_t r = (((t & 0xFF) * a * kr)) >> 16;
            const std::uint32_t g = ((((t >> 8) & 0xFF) * a * kg)) >> 16;
            const std::uint32_t b = ((((t >> 16) & 0xFF) * a * kb)) >> 16;
            const std::uint32_t d = row[x];
            const std::uint32_t dr = std::min<std::uint32_t>(255, ((d >> 16) & 0xFF) + r);
            const std::uint32_t dg = std::min<std::uint32_t>(255, ((d >> 8) & 0xFF) + g);
            const std::uint32_t db = std::min<std::uint32_t>(255, (d & 0xFF) + b);
            row[x] = (d & 0xFF000000u) | (dr << 16) | (dg << 8) | db;
        }
    }
}

bool fillable(const SDL_Surface* dst, const SDL_Surface* tex) {
    return dst && tex && dst->format->format == SDL_PIXELFORMAT_ARGB8888 &&
           tex->format->format == SDL_PIXELFORMAT_ABGR8888 && !SDL_MUSTLOCK(dst) &&
           !SDL_MUSTLOCK(tex);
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
    q.sprite = sprite;
    for (int i = 0; i < 4; ++i)
        q.px[i] = context.toPixels(transform.point(corners[i]));
    q.color = tint;
    q.additive = renderer.additive;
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
        if (q.additive && fillable(software, q.sprite->surface())) {
            flushGeometry(context, runTexture, runAdditive);
            if (!flushed) SDL_RenderFlush(context.renderer);
            flushed = true;
            fillAdditive(*software, *q.sprite->surface(), q.px, q.color);
            continue;
        }
        SDL_Texture* texture = q.sprite->texture(context.renderer, context.target);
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
