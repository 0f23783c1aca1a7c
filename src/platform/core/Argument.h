#pragma once

#include <string>
#include <variant>

namespace engine {

// The optional argument of an operation called by name (buttons, animation events, delayed
// calls): none, a whole number, a fraction, a flag or a text.
using Argument = std::variant<std::monostate, int, float, bool, std::string>;

}  // namespace engine
