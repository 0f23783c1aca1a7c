#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class Camera;
class DrawList;

// What a renderer needs to draw itself for one camera.
struct DrawContext {
    DrawList* list = nullptr;  // what the frame draws goes here; its renderer makes textures
    std::uint64_t target = 0;  // the drawing target's generation, for textures
    const Camera* camera = nullptr;
    float screenWidth = 0, screenHeight = 0;  // pixels
    // World point to pixel, origin top-left (SDL's convention for drawing).
    Vec2 toPixels(Vec3 world) const;
};

// Something a camera draws: a sprite, a line. Within a camera, lower drawing order first, then
// farther (greater z) first, then older first, so that nothing flickers.
class Renderer2D : public Component {
public:
    int sortingOrder = 0;
    int layer = 0;  // a camera draws the layers of its culling mask

    std::uint64_t creationIndex() const { return creationIndex_; }
    virtual void draw(const DrawContext& context) const = 0;
    // The z the depth order uses.
    virtual float depth() const;

protected:
    void onCreate() override;
    void onDestroy() override;

private:
    friend class RenderSystem;
    std::uint64_t creationIndex_ = 0;
    std::size_t renderSlot_ = 0;  // its place in the render system's list, while listed
};

}  // namespace engine
