#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/render/RenderTarget.h"

namespace engine {

class Camera;
class DrawList;
class Renderer2D;

// Something drawn over every camera in screen pixels: the interface.
class ScreenLayer {
public:
    virtual ~ScreenLayer() = default;
    virtual void drawScreen(DrawList& list, std::uint64_t target, Vec2 screenSize) = 0;
    // Layers draw lowest order first; equal orders in the order they were added.
    virtual int screenOrder() const { return 0; }
};

// Draws the world's cameras, in depth order, then the screen layers, into its target: a
// window's renderer or an offscreen image. Headless runs and tests draw into the image and read
// its pixels.
//
// A frame is recorded first (DrawList) and sent to the target only when it differs from the
// frame sent last, or when a redraw is due: one asked for, a new target, or a window whose
// pixels may be gone. A still screen (a pause, a menu at rest) is then neither drawn nor, in a
// window, presented; the window sleeps to the display's rate instead.
class RenderSystem {
public:
    RenderSystem();
    ~RenderSystem();

    // Draws into an offscreen image of this size from now on. The image is made when first
    // drawn into or read: a headless run that never draws holds none.
    void useOffscreen(int width, int height);
    void useTarget(RenderTarget target);
    const RenderTarget& target() const { return made(); }
    // The picture's size in pixels: the target's, or 1280 by 720 before there is one, cut to the
    // narrowest aspect when the target is narrower. Cameras and the interface draw into it.
    Vec2 size() const;
    // The whole target's size, bars included.
    Vec2 targetSize() const;
    // Width over height below which the picture is letterboxed; 0 never.
    void setNarrowestAspect(float widthOverHeight) { narrowestAspect_ = widthOverHeight; }
    bool letterboxed() const;
    // Where the picture's bottom-left corner lies in the target, pixels from its bottom-left.
    Vec2 pictureOrigin() const;

    // Draws one frame; does nothing without a target.
    void draw();
    std::uint64_t framesDrawn() const { return framesDrawn_; }
    // Of those, the frames that went to the target; the others equalled the frame before.
    std::uint64_t framesRedrawn() const { return framesRedrawn_; }
    // Whether the last frame drawn was the one already in the target, and so not sent.
    bool lastFrameUnchanged() const { return lastUnchanged_; }
    // The next frame goes to the target whatever it holds.
    void redrawNextFrame() { redrawDue_ = true; }

    // The colour of a pixel of the last frame, from the target's bottom-left (bars included);
    // (0,0,0,0) outside.
    Color pixel(int x, int y) const;
    // Saves the last frame as PNG. Returns false with a message on failure. A window keeps no
    // picture of a frame it did not present again, so there the frame is drawn again first.
    bool saveScreenshot(const std::filesystem::path& file, std::string& error);

    // Renderers and cameras join when made and leave when destroyed, drawn or not: a headless
    // run that never draws must not keep every sprite that ever lived.
    void addRenderer(Renderer2D& renderer);
    void removeRenderer(const Renderer2D& renderer);
    void addCamera(Camera& camera);
    void removeCamera(const Camera& camera);
    std::size_t rendererCount() const { return renderers_.size(); }
    void addScreenLayer(ScreenLayer* layer);
    void removeScreenLayer(ScreenLayer* layer);
    std::uint64_t nextCreationIndex() { return ++creations_; }
    const std::vector<Ref<Camera>>& cameras() const { return cameras_; }

private:
    const RenderTarget& made() const;

    mutable RenderTarget target_;
    mutable int offscreenWidth_ = 0;  // of an offscreen image still to make; 0 when none is due
    mutable int offscreenHeight_ = 0;
    std::vector<Ref<Renderer2D>> renderers_;
    std::vector<Ref<Camera>> cameras_;
    std::vector<ScreenLayer*> layers_;
    std::vector<const Renderer2D*> scratch_;
    std::vector<ScreenLayer*> layerScratch_;
    std::vector<Camera*> cameraScratch_;  // reused: drawing a frame allocates nothing
    std::uint64_t creations_ = 0;
    std::uint64_t framesDrawn_ = 0;
    std::uint64_t framesRedrawn_ = 0;
    bool lastUnchanged_ = false;
    bool redrawDue_ = false;
    std::unique_ptr<DrawList> list_;  // the frame's drawing, recorded; kept from frame to frame
    float narrowestAspect_ = 0;
};

}  // namespace engine
