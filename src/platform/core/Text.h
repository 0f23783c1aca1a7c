#pragma once

#include <string_view>

namespace engine {

// The blanks around a value in a text file or a stored text: space, tab, line feed, carriage
// return, vertical tab and form feed, whatever the process's locale.
constexpr bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// `text` without the blanks at either end.
constexpr std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

}  // namespace engine
