#pragma once

#include <vector>

#include "platform/render/Renderer2D.h"

namespace engine {

// A polyline of world points (or points local to its object), drawn as quads of `width` world
// units so that it keeps every pixel when scaled.
class LineRenderer : public Renderer2D {
public:
    std::vector<Vec3> points;
    float width = 0.1f;
    Color color{1, 1, 1, 1};
    bool useWorldSpace = true;

    void draw(const DrawContext& context) const override;
};

}  // namespace engine
