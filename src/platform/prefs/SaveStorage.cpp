/*
 * Builds the desktop path of the save file from the environment, with the user database as
 * fallback for the home folder; it only composes the path and creates nothing on disk.
 */
#include "platform/prefs/SaveStorage.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace engine {

namespace fs = std::filesystem;

namespace {

fs::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system states no limit, hence the fixed size.
    std::string buffer(size > 0 ? static_cast<std::size_t>(size) : 16384, '\0');
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry also returns 0, so found must be checked too.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir) {
        // pw_dir points into buffer; the returned path copies it before buffer goes.
        return found->pw_dir;
    }
    // With an empty path here, the caller's result starts at .local, relative to the working
    // directory.
    return {};
}

}  // namespace

fs::path defaultSavesFile(std::string_view folder) {
    fs::path base;
    // Relative paths are to be ignored, the freedesktop rules say.
    if (const char* xdg = std::getenv("XDG_DATA_HOME");
        xdg && *xdg && fs::path(xdg).is_absolute()) {
        base = xdg;
    } else {
        base = homeFolder() / ".local" / "share";
    }
    return base / folder / "prefs.sqlite";
}

// The file is the disk.
void copySavesToStorage() {}

}  // namespace engine
