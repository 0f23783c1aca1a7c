// Sends a recorded frame to SDL: every call as it was recorded, in order.
#include <cassert>
#include <cstring>

#include "platform/render/AdditiveFill.h"
#include "platform/render/DrawList.h"

namespace engine {

namespace {

// Walks the recorded bytes once, front to back. Nothing in them tells a value's type or length, so
// each read must match, in type and order, what DrawList put there; one read too many or too few
// shifts everything after it. It borrows both buffers, which must not change while it reads.
class Reader {
public:
    // `exact`, where the renderer is handed positions as they were given rather than as they are
    // compared.
    Reader(const std::vector<std::uint8_t>& bytes, const std::vector<float>* exact)
        : at_(bytes.data()), end_(bytes.data() + bytes.size()), exact_(exact) {}
    bool done() const { return at_ >= end_; }

    template <class T>
    T get() {
        T value{};
        assert(at_ + sizeof value <= end_);
        // Values are packed end to end and may start at any address, so they are copied out rather
        // than read through a cast pointer.
        std::memcpy(&value, at_, sizeof value);
        at_ += sizeof value;
        return value;
    }
    float getFloat() {
        const auto b = get<std::uint32_t>();
        float f = 0;
        std::memcpy(&f, &b, sizeof f);
        return f;
    }
    // The recorded bytes are read even when the exact number is returned, to step past them.
    // putPosition adds one entry to each buffer, so this must be called once for each position and
    // for nothing else: -3.7 may be recorded as -3, and the matching entry here still gives -3.7.
    float getPosition() {
        const float compared = getFloat();
        return exact_ ? (*exact_)[nextExact_++] : compared;
    }
    double getDouble() {
        const auto b = get<std::uint64_t>();
        double d = 0;
        std::memcpy(&d, &b, sizeof d);
        return d;
    }
    template <class T>
    T* getPointer() {
        return reinterpret_cast<T*>(static_cast<std::uintptr_t>(get<std::uint64_t>()));
    }
    // Null for a rect recorded as none; else `rect`, filled.
    const SDL_Rect* getRect(SDL_Rect& rect) {
        // A missing rect is a single zero byte; a present one is a byte and four ints.
        if (!get<std::uint8_t>()) return nullptr;
        rect.x = get<int>();
        rect.y = get<int>();
        rect.w = get<int>();
        rect.h = get<int>();
        return &rect;
    }
    // The texture; its number and the state it started the frame with are for comparing only.
    SDL_Texture* getTexture() {
        auto* texture = getPointer<SDL_Texture>();
        // Mirrors where putTexture stops: a null pointer has no number after it, and a number of 0
        // has no first-use flag. The order of the test matters, since the number may be read only
        // when the pointer is not null.
        if (!texture || get<std::uint64_t>() == 0) return texture;
        // On first use, four bytes of colour and alpha and a 32-bit blend mode follow.
        if (get<std::uint8_t>()) take(4 + sizeof(std::uint32_t));
        return texture;
    }
    // Where a run of `bytes` starts, skipped over.
    const std::uint8_t* take(std::size_t bytes) {
        const std::uint8_t* p = at_;
        assert(at_ + bytes <= end_);
        at_ += bytes;
        return p;
    }

private:
    const std::uint8_t* at_;
    const std::uint8_t* end_;
    const std::vector<float>* exact_;
    std::size_t nextExact_ = 0;
};

}  // namespace

// Runs from end() before the buffers are swapped and before retired textures are destroyed, so the
// frame is still in recorded_ and its texture pointers still hold.
void DrawList::replay() {
    SDL_Renderer* r = renderer_;
    Reader in(recorded_, &exact_);
    SDL_Rect a{}, b{};
    while (!in.done()) {
        // Each case must use up all of its command's operands, or the next operand byte would be
        // taken for an Op.
        switch (static_cast<Op>(in.get<std::uint8_t>())) {
            // Three addresses or numbers of 8 bytes, the cuts_ flag, width, height, four colour
            // bytes and the blend mode make 41 bytes. The clip and viewport are read one by one
            // because their length depends on whether they are present.
            case Op::Start:
                // The frame's starting state was read from the renderer: nothing to set.
                in.take(8 + 8 + 8 + 1 + 4 + 4 + 4 + 4);
                in.getRect(a);
                in.getRect(b);
                break;
            case Op::Viewport:
                SDL_RenderSetViewport(r, in.getRect(a));
                break;
            case Op::Clip:
                SDL_RenderSetClipRect(r, in.getRect(a));
                break;
            case Op::DrawColor: {
                // Declarators are initialised left to right, while the order of a call's arguments
                // is unspecified; reading the bytes inside the call could mix up the channels.
                const auto cr = in.get<Uint8>(), cg = in.get<Uint8>(), cb = in.get<Uint8>(),
                           ca = in.get<Uint8>();
                SDL_SetRenderDrawColor(r, cr, cg, cb, ca);
                break;
            }
            case Op::DrawBlend:
                SDL_SetRenderDrawBlendMode(r, static_cast<SDL_BlendMode>(in.get<std::uint32_t>()));
                break;
            case Op::Clear:
                SDL_RenderClear(r);
                break;
            case Op::FillRect:
                SDL_RenderFillRect(r, in.getRect(a));
                break;
            case Op::FillRects: {
                rects_.resize(static_cast<std::size_t>(in.get<int>()));
                // fillRects records the address of an array element each time, so no rect here
                // comes back as null.
                for (SDL_Rect& rect : rects_)
                    in.getRect(rect);
                SDL_RenderFillRects(r, rects_.data(), static_cast<int>(rects_.size()));
                break;
            }
            case Op::TextureColor: {
                SDL_Texture* t = in.getTexture();
                const auto cr = in.get<Uint8>(), cg = in.get<Uint8>(), cb = in.get<Uint8>();
                SDL_SetTextureColorMod(t, cr, cg, cb);
                break;
            }
            case Op::TextureAlpha: {
                SDL_Texture* t = in.getTexture();
                SDL_SetTextureAlphaMod(t, in.get<Uint8>());
                break;
            }
            case Op::TextureBlend: {
                SDL_Texture* t = in.getTexture();
                SDL_SetTextureBlendMode(t, static_cast<SDL_BlendMode>(in.get<std::uint32_t>()));
                break;
            }
            case Op::Copy: {
                SDL_Texture* t = in.getTexture();
                // The source is read in a statement of its own, before the destination, to keep
                // the recorded order; a and b are separate because both must hold until the call.
                const SDL_Rect* src = in.getRect(a);
                SDL_RenderCopy(r, t, src, in.getRect(b));
                break;
            }
            case Op::CopyEx: {
                SDL_Texture* t = in.getTexture();
                const SDL_Rect* src = in.getRect(a);
                const SDL_Rect* dst = in.getRect(b);
                const double angle = in.getDouble();
                const auto flip = static_cast<SDL_RendererFlip>(in.get<std::uint32_t>());
                SDL_RenderCopyEx(r, t, src, dst, angle, nullptr, flip);
                break;
            }
            case Op::CopyExF: {
                SDL_Texture* t = in.getTexture();
                const SDL_Rect* src = in.getRect(a);
                SDL_FRect dst{};
                const bool hasDst = in.get<std::uint8_t>() != 0;
                if (hasDst) {
                    dst.x = in.getPosition();
                    dst.y = in.getPosition();
                    dst.w = in.getPosition();
                    dst.h = in.getPosition();
                }
                const double angle = in.getDouble();
                const auto flip = static_cast<SDL_RendererFlip>(in.get<std::uint32_t>());
                // The null centre makes SDL turn the picture about the middle of its destination,
                // which is what copyExF assumes when it works out how far a turned picture
                // reaches.
                SDL_RenderCopyExF(r, t, src, hasDst ? &dst : nullptr, angle, nullptr, flip);
                break;
            }
            case Op::Geometry: {
                SDL_Texture* t = in.getTexture();
                const int count = in.get<int>(), indexCount = in.get<int>();
                // A vertex is recorded as its fields, without the struct's padding.
                vertices_.resize(static_cast<std::size_t>(count));
                for (SDL_Vertex& v : vertices_) {
                    v.position.x = in.getPosition();
                    v.position.y = in.getPosition();
                    v.color.r = in.get<Uint8>();
                    v.color.g = in.get<Uint8>();
                    v.color.b = in.get<Uint8>();
                    v.color.a = in.get<Uint8>();
                    v.tex_coord.x = in.getFloat();
                    v.tex_coord.y = in.getFloat();
                }
                indices_.resize(static_cast<std::size_t>(indexCount));
                std::memcpy(indices_.data(), in.take(sizeof(int) * indices_.size()),
                            sizeof(int) * indices_.size());
                SDL_RenderGeometry(r, t, vertices_.data(), count, indices_.data(), indexCount);
                break;
            }
            case Op::GeometryRaw: {
                SDL_Texture* t = in.getTexture();
                const int count = in.get<int>(), indexCount = in.get<int>();
                const auto n = static_cast<std::size_t>(count);
                // Holds two runs: 2n position floats, then 2n texture coordinates. With 4
                // vertices, positions fill 0 to 7 and coordinates 8 to 15.
                floats_.resize(4 * n);
                for (std::size_t i = 0; i < 2 * n; ++i)
                    floats_[i] = in.getPosition();
                // Colours, coordinates and indices are taken in the order geometryRaw put them.
                // The pointers lead into the recorded bytes and are used only as sources for
                // copying.
                const std::uint8_t* colors = in.take(sizeof(SDL_Color) * n);
                const std::uint8_t* uv = in.take(sizeof(float) * 2 * n);
                const std::uint8_t* indices =
                    in.take(sizeof(int) * static_cast<std::size_t>(indexCount));
                // The bytes are copied out whole: the buffer promises no float's alignment.
                std::memcpy(floats_.data() + 2 * n, uv, sizeof(float) * 2 * n);
                colors_.resize(n);
                std::memcpy(colors_.data(), colors, sizeof(SDL_Color) * n);
                indices_.resize(static_cast<std::size_t>(indexCount));
                std::memcpy(indices_.data(), indices, sizeof(int) * indices_.size());
                SDL_RenderGeometryRaw(r, t, floats_.data(), 2 * sizeof(float), colors_.data(),
                                      sizeof(SDL_Color), floats_.data() + 2 * n, 2 * sizeof(float),
                                      count, indices_.data(), indexCount, sizeof(int));
                break;
            }
            case Op::Flush:
                SDL_RenderFlush(r);
                break;
            case Op::Fill: {
                // Only the pointer was recorded, so the prepared pixels are read now, at the end
                // of the frame, not when the fill was asked for.
                const auto* texture = in.getPointer<const detail::AdditiveTexture>();
                // The identity serves the comparison of frames; here it is just stepped over.
                in.get<std::uint64_t>();
                Vec2 px[4];
                for (Vec2& p : px) {
                    // The corners were put as plain bits and have no entry in exact_, so
                    // getPosition would take numbers belonging to later shapes.
                    p.x = in.getFloat();
                    p.y = in.getFloat();
                }
                detail::AdditiveTint tint;
                tint.b = in.get<std::uint32_t>();
                tint.g = in.get<std::uint32_t>();
                tint.r = in.get<std::uint32_t>();
                // The operands are read before this test so that a fill without a software image
                // still leaves the reader at the next command. The fill writes into the image
                // itself, past SDL's queue, so draws that must lie beneath it need a Flush
                // recorded before it.
                if (software_) detail::fillAdditive(*software_, *texture, px, tint);
                break;
            }
        }
    }
}

}  // namespace engine
