#pragma once

#include <string>
#include <system_error>

namespace engine {

// Where a read stopped and why, as std::from_chars reports it.
struct NumberRead {
    const char* ptr;
    std::errc ec;
};

// Reads a decimal number (std::from_chars with chars_format::general: an optional minus, digits
// with an optional point and exponent, or inf, infinity, nan; no plus, no spaces, no hex) from
// [first, last), correctly rounded, whatever the process's locale. A number too large or too
// small for the type (not zero, yet rounding to zero) reports result_out_of_range and leaves
// `value` as it was, as does text that is not a number (invalid_argument, ptr at first).
NumberRead readNumber(const char* first, const char* last, double& value);
NumberRead readNumber(const char* first, const char* last, float& value);

// The shortest text that reads back as exactly `value`, as plain std::to_chars writes it
// ("0.1", "1e+20", "-0", "inf", "nan").
std::string writeNumber(double value);

namespace detail {
// The path for a C++ library without floating-point from_chars and to_chars, built everywhere
// so that the desktop's tests can hold it to the standard one.
NumberRead readNumberPortable(const char* first, const char* last, double& value);
NumberRead readNumberPortable(const char* first, const char* last, float& value);
std::string writeNumberPortable(double value);
}  // namespace detail

}  // namespace engine
