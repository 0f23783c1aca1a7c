#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

struct SDL_Surface;

namespace engine::detail {

// A picture made ready for adding its light into an ARGB8888 image: each texel premultiplied
// by its alpha, its channels spread 16 bits apart (blue, green, red from the bottom) so that
// one multiply scales all three; transparent texels are 0.
struct AdditiveTexture {
    int width = 0, height = 0;
    std::vector<std::uint64_t> texels;  // row 0 is the picture's top
    std::vector<std::uint32_t> packed;  // the same, a byte a channel as the image has them
    // The box of the texels that add anything, inclusive; empty (left > right) if none do.
    int left = 0, right = -1, top = 0, bottom = -1;
};

// False for a picture that is not ABGR8888 or must be locked.
bool prepareAdditive(const SDL_Surface& picture, AdditiveTexture& out);

// Adds the light of `texture` stretched over the quad `px` (bottom-left, bottom-right,
// top-right, top-left corners, pixels from the image's top-left), times `tint` and its alpha,
// sampling the nearest texel of each pixel's centre; channels saturate at full. `image` is
// ARGB8888 and needs no lock.
void fillAdditive(SDL_Surface& image, const AdditiveTexture& texture, const Vec2 px[4], Color tint);

// Whether the fill may use the processor's widest instructions where it has them (the default);
// they fill exactly the pixels the narrower ones do. Tests compare the two.
void allowWideFill(bool allowed);

// What a tint comes to in the fill: each channel times the alpha, in 256ths. Two tints that come
// to the same fill the same pixels.
struct AdditiveTint {
    std::uint32_t b = 0, g = 0, r = 0;
};
AdditiveTint additiveTint(Color tint);
void fillAdditive(SDL_Surface& image, const AdditiveTexture& texture, const Vec2 px[4],
                  AdditiveTint tint);

}  // namespace engine::detail
