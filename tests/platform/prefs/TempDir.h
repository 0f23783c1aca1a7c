/*
 * Lets tests work on real files without leaving them behind: a folder that lives as long as its
 * object, whole files read and written as byte strings, and a listing of what a folder holds.
 * Contents and listings come back as plain values, so a test can take one before an action and
 * compare it with another taken after.
 */
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace engine::test {

// A new folder under the system's temporary folder, removed with all it holds when destroyed.
class TempDir {
public:
    TempDir() {
        std::string name = (std::filesystem::temp_directory_path() / "prefs-test-XXXXXX").string();
        // mkdtemp replaces the six X's within the string itself, so the path is stored only after
        // the call.
        if (!mkdtemp(name.data())) throw std::runtime_error("mkdtemp failed for " + name);
        path_ = name;
    }
    ~TempDir() {
        // With an error code remove_all reports failure without throwing a filesystem error, which
        // must not leave a destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would remove the folder while the other object still used it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const {
        return path_ / name;
    }

private:
    std::filesystem::path path_;
};

// Empty for a file that is missing.
inline std::string readBytes(const std::filesystem::path& file) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) return {};
    std::string bytes(size, '\0');
    std::ifstream in(file, std::ios::binary);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// Everything below `dir`, sorted.
inline std::vector<std::filesystem::path> listing(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
        names.push_back(entry.path());
    // Directory iteration has no set order; sorted, two listings of the same files compare equal.
    std::sort(names.begin(), names.end());
    return names;
}

inline void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace engine::test
