#pragma once

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// Deep enough for any record a server sends us, shallow enough that no reader recurses far.
constexpr int kMaxJsonDepth = 32;

// `text` read as one JSON value, or nothing when it is not JSON or nests arrays and objects
// deeper than `maxDepth`. Never throws for bad text.
std::optional<nlohmann::json> parseJsonText(std::string_view text, int maxDepth = kMaxJsonDepth);

}  // namespace engine
