#include "platform/render/DrawList.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/render/AdditiveFill.h"

namespace engine {

namespace {

std::uint64_t gNextIdentity = 1;
std::uint64_t gCreatedTextures = 0;
DrawList* gRecording = nullptr;  // one frame is recorded at a time, on the one thread

}  // namespace

std::uint64_t newTextureIdentity() {
    return gNextIdentity++;
}

SDL_Texture* createTexture(SDL_Renderer* renderer, SDL_Surface* pixels) {
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, pixels);
    if (texture) ++gCreatedTextures;
    // The number rides in the texture's own user data, so it goes wherever the texture does.
    if (texture)
        SDL_SetTextureUserData(
            texture, reinterpret_cast<void*>(static_cast<std::uintptr_t>(newTextureIdentity())));
    return texture;
}

std::uint64_t createdTextureCount() {
    return gCreatedTextures;
}

std::uint64_t textureIdentity(SDL_Texture* texture) {
    return texture ? static_cast<std::uint64_t>(
                         reinterpret_cast<std::uintptr_t>(SDL_GetTextureUserData(texture)))
                   : 0;
}

void destroyTexture(SDL_Texture* texture) {
    if (!texture) return;
    if (gRecording) {
        gRecording->retired_.push_back(texture);
        return;
    }
    SDL_DestroyTexture(texture);
}

// Room made once for a fight's frame several times over, and for the few pictures of labels
// whose text changes while a frame is recorded: the frames of a fight allocate nothing.
DrawList::DrawList() {
    recorded_.reserve(64 * 1024);
    sent_.reserve(64 * 1024);
    exact_.reserve(4096);
    retired_.reserve(16);
}

DrawList::~DrawList() {
    if (gRecording == this) gRecording = nullptr;
    for (SDL_Texture* t : retired_)
        SDL_DestroyTexture(t);
}

template <class T>
void DrawList::put(const T& value) {
    static_assert(std::is_trivially_copyable_v<T> && std::has_unique_object_representations_v<T>,
                  "only values without padding: frames are compared byte for byte");
    putBytes(&value, sizeof value);
}

void DrawList::putBytes(const void* data, std::size_t bytes) {
    const std::size_t at = recorded_.size();
    recorded_.resize(at + bytes);
    if (bytes) std::memcpy(recorded_.data() + at, data, bytes);
}

void DrawList::putOp(Op op) {
    put(static_cast<std::uint8_t>(op));
}

// Floats are compared by their bits: a frame drawn from the same numbers is the same frame.
namespace {
std::uint32_t bits(float f) {
    std::uint32_t b = 0;
    std::memcpy(&b, &f, sizeof b);
    return b;
}
std::uint64_t bits(double d) {
    std::uint64_t b = 0;
    std::memcpy(&b, &d, sizeof b);
    return b;
}
// A position cut to a whole pixel toward zero, as SDL's software renderer cuts every corner of a
// triangle and every side of a copied rectangle. Numbers too large to hold a fraction, and NaN,
// stay as they are.
float onPixel(float v) {
    return std::fabs(v) < 8388608.0f ? std::trunc(v) : v;
}

// Whether either triangle of a quad (corners 0 1 2 3, drawn as 0 1 2 and 0 2 3) has its sides
// along the axes: no more than two x's and two y's among its corners. SDL's software renderer
// takes such a pair as an upright rectangle sized from the unrounded corners (wherever the
// second triangle's last corner lies), and any other triangle corner by corner on whole pixels.
bool alongTheAxes(const float x[4], const float y[4]) {
    const auto two = [](float a, float b, float c) { return a == b || b == c || a == c; };
    return (two(x[0], x[1], x[2]) && two(y[0], y[1], y[2])) ||
           (two(x[0], x[2], x[3]) && two(y[0], y[2], y[3]));
}

bool quadOrder(const int* indices, int indexCount, int count) {
    if (count <= 0 || count % 4 != 0 || indexCount != count / 4 * 6) return false;
    static constexpr int kOrder[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < indexCount; ++i) {
        if (indices[i] != i / 6 * 4 + kOrder[i % 6]) return false;
    }
    return true;
}

std::uint64_t address(const void* p) {
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p));
}
}  // namespace

