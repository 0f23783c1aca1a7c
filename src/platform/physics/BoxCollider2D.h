#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/Collider2D.h"

namespace engine {

// A rectangle of `size` units centred on the offset, in its object's local space.
class BoxCollider2D : public Collider2D {
public:
    Vec2 size{1, 1};

protected:
    void outline(RecycledVector<Vec2>& points) const override;
};

}  // namespace engine
