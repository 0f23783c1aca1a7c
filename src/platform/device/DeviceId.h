#pragma once

#include <string>
#include <string_view>

namespace engine {

// This device's identifier: 32 lowercase hex digits derived from the system's machine id, the
// same on every launch, or "unknown-device" where there is none to read. The machine id itself
// never leaves this function, only a hash of it salted with `salt` (the program's own, so that
// two programs get different identifiers). Never throws.
std::string deviceUniqueIdentifier(std::string_view salt) noexcept;

// The identifier for the contents of a machine-id file, empty when they hold no id. Exposed so
// that the derivation can be checked without the system's own file.
std::string deviceIdentifierFrom(const std::string& machineId, std::string_view salt);

}  // namespace engine
