#pragma once

#include <string>
#include <string_view>

namespace engine {

// `text` with every byte outside the unreserved set of RFC 3986 (A-Z a-z 0-9 - . _ ~) written as
// %XX, so that it stays one value wherever it goes in an address.
std::string percentEncode(std::string_view text);

}  // namespace engine
