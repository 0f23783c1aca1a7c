/*
 * Does integer arithmetic that stops at the type's limits, and converts 64-bit figures to and from
 * stored text. Text written by decimalText reads back through parseStoredWide as the same value.
 */
#include "economy/WideNumbers.h"

#include <array>
#include <charconv>
#include <limits>
#include <system_error>

#include "platform/core/Text.h"

namespace {

template <class T>
T saturating(T a, T b) {
    T sum{};
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    // A sum can overflow only when both operands have the same sign, so the sign of `b` alone
    // tells which limit was passed.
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
    return (a < 0) == (b < 0) ? std::numeric_limits<std::int64_t>::max()
                              : std::numeric_limits<std::int64_t>::min();
}

std::int64_t parseStoredWide(std::string_view text) {
    text = engine::trimmed(text);
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Parsing stops at the first character that does not fit, so "12x" leaves `ptr` short of the
    // end and gives 0 rather than 12.
    if (ec != std::errc() || ptr != end) return 0;
    return value;
}

std::string decimalText(std::int64_t value) {
    // The longest value, the 64-bit minimum, takes 20 characters, so the buffer always suffices.
    std::array<char, 24> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}
