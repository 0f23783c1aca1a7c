/*
 * Checks that the additive fill gives identical pixels with its wide instructions allowed and
 * without them. A glow texture is built in memory, then 300 random quads are added over a random
 * background, once for each setting. Both runs draw their numbers from the same seed in the same
 * order, so background, shapes and tints match and a difference can come only from the fill.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/render/AdditiveFill.h"
#include "platform/time/Random.h"

namespace {

struct Surface {
    SDL_Surface* s;
    Surface(int w, int h, Uint32 format) : s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format)) {}
    ~Surface() { SDL_FreeSurface(s); }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    std::uint32_t* row(int y) const {
        // The pitch counts bytes, so the row is found on a byte pointer before the cast to pixels.
        return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) +
                                                y * s->pitch);
    }
};

// A glow like the lightning's: a half disc fading out, a transparent margin round it.
engine::detail::AdditiveTexture glow() {
    Surface picture(24, 48, SDL_PIXELFORMAT_ABGR8888);
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 24; ++x) {
            // Distance is taken from the middle of the right edge, and alpha reaches zero at
            // radius 20. At x 14, y 24, d2 is 100 and alpha is 255 - 63 = 192.
            const int dx = 24 - x, dy = 24 - y, d2 = dx * dx + dy * dy;
            const auto a = static_cast<std::uint32_t>(d2 < 400 ? 255 - d2 * 255 / 400 : 0);
            // Blue grows with x and green with y, so a misplaced sample changes the colour. They
            // peak at 179 and 175, within their bytes, and do not spill into the next channel.
            picture.row(y)[x] = a << 24 | (0x40u + static_cast<std::uint32_t>(x * 5)) << 16 |
                                (0x80u + static_cast<std::uint32_t>(y)) << 8 | 0xFFu;
        }
    }
    engine::detail::AdditiveTexture t;
    EXPECT_TRUE(engine::detail::prepareAdditive(*picture.s, t));
    return t;
}

// The picture the fill gives for many quads over a busy background, with or without the widest
// instructions.
std::vector<std::uint32_t> filled(bool wide) {
    engine::detail::allowWideFill(wide);
    const engine::detail::AdditiveTexture texture = glow();
    Surface image(320, 200, SDL_PIXELFORMAT_ARGB8888);
    engine::Random r(11);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x)
            image.row(y)[x] = static_cast<std::uint32_t>(r.range(0, 1 << 30)) * 4u + 3u;
    }
    for (int i = 0; i < 300; ++i) {
        // Turned, stretched, thin and wide, partly off the image.
        const engine::Vec2 at{r.range(-40.f, 360.f), r.range(-40.f, 240.f)};
        const float angle = r.range(0.f, 6.2832f), length = r.range(2.f, 90.f);
        const float thick = r.range(1.f, 40.f);
        const engine::Vec2 along{std::cos(angle) * length, std::sin(angle) * length};
        const engine::Vec2 across{-std::sin(angle) * thick, std::cos(angle) * thick};
        // The corners run round the rectangle in order; along and across are at right angles.
        const engine::Vec2 px[4] = {at, at + along, at + along + across, at + across};
        const engine::Color tint{r.range(0.f, 1.f), r.range(0.f, 1.f), r.range(0.f, 1.f),
                                 r.range(0.f, 1.5f)};
        engine::detail::fillAdditive(*image.s, texture, px,
                                     i % 3 ? tint : engine::Color{0.8f, 0.8f, 0.8f, tint.a});
    }
    // The switch outlives this call, so it is put back on whatever the argument was.
    engine::detail::allowWideFill(true);
    std::vector<std::uint32_t> pixels;
    // Copied row by row, which leaves out padding the pitch may include.
    for (int y = 0; y < 200; ++y)
        pixels.insert(pixels.end(), image.row(y), image.row(y) + 320);
    return pixels;
}

}  // namespace

TEST(AdditiveFill, TheWidestInstructionsFillExactlyTheSamePixels) {
    const std::vector<std::uint32_t> wide = filled(true), narrow = filled(false);
    ASSERT_EQ(wide.size(), narrow.size());
    // Counting makes a failure report one number rather than 64000 pixels.
    std::size_t differing = 0;
    for (std::size_t i = 0; i < wide.size(); ++i)
        differing += wide[i] != narrow[i];
    EXPECT_EQ(differing, 0u);
}
