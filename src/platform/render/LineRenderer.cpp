/*
 * Draws a polyline as separate flat quads, one for each pair of neighbouring points, recorded in
 * the context's draw list without a texture. Points go to world space first, are widened there,
 * and only then become pixels, so the view's scale acts on the width too. The registration at the
 * end ties the fields to their names for reflection.
 */
#include "platform/render/LineRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Reflection.h"
#include "platform/render/DrawList.h"

namespace engine {

void LineRenderer::draw(const DrawContext& ctx) const {
    if (points.size() < 2 || color.a <= 0) return;
    const SDL_Color c{channelByte(color.r), channelByte(color.g), channelByte(color.b),
                      channelByte(color.a)};
    const Affine m = useWorldSpace ? Affine{} : gameObject().localToWorld();
    // One quad per segment, each as wide as the line.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const Vec3 a = m.point(points[i]), b = m.point(points[i + 1]);
        const Vec2 d = b.xy() - a.xy();
        const float len = d.length();
        // Two equal neighbours have no direction, and the division by the length below would fail.
        if (len <= 0) continue;
        // The segment turned a quarter and scaled to half the width: from (0,0) to (4,0) at width
        // 0.1, d is (4,0) and n is (0,0.05).
        const Vec2 n = Vec2{-d.y, d.x} * (width * 0.5f / len);
        const Vec2 q[4] = {ctx.toPixels(Vec3(a.xy() + n)), ctx.toPixels(Vec3(b.xy() + n)),
                           ctx.toPixels(Vec3(b.xy() - n)), ctx.toPixels(Vec3(a.xy() - n))};
        SDL_Vertex v[4];
        for (int k = 0; k < 4; ++k)
            v[k] = {{q[k].x, q[k].y}, c, {0, 0}};
        const int indices[6] = {0, 1, 2, 0, 2, 3};
        ctx.list->geometry(nullptr, v, 4, indices, 6);
    }
}

namespace {
const auto registration = registerComponent<LineRenderer>("LineRenderer")
                              .base<Renderer2D>()
                              .field("points", &LineRenderer::points)
                              .field("width", &LineRenderer::width)
                              .field("color", &LineRenderer::color)
                              .field("useWorldSpace", &LineRenderer::useWorldSpace);
}  // namespace

}  // namespace engine
