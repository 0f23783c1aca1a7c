#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <future>
#include <memory>

#include "platform/core/Math.h"
#include "platform/resources/Resources.h"

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace engine {

struct AlphaMask;

// A picture from an SVG or PNG file in content/. A sprite is drawn at 100 of its file's pixels
// per world unit, with its pivot at its centre: its size in world units is the file's own and
// never depends on how finely it is rasterised.
//
// Loading reads the file and its declared size, and decodes nothing: the pixels are decoded the
// first time the sprite is drawn, straight into a texture of the drawing target, and no copy is
// kept beside the texture. They may be dropped at any time (`releasePixels`); the next draw
// decodes them again from the file. A big SVG (a background) is rasterised at the size it is
// drawn on this screen, never above its own, and again larger if it is later drawn larger. In a
// window it is rasterised beside the frames, on a thread of its own where there are threads, and
// drawn once it is ready (until then not at all, or from its coarser pixels), so that a window's
// first frames do not wait for the street behind them; an offscreen image (headless runs, tests)
// rasterises it in the frame that asks, so that every run draws the same frames.
class Sprite : public Resource {
public:
    static constexpr float kPixelsPerUnit = 100.0f;
    // An SVG with a side longer than this many pixels is rasterised at the size it is drawn.
    static constexpr int kBigSide = 1024;

    // Throws ContentError for a file that is not a picture.
    static std::shared_ptr<Sprite> load(const std::filesystem::path& file);
    // A sprite of `width` by `height` pixels of one colour (tests, plain images). Its pixels are
    // made in code, so it keeps them.
    static std::shared_ptr<Sprite> solid(int width, int height, Color color);
    ~Sprite() override;

    // The file's own size in pixels.
    int width() const { return width_; }
    int height() const { return height_; }
    // Size in world units at the standard pixel density.
    Vec2 size() const { return {width_ / kPixelsPerUnit, height_ / kPixelsPerUnit}; }
    Vec2 pivot() const { return pivot_; }  // from the bottom-left, as a fraction of the size
    // At the file's own size, decoded for the purpose and not kept.
    AlphaMask alphaMask() const;
    // The pixels at the file's own size, decoded for the caller, who frees them
    // (SDL_FreeSurface); null if the picture cannot be decoded.
    SDL_Surface* decodePixels() const { return decode(1); }

    // The texture for `renderer`, whose drawing target has generation `target`, decoded on first
    // use; null if the picture cannot be decoded (said once). `drawnScale` is how many screen
    // pixels one of the file's pixels covers where it is drawn.
    SDL_Texture* texture(SDL_Renderer* renderer, std::uint64_t target, float drawnScale = 1) const;
    // The size of the texture last made, in pixels (0 before there is one).
    int textureWidth() const { return textureWidth_; }
    int textureHeight() const { return textureHeight_; }
    // Whether decoded pixels are held, and how many bytes they take.
    bool hasPixels() const { return texture_ != nullptr; }
    std::size_t pixelBytes() const;
    // Drops the decoded pixels; a sprite made in code keeps its own, only its texture goes.
    void releasePixels() const;
    // Whether big pictures are rasterised beside the frames (a window) or in them (offscreen).
    static void decodeBigPicturesAside(bool aside) { decodeAside_ = aside; }
    // How finely a picture drawn at `drawnScale` is rasterised, as a share of its own size.
    float rasterScaleFor(float drawnScale) const;
    // Whether it was drawn in the frame drawn last. The render system starts each frame with
    // `startFrame`; every sprite that asks for its texture in that frame counts as drawn in it.
    bool drawnInLastFrame() const { return drawnInFrame_ == frame_; }
    static void startFrame() { ++frame_; }

    Sprite() = default;
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

private:
    SDL_Surface* decode(float scale) const;
    // The width to rasterise an SVG at for `scale`; 0 for its own size (and for a PNG).
    int rasterWidth(float scale) const;
    // The texture of `target` that is there, however coarse; null if none.
    SDL_Texture* textureOf(std::uint64_t target) const;
    void dropTexture() const;
    // A picture rasterised beside the frames rather than in one.
    bool decodedAside() const { return svg_ && !surface_ && std::max(width_, height_) > kBigSide; }

    std::filesystem::path file_;  // empty for a sprite made in code
    bool svg_ = false;
    SDL_Surface* surface_ = nullptr;  // ABGR8888 pixels, only for a sprite made in code
    int width_ = 0, height_ = 0;
    Vec2 pivot_{0.5f, 0.5f};
    mutable SDL_Texture* texture_ = nullptr;
    mutable std::uint64_t textureTarget_ = 0;
    mutable float textureScale_ = 0;
    mutable int textureWidth_ = 0, textureHeight_ = 0;
    mutable std::uint64_t drawnInFrame_ = 0;
    static inline std::uint64_t frame_ = 1;    // frames drawn in this process, by any target
    mutable bool undecodable_ = false;         // tried once and said so: not tried every frame
    mutable std::future<SDL_Surface*> aside_;  // a big picture's pixels being rasterised
    mutable float asideScale_ = 0;
    static inline bool decodeAside_ = false;
};

}  // namespace engine
