/*
 * Sets a database and its companion files aside under one new name. A free name is settled first,
 * for the whole set, then each file that exists is renamed to it, the database before its
 * companions. The first rename that fails ends the work.
 */
#include "platform/prefs/MoveAside.h"

#include <ctime>
#include <string_view>
#include <system_error>
#include <vector>

namespace engine {

namespace {

namespace fs = std::filesystem;

fs::path withSuffix(const fs::path& file, std::string_view suffix) {
    fs::path result = file;
    result += suffix;
    return result;
}

// Looks at the entry itself, not through a link, so a dangling link counts as present.
bool present(const fs::path& file) {
    std::error_code ec;
    return fs::symlink_status(file, ec).type() != fs::file_type::not_found;
}

// A leftover companion alone also blocks a name, since a rename would replace it.
bool taken(const fs::path& name) {
    if (present(name)) return true;
    for (const char* companion : kDatabaseCompanions) {
        if (present(withSuffix(name, companion))) return true;
    }
    return false;
}

std::string timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char text[32] = "00000000-000000";
    if (localtime_r(&now, &local)) std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

}  // namespace

MovedAside moveAside(const fs::path& file) {
    MovedAside result;
    // Appended piece by piece: GCC 12 at -O3 takes "literal" + std::string for an overlapping
    // copy and warns (-Wrestrict), which breaks a build that treats warnings as errors.
    const fs::path stem = withSuffix(withSuffix(file, ".corrupt-"), timestamp());
    // Each try starts again from the stem: "-2", then "-3", not "-2-3".
    fs::path target = stem;
    for (int n = 2; taken(target); ++n) {
        target = withSuffix(withSuffix(stem, "-"), std::to_string(n));
    }

    std::vector<std::string_view> suffixes{""};
    suffixes.insert(suffixes.end(), std::begin(kDatabaseCompanions), std::end(kDatabaseCompanions));
    for (std::string_view suffix : suffixes) {
        const fs::path from = withSuffix(file, suffix);
        if (!present(from)) continue;
        std::error_code ec;
        fs::rename(from, withSuffix(target, suffix), ec);
        if (ec) {
            result.error = "could not rename '" + from.string() + "': " + ec.message();
            return result;
        }
        // Stays empty until something has moved, so after a failure it tells whether anything did.
        result.to = target;
    }
    result.ok = true;
    return result;
}

}  // namespace engine
