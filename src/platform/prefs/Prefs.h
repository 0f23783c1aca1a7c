#pragma once
// TEMPORARY STUB (lead's placeholder so the rest builds; the real store replaces this file).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>
namespace engine {
class Prefs {
public:
    static std::unique_ptr<Prefs> open(const std::filesystem::path&, std::string&) {
        return std::make_unique<Prefs>();
    }
    static std::filesystem::path defaultFile() { return "prefs.sqlite"; }
    std::vector<std::pair<std::string, std::string>> entries() const { return {}; }
    void checkpoint() {}
};
}  // namespace engine
