#pragma once

#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/AlphaMask.h"
#include "platform/render/Sprite.h"

namespace engine {

// A convex polygon through `points`, in its object's local units. More than 8 points, or a
// concave outline, are covered by the smallest convex polygon of at most 8 vertices found.
class PolygonCollider2D : public Collider2D {
public:
    std::vector<Vec2> points;
    // Without points of its own, the collider fits itself to this sprite's opaque outline.
    std::shared_ptr<Sprite> sprite;

    // A convex polygon of at most 8 vertices, in units about the sprite's pivot, that covers
    // every opaque pixel of `mask`: a sprite's points. Empty when the mask is malformed or has
    // no opaque pixel.
    static std::vector<Vec2> fitToAlphaMask(const AlphaMask& mask);

protected:
    void outline(RecycledVector<Vec2>& out) const override;

private:
    mutable std::vector<Vec2> fitted_;
    mutable const Sprite* fittedTo_ = nullptr;
};

}  // namespace engine
