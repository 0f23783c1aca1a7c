/*
 * Collects sprites as tinted quads in pixels and draws them in the order they were added. The add
 * calls place the corners through a cached camera projection; draw then gathers neighbours of
 * equal texture and blend into shared vertex arrays, which flushGeometry sends as one call.
 * Additive quads may instead be filled straight into a software image from pixels kept by
 * prepared. A frame goes clear, add, draw: draw does not empty the list of quads.
 */
#include "platform/render/QuadBatch.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/core/GameObject.h"
#include "platform/render/DrawList.h"
#include "platform/render/Renderer2D.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"

namespace engine {

namespace {

// Tells whether pixels can be written directly: 32-bit ARGB in a surface that needs no locking.
// Null gives false.
bool fillable(const SDL_Surface* image) {
    return image && image->format->format == SDL_PIXELFORMAT_ARGB8888 && !SDL_MUSTLOCK(image);
}

}  // namespace

void QuadBatch::add(const SpriteRenderer& renderer, const DrawContext& context) {
    if (renderer.sprite) addAt(renderer, context, renderer.gameObject().localToWorld());
}

void QuadBatch::add(const SpriteRenderer& renderer, const DrawContext& context,
                    const Affine& parentToWorld) {
    if (renderer.sprite)
        addAt(renderer, context, parentToWorld * renderer.gameObject().localTransform());
}

void QuadBatch::addAt(const SpriteRenderer& renderer, const DrawContext& context,
                      const Affine& transform) {
    const Sprite* sprite = renderer.sprite.get();
    if (!sprite) return;
    const Color c = renderer.color;
    const Color m = renderer.hasMaterialColor ? renderer.materialColor : Color{1, 1, 1, 1};
    const Color tint{c.r * m.r, c.g * m.g, c.b * m.b, c.a * m.a};
    // Leaves before a quad is appended, so the list holds no half-filled entry.
    if (tint.a <= 0) return;
    const Vec2 size = sprite->size();
    // The pivot is a fraction of the size: a 2 by 1 sprite with pivot (0.5, 0.5) spans -1 to 1
    // across and -0.5 to 0.5 up.
    const float x0 = -sprite->pivot().x * size.x, y0 = -sprite->pivot().y * size.y;
    const Vec3 corners[4] = {
        {x0, y0, 0}, {x0 + size.x, y0, 0}, {x0 + size.x, y0 + size.y, 0}, {x0, y0 + size.y, 0}};
    if (projected_ != context.camera) {
        projected_ = context.camera;
        projection_ = context.camera->projection();
    }
    Quad& q = quads_.emplace_back();
    // Points at the renderer's own pointer, which saves a reference count per quad. The renderer
    // must stay alive, with its sprite set, until draw is done.
    q.sprite = &renderer.sprite;
    for (int i = 0; i < 4; ++i) {
        // As DrawContext::toPixels, with the camera's numbers worked out once.
        const Vec3 p = projection_.point(transform.point(corners[i]));
        // World y grows upwards and pixel rows grow downwards, hence the flip.
        q.px[i] = {p.x, context.screenHeight - p.y};
    }
    q.color = tint;
    q.additive = renderer.additive;
}

const QuadBatch::Prepared* QuadBatch::prepared(const std::shared_ptr<Sprite>& sprite) {
    Prepared& p = prepared_[sprite.get()];
    // A new entry holds an empty weak pointer, which counts as expired, so first use and a reused
    // address both lead here.
    if (p.sprite.expired() || p.sprite.lock() != sprite) {
        // Sprites that are gone leave their entries; the map stays as small as the pictures seen.
        std::erase_if(prepared_, [](const auto& entry) { return entry.second.sprite.expired(); });
        // Looked up again because the sweep above may have erased the very entry `p` refers to.
        Prepared& fresh = prepared_[sprite.get()];
        fresh.sprite = sprite;
        // Decoded once for the fill and let go: the texture keeps its own copy for windows.
        SDL_Surface* pixels = sprite->decodePixels();
        // A sprite that cannot be prepared keeps its entry with `usable` false, so it is not
        // decoded again on each draw.
        fresh.usable = pixels && detail::prepareAdditive(*pixels, fresh.texture);
        fresh.identity = newTextureIdentity();
        SDL_FreeSurface(pixels);
        return fresh.usable ? &fresh : nullptr;
    }
    return p.usable ? &p : nullptr;
}

void QuadBatch::flushGeometry(const DrawContext& context, SDL_Texture* texture, bool additive) {
    if (indices_.empty() || !texture) return;
    DrawList& list = *context.list;
    list.setTextureBlendMode(texture, additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    // The tint travels in the vertex colours, so the texture's own modulation is left neutral.
    list.setTextureColorMod(texture, 255, 255, 255);
    list.setTextureAlphaMod(texture, 255);
    const int count = static_cast<int>(positions_.size() / 2);
    list.geometryRaw(texture, positions_.data(), reinterpret_cast<const SDL_Color*>(colors_.data()),
                     uvs_.data(), count, indices_.data(), static_cast<int>(indices_.size()));
    // Clearing keeps the capacity, so later runs reuse the memory.
    positions_.clear();
    colors_.clear();
    uvs_.clear();
    indices_.clear();
}

void QuadBatch::draw(const DrawContext& context, SDL_Surface* software) {
    // One pair per corner in the order of Quad::px. The picture's top row has v = 0, so the bottom
    // corners take 1.
    static constexpr float kUv[8] = {0, 1, 1, 1, 1, 0, 0, 0};
    SDL_Texture* runTexture = nullptr;
    bool runAdditive = false;
    bool flushed = false;  // the renderer's queue is drawn before the image is written here
    for (const Quad& q : quads_) {
        const Sprite& sprite = **q.sprite;
        const Prepared* fill = q.additive && fillable(software) ? prepared(*q.sprite) : nullptr;
        if (fill) {
            // The fill writes to the image at once, so the run gathered so far must go first or it
            // would land on top.
            flushGeometry(context, runTexture, runAdditive);
            runTexture = nullptr;
            if (!flushed) context.list->flush();
            flushed = true;
            context.list->fillAdditive(fill->texture, fill->identity, q.px, q.color);
            continue;
        }
        SDL_Texture* texture = sprite.texture(context.list->renderer(), context.target);
        if (!texture) continue;
        // Only neighbours are joined, which keeps the order: textures A, A, B, A make three calls.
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
        // Copies the colour's bytes as they lie in memory, so flushGeometry can hand the ints back
        // as SDL_Color.
        std::memcpy(&packed, &c, sizeof c);
        const int base = static_cast<int>(positions_.size() / 2);
        for (int i = 0; i < 4; ++i) {
            positions_.push_back(q.px[i].x);
            positions_.push_back(q.px[i].y);
            colors_.push_back(packed);
            uvs_.push_back(kUv[2 * i]);
            uvs_.push_back(kUv[2 * i + 1]);
        }
        // Two triangles share the diagonal from corner 0 to corner 2; the second quad of a run has
        // base 4 and gives 4, 5, 6, 4, 6, 7.
        for (const int i : {0, 1, 2, 0, 2, 3})
            indices_.push_back(base + i);
    }
    // The last run has no following change of texture to send it.
    flushGeometry(context, runTexture, runAdditive);
}

}  // namespace engine
