#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

// Plain value types of the engine. Points and sizes are world units unless a caller says pixels;
// angles are degrees wherever a person authors them.
namespace engine {

struct Vec2 {
    float x = 0, y = 0;

    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend Vec2 operator*(float s, Vec2 a) { return {a.x * s, a.y * s}; }
    friend bool operator==(Vec2, Vec2) = default;
    float length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;

    Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0) {}  // NOLINT: a 2D point is a 3D point at z 0
    Vec2 xy() const { return {x, y}; }

    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
    friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend Vec3 operator*(float s, Vec3 a) { return {a.x * s, a.y * s, a.z * s}; }
    friend bool operator==(Vec3, Vec3) = default;
    float length() const { return std::sqrt(x * x + y * y + z * z); }
};

// Red, green, blue and opacity, each from 0 to 1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(Color, Color) = default;
};

// From `from` towards `to` by the fraction `t`, held to [0, 1] (unlike std::lerp), so that an
// easing step of a long frame lands on the target instead of overshooting it.
inline float lerp(float from, float to, float t) {
    return from + (to - from) * std::clamp(t, 0.0f, 1.0f);
}
inline Color lerp(const Color& from, const Color& to, float t) {
    return {lerp(from.r, to.r, t), lerp(from.g, to.g, t), lerp(from.b, to.b, t),
            lerp(from.a, to.a, t)};
}

// A colour channel from 0 to 1 as the byte a picture stores.
inline std::uint8_t channelByte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// A unit quaternion; the engine's rotations compose through it.
struct Quat {
    float w = 1, x = 0, y = 0, z = 0;

    static Quat axisAngle(Vec3 axis, float degrees);
    // Euler angles in degrees, applied z first, then x, then y (each about the fixed axes).
    static Quat euler(Vec3 degrees);
    Vec3 toEuler() const;  // degrees, each in [0, 360)
    Quat inverse() const { return {w, -x, -y, -z}; }
    Vec3 rotate(Vec3 v) const;

    friend Quat operator*(Quat a, Quat b) {
        return {a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z,
                a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
    }
};

inline constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

inline Quat Quat::axisAngle(Vec3 axis, float degrees) {
    const float half = degrees * kDegToRad * 0.5f;
    const float s = std::sin(half);
    return {std::cos(half), axis.x * s, axis.y * s, axis.z * s};
}

inline Quat Quat::euler(Vec3 d) {
    return axisAngle({0, 1, 0}, d.y) * axisAngle({1, 0, 0}, d.x) * axisAngle({0, 0, 1}, d.z);
}

inline Vec3 Quat::rotate(Vec3 v) const {
    // v' = q v q*, expanded.
    const Vec3 u{x, y, z};
    const auto cross = [](Vec3 a, Vec3 b) {
        return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    };
    const Vec3 t = cross(u, v) * 2.0f;
    return v + t * w + cross(u, t);
}

inline Vec3 Quat::toEuler() const {
    // Inverse of euler(): R = Ry * Rx * Rz.
    const float sinX = 2.0f * (w * x - y * z);
    float ex, ey, ez;
    if (std::fabs(sinX) >= 0.9999f) {
        ex = std::copysign(90.0f, sinX);
        // Looking straight up or down, y and z turn about the same axis: put it all in y.
        ey = std::atan2(2.0f * (w * y - x * z), 1.0f - 2.0f * (y * y + z * z)) / kDegToRad;
        ez = 0;
    } else {
        ex = std::asin(sinX) / kDegToRad;
        ey = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y)) / kDegToRad;
        ez = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z)) / kDegToRad;
    }
    const auto wrap = [](float a) {
        a = std::fmod(a, 360.0f);
        if (a < 0) a += 360.0f;
        if (a >= 359.9995f) a = 0;
        return a;
    };
    return {wrap(ex), wrap(ey), wrap(ez)};
}

}  // namespace engine

namespace engine {

// An affine transform: rotation and scale in the 3x3 part, translation in the last column.
struct Affine {
    float m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};

    static Affine trs(Vec3 t, Quat r, Vec3 s) {
        Affine a;
        const Vec3 cx = r.rotate({s.x, 0, 0}), cy = r.rotate({0, s.y, 0}),
                   cz = r.rotate({0, 0, s.z});
        const Vec3 cols[3] = {cx, cy, cz};
        for (int c = 0; c < 3; ++c) {
            a.m[0][c] = cols[c].x;
            a.m[1][c] = cols[c].y;
            a.m[2][c] = cols[c].z;
        }
        a.m[0][3] = t.x;
        a.m[1][3] = t.y;
        a.m[2][3] = t.z;
        return a;
    }
    Vec3 point(Vec3 p) const {
        return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
                m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
                m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
    }
    Vec3 vector(Vec3 v) const {
        return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
                m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
    }
    Vec3 translation() const { return {m[0][3], m[1][3], m[2][3]}; }
    friend Affine operator*(const Affine& a, const Affine& b) {
        Affine r;
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 4; ++j) {
                float v = (j == 3) ? a.m[i][3] : 0.0f;
                for (int k = 0; k < 3; ++k)
                    v += a.m[i][k] * b.m[k][j];
                r.m[i][j] = v;
            }
        }
        return r;
    }
    Affine inverse() const {
        const float a = m[0][0], b = m[0][1], c = m[0][2], d = m[1][0], e = m[1][1], f = m[1][2],
                    g = m[2][0], h = m[2][1], i = m[2][2];
        const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
        const float det = a * A + b * B + c * C;
        Affine r;
        if (std::fabs(det) < 1e-12f) return r;  // a zero scale has no inverse; stay finite
        const float inv = 1.0f / det;
        r.m[0][0] = A * inv;
        r.m[0][1] = -(b * i - c * h) * inv;
        r.m[0][2] = (b * f - c * e) * inv;
        r.m[1][0] = B * inv;
        r.m[1][1] = (a * i - c * g) * inv;
        r.m[1][2] = -(a * f - c * d) * inv;
        r.m[2][0] = C * inv;
        r.m[2][1] = -(a * h - b * g) * inv;
        r.m[2][2] = (a * e - b * d) * inv;
        const Vec3 t = r.vector(translation());
        r.m[0][3] = -t.x;
        r.m[1][3] = -t.y;
        r.m[2][3] = -t.z;
        return r;
    }
};

}  // namespace engine
