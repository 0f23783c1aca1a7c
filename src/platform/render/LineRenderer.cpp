#include "platform/render/LineRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Reflection.h"
#include "platform/render/DrawList.h"

namespace engine {

namespace {

SDL_Color bytes(const Color& c, float light) {
    return {channelByte(c.r * light), channelByte(c.g * light), channelByte(c.b * light),
            channelByte(c.a)};
}

// The strip's points and corners, kept from frame to frame so that drawing allocates only
// when a line grows past every line drawn before it.
struct Strip {
    std::vector<Vec2> at;              // the points that are not where the one before them is
    std::vector<SDL_Vertex> vertices;  // left and right corner of each point
};

Strip& strip() {
    static Strip s;
    return s;
}

}  // namespace

void LineRenderer::draw(const DrawContext& ctx) const {
    if (points.size() < 2 || color.a <= 0) return;
    const Affine m = useWorldSpace ? Affine{} : gameObject().localToWorld();
    Strip& s = strip();
    s.at.clear();
    for (const Vec3& p : points) {
        const Vec2 q = m.point(p).xy();
        if (s.at.empty() || (q - s.at.back()).length() > 0) s.at.push_back(q);
    }
    const std::size_t n = s.at.size();
    if (n < 2) return;
    float total = 0;
    for (std::size_t i = 1; i < n; ++i)
        total += (s.at[i] - s.at[i - 1]).length();

    const Color shade = shadeColor.a > 0 ? shadeColor : color;
    const float last = endWidth < 0 ? width : endWidth;
    const float fold = std::clamp(foldShade, 0.0f, 1.0f);
    s.vertices.resize(2 * n);
    Vec2 in{};        // the unit direction the line comes in along; none at its first point
    float along = 0;  // how far along the line the point is
    for (std::size_t i = 0; i < n; ++i) {
        Vec2 out{};
        float outLength = 0;
        if (i + 1 < n) {
            outLength = (s.at[i + 1] - s.at[i]).length();
            out = (s.at[i + 1] - s.at[i]) * (1 / outLength);
        }
        Vec2 dir = in + out;
        if (dir.length() <= 1e-6f) dir = i > 0 ? in : out;  // a line turning straight back
        dir = dir * (1 / dir.length());
        const Vec2 normal{-dir.y, dir.x};
        // A joint's corners move out along the mitre so that both segments keep their width, but
        // never more than twice out, where a sharp turn would spike.
        const Vec2 segment = i > 0 ? in : out;
        const float cosHalf = std::max(normal.x * -segment.y + normal.y * segment.x, 0.5f);
        const float half = 0.5f * lerp(width, last, total > 0 ? along / total : 0) / cosHalf;
        // The inside of a bend is on the left when the line turns left (a positive cross).
        const float turn = i > 0 && i + 1 < n ? in.x * out.y - in.y * out.x : 0;
        const float crease = fold * std::min(1.0f, 2 * std::abs(turn));
        const float leftLight = turn > 0 ? 1 - crease : 1;
        const float rightLight = turn < 0 ? 1 - crease : 1;
        const Vec2 left = ctx.toPixels(Vec3(s.at[i] + normal * half));
        const Vec2 right = ctx.toPixels(Vec3(s.at[i] - normal * half));
        s.vertices[2 * i] = {{left.x, left.y}, bytes(color, leftLight), {0, 0}};
        s.vertices[2 * i + 1] = {{right.x, right.y}, bytes(shade, rightLight), {0, 0}};
        in = out;
        along += outLength;
    }
    // One quad a segment, sharing its corners with the next, as the frame recorder knows quads.
    static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const SDL_Vertex q[4] = {s.vertices[2 * i], s.vertices[2 * i + 2], s.vertices[2 * i + 3],
                                 s.vertices[2 * i + 1]};
        ctx.list->geometry(nullptr, q, 4, kQuad, 6);
    }
}

namespace {
const auto registration = registerComponent<LineRenderer>("LineRenderer")
                              .base<Renderer2D>()
                              .field("points", &LineRenderer::points)
                              .field("width", &LineRenderer::width)
                              .field("endWidth", &LineRenderer::endWidth)
                              .field("color", &LineRenderer::color)
                              .field("shadeColor", &LineRenderer::shadeColor)
                              .field("foldShade", &LineRenderer::foldShade)
                              .field("useWorldSpace", &LineRenderer::useWorldSpace);
}  // namespace

}  // namespace engine
