/*
 * Makes drawing targets and keeps a set of the generations of those that still exist, so the
 * holder of a texture can ask by number whether its renderer is still there. Both factories number
 * their targets from one counter that starts at 1, which leaves 0 to mean no target. A move
 * carries the number along with the pointers, and release takes it out of the set.
 */
#include "platform/render/RenderTarget.h"

#include <SDL.h>

#include <set>
#include <utility>

namespace engine {

namespace {
std::uint64_t gNextGeneration = 1;
std::set<std::uint64_t>& aliveTargets() {
    static std::set<std::uint64_t> targets;
    return targets;
}
}  // namespace

RenderTarget RenderTarget::offscreen(int width, int height) {
    RenderTarget t;
    t.surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    // Without a surface the target keeps generation 0 and no renderer: it is not valid, and its
    // release has nothing to free.
    if (!t.surface_) return t;
    t.renderer_ = SDL_CreateSoftwareRenderer(t.surface_);
    t.ownsRenderer_ = true;
    t.generation_ = gNextGeneration++;
    aliveTargets().insert(t.generation_);
    return t;
}

RenderTarget RenderTarget::window(SDL_Window* window, SDL_Renderer* renderer,
                                  Presentation* presentation) {
    RenderTarget t;
    t.window_ = window;
    t.presentation_ = presentation;
    t.renderer_ = renderer;
    t.generation_ = gNextGeneration++;
    aliveTargets().insert(t.generation_);
    return t;
}

RenderTarget::RenderTarget(RenderTarget&& other) noexcept {
    *this = std::move(other);
}

RenderTarget& RenderTarget::operator=(RenderTarget&& other) noexcept {
    if (this != &other) {
        // What this target held goes first. The other is then left with null pointers and
        // generation 0, so its destructor neither destroys the renderer nor erases the number that
        // has moved here.
        release();
        renderer_ = std::exchange(other.renderer_, nullptr);
        surface_ = std::exchange(other.surface_, nullptr);
        window_ = std::exchange(other.window_, nullptr);
        presentation_ = std::exchange(other.presentation_, nullptr);
        ownsRenderer_ = std::exchange(other.ownsRenderer_, false);
        generation_ = std::exchange(other.generation_, 0);
    }
    return *this;
}

RenderTarget::~RenderTarget() {
    release();
}

void RenderTarget::release() {
    if (generation_) aliveTargets().erase(generation_);
    // The software renderer draws into the surface, so it goes before the surface does.
    if (ownsRenderer_ && renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    renderer_ = nullptr;
    surface_ = nullptr;
    presentation_ = nullptr;
    generation_ = 0;
}

int RenderTarget::width() const {
    int w = 0, h = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int RenderTarget::height() const {
    int w = 0, h = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

bool RenderTarget::alive(std::uint64_t generation) {
    return aliveTargets().contains(generation);
}

}  // namespace engine
