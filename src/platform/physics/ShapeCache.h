#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/PlaneTransform.h"

namespace engine::physics {

// Collider shapes already worked out, by exactly what they were worked out from: copies of one
// template (a wave of enemies) build the same shapes over and over, and working one out (hull,
// cover, inset, weld) takes a dozen allocations. A found shape is the very one a fresh build
// would give, since a build depends on nothing else.
class ShapeCache {
public:
    struct Entry {
        std::vector<Vec2> outline;
        Vec2 offset;
        PlaneTransform toBody;
        std::vector<Vec2> core;  // empty: no usable shape
        float skin = 0;
        std::vector<Vec2> solid;
    };

    const Entry* find(std::span<const Vec2> outline, Vec2 offset,
                      const PlaneTransform& toBody) const {
        for (const Entry& e : entries_) {
            if (same(e.offset, offset) && same(e.toBody, toBody) && same(e.outline, outline))
                return &e;
        }
        return nullptr;
    }

    // Keeps the latest few; the oldest goes first.
    void add(Entry entry) {
        if (entries_.size() < kKept) {
            entries_.push_back(std::move(entry));
        } else {
            entries_[next_] = std::move(entry);
            next_ = (next_ + 1) % kKept;
        }
    }

private:
    static constexpr std::size_t kKept = 64;

    // Bit for bit, so that not even the sign of a zero can tell a found shape from a new one.
    // (memcpy, not std::bit_cast: the browser's C++ library has no bit_cast yet.)
    static bool same(float a, float b) {
        std::uint32_t x = 0;
        std::uint32_t y = 0;
        std::memcpy(&x, &a, sizeof x);
        std::memcpy(&y, &b, sizeof y);
        return x == y;
    }
    static bool same(Vec2 a, Vec2 b) { return same(a.x, b.x) && same(a.y, b.y); }
    static bool same(const PlaneTransform& a, const PlaneTransform& b) {
        return same(a.xx, b.xx) && same(a.xy, b.xy) && same(a.yx, b.yx) && same(a.yy, b.yy) &&
               same(a.tx, b.tx) && same(a.ty, b.ty);
    }
    static bool same(std::span<const Vec2> a, std::span<const Vec2> b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (!same(a[i], b[i])) return false;
        }
        return true;
    }

    std::vector<Entry> entries_;
    std::size_t next_ = 0;
};

}  // namespace engine::physics
