#include "platform/core/Numbers.h"

#include <locale.h>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>

namespace engine {

namespace {

bool lower(char c, char want) {
    return c == want || c == want - 'a' + 'A';
}

bool startsWithWord(const char* p, const char* last, const char* word) {
    for (; *word; ++word, ++p)
        if (p == last || !lower(*p, *word)) return false;
    return true;
}

bool digit(char c) {
    return c >= '0' && c <= '9';
}

// The part of [first, last) that from_chars would take: the text handed to strtod, so that strtod's
// wider grammar (spaces, plus signs, hex) never reaches past what the standard reads.
struct Extent {
    const char* end;
    bool special = false;  // inf or nan
    bool nonZero = false;  // a digit other than 0 before the exponent
};

Extent measure(const char* first, const char* last) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    if (startsWithWord(p, last, "inf")) {
        p += 3;
        if (startsWithWord(p, last, "inity")) p += 5;
        return {p, true};
    }
    if (startsWithWord(p, last, "nan")) {
        p += 3;
        if (p != last && *p == '(') {
            const char* q = p + 1;
            while (q != last &&
                   (digit(*q) || (*q >= 'a' && *q <= 'z') || (*q >= 'A' && *q <= 'Z') || *q == '_'))
                ++q;
            if (q != last && *q == ')') p = q + 1;
        }
        return {p, true};
    }
    Extent e{first};
    int digits = 0;
    for (; p != last && digit(*p); ++p, ++digits)
        e.nonZero = e.nonZero || *p != '0';
    if (p != last && *p == '.') {
        ++p;
        for (; p != last && digit(*p); ++p, ++digits)
            e.nonZero = e.nonZero || *p != '0';
    }
    if (digits == 0) return e;
    e.end = p;
    if (p != last && lower(*p, 'e')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) ++q;
        if (q != last && digit(*q)) {
            while (q != last && digit(*q))
                ++q;
            e.end = q;
        }
    }
    return e;
}

locale_t classicLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

template <class T>
NumberRead readPortable(const char* first, const char* last, T& value) {
    const Extent e = measure(first, last);
    if (e.end == first) return {first, std::errc::invalid_argument};
    const std::string text(first, e.end);
    T v;
    if constexpr (std::is_same_v<T, float>)
        v = strtof_l(text.c_str(), nullptr, classicLocale());
    else
        v = strtod_l(text.c_str(), nullptr, classicLocale());
    // Judged from the result, not errno: C libraries differ on whether a denormal is a range error.
    if (!e.special && (std::isinf(v) || (v == 0 && e.nonZero)))
        return {e.end, std::errc::result_out_of_range};
    value = v;
    return {e.end, std::errc{}};
}

// The significant digits and the decimal exponent of `value` rounded to `precision` digits.
// printf's decimal point follows the locale, so only the digits and the exponent are taken.
void scientificDigits(double value, int precision, std::string& digits, int& exponent) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*e", precision - 1, std::fabs(value));
    digits.clear();
    const char* p = text;
    for (; *p && *p != 'e'; ++p)
        if (digit(*p)) digits += *p;
    exponent = std::atoi(*p ? p + 1 : p);
}

std::string scientific(bool negative, const std::string& digits, int exponent) {
    std::string s = negative ? "-" : "";
    s += digits[0];
    if (digits.size() > 1) s += "." + digits.substr(1);
    s += exponent < 0 ? "e-" : "e+";
    const int magnitude = std::abs(exponent);
    if (magnitude < 10) s += '0';
    s += std::to_string(magnitude);
    return s;
}

// Moves `digits` one unit of its last place up or down, keeping them normalised.
void bump(std::string& digits, int& exponent, int by) {
    int i = static_cast<int>(digits.size()) - 1;
    for (; i >= 0; --i) {
        const int d = digits[static_cast<std::size_t>(i)] - '0' + by;
        if (d >= 0 && d <= 9) {
            digits[static_cast<std::size_t>(i)] = static_cast<char>('0' + d);
            break;
        }
        digits[static_cast<std::size_t>(i)] = by > 0 ? '0' : '9';
    }
    if (i < 0) {
        digits.insert(digits.begin(), '1');
        digits.pop_back();
        ++exponent;
    }
    if (digits.size() > 1 && digits.front() == '0') {
        digits.erase(digits.begin());
        --exponent;
    }
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
}

bool readsBackAs(const std::string& text, double value) {
    double back = 0;
    detail::readNumberPortable(text.data(), text.data() + text.size(), back);
    return back == value;
}

std::string fixed(bool negative, double value, const std::string& digits, int exponent) {
    std::string s = negative ? "-" : "";
    const int count = static_cast<int>(digits.size());
    if (exponent >= count - 1) {
        // A whole number is written with its exact digits, as the standard library does.
        char text[400];
        std::snprintf(text, sizeof text, "%.0f", std::fabs(value));
        return s + text;
    }
    if (exponent >= 0)
        return s + digits.substr(0, static_cast<std::size_t>(exponent) + 1) + "." +
               digits.substr(static_cast<std::size_t>(exponent) + 1);
    return s + "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
}

}  // namespace

namespace detail {

NumberRead readNumberPortable(const char* first, const char* last, double& value) {
    return readPortable(first, last, value);
}

NumberRead readNumberPortable(const char* first, const char* last, float& value) {
    return readPortable(first, last, value);
}

std::string writeNumberPortable(double value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    const bool negative = std::signbit(value);
    if (value == 0) return negative ? "-0" : "0";
    std::string digits;
    int exponent = 0;
    std::string sci;
    // Seventeen significant digits always come back as the same double. Next to a power of two the
    // values that read back lie unevenly about it, so the nearest rounding may miss where its
    // neighbour in the last place reads back.
    for (int precision = 1; precision <= 17; ++precision) {
        scientificDigits(value, precision, digits, exponent);
        sci = scientific(negative, digits, exponent);
        if (readsBackAs(sci, value)) break;
        bool found = false;
        for (const int by : {1, -1}) {
            std::string near = digits;
            int nearExponent = exponent;
            bump(near, nearExponent, by);
            const std::string text = scientific(negative, near, nearExponent);
            if (readsBackAs(text, value)) {
                digits = near;
                exponent = nearExponent;
                sci = text;
                found = true;
                break;
            }
        }
        if (found) break;
    }
    std::string fix = fixed(negative, value, digits, exponent);
    return fix.size() <= sci.size() ? fix : sci;
}

}  // namespace detail

#if defined(__cpp_lib_to_chars)

NumberRead readNumber(const char* first, const char* last, double& value) {
    const auto r = std::from_chars(first, last, value, std::chars_format::general);
    return {r.ptr, r.ec};
}

NumberRead readNumber(const char* first, const char* last, float& value) {
    const auto r = std::from_chars(first, last, value, std::chars_format::general);
    return {r.ptr, r.ec};
}

std::string writeNumber(double value) {
    char text[32];
    const auto r = std::to_chars(text, text + sizeof text, value);
    return std::string(text, r.ptr);
}

#else

NumberRead readNumber(const char* first, const char* last, double& value) {
    return detail::readNumberPortable(first, last, value);
}

NumberRead readNumber(const char* first, const char* last, float& value) {
    return detail::readNumberPortable(first, last, value);
}

std::string writeNumber(double value) {
    return detail::writeNumberPortable(value);
}

#endif

}  // namespace engine
