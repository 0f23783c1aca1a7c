/*
 * Checks the fitting of a convex polygon to the opaque pixels of an alpha mask. Most masks are
 * painted from a predicate, and the fitted outline is judged by its convexity, coverage, area or
 * extremes, because the vertex it starts with is left open. The containment and area helpers count
 * on counter-clockwise order, so the convexity check comes before them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/physics/PolygonCollider2D.h"

using engine::AlphaMask;
using engine::PolygonCollider2D;
using engine::Vec2;

namespace {

// A mask whose pixel (x, y), counted from the top-left, is opaque where `opaque` says.
AlphaMask mask(int width, int height, const std::function<bool(int, int)>& opaque) {
    AlphaMask m;
    m.width = width;
    m.height = height;
    // Rows go from top to bottom and each from left to right, the order in which the coverage
    // check reads them back.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            m.alpha.push_back(opaque(x, y) ? 255 : 0);
    }
    return m;
}

// Positive when b points to the left of a, that is counter-clockwise from it, and zero when they
// are parallel. The helpers below rest on this sign.
float cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

bool convexCounterClockwise(const std::vector<Vec2>& p) {
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Vec2 a = p[i], b = p[(i + 1) % p.size()], c = p[(i + 2) % p.size()];
        // Zero is refused too, so a repeated vertex or one in the middle of a straight edge fails.
        // An empty list would pass, which is why the tests check the size as well.
        if (cross(b - a, c - b) <= 0) return false;
    }
    return true;
}

bool contains(const std::vector<Vec2>& p, Vec2 q) {
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Vec2 a = p[i], b = p[(i + 1) % p.size()];
        // Being left of each edge means being inside only for a convex outline. The small
        // allowance accepts pixel corners that lie right on an edge despite rounding.
        if (cross(b - a, q - a) < -1e-5f) return false;
    }
    return true;
}

float area(const std::vector<Vec2>& p) {
    // Each edge adds twice the signed area of its triangle with the origin, so the sum is positive
    // for counter-clockwise order.
    float twice = 0;
    for (std::size_t i = 0; i < p.size(); ++i)
        twice += cross(p[i], p[(i + 1) % p.size()]);
    return twice / 2;
}

// Every opaque pixel's corners, in units about the centre pivot.
void expectCoversEveryOpaquePixel(const AlphaMask& m, const std::vector<Vec2>& polygon) {
    const auto halfWidth = static_cast<float>(m.width) / 2,
               halfHeight = static_cast<float>(m.height) / 2;
    std::size_t i = 0;
    for (int y = 0; y < m.height; ++y) {
        for (int x = 0; x < m.width; ++x) {
            // The index moves on before the skip, so transparent pixels are counted and later ones
            // keep their place.
            if (m.alpha[i++] < m.opaqueFrom) continue;
            for (const Vec2 corner : {Vec2{0, 0}, Vec2{1, 0}, Vec2{0, 1}, Vec2{1, 1}}) {
                // Image rows count downwards and units upwards, hence the flipped y: in a 100 x
                // 100 mask the top-left corner becomes (-0.5, 0.5). The scale of 100 pixels per
                // unit is fixed here, so a mask with another scale or pivot can't be checked this
                // way.
                const Vec2 q{(static_cast<float>(x) + corner.x - halfWidth) / 100,
                             (halfHeight - static_cast<float>(y) - corner.y) / 100};
                ASSERT_TRUE(contains(polygon, q)) << "pixel " << x << ", " << y;
            }
        }
    }
}

TEST(AlphaMaskFit, ADiscComesOutAsACoveringPolygonOfAtMostEightVertices) {
    const AlphaMask disc = mask(100, 100, [](int x, int y) {
        const float dx = static_cast<float>(x) + 0.5f - 50, dy = static_cast<float>(y) + 0.5f - 50;
        return dx * dx + dy * dy <= 40 * 40;
    });
    const std::vector<Vec2> p = PolygonCollider2D::fitToAlphaMask(disc);
    ASSERT_GE(p.size(), 6u);
    ASSERT_LE(p.size(), 8u);
    EXPECT_TRUE(convexCounterClockwise(p));
    expectCoversEveryOpaquePixel(disc, p);
    // The regular octagon around a circle is 5.5% larger than the circle.
    const float circle = 3.14159265f * 0.4f * 0.4f;
    EXPECT_GT(area(p), circle);
    EXPECT_LT(area(p), circle * 1.1f);
    // A regular octagon around a circle of radius 0.4 has its corners at 0.4 / cos(22.5 degrees) =
    // 0.433. The limit leaves room for pixel corners outside the circle but not for a long spike.
    for (const Vec2 v : p)
        EXPECT_LT(v.length(), 0.46f);
}

TEST(AlphaMaskFit, ARectangleComesOutAsItselfAboutThePivot) {
    // Opaque columns 10..39 and rows 5..14 of a 50 x 20 sprite.
    AlphaMask m = mask(50, 20, [](int x, int y) { return x >= 10 && x < 40 && y >= 5 && y < 15; });
    m.pivot = {0, 0};
    std::vector<Vec2> p = PolygonCollider2D::fitToAlphaMask(m);
    ASSERT_EQ(p.size(), 4u);
    EXPECT_TRUE(convexCounterClockwise(p));
    // Comparing extremes makes it unimportant which corner comes first. Row 14 ends 15 pixels
    // below the top and so 5 above the bottom, which gives 0.05.
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    for (const Vec2 v : p) {
        left = std::min(left, v.x);
        right = std::max(right, v.x);
        bottom = std::min(bottom, v.y);
        top = std::max(top, v.y);
    }
    EXPECT_FLOAT_EQ(left, 0.10f);
    EXPECT_FLOAT_EQ(right, 0.40f);
    EXPECT_FLOAT_EQ(bottom, 0.05f);
    EXPECT_FLOAT_EQ(top, 0.15f);
}

TEST(AlphaMaskFit, MalformedOrEmptyMasksGiveNoPolygon) {
    AlphaMask empty = mask(8, 8, [](int, int) { return false; });
    AlphaMask faint = mask(8, 8, [](int, int) { return true; });
    // Alpha 100 is not zero but lies under the default threshold, so a faint picture counts as
    // empty.
    for (auto& a : faint.alpha)
        a = 100;
    AlphaMask shortData = mask(8, 8, [](int, int) { return true; });
    // One short of the 8 * 8 = 64 values that the size calls for, so reading by width and height
    // would run past the end.
    shortData.alpha.resize(63);
    AlphaMask noWidth = mask(8, 8, [](int, int) { return true; });
    noWidth.width = 0;
    AlphaMask negative = mask(8, 8, [](int, int) { return true; });
    negative.height = -8;
    AlphaMask noScale = mask(8, 8, [](int, int) { return true; });
    noScale.pixelsPerUnit = 0;
    AlphaMask nanPivot = mask(8, 8, [](int, int) { return true; });
    nanPivot.pivot.x = std::nanf("");
    for (const AlphaMask* m :
         {&empty, &faint, &shortData, &noWidth, &negative, &noScale, &nanPivot}) {
        EXPECT_TRUE(PolygonCollider2D::fitToAlphaMask(*m).empty());
    }
    // The counterpart to the masks above: one opaque pixel is enough and comes out as its four
    // corners.
    AlphaMask onePixel = mask(8, 8, [](int x, int y) { return x == 3 && y == 3; });
    EXPECT_EQ(PolygonCollider2D::fitToAlphaMask(onePixel).size(), 4u);
}

}  // namespace

namespace {

TEST(AlphaMaskFit, ASpritesPictureIsFittedAboutItsCentre) {
    // A real picture: a 100x50 opaque box is one unit by half a unit about its centre.
    const auto sprite = engine::Sprite::solid(100, 50, {1, 1, 1, 1});
    const std::vector<Vec2> p = PolygonCollider2D::fitToAlphaMask(sprite->alphaMask());
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(p.empty());
    for (Vec2 v : p) {
        // Absolute values let each vertex match whichever corner it is near, and 0.011 allows just
        // over one pixel.
        EXPECT_NEAR(std::fabs(v.x), 0.5f, 0.011f);
        EXPECT_NEAR(std::fabs(v.y), 0.25f, 0.011f);
    }
}

}  // namespace
