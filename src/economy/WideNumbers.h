#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The balance and the lifetime figures only ever grow or shrink by additions, some of them
// amounts from outside the game (a setup reply may credit any 64-bit value). Wrapping would turn
// a huge credit into a huge debt, so every addition stops at the bounds of its type instead.
std::int64_t saturatingAdd(std::int64_t a, std::int64_t b);
std::int32_t saturatingAdd(std::int32_t a, std::int32_t b);
std::int64_t saturatingMultiply(std::int64_t a, std::int64_t b);

// The store's integers are 32 bits wide, so 64-bit figures are kept as decimal text. A text that
// is not one whole 64-bit decimal number (blanks around it aside) reads as 0: the store only
// ever holds what the game wrote, and a damaged value must not stop the game.
std::int64_t parseStoredWide(std::string_view text);

// Digits only, with a leading '-' when negative, whatever the locale.
std::string decimalText(std::int64_t value);

// Digits grouped in threes by commas ("1,234,567"), with a leading '-' when negative.
std::string groupedText(std::int64_t value);

// A figure for a place that holds `width` characters at most: grouped while it fits, otherwise
// shortened to a whole or one-decimal figure and the letter of its thousands ("1.2M", "312K",
// "9.2Qi"). Cut toward zero, never rounded up, so a balance never reads more than it holds.
std::string fittedText(std::int64_t value, std::size_t width = 7);