void DrawList::putRect(const SDL_Rect* rect) {
    put(static_cast<std::uint8_t>(rect != nullptr));
    if (rect) {
        put(rect->x);
        put(rect->y);
        put(rect->w);
        put(rect->h);
    }
}

void DrawList::putPosition(float v, bool exact) {
    // Drawn from the number itself; compared on whole pixels, as the software renderer takes it.
    exact_.push_back(v);
    put(bits(cuts_ && exact ? v : onPixel(v)));
}

bool DrawList::touch(std::uint64_t identity) {
    if ((touchedCount_ + 1) * 2 > touched_.size()) {
        // Grows while frames use more textures than ever before, then stays.
        std::vector<Slot> old = std::move(touched_);
        touched_.assign(std::max<std::size_t>(64, old.size() * 2), Slot{});
        touchedCount_ = 0;
        for (const Slot& s : old) {
            if (s.stamp == stamp_) touch(s.identity);
        }
    }
    const std::size_t mask = touched_.size() - 1;
    for (std::size_t i = (identity * 0x9E3779B97F4A7C15ull) >> 20 & mask;; i = (i + 1) & mask) {
        Slot& s = touched_[i];
        if (s.stamp != stamp_) {
            s = {identity, stamp_};
            ++touchedCount_;
            return true;
        }
        if (s.identity == identity) return false;
    }
}

void DrawList::putTexture(SDL_Texture* texture) {
    put(address(texture));
    if (!texture) return;
    const std::uint64_t identity = textureIdentity(texture);
    put(identity);
    if (identity == 0) {
        unknownTexture_ = true;
        return;
    }
    const bool first = touch(identity);
    put(static_cast<std::uint8_t>(first));
    if (!first) return;
    // Its first use in this frame: the state it has now is the state the frame starts it with.
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SDL_GetTextureColorMod(texture, &r, &g, &b);
    SDL_GetTextureAlphaMod(texture, &a);
    SDL_GetTextureBlendMode(texture, &mode);
    put(r);
    put(g);
    put(b);
    put(a);
    put(static_cast<std::uint32_t>(mode));
}

void DrawList::begin(SDL_Renderer* renderer, std::uint64_t target, SDL_Surface* software, int width,
                     int height) {
    assert(!gRecording && "one frame is recorded at a time");
    gRecording = this;
    renderer_ = renderer;
    software_ = software;
    SDL_RendererInfo info{};
    cuts_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    // Past that, room for several times the largest frame so far, made here rather than
    // mid-frame, so that a frame drawing more shapes than any before seldom allocates.
    largest_ = std::max(largest_, sent_.size());
    largestExact_ = std::max(largestExact_, exact_.size());
    const auto roomy = [](auto& v, std::size_t largest) {
        if (v.capacity() < largest + largest / 2) v.reserve(4 * largest);
    };
    roomy(recorded_, largest_);
    roomy(exact_, largestExact_);
    recorded_.clear();
    exact_.clear();
    unknownTexture_ = false;
    touchedCount_ = 0;
    if (++stamp_ == 0) {
        // After four billion frames the stamps come round: clear once.
        std::fill(touched_.begin(), touched_.end(), Slot{});
        stamp_ = 1;
    }
    putOp(Op::Start);
    put(address(renderer));
    put(target);
    put(address(software));
    put(static_cast<std::uint8_t>(cuts_));
    put(width);
    put(height);
    // What the last frame sent left behind is where this one starts.
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_GetRenderDrawColor(renderer, &r, &g, &b, &a);
    SDL_GetRenderDrawBlendMode(renderer, &drawBlend_);
    put(r);
    put(g);
    put(b);
    put(a);
    put(static_cast<std::uint32_t>(drawBlend_));
    SDL_Rect clip{}, viewport{};
    const bool clipped = SDL_RenderIsClipEnabled(renderer) == SDL_TRUE;
    SDL_RenderGetClipRect(renderer, &clip);
    SDL_RenderGetViewport(renderer, &viewport);
    width_ = width;
    height_ = height;
    viewWidth_ = static_cast<float>(viewport.w);
    viewHeight_ = static_cast<float>(viewport.h);
    putRect(clipped ? &clip : nullptr);
    putRect(&viewport);
}

