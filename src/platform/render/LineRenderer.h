#pragma once

#include <vector>

#include "platform/render/Renderer2D.h"

namespace engine {

// A polyline of world points (or points local to its object), drawn as one strip joined at its
// points, so that a bent line has no notches. Its width runs from `width` at the first point to
// `endWidth` at the last (a negative `endWidth` keeps `width` throughout), in world units so that
// it keeps every pixel when scaled. It is lit from one side: `color` along the edge to the left
// of the line's direction, `shadeColor` along the other (a `shadeColor` with alpha 0 draws the
// line flat). Where the line bends, the inside of the bend darkens by up to `foldShade` (0 to 1),
// so that a chain of pieces reads as cloth folding.
class LineRenderer : public Renderer2D {
public:
    std::vector<Vec3> points;
    float width = 0.1f;
    float endWidth = -1;
    Color color{1, 1, 1, 1};
    Color shadeColor{0, 0, 0, 0};
    float foldShade = 0;
    bool useWorldSpace = true;

    void draw(const DrawContext& context) const override;
};

}  // namespace engine
