#pragma once

#include <SDL_render.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

namespace detail {
struct AdditiveTexture;
}

// A texture made here carries a number of its own, given when its pixels are made and never
// reused: a texture made later at a freed one's address is told apart from it. Textures made
// any other way have none, and a frame that draws one is always drawn.
SDL_Texture* createTexture(SDL_Renderer* renderer, SDL_Surface* pixels);
// How many textures createTexture has made in the process (benchmarks).
std::uint64_t createdTextureCount();
std::uint64_t textureIdentity(SDL_Texture* texture);
// A number of the same kind, for pixels a frame draws that are not an SDL texture.
std::uint64_t newTextureIdentity();
// Destroys `texture`, or, while a frame is being recorded, once that frame has gone to its
// target: the recorded commands may still draw it.
void destroyTexture(SDL_Texture* texture);

// One frame's drawing, recorded instead of sent to SDL: the same calls, in the same order, with
// every state a pixel depends on. At the frame's end its bytes are set beside the frame last
// sent; a frame that equals it, byte for byte, need not be drawn again, and one that differs is
// replayed, call for call, so its pixels are exactly those drawing straight to SDL gives.
//
// What a frame starts from counts as part of it: the renderer's draw colour, blend mode, clip
// and viewport, and each texture's colour, alpha and blend mode where the frame first uses it.
// A texture is known by its number, so new pixels at an old address are a change.
//
// Positions count as the renderer takes them, so that a world creeping by a hair a frame (a
// pause slows it to a ten-thousandth) is the same frame until something reaches the next pixel.
// Every renderer is given the numbers as they are, and they are compared cut to whole pixels.
// That is exactly what SDL's software renderer takes, as it cuts them itself (except the corners
// of a pair of triangles it takes for an upright rectangle, which it sizes from the unrounded
// numbers: those are compared as they are). A renderer that draws between pixels (OpenGL) keeps
// its smooth motion, and on a still screen shows at most a part of a pixel's creep late. The
// additive fill's tint counts as the 256ths the fill works in.
// A shape whose box lies wholly outside the viewport is left out, being no part of the picture.
//
// Its buffers are kept from frame to frame: a steady frame allocates nothing.
class DrawList {
public:
    DrawList();
    DrawList(const DrawList&) = delete;
    DrawList& operator=(const DrawList&) = delete;
    ~DrawList();

    // Starts recording a frame for `renderer`, whose target has generation `target` and is
    // `width` by `height` pixels. `software` is the image SDL's software renderer draws into
    // (for the fills drawn straight into it), else null.
    void begin(SDL_Renderer* renderer, std::uint64_t target, SDL_Surface* software, int width,
               int height);
    SDL_Renderer* renderer() const { return renderer_; }
    bool recording() const { return renderer_ != nullptr; }

    // Ends the frame. Unless `force`, a frame equal to the one last sent is not sent again and
    // this returns false; otherwise it is replayed into the renderer and becomes the one last
    // sent. Textures destroyed while recording go now.
    bool end(bool force);

    // The renderer's state, as SDL's calls of the same names.
    void setViewport(const SDL_Rect* rect);
    void setClipRect(const SDL_Rect* rect);
    void setDrawColor(Uint8 r, Uint8 g, Uint8 b, Uint8 a);
    void setDrawBlendMode(SDL_BlendMode mode);
    // What the frame's last setDrawBlendMode (or the renderer, before one) set.
    SDL_BlendMode drawBlendMode() const { return drawBlend_; }
    void clear();
    void fillRect(const SDL_Rect* rect);
    void fillRects(const SDL_Rect* rects, int count);

    // A texture's state.
    void setTextureColorMod(SDL_Texture* texture, Uint8 r, Uint8 g, Uint8 b);
    void setTextureAlphaMod(SDL_Texture* texture, Uint8 a);
    void setTextureBlendMode(SDL_Texture* texture, SDL_BlendMode mode);