bool DrawList::end(bool force) {
    assert(gRecording == this);
    gRecording = nullptr;
    const bool same = !force && sentValid_ && !unknownTexture_ && recorded_ == sent_;
    if (!same) {
        replay();
        std::swap(recorded_, sent_);
        sentValid_ = !unknownTexture_;
    }
    for (SDL_Texture* t : retired_)
        SDL_DestroyTexture(t);
    retired_.clear();
    renderer_ = nullptr;
    return !same;
}

bool DrawList::outside(float left, float top, float right, float bottom) const {
    // A pixel's width to spare on every side: no renderer draws that far past a shape's box.
    return right < -1 || bottom < -1 || left > viewWidth_ + 1 || top > viewHeight_ + 1;
}

void DrawList::setViewport(const SDL_Rect* rect) {
    viewWidth_ = static_cast<float>(rect ? rect->w : width_);
    viewHeight_ = static_cast<float>(rect ? rect->h : height_);
    putOp(Op::Viewport);
    putRect(rect);
}

void DrawList::setClipRect(const SDL_Rect* rect) {
    putOp(Op::Clip);
    putRect(rect);
}

void DrawList::setDrawColor(Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
    putOp(Op::DrawColor);
    put(r);
    put(g);
    put(b);
    put(a);
}

void DrawList::setDrawBlendMode(SDL_BlendMode mode) {
    putOp(Op::DrawBlend);
    put(static_cast<std::uint32_t>(mode));
    drawBlend_ = mode;
}

void DrawList::clear() {
    putOp(Op::Clear);
}

void DrawList::fillRect(const SDL_Rect* rect) {
    putOp(Op::FillRect);
    putRect(rect);
}

void DrawList::fillRects(const SDL_Rect* rects, int count) {
    putOp(Op::FillRects);
    put(count);
    for (int i = 0; i < count; ++i)
        putRect(&rects[i]);
}

void DrawList::setTextureColorMod(SDL_Texture* texture, Uint8 r, Uint8 g, Uint8 b) {
    putOp(Op::TextureColor);
    putTexture(texture);
    put(r);
    put(g);
    put(b);
}

void DrawList::setTextureAlphaMod(SDL_Texture* texture, Uint8 a) {
    putOp(Op::TextureAlpha);
    putTexture(texture);
    put(a);
}

void DrawList::setTextureBlendMode(SDL_Texture* texture, SDL_BlendMode mode) {
    putOp(Op::TextureBlend);
    putTexture(texture);
    put(static_cast<std::uint32_t>(mode));
}

void DrawList::copy(SDL_Texture* texture, const SDL_Rect* src, const SDL_Rect* dst) {
    putOp(Op::Copy);
    putTexture(texture);
    putRect(src);
    putRect(dst);
}

void DrawList::copyEx(SDL_Texture* texture, const SDL_Rect* src, const SDL_Rect* dst, double angle,
                      SDL_RendererFlip flip) {
    putOp(Op::CopyEx);
    putTexture(texture);
    putRect(src);
    putRect(dst);
    put(bits(angle));
    put(static_cast<std::uint32_t>(flip));
}

