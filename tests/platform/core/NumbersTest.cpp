/*
 * Compares the engine's portable number reader and writer with the standard from_chars and
 * to_chars, then pins a few results of the public readNumber and writeNumber by hand. Reading is
 * judged on three things together: the value's bits, the stopping point and the error code.
 * Writing is judged on the exact text, over a table of special values, the powers of two a double
 * can hold and a repeatable stream of random bits.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <system_error>

#include "platform/core/Numbers.h"

namespace {

using engine::NumberRead;

// Texts a content file or a flag may hold: the exact, the rounded, the denormal, the signed zero,
// the too large and too small, the special words, and what is not a number at all.
const char* const kTexts[] = {
    "0",
    "-0",
    "1",
    "-1",
    "0.1",
    "1.5",
    ".5",
    "1.",
    "00012",
    "123.456e-2",
    "1e-5",
    "1E5x",
    "2.5e+3",
    "-2.25e-7",
    "3.4028235e38",
    "3.5e38",
    "1e39",
    "1.5e-45",
    "1e-46",
    "7e-46",
    "4.9e-324",
    "2e-324",
    "3e-324",
    "2.4703282292062327e-324",
    "2.4703282292062328e-324",
    "1e-310",
    "1.7976931348623157e308",
    "1.7976931348623158e308",
    "1.7976931348623159e308",
    "1e400",
    "-1e400",
    "1e-400",
    "1e99999999999999999999",
    "0e500",
    "0.0000e-999999999999999999",
    "0.30000000000000004441",
    "9007199254740993",
    "inf",
    "-INF",
    "Infinity",
    "infin",
    "nan",
    "-nan",
    "nan(abc_1)",
    "nan(",
    "nan(a b)",
    "",
    "+1",
    " 1",
    "1 ",
    ".",
    "-",
    "-.e1",
    "e5",
    "1e",
    "1e+",
    "1,5",
    "0x10",
    "--1",
    "1..2",
};

// Plain == will not do here: it takes 0 and -0 as equal and a NaN as unequal to itself. Two NaNs
// match when their signs do, whatever their payloads; other values must agree in each bit.
bool sameBits(double a, double b) {
    if (std::isnan(a) && std::isnan(b)) return std::signbit(a) == std::signbit(b);
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool sameBits(float a, float b) {
    if (std::isnan(a) && std::isnan(b)) return std::signbit(a) == std::signbit(b);
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The path for libraries without floating-point from_chars must read exactly what the standard
// one reads: the same value to the bit, the same stop and the same verdict, and a value left
// alone when the text is refused.
TEST(Numbers, ThePortableReadAgreesWithTheStandardOne) {
    for (const char* text : kTexts) {
        SCOPED_TRACE(std::string("text '") + text + "'");
        // The end of the range is the terminating zero, which is not part of it, so the empty text
        // gives an empty range.
        const char* last = text + std::strlen(text);
        // -7 marks an untouched value. No text in the table reads as -7, so a reader that writes
        // to its output despite an error shows up as a difference in the bits.
        double standard = -7;
        double portable = -7;
        const auto s = std::from_chars(text, last, standard, std::chars_format::general);
        const NumberRead p = engine::detail::readNumberPortable(text, last, portable);
        EXPECT_EQ(p.ptr - text, s.ptr - text);
        EXPECT_EQ(p.ec, s.ec);
        EXPECT_TRUE(sameBits(portable, standard)) << portable << " against " << standard;

        // The float is read from the text again rather than narrowed from the double, since
        // verdict and rounding depend on the type: 1e39 is an ordinary double but lies beyond the
        // largest float, about 3.4e38.
        float standardFloat = -7;
        float portableFloat = -7;
        const auto sf = std::from_chars(text, last, standardFloat, std::chars_format::general);
        const NumberRead pf = engine::detail::readNumberPortable(text, last, portableFloat);
        EXPECT_EQ(pf.ptr - text, sf.ptr - text);
        EXPECT_EQ(pf.ec, sf.ec);
        EXPECT_TRUE(sameBits(portableFloat, standardFloat));
    }
}

TEST(Numbers, ReadsWhatItShould) {
    struct Case {
        const char* text;
        std::errc ec;
        // Characters consumed from the start of the text. "1e+" uses 1, because an exponent
        // without digits is not part of the number, and "0x10" uses 1, because the reading stops
        // at the x. A refused text uses 0, while one out of range is still consumed whole: 5 for
        // "1e400".
        long used;
        // For a failed read this is the starting -7, which must survive. 2e-324 fails because it
        // is below half of the smallest denormal, about 4.94e-324, and would round to zero.
        double value;
    };
    const Case cases[] = {
        {"0.1", std::errc{}, 3, 0.1},
        {"-0", std::errc{}, 2, -0.0},
        {"4.9e-324", std::errc{}, 8, std::numeric_limits<double>::denorm_min()},
        {"1e400", std::errc::result_out_of_range, 5, -7},
        {"2e-324", std::errc::result_out_of_range, 6, -7},
        {"1e+", std::errc{}, 1, 1},
        {"+1", std::errc::invalid_argument, 0, -7},
        {" 1", std::errc::invalid_argument, 0, -7},
        {"0x10", std::errc{}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double v = -7;
        const NumberRead r = engine::readNumber(c.text, c.text + std::strlen(c.text), v);
        EXPECT_EQ(r.ec, c.ec);
        EXPECT_EQ(r.ptr - c.text, c.used);
        EXPECT_TRUE(sameBits(v, c.value)) << v;
    }
}

// Shortest round trip, with plain to_chars's choice between the fixed and the scientific form.
// Powers of two are where rounding to the nearest shorter text misses.
TEST(Numbers, ThePortableWriteAgreesWithTheStandardOne) {
    const auto check = [](double v) {
        // The shortest form of a double needs at most 24 characters, as in
        // -2.2250738585072014e-308, so to_chars cannot run out of room here.
        char text[64];
        const auto r = std::to_chars(text, text + sizeof text, v);
        // ASSERT_EQ returns from the lambda alone, so the loops below go on to the next value
        // after a mismatch.
        ASSERT_EQ(engine::detail::writeNumberPortable(v), std::string(text, r.ptr))
            << "for the bits of " << std::string(text, r.ptr);
    };
    const double table[] = {0.0,
                            -0.0,
                            0.1,
                            1.0 / 3,
                            1e-4,
                            1e-5,
                            100,
                            1e6,
                            123456,
                            1e20,
                            1e21,
                            1e23,
                            12345678901234567890.0,
                            -2.25e-7,
                            std::numeric_limits<double>::denorm_min(),
                            std::numeric_limits<double>::min(),
                            std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN()};
    for (const double v : table)
        check(v);
    // From the smallest denormal, 2 to the power -1074, to the largest finite power, 2 to the
    // power 1023.
    for (int e = -1074; e < 1024; ++e)
        check(std::ldexp(1.0, e));
    // The fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937_64 bits(1);
    for (int i = 0; i < 20000; ++i) {
        const std::uint64_t b = bits();
        double v = 0;
        // Random bits reach the whole range of exponents, which evenly drawn numbers would hardly
        // do. The copy through memcpy avoids reading an integer through a double pointer.
        std::memcpy(&v, &b, sizeof v);
        check(v);
        // Adds short everyday decimals from 0 to 99.999: a remainder of 12345 becomes 12.345.
        check(static_cast<double>(b % 100000) / 1000);
    }
}

TEST(Numbers, WritesTheShortestTextThatReadsBack) {
    EXPECT_EQ(engine::writeNumber(0.1), "0.1");
    EXPECT_EQ(engine::writeNumber(-0.0), "-0");
    EXPECT_EQ(engine::writeNumber(1e20), "1e+20");
    EXPECT_EQ(engine::writeNumber(5e-324), "5e-324");
    // 17 digits are needed here, since the shorter 0.3 reads back as a neighbouring double.
    EXPECT_EQ(engine::writeNumber(0.30000000000000004), "0.30000000000000004");
}

}  // namespace
