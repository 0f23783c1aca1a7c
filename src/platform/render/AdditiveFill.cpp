#include "platform/render/AdditiveFill.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::detail {

namespace {

// Three 8-bit channels sit in 16-bit lanes, so a product with a factor up to 256 (255 * 256 =
// 65280) or a sum of two channels stays inside its lane.
constexpr std::uint64_t kLanes = 0x000000FF00FF00FFull;
constexpr std::uint64_t kCarries = 0x0000010001000100ull;

// Narrows [lo, hi], the x range of a row, to where v0 + dv * x lies within [vmin, vmax];
// `inverse` is 1 / dv, worked out once per quad.
void narrow(float v0, float dv, float inverse, float vmin, float vmax, float& lo, float& hi) {
    // A coordinate constant along the row keeps all of it or none; hi below lo is how the caller
    // sees an empty range.
    if (dv == 0) {
        if (v0 < vmin || v0 > vmax) hi = lo - 1;
        return;
    }
    float a = (vmin - v0) * inverse, b = (vmax - v0) * inverse;
    // A negative dv swaps the ends: v0 = 10, dv = -2 and bounds 0 to 8 give a = 5, b = 1, so the
    // range is 1 to 5.
    if (a > b) std::swap(a, b);
    lo = std::max(lo, a);
    hi = std::min(hi, b);
}

// 16.16 fixed point of a texel coordinate; far outside the picture only its side matters.
std::int32_t fixed(float value) {
    // The clamp keeps the result within 2^30 either way, which fits 32 bits.
    return static_cast<std::int32_t>(std::clamp(value, -16384.0f, 16384.0f) * 65536.0f);
}

std::uint32_t factor(float channel, float alpha) {
    const float k = std::clamp(channel, 0.0f, 1.0f) * std::clamp(alpha, 0.0f, 1.0f);
    return static_cast<std::uint32_t>(k * 256.0f + 0.5f);
}

#if defined(__x86_64__) && defined(__GNUC__)
#define ENGINE_WIDE_FILL 1
#include <immintrin.h>

bool gWideAllowed = true;

bool wideFill() {
    static const bool supported = __builtin_cpu_supports("avx2");
    return supported && gWideAllowed;
}

// Eight texels' light, times the tint in `scale`: a byte a channel, alpha none.
__attribute__((target("avx2"))) inline __m256i lightOf(__m256i texels, __m256i scale) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i low =
        _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(texels, zero), scale), 8);
    const __m256i high =
        _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(texels, zero), scale), 8);
    return _mm256_packus_epi16(low, high);
}

