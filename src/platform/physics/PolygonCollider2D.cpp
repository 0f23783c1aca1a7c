#include "platform/physics/PolygonCollider2D.h"

#include <box2d/b2_settings.h>

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "platform/core/Reflection.h"
#include "platform/physics/ConvexPolygon.h"

namespace engine {

void PolygonCollider2D::outline(RecycledVector<Vec2>& out) const {
    if (points.empty() && sprite) {
        // Fitted once: the sprite's pixels do not change.
        if (fittedTo_ != sprite.get()) {
            fitted_ = fitToAlphaMask(sprite->alphaMask());
            fittedTo_ = sprite.get();
        }
        out.assign(fitted_.begin(), fitted_.end());
        return;
    }
    out.assign(points.begin(), points.end());
}

std::vector<Vec2> PolygonCollider2D::fitToAlphaMask(const AlphaMask& mask) {
    if (mask.width <= 0 || mask.height <= 0) return {};
    const auto w = static_cast<std::size_t>(mask.width);
    const auto h = static_cast<std::size_t>(mask.height);
    if (mask.alpha.size() / w < h) return {};
    const float ppu = mask.pixelsPerUnit;
    if (!std::isfinite(ppu) || !(ppu > 0)) return {};
    if (!std::isfinite(mask.pivot.x) || !std::isfinite(mask.pivot.y)) return {};

    // The outer corners of the first and last opaque pixel of each row bound the opaque area;
    // the hull of those is the hull of every opaque pixel. Pixel coordinates run up from the
    // bottom edge.
    std::vector<Vec2> corners;
    for (std::size_t row = 0; row < h; ++row) {
        const std::uint8_t* line = mask.alpha.data() + row * w;
        std::size_t first = w, last = 0;
        for (std::size_t x = 0; x < w; ++x) {
            if (line[x] < mask.opaqueFrom) continue;
            if (first == w) first = x;
            last = x;
        }
        if (first == w) continue;
        const auto top = static_cast<float>(h - row);
        const float left = static_cast<float>(first), right = static_cast<float>(last + 1);
        corners.insert(corners.end(),
                       {{left, top - 1}, {left, top}, {right, top - 1}, {right, top}});
    }
    std::vector<Vec2> polygon =
        physics::coverWithAtMost(physics::convexHull(std::move(corners)), b2_maxPolygonVertices);
    const Vec2 origin{mask.pivot.x * static_cast<float>(w), mask.pivot.y * static_cast<float>(h)};
    for (Vec2& p : polygon)
        p = (p - origin) * (1.0f / ppu);
    return polygon;
}

namespace {
const auto registration = registerComponent<PolygonCollider2D>("PolygonCollider2D")
                              .base<Collider2D>()
                              .field("points", &PolygonCollider2D::points)
                              .field("sprite", &PolygonCollider2D::sprite);
}  // namespace

}  // namespace engine
