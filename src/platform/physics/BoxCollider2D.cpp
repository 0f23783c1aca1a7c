/*
 * Supplies a box's corners to Collider2D and registers its size.
 */
#include "platform/physics/BoxCollider2D.h"

#include "platform/core/Reflection.h"

namespace engine {

void BoxCollider2D::outline(RecycledVector<Vec2>& points) const {
    const Vec2 h = size * 0.5f;
    // Corners go round in order, without the offset: size (2, 1) starts at (-1, -0.5).
    points.assign({{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}});
}

namespace {
const auto registration = registerComponent<BoxCollider2D>("BoxCollider2D")
                              .base<Collider2D>()
                              .field("size", &BoxCollider2D::size);
}  // namespace

}  // namespace engine
