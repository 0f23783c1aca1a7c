#pragma once

#include <cstdint>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Window;

namespace engine {

// What a window and the render system drawing into it tell each other about its frames.
struct Presentation {
    // The window's pixels may be gone (it was exposed, resized, restored, or its renderer lost
    // its targets): the next frame is drawn whatever it holds.
    bool redraw = true;
    // The frame just drawn is the one the window already shows: nothing was drawn, and there
    // is nothing to present.
    bool unchanged = false;
};

// Where frames are drawn: a window's renderer or an offscreen image. Each target has a
// generation, so textures made for a target that is gone are known to be gone with it (SDL
// frees a renderer's textures when the renderer goes).
class RenderTarget {
public:
    // An offscreen image of `width` by `height` pixels, drawn by SDL's software renderer.
    static RenderTarget offscreen(int width, int height);
    // A window's renderer (not owned), and what the window and its drawing share (not owned,
    // may be null).
    static RenderTarget window(SDL_Window* window, SDL_Renderer* renderer,
                               Presentation* presentation = nullptr);

    RenderTarget() = default;
    RenderTarget(RenderTarget&& other) noexcept;
    RenderTarget& operator=(RenderTarget&& other) noexcept;
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;
    ~RenderTarget();

    SDL_Renderer* renderer() const { return renderer_; }
    // The offscreen image SDL's software renderer draws into; null for a window.
    SDL_Surface* surface() const { return surface_; }
    std::uint64_t generation() const { return generation_; }
    // A window's; null for an offscreen image, whose pixels stay as drawn.
    Presentation* presentation() const { return presentation_; }
    bool valid() const { return renderer_ != nullptr; }
    // Size in pixels (a window's drawable size, which differs from its size on high-DPI screens).
    int width() const;
    int height() const;

    // Whether the target of `generation` still exists.
    static bool alive(std::uint64_t generation);

private:
    void release();
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // owned, offscreen only
    SDL_Window* window_ = nullptr;
    Presentation* presentation_ = nullptr;
    bool ownsRenderer_ = false;
    std::uint64_t generation_ = 0;
};

}  // namespace engine
