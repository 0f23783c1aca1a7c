/*
 * Draws a frame of cameras and screen layers into a window or an offscreen image, and reads its
 * pixels back. The target is chosen first, and an offscreen one is created by made() on first
 * need. draw() records into one DrawList kept between frames, whose end() decides whether the
 * target is touched; the outcome is shared with the window through Presentation. size() and
 * pictureOrigin() place the picture inside the target, and pixel() and saveScreenshot() work on
 * the whole target.
 */
#include "platform/render/RenderSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/ScratchBuffers.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/PngFile.h"
#include "platform/render/Renderer2D.h"
#include "platform/render/Sprite.h"

namespace engine {

// Constructor and destructor are defined here because the header only declares DrawList, and
// unique_ptr needs the full type to delete it.
RenderSystem::RenderSystem() : list_(std::make_unique<DrawList>()) {}

RenderSystem::~RenderSystem() = default;

void RenderSystem::useOffscreen(int width, int height) {
    Sprite::decodeBigPicturesAside(false);
    // Drops the old target now; an invalid one is what lets made() create the image later.
    target_ = RenderTarget();
    redrawNextFrame();
    offscreenWidth_ = width;
    offscreenHeight_ = height;
}

void RenderSystem::useTarget(RenderTarget target) {
    // An image in memory is drawn the same every run; a window's first frames should come soon.
    Sprite::decodeBigPicturesAside(target.surface() == nullptr);
    // The surface is asked for above, before the move empties `target`.
    target_ = std::move(target);
    redrawNextFrame();
    // Forgets an image still to be made, so made() cannot put one in place of this target.
    offscreenWidth_ = offscreenHeight_ = 0;
}

const RenderTarget& RenderSystem::made() const {
    // Runs from const readers too, which is why the target and the offscreen size are mutable.
    if (offscreenWidth_ > 0 && !target_.valid()) {
        target_ = RenderTarget::offscreen(offscreenWidth_, offscreenHeight_);
        // Clearing the size also stops a failed creation from being tried again at each call.
        if (!target_.valid()) offscreenWidth_ = offscreenHeight_ = 0;  // as if never asked
    }
    return target_;
}

Vec2 RenderSystem::targetSize() const {
    // Answers with the size asked for, so that a question about size does not create the image.
    if (offscreenWidth_ > 0 && !target_.valid())
        return {static_cast<float>(offscreenWidth_), static_cast<float>(offscreenHeight_)};
    if (!target_.valid()) return {1280, 720};
    return {static_cast<float>(target_.width()), static_cast<float>(target_.height())};
}

bool RenderSystem::letterboxed() const {
    const Vec2 t = targetSize();
    // With a narrowest aspect of 1.6, a 1200 by 900 target is letterboxed, since 1200 is less than
    // 1440.
    return narrowestAspect_ > 0 && t.y > 0 && t.x < t.y * narrowestAspect_;
}

Vec2 RenderSystem::size() const {
    const Vec2 t = targetSize();
    if (!letterboxed()) return t;
    // Whole pixels, so that the picture and its bars never share a row.
    return {t.x, std::max(1.0f, std::round(t.x / narrowestAspect_))};
}

Vec2 RenderSystem::pictureOrigin() const {
    if (!letterboxed()) return {0, 0};
    // Half the spare height, rounded down: 1200 by 901 at an aspect of 1.6 gives a picture 750
    // high, 75 rows below it and 76 above.
    return {0, std::floor((targetSize().y - size().y) * 0.5f)};
}

void RenderSystem::addRenderer(Renderer2D& renderer) {
    // The slot lets removeRenderer find the entry without a search, so it must follow each move
    // within the list.
    renderer.renderSlot_ = renderers_.size();
    renderers_.emplace_back(&renderer);
}
// The list's order means nothing (drawing sorts by order, depth and age), so the last renderer
// takes the place of the one that goes: a scene of thousands going at once stays linear.
void RenderSystem::removeRenderer(const Renderer2D& renderer) {
    const std::size_t slot = renderer.renderSlot_;
    // A renderer that is not in the list, or whose slot holds another, is left alone.
    if (slot >= renderers_.size() || renderers_[slot].get() != &renderer) return;
    if (slot + 1 != renderers_.size()) {
        renderers_[slot] = renderers_.back();
        // The moved entry may refer to a renderer that is already gone, and then there is no slot
        // to update.
        if (Renderer2D* moved = renderers_[slot].get()) moved->renderSlot_ = slot;
    }
    renderers_.pop_back();
}
void RenderSystem::addCamera(Camera& camera) {
    cameras_.emplace_back(&camera);
}
void RenderSystem::removeCamera(const Camera& camera) {
    // Also sweeps out cameras that no longer exist.
    std::erase_if(cameras_, [&](const Ref<Camera>& x) { return !x || x.get() == &camera; });
}
void RenderSystem::addScreenLayer(ScreenLayer* layer) {
    // The list does not own its layers: a layer must be removed before it is destroyed, since
    // draw() calls through the plain pointer.
    layers_.push_back(layer);
}
void RenderSystem::removeScreenLayer(ScreenLayer* layer) {
    std::erase(layers_, layer);
}

void RenderSystem::draw() {
    if (!made().valid()) return;
    Sprite::startFrame();
    DrawList& r = *list_;
    const Vec2 screen = size();
    // Must come before the loop below, which uses each reference without testing it.
    std::erase_if(cameras_, [](const Ref<Camera>& x) { return !x; });

    r.begin(target_.renderer(), target_.generation(), target_.surface(), target_.width(),
            target_.height());
    r.setViewport(nullptr);
    // Black over the whole target, before the viewport is narrowed, is what paints the bars.
    r.setDrawColor(0, 0, 0, 255);
    r.clear();
    // Everything below draws in the picture's own pixels; SDL shifts it into place.
    const Vec2 origin = pictureOrigin();
    // SDL counts rows from the top, while the origin counts from the bottom: 901 - 75 - 750 puts
    // the picture at row 76.
    const SDL_Rect picture{static_cast<int>(origin.x),
                           static_cast<int>(targetSize().y - origin.y - screen.y),
                           static_cast<int>(screen.x), static_cast<int>(screen.y)};
    if (letterboxed()) r.setViewport(&picture);

    std::vector<Camera*>& cameras = cameraScratch_;
    cameras.clear();
    for (const Ref<Camera>& c : cameras_) {
        if (c->isActiveAndEnabled()) cameras.push_back(c.get());
    }
    // Lower depth draws first, so a camera of higher depth paints over it.
    insertionSort(cameras.begin(), cameras.end(),
                  [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    for (const Camera* camera : cameras) {
        if (camera->clear) {
            const Color bg = camera->backgroundColor;
            r.setDrawColor(channelByte(bg.r), channelByte(bg.g), channelByte(bg.b),
                           channelByte(bg.a));
            // A clear would paint the bars too: fill the picture alone, replacing what is there.
            const SDL_BlendMode mode = r.drawBlendMode();
            // Without blending, a translucent background replaces the pixels instead of mixing
            // with them. The former mode is put back for the drawing that follows.
            r.setDrawBlendMode(SDL_BLENDMODE_NONE);
            r.fillRect(nullptr);
            r.setDrawBlendMode(mode);
        }
        scratch_.clear();
        for (const Ref<Renderer2D>& ref : renderers_) {
            const Renderer2D* x = ref.get();
            // Layers outside 0 to 31 are skipped because they have no bit in the mask, and
            // shifting by them would be undefined.
            if (!x || !x->isActiveAndEnabled() || x->layer < 0 || x->layer > 31) continue;
            if (!(static_cast<unsigned>(camera->cullingMask) &
                  (1u << static_cast<unsigned>(x->layer))))
                continue;
            scratch_.push_back(x);
        }
        // Lower sorting order first, then greater depth, so that nearer things cover farther ones.
        // Creation order settles what is left: std::sort is not stable, and ties could otherwise
        // change places between frames.
        std::sort(scratch_.begin(), scratch_.end(), [](const Renderer2D* a, const Renderer2D* b) {
            if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
            const float da = a->depth(), db = b->depth();
            if (da != db) return da > db;
            return a->creationIndex() < b->creationIndex();
        });
        // Renderers get the picture's size, not the target's, so they need to know nothing of the
        // bars. `scratch_` holds plain pointers, so drawing one renderer must not destroy another.
        DrawContext ctx{&r, target_.generation(), camera, screen.x, screen.y};
        for (const Renderer2D* x : scratch_)
            x->draw(ctx);
    }
    insertionSort(layers_.begin(), layers_.end(), [](const ScreenLayer* a, const ScreenLayer* b) {
        return a->screenOrder() < b->screenOrder();
    });
    // A layer's drawing may add or remove layers: walk a copy.
    layerScratch_.assign(layers_.begin(), layers_.end());
    for (ScreenLayer* layer : layerScratch_) {
        // A layer removed by an earlier one may be gone, so it is looked up before it is used. One
        // added during the walk waits for the next frame.
        if (std::find(layers_.begin(), layers_.end(), layer) != layers_.end()) {
            layer->drawScreen(r, target_.generation(), screen);
        }
    }
    // Pixels are read and saved from the whole target.
    r.setViewport(nullptr);
    ++framesDrawn_;
    // Null for an offscreen image, which has no window to tell.
    Presentation* shown = target_.presentation();
    // Both requests are spent by this frame, whichever of them asked.
    const bool asked = std::exchange(redrawDue_, false);
    // Kept apart from `asked`: joined in one ||, a request made here would skip this exchange and
    // leave the window's request for the next frame.
    const bool windowAsked = shown && std::exchange(shown->redraw, false);
    const bool force = asked || windowAsked;
    // end() tells whether the frame was sent, so its opposite means the target already showed it.
    lastUnchanged_ = !r.end(force);
    if (!lastUnchanged_) ++framesRedrawn_;
    if (shown) shown->unchanged = lastUnchanged_;
}

Color RenderSystem::pixel(int x, int y) const {
    if (!made().valid()) return {0, 0, 0, 0};
    const Vec2 s = targetSize();
    if (x < 0 || y < 0 || x >= static_cast<int>(s.x) || y >= static_cast<int>(s.y))
        return {0, 0, 0, 0};
    Uint32 value = 0;
    // Flips y to SDL's rows from the top: in a target 720 high, y = 0 reads row 719.
    SDL_Rect rect{x, static_cast<int>(s.y) - 1 - y, 1, 1};
    SDL_RenderReadPixels(target_.renderer(), &rect, SDL_PIXELFORMAT_ARGB8888, &value, 4);
    // The value is packed as ARGB: 0xFF336699 gives red 0.2, green 0.4, blue 0.6 and alpha 1.
    return {static_cast<float>((value >> 16) & 0xFF) / 255.0f,
            static_cast<float>((value >> 8) & 0xFF) / 255.0f,
            static_cast<float>(value & 0xFF) / 255.0f,
            static_cast<float>((value >> 24) & 0xFF) / 255.0f};
}

bool RenderSystem::saveScreenshot(const std::filesystem::path& file, std::string& error) {
    if (!made().valid()) {
        error = "nothing has been drawn";
        return false;
    }
    // An offscreen image keeps the frame it was sent last; a window after a present may not.
    if (target_.presentation() && lastUnchanged_) {
        // Without the request, the same frame would again be found unchanged and not be sent. This
        // extra draw counts in framesDrawn_.
        redrawNextFrame();
        draw();
    }
    const int w = target_.width(), h = target_.height();
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!shot) {
        error = SDL_GetError();
        return false;
    }
    SDL_RenderReadPixels(target_.renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels,
                         shot->pitch);
    // The result is kept so that the surface is freed on failure as well.
    const bool ok = savePng(*shot, file, error);
    SDL_FreeSurface(shot);
    return ok;
}

}  // namespace engine
