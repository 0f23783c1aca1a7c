#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The setup record a server answers with: one JSON object whose members are matched by name;
// absent (or null) members keep their defaults and unknown ones are ignored.
struct SetupData {
    std::optional<std::string> time;        // the server's clock, see ServerTime.h
    std::optional<std::string> rewardText;  // carried, never shown or opened
    std::int64_t souls = 0;                 // credited on every start that gets the record
};

// The record in `body`, or nothing when the body is not a JSON object of that shape: not JSON,
// nested too deep, "souls" anything but a whole number within 64 bits (a string, a fraction, an
// exponent), or a text member that is not a text.
std::optional<SetupData> readSetupData(std::string_view body);