// Eight pixels at once, the last few of a row under a mask: the texels gathered by the
// processor, then the same arithmetic as the narrower loops below, lane by lane. Returns where it
// stopped (past the row's end), with `u` and `v` moved on to that pixel.
__attribute__((target("avx2"))) int addEight(std::uint32_t* row, int x, int x1, std::int32_t& u,
                                             std::int32_t& v, std::int32_t du, std::int32_t dv,
                                             const std::uint32_t* packed, int width, int lastColumn,
                                             int lastRow, std::uint32_t kb, std::uint32_t kg,
                                             std::uint32_t kr) {
    if (x > x1) return x;
    const __m256i steps = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i us =
        _mm256_add_epi32(_mm256_set1_epi32(u), _mm256_mullo_epi32(steps, _mm256_set1_epi32(du)));
    __m256i vs =
        _mm256_add_epi32(_mm256_set1_epi32(v), _mm256_mullo_epi32(steps, _mm256_set1_epi32(dv)));
    const __m256i du8 = _mm256_set1_epi32(du * 8), dv8 = _mm256_set1_epi32(dv * 8);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i columns = _mm256_set1_epi32(lastColumn), rows = _mm256_set1_epi32(lastRow);
    const __m256i stride = _mm256_set1_epi32(width);
    const auto lane = [](std::uint32_t k) { return static_cast<short>(k); };
    const __m256i scale =
        _mm256_setr_epi16(lane(kb), lane(kg), lane(kr), 0, lane(kb), lane(kg), lane(kr), 0,
                          lane(kb), lane(kg), lane(kr), 0, lane(kb), lane(kg), lane(kr), 0);
    std::uint32_t done = 0;
    while (x <= x1) {
        const __m256i tx =
            _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(us, 16), zero), columns);
        const __m256i ty =
            _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(vs, 16), zero), rows);
        const __m256i index = _mm256_add_epi32(_mm256_mullo_epi32(ty, stride), tx);
        const int left = x1 - x + 1;
        if (left >= 8) {
            const __m256i eight =
                _mm256_i32gather_epi32(reinterpret_cast<const int*>(packed), index, 4);
            auto* at = reinterpret_cast<__m256i*>(row + x);
            _mm256_storeu_si256(at,
                                _mm256_adds_epu8(_mm256_loadu_si256(at), lightOf(eight, scale)));
            x += 8;
            done += 8;
        } else {
            const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(left), steps);
            const __m256i some = _mm256_mask_i32gather_epi32(
                zero, reinterpret_cast<const int*>(packed), index, mask, 4);
            auto* at = reinterpret_cast<int*>(row + x);
            const __m256i under = _mm256_maskload_epi32(at, mask);
            _mm256_maskstore_epi32(at, mask, _mm256_adds_epu8(under, lightOf(some, scale)));
            x += left;
            done += static_cast<std::uint32_t>(left);
        }
        us = _mm256_add_epi32(us, du8);
        vs = _mm256_add_epi32(vs, dv8);
    }
    // The walk's integers wrap as the narrow loops' do, so the sums agree exactly.
    u = static_cast<std::int32_t>(static_cast<std::uint32_t>(u) +
                                  static_cast<std::uint32_t>(du) * done);
    v = static_cast<std::int32_t>(static_cast<std::uint32_t>(v) +
                                  static_cast<std::uint32_t>(dv) * done);
    return x;
}
#endif
}  // namespace

bool prepareAdditive(const SDL_Surface& picture, AdditiveTexture& out) {
    if (picture.format->format != SDL_PIXELFORMAT_ABGR8888 || SDL_MUSTLOCK(&picture)) return false;
    out.width = picture.w;
    out.height = picture.h;
    out.texels.assign(static_cast<std::size_t>(picture.w) * static_cast<std::size_t>(picture.h), 0);
    out.packed.assign(out.texels.size(), 0);
    // The box starts inside out, so a picture that adds no light leaves left above right, which
    // fillAdditive takes as nothing to draw.
    out.left = picture.w;
    out.right = -1;
    out.top = picture.h;
    out.bottom = -1;
    const auto* bytes = static_cast<const std::uint8_t*>(picture.pixels);
    for (int y = 0; y < picture.h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(bytes + y * picture.pitch);
        for (int x = 0; x < picture.w; ++x) {
            const std::uint32_t t = row[x], a = t >> 24;
            const auto premultiplied = [&](unsigned shift) {
                return static_cast<std::uint64_t>((((t >> shift) & 0xFF) * a + 127) / 255);
            };
            // Blue goes to the lowest lane, then green, then red, the reverse of the source's byte
            // order; `packed` keeps the same order in adjacent bytes with a zero top byte.
            const std::uint64_t p =
                premultiplied(16) | premultiplied(8) << 16 | premultiplied(0) << 32;
            out.texels[static_cast<std::size_t>(y * picture.w + x)] = p;
            out.packed[static_cast<std::size_t>(y * picture.w + x)] =
                static_cast<std::uint32_t>((p & 0xFF) | (p >> 8 & 0xFF00) | (p >> 16 & 0xFF0000));
            if (p == 0) continue;
            out.left = std::min(out.left, x);
            out.right = std::max(out.right, x);
            out.top = std::min(out.top, y);
            out.bottom = std::max(out.bottom, y);
        }
    }
    return true;
}

