#pragma once

#include <algorithm>
#include <cmath>

#include "platform/core/Math.h"

namespace engine {

// A rectangle in screen pixels with SDL's orientation: the origin at the top-left of the screen,
// y growing downwards. Layout and drawing work in it; touches, which count from the bottom-left,
// come in through fromTouch().
struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;

    float right() const { return x + width; }
    float bottom() const { return y + height; }
    bool empty() const { return !(width > 0) || !(height > 0); }
    // Left and top edges inside, right and bottom outside, so that rects sharing an edge never
    // both hold a point.
    bool contains(Vec2 point) const {
        return point.x >= x && point.x < right() && point.y >= y && point.y < bottom();
    }
    ScreenRect intersect(const ScreenRect& o) const {
        const float l = std::max(x, o.x), t = std::max(y, o.y);
        const float r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
        return {l, t, std::max(0.0f, r - l), std::max(0.0f, b - t)};
    }
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;

    // The centre of the pixel a touch names (pixels from the bottom-left, Input's convention),
    // from the top-left: so a touch on the pixel RenderSystem::pixel(x, y) reads lands on
    // whatever was drawn there.
    static Vec2 fromTouch(Vec2 touch, float screenHeight) {
        return {std::floor(touch.x) + 0.5f, screenHeight - std::floor(touch.y) - 0.5f};
    }
};

}  // namespace engine
