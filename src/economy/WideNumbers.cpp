/*
 * Does arithmetic and text conversion for figures that may reach the bounds of their type. Sums
 * and products that overflow are pinned to the nearer bound. Display text is built in layers:
 * plain digits first, then commas set between them, and a unit suffix only when the grouped form
 * is too long.
 */
#include "economy/WideNumbers.h"

#include <array>
#include <charconv>
#include <limits>
#include <string>
#include <system_error>

#include "platform/core/Text.h"

namespace {

template <class T>
T saturating(T a, T b) {
    T sum{};
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    // A sum overflows only when both operands have the same sign, so the sign of b alone tells
    // which bound was crossed.
    return b < 0 ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
}

}  // namespace

std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
    return saturating(a, b);
}
std::int32_t saturatingAdd(std::int32_t a, std::int32_t b) {
    return saturating(a, b);
}

std::int64_t saturatingMultiply(std::int64_t a, std::int64_t b) {
    std::int64_t product = 0;
    if (!__builtin_mul_overflow(a, b, &product)) return product;
    // A product with a zero factor cannot overflow, so equal signs here mean a positive result too
    // large to hold.
    return (a < 0) == (b < 0) ? std::numeric_limits<std::int64_t>::max()
                              : std::numeric_limits<std::int64_t>::min();
}

std::int64_t parseStoredWide(std::string_view text) {
    text = engine::trimmed(text);
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Parsing stops at the first character that does not belong, so "12x" yields 12 with ptr short
    // of the end; that test rejects it. Empty text fails through ec.
    if (ec != std::errc() || ptr != end) return 0;
    return value;
}

std::string decimalText(std::int64_t value) {
    // The longest value, the lowest 64-bit one, takes 20 characters with its sign, so the
    // conversion cannot run out of room.
    std::array<char, 24> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

std::string groupedText(std::int64_t value) {
    const std::string digits = decimalText(value);
    const std::size_t sign = value < 0 ? 1 : 0;
    std::string out(digits, 0, sign);
    const std::size_t count = digits.size() - sign;
    for (std::size_t i = 0; i < count; ++i) {
        // A comma goes in wherever the digits left are a multiple of three: 1234567 gets one at i
        // = 1 (six left) and i = 4 (three left). Testing i > 0 keeps 123456 from starting with
        // one.
        if (i > 0 && (count - i) % 3 == 0) out += ',';
        out += digits[sign + i];
    }
    return out;
}

std::string fittedText(std::int64_t value, std::size_t width) {
    std::string grouped = groupedText(value);
    if (grouped.size() <= width) return grouped;
    // Thousands of every size a 64-bit figure reaches: 2^63 is about 9.2 x 10^18.
    constexpr std::array<const char*, 6> kUnits{"K", "M", "B", "T", "Qa", "Qi"};
    // The magnitude as unsigned, so that the lowest value has one too.
    const std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::uint64_t unit = 1000;
    std::size_t u = 0;
    // The largest unit whose figure is below 1000, and then the smallest that fits.
    while (u + 1 < kUnits.size() && magnitude / unit >= 1000) {
        unit *= 1000;
        ++u;
    }
    std::string text;
    for (;; unit *= 1000, ++u) {
        const std::uint64_t whole = magnitude / unit;
        // The first decimal, cut off: 1,234,567 in millions leaves 234,567, and dividing by
        // 100,000 gives 2, hence "1.2M".
        const std::uint64_t tenth = magnitude % unit / (unit / 10);
        text = std::string(value < 0 ? "-" : "") + std::to_string(whole);
        if (whole < 100 && tenth != 0) text += "." + std::to_string(tenth);
        text += kUnits[u];
        // The last unit is accepted even when its text is too wide; another step would take unit
        // to 10^21, beyond 64 bits.
        if (text.size() <= width || u + 1 >= kUnits.size()) break;
    }
    return text;
}