void allowWideFill(bool allowed) {
#if defined(ENGINE_WIDE_FILL)
    gWideAllowed = allowed;
#else
    (void)allowed;
#endif
}

AdditiveTint additiveTint(Color tint) {
    return {factor(tint.b, tint.a), factor(tint.g, tint.a), factor(tint.r, tint.a)};
}

void fillAdditive(SDL_Surface& image, const AdditiveTexture& texture, const Vec2 px[4],
                  Color tint) {
    fillAdditive(image, texture, px, additiveTint(tint));
}

void fillAdditive(SDL_Surface& image, const AdditiveTexture& texture, const Vec2 px[4],
                  AdditiveTint tint) {
    if (texture.left > texture.right) return;
    for (int i = 0; i < 4; ++i) {
        if (!std::isfinite(px[i].x) || !std::isfinite(px[i].y)) return;
    }
    const Vec2 e1 = px[1] - px[0];  // along the picture's columns
    const Vec2 e2 = px[3] - px[0];  // from its bottom row to its top row
    const float det = e1.x * e2.y - e1.y * e2.x;
    if (std::fabs(det) < 1e-6f) return;
    const float inv = 1.0f / det;
    const auto tw = static_cast<float>(texture.width), th = static_cast<float>(texture.height);
    // Texel column u and row v (from the top) of a point, per pixel across and down.
    const float dudx = e2.y * inv * tw, dudy = -e2.x * inv * tw;
    const float dvdx = e1.y * inv * th, dvdy = -e1.x * inv * th;
    const float inverseDu = dudx != 0 ? 1.0f / dudx : 0.0f;
    const float inverseDv = dvdx != 0 ? 1.0f / dvdx : 0.0f;
    float top = px[0].y, bottom = px[0].y;
    for (int i = 1; i < 4; ++i) {
        top = std::min(top, px[i].y);
        bottom = std::max(bottom, px[i].y);
    }
    const auto lastY = static_cast<float>(image.h - 1);
    const int y0 = static_cast<int>(std::floor(std::clamp(top, 0.0f, lastY + 1)));
    const int y1 = static_cast<int>(std::ceil(std::clamp(bottom, -1.0f, lastY)));
    const std::uint32_t kb = tint.b, kg = tint.g, kr = tint.r;
    const bool grey = kb == kg && kg == kr;
    // Only the box of texels that add light is walked.
    const auto umin = static_cast<float>(texture.left),
               umax = static_cast<float>(texture.right + 1);
    const auto vmin = static_cast<float>(texture.top),
               vmax = static_cast<float>(texture.bottom + 1);
    const std::uint64_t* texels = texture.texels.data();
    [[maybe_unused]] const std::uint32_t* packed = texture.packed.data();
#if defined(__SSE2__)
    const auto lane = [](std::uint32_t k) { return static_cast<short>(k); };
    const __m128i scale =
        _mm_setr_epi16(lane(kb), lane(kg), lane(kr), 0, lane(kb), lane(kg), lane(kr), 0);
#endif
#if defined(ENGINE_WIDE_FILL)
    const bool wide = wideFill();
#endif
    const int width = texture.width;
    const int lastColumn = texture.width - 1, lastRow = texture.height - 1;
    auto* pixels = static_cast<std::uint8_t*>(image.pixels);
    const int pitch = image.pitch;
    const float lastX = static_cast<float>(image.w - 1);
    const std::int32_t du = fixed(dudx), dv = fixed(dvdx);
    // The spans of a batch of rows are found first and their pixels asked for at once: a turned
    // quad's rows are short and a whole image row apart, and one by one each would wait for its
    // first line of pixels to come from memory.
    struct Span {
        int y, x0, x1;
        std::int32_t u, v;  // fixed point at x0: the walk along the row is integer work
    };
    constexpr int kBatch = 32;
    Span spans[kBatch];
    for (int first = y0; first <= y1; first += kBatch) {
        int count = 0;
        for (int y = first; y <= y1 && y < first + kBatch; ++y) {
            const float cx = 0.5f - px[0].x, cy = static_cast<float>(y) + 0.5f - px[0].y;
            // At the centre of this row's pixel 0; the picture's bottom-left is (0, height).
            const float u0 = cx * dudx + cy * dudy;
            const float v0 = th - (cx * -dvdx + cy * -dvdy);
            float lo = 0, hi = lastX;
            narrow(u0, dudx, inverseDu, umin, umax, lo, hi);
            narrow(v0, dvdx, inverseDv, vmin, vmax, lo, hi);
            if (hi < lo) continue;
            const int x0 = std::max(0, static_cast<int>(std::ceil(lo)));
            const int x1 = std::min(image.w - 1, static_cast<int>(std::floor(hi)));
            if (x1 < x0) continue;
            const float at = static_cast<float>(x0);
            spans[count++] = {y, x0, x1, fixed(u0 + dudx * at), fixed(v0 + dvdx * at)};
            const std::uint8_t* line = pixels + y * pitch;
            __builtin_prefetch(line + x0 * 4, 1);
            __builtin_prefetch(line + x1 * 4, 1);
        }
        for (int i = 0; i < count; ++i) {
            const int x0 = spans[i].x0, x1 = spans[i].x1;
            std::int32_t u = spans[i].u, v = spans[i].v;
            auto* row = reinterpret_cast<std::uint32_t*>(pixels + spans[i].y * pitch);
            int x = x0;
#if defined(ENGINE_WIDE_FILL)
            if (wide)
                x = addEight(row, x, x1, u, v, du, dv, packed, width, lastColumn, lastRow, kb, kg,
                             kr);
#endif
#if defined(__SSE2__)
            // Four pixels at once: their texels are fetched one by one, then scaled and added
            // together, saturating.
            for (; x + 3 <= x1; x += 4) {
                std::uint32_t t[4];
                for (std::uint32_t& texel : t) {
                    const int tx = std::clamp(u >> 16, 0, lastColumn);
                    const int ty = std::clamp(v >> 16, 0, lastRow);
                    texel = packed[ty * width + tx];
                    u += du;
                    v += dv;
                }
                const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t));
                const __m128i zero = _mm_setzero_si128();
                const __m128i low =
                    _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(four, zero), scale), 8);
                const __m128i high =
                    _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(four, zero), scale), 8);
                auto* at = reinterpret_cast<__m128i*>(row + x);
                _mm_storeu_si128(at,
                                 _mm_adds_epu8(_mm_loadu_si128(at), _mm_packus_epi16(low, high)));
            }
