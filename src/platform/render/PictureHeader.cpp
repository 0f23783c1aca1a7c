/*
 * Tells a PNG or SVG from its text and reads its size without decoding the picture.
 * readPictureHeader goes by the signature: PNG bytes go to pngHeader, others to svgHeader, which
 * finds the root tag and reads its lengths through attribute, pixels and viewBoxSize. The helpers
 * work on views into the caller's bytes and copy no text. Failure is an answer and not an error:
 * `picture` stays false, or the size stays 0.
 */
#include "platform/render/PictureHeader.h"
#include "platform/core/Numbers.h"
#include "platform/core/Text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

namespace engine {

namespace {

// Most significant byte first: 00 00 01 00 gives 256. The caller makes sure that four bytes from
// `at` lie within `b`.
std::uint32_t bigEndian(std::string_view b, std::size_t at) {
    std::uint32_t v = 0;
    // The cast to unsigned char keeps a byte of 0x80 or more from spreading its sign over the
    // higher bits.
    for (std::size_t i = 0; i < 4; ++i)
        v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

PictureHeader pngHeader(std::string_view b) {
    PictureHeader h;
    // The signature, then the IHDR chunk: length, type, width, height.
    if (b.size() < 24 || b.substr(12, 4) != "IHDR") return h;
    const std::uint32_t w = bigEndian(b, 16), h32 = bigEndian(b, 20);
    // The upper bound keeps both sizes well inside an int for the casts below. `picture` is still
    // false here, so such a file counts as no picture at all.
    if (w == 0 || h32 == 0 || w > 1u << 24 || h32 > 1u << 24) return h;
    h.picture = true;
    h.width = static_cast<int>(w);
    h.height = static_cast<int>(h32);
    return h;
}

// The value of attribute `name` of the element that `tag` holds ("<svg a='1' b="2"").
std::optional<std::string_view> attribute(std::string_view tag, std::string_view name) {
    std::size_t at = 0;
    while ((at = tag.find(name, at)) != std::string_view::npos) {
        // Looking for width in "<svg stroke-width='2' width='40'" passes over the first match,
        // which follows a hyphen, and gives 40.
        const bool startsWord = at > 0 && isBlank(tag[at - 1]);
        std::size_t i = at + name.size();
        // Moves past this match before any `continue`, or the loop would find the same one again
        // without end.
        at = i;
        if (!startsWord) continue;
        while (i < tag.size() && isBlank(tag[i]))
            ++i;
        if (i >= tag.size() || tag[i] != '=') continue;
        ++i;
        while (i < tag.size() && isBlank(tag[i]))
            ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
        const std::size_t end = tag.find(tag[i], i + 1);
        if (end == std::string_view::npos) return std::nullopt;
        return tag.substr(i + 1, end - i - 1);
    }
    return std::nullopt;
}

// A length in pixels: a number, with "px" or no unit. Anything else is left to the decoder.
std::optional<float> pixels(std::string_view s) {
    s = trimmed(s);
    if (s.ends_with("px")) s.remove_suffix(2);
    float v = 0;
    // The number must use up the whole text: "40px" gives 40, while "50%" leaves its sign over and
    // gives nothing.
    const auto [end, ec] = readNumber(s.data(), s.data() + s.size(), v);
    if (ec != std::errc{} || end != s.data() + s.size() || !(v > 0) || v > 1e6f)
        return std::nullopt;
    return v;
}

// The third and fourth numbers of a viewBox ("0 0 4000 360", commas allowed).
std::optional<std::pair<float, float>> viewBoxSize(std::string_view s) {
    float n[4];
    for (float& v : n) {
        while (!s.empty() && (isBlank(s.front()) || s.front() == ','))
            s.remove_prefix(1);
        const auto [end, ec] = readNumber(s.data(), s.data() + s.size(), v);
        if (ec != std::errc{}) return std::nullopt;
        s.remove_prefix(static_cast<std::size_t>(end - s.data()));
    }
    // Written as !(x > 0) so that NaN is refused along with zero and negatives.
    if (!(n[2] > 0) || !(n[3] > 0) || n[2] > 1e6f || n[3] > 1e6f) return std::nullopt;
    return std::pair{n[2], n[3]};
}

PictureHeader svgHeader(std::string_view b) {
    PictureHeader h;
    // The root element comes after any declaration, comments and doctype.
    std::size_t at = 0;
    for (;;) {
        at = b.find('<', at);
        if (at == std::string_view::npos) return h;
        const std::string_view rest = b.substr(at);
        if (rest.starts_with("<?") || rest.starts_with("<!DOCTYPE")) {
            at = b.find('>', at);
        } else if (rest.starts_with("<!--")) {
            // The search resumes at the comment's end, so a tag inside a comment is not taken for
            // the root.
            at = b.find("-->", at);
        } else {
            break;
        }
        if (at == std::string_view::npos) return h;
    }
    const std::string_view rest = b.substr(at);
    if (!rest.starts_with("<svg") || rest.size() < 5 || !(isBlank(rest[4]) || rest[4] == '>'))
        return h;
    const std::size_t end = rest.find('>');
    if (end == std::string_view::npos) return h;
    h.picture = true;
    h.svg = true;
    const std::string_view tag = rest.substr(0, end);
    std::optional<float> w, ht;
    if (const auto a = attribute(tag, "width")) w = pixels(*a);
    if (const auto a = attribute(tag, "height")) ht = pixels(*a);
    const auto box = attribute(tag, "viewBox");
    const auto boxSize = box ? viewBoxSize(*box) : std::nullopt;
    // The viewBox stands in only for a missing attribute. One that is present but unreadable, such
    // as width="100%", leaves the size at 0.
    if (!attribute(tag, "width") && boxSize) w = boxSize->first;
    if (!attribute(tag, "height") && boxSize) ht = boxSize->second;
    // Both lengths or neither: one alone leaves 0 by 0. A width of 99.2 becomes 100.
    if (w && ht) {
        h.width = static_cast<int>(std::ceil(*w));
        h.height = static_cast<int>(std::ceil(*ht));
    }
    return h;
}

}  // namespace

PictureHeader readPictureHeader(std::string_view bytes) {
    if (bytes.starts_with("\x89PNG\r\n\x1a\n")) return pngHeader(bytes);
    std::size_t start = 0;
    if (bytes.starts_with("\xEF\xBB\xBF")) start = 3;  // a byte-order mark
    return svgHeader(bytes.substr(start));
}

}  // namespace engine
