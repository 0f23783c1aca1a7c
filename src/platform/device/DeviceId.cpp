#include "platform/device/DeviceId.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

constexpr const char* kMachineIdFile = "/etc/machine-id";
constexpr const char* kUnknownDevice = "unknown-device";
// The file is one line of 32 hex digits; anything far longer is not a machine id.
constexpr std::size_t kMaxIdBytes = 256;

// FNV-1a over the id, salted so that our identifier cannot be matched against the raw one
// that other programs on the device may show.
std::uint64_t fnv1a(const std::string& text, std::uint64_t salt) {
    std::uint64_t h = 14695981039346656037ull ^ salt;
    for (const unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

}  // namespace

std::string deviceIdentifierFrom(const std::string& machineId, std::string_view salt) {
    const std::string id = trimmed(machineId);
    if (id.empty()) return {};
    const std::string salted = std::string(salt) + id;
    char hex[33] = {};
    std::snprintf(hex, sizeof hex, "%016llx%016llx",
                  static_cast<unsigned long long>(fnv1a(salted, 0x5eed0001u)),
                  static_cast<unsigned long long>(fnv1a(salted, 0x5eed0002u)));
    return hex;
}

std::string deviceUniqueIdentifier(std::string_view salt) noexcept {
    try {
        std::ifstream in(kMachineIdFile, std::ios::binary);
        if (!in) return kUnknownDevice;
        std::string contents;
        contents.resize(kMaxIdBytes);
        in.read(contents.data(), static_cast<std::streamsize>(kMaxIdBytes));
        contents.resize(static_cast<std::size_t>(in.gcount()));
        const std::string id = deviceIdentifierFrom(contents, salt);
        return id.empty() ? kUnknownDevice : id;
    } catch (...) {
        // Out of memory while building a 32-character text: nothing better to offer.
        return kUnknownDevice;
    }
}

}  // namespace engine
