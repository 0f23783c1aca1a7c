#pragma once

#include <array>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace engine {
class Camera;
class SpriteRenderer;
}  // namespace engine

// A background picture that follows the main camera by a share of its movement, and, if asked,
// shows itself endlessly along x as two tiles that leapfrog each other. A repeating layer turns
// itself into the holder of its two tiles on its first frame; the tiles ("Repeater") are copies
// of it that draw the picture while the layer itself no longer does.
class BackgroundLayer : public engine::Component {
public:
    // 0: fixed in the world; 1: fixed on the screen.
    float parallaxFactor = 0;
    bool isRepeating = false;
    // A layer (true) rather than a tile made by one (false).
    bool isParent = true;
    std::array<engine::Ref<engine::SpriteRenderer>, 2> spriteRenderers;
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    // For a tile: the other tile of its pair.
    engine::Ref<engine::SpriteRenderer> other;

    void initRepeat();
    void parallaxEffect();
    void repeatingEffect();

    // The picture's width at the layer's scale, world units; 0 before the first frame.
    float tileWidth() const { return width_; }

protected:
    void onFirstFrame() override;
    void onAfterFrame() override;

private:
    engine::Ref<engine::Camera> cam_;
    engine::Vec2 startingPos_{0, 0};
    engine::Vec2 camStartingPos_{0, 0};
    float width_ = 0;
};