#endif
            for (; x <= x1; ++x, u += du, v += dv) {
                const int tx = std::clamp(u >> 16, 0, lastColumn);
                const int ty = std::clamp(v >> 16, 0, lastRow);
                const std::uint64_t p = texels[ty * width + tx];
                if (p == 0) continue;
                std::uint64_t add;
                if (grey) {
                    add = ((p * kb) >> 8) & kLanes;
                } else {
                    add = ((((p & 0xFFFF) * kb) >> 8) | ((((p >> 16) & 0xFFFF) * kg) >> 8) << 16 |
                           ((((p >> 32) & 0xFFFF) * kr) >> 8) << 32) &
                          kLanes;
                }
                const std::uint32_t d = row[x];
                std::uint64_t s =
                    ((d & 0xFFull) | (d & 0xFF00ull) << 8 | (d & 0xFF0000ull) << 16) + add;
                const std::uint64_t over = (s & kCarries) >> 8;
                s = (s | over * 0xFF) & kLanes;
                row[x] = (d & 0xFF000000u) | static_cast<std::uint32_t>(s & 0xFF) |
                         static_cast<std::uint32_t>((s >> 8) & 0xFF00) |
                         static_cast<std::uint32_t>((s >> 16) & 0xFF0000);
            }
        }
    }
}

}  // namespace engine::detail
