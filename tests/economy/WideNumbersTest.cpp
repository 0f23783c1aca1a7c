/*
 * Pins down the text and arithmetic of wide figures with tables of inputs and results: strict
 * reading, plain writing that reads back, shortened display, and addition that stops at the bounds
 * of its type. Stored and displayed forms are not interchangeable. Grouped text such as "1,000"
 * reads as zero, so what goes to the store has to come from decimalText.
 */
#include "economy/WideNumbers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();
constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin32 = std::numeric_limits<std::int32_t>::min();

TEST(WideNumbers, StoredTextsReadAsWholeDecimalNumbersOrZero) {
    const struct {
        // A std::string keeps its length past a zero character, which the last row needs: it holds
        // 7, a zero character and 8, and a reader stopping at the zero would wrongly return 7.
        std::string text;
        std::int64_t value;
    } cases[] = {
        {"0", 0},
        {"1234567890123", 1234567890123},
        {"-42", -42},
        {" 17\t", 17},  // blanks around the digits are no damage to the number
        {"9223372036854775807", kMax64},
        {"-9223372036854775808", kMin64},
        {"", 0},
        {"   ", 0},
        {"abc", 0},
        {"12x", 0},
        {"1.5", 0},
        {"1,000", 0},
        {"+5", 0},
        {"- 5", 0},
        {"9223372036854775808", 0},  // one past the top reads as damaged, not as the top
        {"-9223372036854775809", 0},
        {std::string("7\0"
                     "8",
                     3),
         0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseStoredWide(c.text), c.value) << "text \"" << c.text << "\"";
    }
}

TEST(WideNumbers, DecimalTextIsDigitsAndMinusOnlyAndReadsBack) {
    // The minimum is here because it has no positive counterpart in 64 bits, so code that negates
    // a number before writing its digits would overflow on it.
    for (const std::int64_t v :
         {std::int64_t{0}, std::int64_t{1000000}, std::int64_t{-7}, kMax64, kMin64}) {
        const std::string text = decimalText(v);
        EXPECT_EQ(text.find_first_not_of("-0123456789"), std::string::npos) << text;
        EXPECT_EQ(parseStoredWide(text), v);
    }
    EXPECT_EQ(decimalText(kMin64), "-9223372036854775808");
    EXPECT_EQ(decimalText(1000000), "1000000");
}

TEST(WideNumbers, FiguresAreGroupedAndShortenedToFitTheirPlace) {
    const struct {
        std::int64_t value;
        // The most characters wanted, sign and commas included. -999,999 takes eight, so at width
        // 7 it becomes -999K, and 312,500 takes seven, so at width 5 it becomes 312K. One cut
        // decimal stays below a hundred units, as in 99.9M, unless it is zero, as in 1M.
        std::size_t width;
        const char* grouped;
        const char* fitted;
    } cases[] = {
        {0, 7, "0", "0"},
        {999, 7, "999", "999"},
        {1000, 7, "1,000", "1,000"},
        {-1000, 7, "-1,000", "-1,000"},
        {999999, 7, "999,999", "999,999"},
        {-999999, 7, "-999,999", "-999K"},
        {1000000, 7, "1,000,000", "1M"},
        {1250000, 7, "1,250,000", "1.2M"},  // cut, not rounded: never more than is held
        {99999999, 7, "99,999,999", "99.9M"},
        {312500, 5, "312,500", "312K"},
        {1000000000, 7, "1,000,000,000", "1B"},
        {1000000000, 13, "1,000,000,000", "1,000,000,000"},
        {kMax64, 7, "9,223,372,036,854,775,807", "9.2Qi"},
        {kMin64, 7, "-9,223,372,036,854,775,808", "-9.2Qi"},
        {kMax64, 3, "9,223,372,036,854,775,807", "9.2Qi"},  // the last unit is as short as it gets
    };
    for (const auto& c : cases) {
        // Both checks sit on the same lines for all rows, so the trace tells which value failed.
        SCOPED_TRACE(c.value);
        EXPECT_EQ(groupedText(c.value), c.grouped);
        EXPECT_EQ(fittedText(c.value, c.width), c.fitted);
    }
}

TEST(WideNumbers, AdditionsStopAtTheBounds) {
    EXPECT_EQ(saturatingAdd(kMax64, std::int64_t{1}), kMax64);
    EXPECT_EQ(saturatingAdd(kMax64, kMax64), kMax64);
    EXPECT_EQ(saturatingAdd(kMin64, std::int64_t{-1}), kMin64);
    EXPECT_EQ(saturatingAdd(std::int64_t{-1}, kMin64), kMin64);
    // Opposite bounds cannot overflow. They meet at -1 because the minimum lies one further from
    // zero than the maximum.
    EXPECT_EQ(saturatingAdd(kMax64, kMin64), -1);
    EXPECT_EQ(saturatingAdd(kMax64 - 1, std::int64_t{1}), kMax64);
    // With 32-bit arguments the same call stops at the 32-bit bounds, so the argument type chooses
    // the limit.
    EXPECT_EQ(saturatingAdd(kMax32, 1), kMax32);
    EXPECT_EQ(saturatingAdd(kMin32, -1), kMin32);
    EXPECT_EQ(saturatingAdd(kMax32 - 2, 1), kMax32 - 1);
}

}  // namespace