void DrawList::copyExF(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect* dst,
                       double angle, SDL_RendererFlip flip) {
    // Turned, a picture reaches at most half its diagonal from its centre.
    if (dst) {
        const float cx = dst->x + dst->w * 0.5f, cy = dst->y + dst->h * 0.5f;
        const float reach = angle == 0 ? 0 : std::hypot(dst->w, dst->h) * 0.5f;
        const float hw = angle == 0 ? std::fabs(dst->w) * 0.5f : reach;
        const float hh = angle == 0 ? std::fabs(dst->h) * 0.5f : reach;
        if (outside(cx - hw, cy - hh, cx + hw, cy + hh)) return;
    }
    putOp(Op::CopyExF);
    putTexture(texture);
    putRect(src);
    put(static_cast<std::uint8_t>(dst != nullptr));
    if (dst) {
        putPosition(dst->x, false);
        putPosition(dst->y, false);
        putPosition(dst->w, false);
        putPosition(dst->h, false);
    }
    put(bits(angle));
    put(static_cast<std::uint32_t>(flip));
}

void DrawList::geometry(SDL_Texture* texture, const SDL_Vertex* vertices, int count,
                        const int* indices, int indexCount) {
    if (count > 0) {
        float left = vertices[0].position.x, right = left;
        float top = vertices[0].position.y, bottom = top;
        for (int i = 1; i < count; ++i) {
            left = std::min(left, vertices[i].position.x);
            right = std::max(right, vertices[i].position.x);
            top = std::min(top, vertices[i].position.y);
            bottom = std::max(bottom, vertices[i].position.y);
        }
        if (outside(left, top, right, bottom)) return;
    }
    putOp(Op::Geometry);
    putTexture(texture);
    put(count);
    put(indexCount);
    bool exact = count != 4 || !quadOrder(indices, indexCount, count);
    if (!exact) {
        const float x[4] = {vertices[0].position.x, vertices[1].position.x, vertices[2].position.x,
                            vertices[3].position.x};
        const float y[4] = {vertices[0].position.y, vertices[1].position.y, vertices[2].position.y,
                            vertices[3].position.y};
        exact = alongTheAxes(x, y);
    }
    for (int i = 0; i < count; ++i) {
        const SDL_Vertex& v = vertices[i];
        putPosition(v.position.x, exact);
        putPosition(v.position.y, exact);
        put(v.color.r);
        put(v.color.g);
        put(v.color.b);
        put(v.color.a);
        put(bits(v.tex_coord.x));
        put(bits(v.tex_coord.y));
    }
    putBytes(indices, sizeof(int) * static_cast<std::size_t>(std::max(0, indexCount)));
}

void DrawList::geometryRaw(SDL_Texture* texture, const float* xy, const SDL_Color* colors,
                           const float* uv, int count, const int* indices, int indexCount) {
    putOp(Op::GeometryRaw);
    putTexture(texture);
    put(count);
    put(indexCount);
    const auto n = static_cast<std::size_t>(std::max(0, count));
    const bool quads = quadOrder(indices, indexCount, count);
    for (std::size_t q = 0; q < n; q += 4) {
        const std::size_t corners = std::min<std::size_t>(4, n - q);
        float x[4] = {}, y[4] = {};
        for (std::size_t i = 0; i < corners; ++i) {
            x[i] = xy[2 * (q + i)];
            y[i] = xy[2 * (q + i) + 1];
        }
        const bool exact = !quads || alongTheAxes(x, y);
        for (std::size_t i = 0; i < corners; ++i) {
            putPosition(x[i], exact);
            putPosition(y[i], exact);
        }
    }
    putBytes(colors, sizeof(SDL_Color) * n);
    putBytes(uv, sizeof(float) * 2 * n);
    putBytes(indices, sizeof(int) * static_cast<std::size_t>(std::max(0, indexCount)));
}

void DrawList::flush() {
    putOp(Op::Flush);
}

void DrawList::fillAdditive(const detail::AdditiveTexture& texture, std::uint64_t identity,
                            const Vec2 px[4], Color tint) {
    putOp(Op::Fill);
    put(address(&texture));
    put(identity);
    for (int i = 0; i < 4; ++i) {
        put(bits(px[i].x));
        put(bits(px[i].y));
    }
    const detail::AdditiveTint k = detail::additiveTint(tint);
    put(k.b);
    put(k.g);
    put(k.r);
}

}  // namespace engine
