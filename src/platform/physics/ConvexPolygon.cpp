#include "platform/physics/ConvexPolygon.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Assert.h"

namespace engine::physics {

namespace {

// Double precision throughout: differences and cross products of float inputs are then exact or
// nearly so, which keeps the collinearity tests honest.
struct P {
    double x, y;
};
P operator-(P a, P b) {
    return {a.x - b.x, a.y - b.y};
}
P operator+(P a, P b) {
    return {a.x + b.x, a.y + b.y};
}
P operator*(P a, double s) {
    return {a.x * s, a.y * s};
}
double cross(P a, P b) {
    return a.x * b.y - a.y * b.x;
}
double dot(P a, P b) {
    return a.x * b.x + a.y * b.y;
}

std::vector<P> widen(std::span<const Vec2> v) {
    std::vector<P> out;
    out.reserve(v.size());
    for (Vec2 p : v)
        out.push_back({p.x, p.y});
    return out;
}

std::vector<Vec2> narrow(const std::vector<P>& v) {
    std::vector<Vec2> out;
    out.reserve(v.size());
    for (P p : v)
        out.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
    return out;
}

}  // namespace

std::vector<Vec2> convexHull(std::vector<Vec2> points) {
    std::erase_if(points, [](Vec2 p) { return !std::isfinite(p.x) || !std::isfinite(p.y); });
    std::sort(points.begin(), points.end(),
              [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    points.erase(std::unique(points.begin(), points.end()), points.end());
    if (points.size() < 3) return {};
    const std::vector<P> p = widen(points);
    std::vector<P> hull(2 * p.size());
    std::size_t k = 0;
    // Monotone chain: the lower half left to right, then the upper half back.
    for (std::size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && cross(hull[k - 1] - hull[k - 2], p[i] - hull[k - 2]) <= 0)
            --k;
        hull[k++] = p[i];
    }
    for (std::size_t i = p.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 1] - hull[k - 2], p[i] - hull[k - 2]) <= 0)
            --k;
        hull[k++] = p[i];
    }
    hull.resize(k - 1);  // the last point repeats the first
    if (hull.size() < 3) return {};
    return narrow(hull);
}

std::vector<Vec2> coverWithAtMost(std::vector<Vec2> hull, std::size_t maxVertices) {
    ENGINE_ASSERT(maxVertices >= 4, "a cover needs room for at least four vertices");
    std::vector<P> v = widen(hull);
    while (v.size() > maxVertices) {
        const std::size_t n = v.size();
        double bestArea = std::numeric_limits<double>::infinity();
        std::size_t best = n;
        P bestPoint{0, 0};
        for (std::size_t i = 0; i < n; ++i) {
            // Edge b-c goes; a-b and d-c are extended beyond b and c until they meet.
            const P a = v[(i + n - 1) % n], b = v[i], c = v[(i + 1) % n], d = v[(i + 2) % n];
            const P e1 = b - a, e2 = c - d, w = c - b;
            const double den = cross(e1, e2);
            if (den == 0) continue;
            const double t = cross(w, e2) / den, u = cross(w, e1) / den;
            if (!(t > 0) || !(u > 0)) continue;
            const P meet = b + e1 * t;
            const double added = 0.5 * std::fabs(cross(meet - b, w));
            if (added < bestArea) {
                bestArea = added;
                best = i;
                bestPoint = meet;
            }
        }
        // With five or more vertices some pair of neighbouring turns is below a half turn, so an
        // edge can always go; the check only guards against degenerate arithmetic.
        if (best == n) break;
        v[best] = bestPoint;
        v.erase(v.begin() + static_cast<std::ptrdiff_t>((best + 1) % n));
    }
    return narrow(v);
}

std::vector<Vec2> inset(const std::vector<Vec2>& polygon, float distance) {
    const std::size_t n = polygon.size();
    if (n < 3) return {};
    const std::vector<P> v = widen(polygon);
    // Each edge becomes a half-plane n.x <= c; the inset polygon is their intersection, found
    // among the crossings of every pair of edge lines (polygons here have at most a few edges).
    std::vector<P> normal(n);
    std::vector<double> limit(n);
    double size = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const P e = v[(i + 1) % n] - v[i];
        const double len = std::sqrt(dot(e, e));
        if (len == 0) return {};
        normal[i] = {e.y / len, -e.x / len};
        limit[i] = dot(normal[i], v[i]) - distance;
        size = std::max(size, std::fabs(limit[i]));
    }
    const double tolerance = 1e-9 * (1 + size);
    std::vector<Vec2> corners;
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            const double det = cross(normal[i], normal[j]);
            if (std::fabs(det) < 1e-12) continue;
            const P x{(limit[i] * normal[j].y - limit[j] * normal[i].y) / det,
                      (normal[i].x * limit[j] - normal[j].x * limit[i]) / det};
            bool inside = true;
            for (std::size_t k = 0; k < n && inside; ++k) {
                inside = dot(normal[k], x) <= limit[k] + tolerance;
            }
            if (inside) corners.push_back({static_cast<float>(x.x), static_cast<float>(x.y)});
        }
    }
    return convexHull(std::move(corners));
}

std::vector<Vec2> weld(const std::vector<Vec2>& polygon, float distance) {
    std::vector<Vec2> kept;
    const double limit = static_cast<double>(distance) * distance;
    for (Vec2 p : polygon) {
        const bool apart = std::all_of(kept.begin(), kept.end(), [&](Vec2 q) {
            const double dx = p.x - q.x, dy = p.y - q.y;
            return dx * dx + dy * dy >= limit;
        });
        if (apart) kept.push_back(p);
    }
    return convexHull(std::move(kept));
}

AreaMoments areaMoments(std::span<const Vec2> polygon) {
    const std::size_t n = polygon.size();
    if (n < 3) return {};
    const std::vector<P> v = widen(polygon);
    // Triangles fanned from the first vertex, which keeps the products small.
    const P s = v[0];
    double area = 0, inertia = 0;
    P centre{0, 0};
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const P e1 = v[i] - s, e2 = v[i + 1] - s;
        const double d = cross(e1, e2);
        const double triangle = 0.5 * d;
        area += triangle;
        centre = centre + (e1 + e2) * (triangle / 3.0);
        const double xx = e1.x * e1.x + e2.x * e1.x + e2.x * e2.x;
        const double yy = e1.y * e1.y + e2.y * e1.y + e2.y * e2.y;
        inertia += (0.25 / 3.0 * d) * (xx + yy);
    }
    if (!(area > 0)) return {};
    centre = centre * (1.0 / area);
    const P c = centre + s;
    // From the first vertex to the centroid, then out to the origin.
    inertia += area * (dot(c, c) - dot(centre, centre));
    return {static_cast<float>(area),
            {static_cast<float>(c.x), static_cast<float>(c.y)},
            static_cast<float>(inertia)};
}

}  // namespace engine::physics
