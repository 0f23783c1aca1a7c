#pragma once

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

// How objects of the 3D hierarchy stand in the physics plane. A body can only be placed and
// turned; an object can also be scaled and mirrored (a half turn about y), and that part goes
// into the shapes of its colliders instead.
namespace engine::physics {

// A position in world units and a turn about z in radians, counter-clockwise.
struct Pose2D {
    float x = 0, y = 0, angle = 0;

    friend bool operator==(Pose2D, Pose2D) = default;
    bool finite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(angle); }
};

// A linear map and a translation of the plane: p -> (xx*p.x + xy*p.y + tx, yx*p.x + yy*p.y + ty).
struct PlaneTransform {
    float xx = 1, xy = 0, yx = 0, yy = 1, tx = 0, ty = 0;

    Vec2 point(Vec2 p) const { return {xx * p.x + xy * p.y + tx, yx * p.x + yy * p.y + ty}; }

    // Equal within `tolerance` in every entry; floating-point noise from going through the
    // hierarchy each frame must not count as a change.
    bool near(const PlaneTransform& o, float tolerance) const {
        return std::fabs(xx - o.xx) <= tolerance && std::fabs(xy - o.xy) <= tolerance &&
               std::fabs(yx - o.yx) <= tolerance && std::fabs(yy - o.yy) <= tolerance &&
               std::fabs(tx - o.tx) <= tolerance && std::fabs(ty - o.ty) <= tolerance;
    }
};

// The pose of `object` in the plane. The angle is that of its y axis, which a mirroring half turn
// about y leaves in place, so a mirrored figure keeps its body's angle and only its shapes flip.
inline Pose2D poseOf(const GameObject& object) {
    const Vec3 p = object.position();
    const Vec3 up = object.rotation().rotate({0, 1, 0});
    return {p.x, p.y, std::atan2(-up.x, up.y)};
}

// The object's own units mapped into the frame of `pose`: where its points lie on a body placed
// at `pose`.
inline PlaneTransform relativeTo(const Pose2D& pose, const GameObject& object) {
    const Affine a = object.localToWorld();
    const float c = std::cos(pose.angle), s = std::sin(pose.angle);
    const float dx = a.m[0][3] - pose.x, dy = a.m[1][3] - pose.y;
    // Rotating by -angle: (c*x + s*y, -s*x + c*y).
    PlaneTransform t;
    t.xx = c * a.m[0][0] + s * a.m[1][0];
    t.xy = c * a.m[0][1] + s * a.m[1][1];
    t.yx = -s * a.m[0][0] + c * a.m[1][0];
    t.yy = -s * a.m[0][1] + c * a.m[1][1];
    t.tx = c * dx + s * dy;
    t.ty = -s * dx + c * dy;
    return t;
}

}  // namespace engine::physics
