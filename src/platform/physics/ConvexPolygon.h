#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "platform/core/Math.h"

// Plane geometry behind the collider shapes. Polygons are lists of vertices, counter-clockwise,
// convex, without repeated or collinear vertices; units are the caller's.
namespace engine::physics {

// The convex hull of `points`, counter-clockwise, starting from its lowest-left vertex. Points
// that are not finite are ignored; empty when the rest do not span an area.
std::vector<Vec2> convexHull(std::vector<Vec2> points);

// A convex polygon of at most `maxVertices` (at least 4) vertices that contains `hull`: edges are
// removed one at a time, each time the one whose neighbours, extended until they meet, add the
// least area. A circle comes out as its circumscribed polygon, a box as itself.
std::vector<Vec2> coverWithAtMost(std::vector<Vec2> hull, std::size_t maxVertices);

// `polygon` with every edge moved inward by `distance`; empty when nothing is left.
std::vector<Vec2> inset(const std::vector<Vec2>& polygon, float distance);

// `polygon` without vertices closer than `distance` to one kept before them, hulled again; empty
// when fewer than three remain.
std::vector<Vec2> weld(const std::vector<Vec2>& polygon, float distance);

// Area, centroid, and polar moment of area about the origin (the rotational inertia at density 1).
struct AreaMoments {
    float area = 0;
    Vec2 centroid;
    float inertia = 0;
};
AreaMoments areaMoments(std::span<const Vec2> polygon);

}  // namespace engine::physics
