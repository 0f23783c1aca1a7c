#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// Broken authored content: the message names the file and the line or the JSON path. The game
// refuses to start on it.
class ContentError : public std::runtime_error {
public:
    explicit ContentError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace engine