    void copy(SDL_Texture* texture, const SDL_Rect* src, const SDL_Rect* dst);
    void copyEx(SDL_Texture* texture, const SDL_Rect* src, const SDL_Rect* dst, double angle,
                SDL_RendererFlip flip);
    void copyExF(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect* dst, double angle,
                 SDL_RendererFlip flip);
    void geometry(SDL_Texture* texture, const SDL_Vertex* vertices, int count, const int* indices,
                  int indexCount);
    // SDL_RenderGeometryRaw with positions, colours and texture coordinates packed (two floats,
    // one SDL_Color, two floats a vertex) and int indices.
    void geometryRaw(SDL_Texture* texture, const float* xy, const SDL_Color* colors,
                     const float* uv, int count, const int* indices, int indexCount);
    void flush();
    // Adds the light of `texture` (prepared pixels that never change, known by `identity`) into
    // the software image, as detail::fillAdditive does. The texture must outlive the frame.
    void fillAdditive(const detail::AdditiveTexture& texture, std::uint64_t identity,
                      const Vec2 px[4], Color tint);
    SDL_Surface* software() const { return software_; }

    // Bytes recorded in this frame so far (tests and benchmarks).
    std::size_t size() const { return recorded_.size(); }

private:
    friend void destroyTexture(SDL_Texture* texture);
    enum class Op : std::uint8_t {
        Start,
        Viewport,
        Clip,
        DrawColor,
        DrawBlend,
        Clear,
        FillRect,
        FillRects,
        TextureColor,
        TextureAlpha,
        TextureBlend,
        Copy,
        CopyEx,
        CopyExF,
        Geometry,
        GeometryRaw,
        Flush,
        Fill,
    };
    template <class T>
    void put(const T& value);
    void putOp(Op op);
    void putRect(const SDL_Rect* rect);
    // The texture's pointer and number, and its state where the frame first uses it.
    void putTexture(SDL_Texture* texture);
    void putBytes(const void* data, std::size_t bytes);
    // A position: compared as the renderer takes it (`exact`: as it is) and drawn as given.
    void putPosition(float v, bool exact);
    bool touch(std::uint64_t identity);
    // Whether a shape within this box (viewport pixels) would miss every pixel of the
    // viewport: such a shape is left out, being no part of the picture. NaN is never outside.
    bool outside(float left, float top, float right, float bottom) const;
    void replay();

    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* software_ = nullptr;
    SDL_BlendMode drawBlend_ = SDL_BLENDMODE_NONE;
    int width_ = 0, height_ = 0;            // the target's
    float viewWidth_ = 0, viewHeight_ = 0;  // the viewport's
    std::vector<std::uint8_t> recorded_;    // this frame
    std::vector<std::uint8_t> sent_;        // the frame last sent to the renderer
    // The positions of this frame as given, where the compared bytes hold them cut: what a
    // renderer that cuts them itself is handed.
    std::vector<float> exact_;
    bool cuts_ = false;                           // the renderer is SDL's software one
    std::size_t largest_ = 0, largestExact_ = 0;  // the most either has held
    bool sentValid_ = false;
    bool unknownTexture_ = false;  // a texture without a number was drawn: always send
    // The textures this frame has used, by number: open addressing, a slot holding a number
    // counts only with this frame's stamp, so nothing is cleared between frames.
    struct Slot {
        std::uint64_t identity = 0;
        std::uint32_t stamp = 0;
    };
    std::vector<Slot> touched_;
    std::size_t touchedCount_ = 0;
    std::uint32_t stamp_ = 0;
    // Replay's room for what SDL wants aligned, kept like the rest.
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<float> floats_;
    std::vector<SDL_Color> colors_;
    std::vector<SDL_Rect> rects_;
    std::vector<SDL_Texture*> retired_;  // destroyed while recording; go at the frame's end
};

}  // namespace engine
