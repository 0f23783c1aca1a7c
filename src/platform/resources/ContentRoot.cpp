#include "platform/resources/ContentRoot.h"

#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {

// The folder the executable really lives in. Started from PATH, argv[0] is a bare name, and a
// link to the game names the link's folder; the system knows the file itself.
fs::path executableFolder(const fs::path& executable) {
    std::error_code ec;
    fs::path file;
    if (executable.has_parent_path()) file = fs::canonical(executable, ec);
    if (file.empty() || ec) file = fs::read_symlink("/proc/self/exe", ec);
    if (file.empty() || ec) file = fs::absolute(executable, ec);
    return ec ? fs::path{} : file.parent_path();
}

}  // namespace

fs::path defaultContentRoot(const fs::path& executable, std::string_view installFolder) {
    std::error_code ec;
    if (!executable.empty()) {
        const fs::path folder = executableFolder(executable);
        // A build keeps it beside the game; an install (bin/ and share/) under share/.
        for (const fs::path& candidate :
             {folder / "content", folder.parent_path() / "share" / installFolder}) {
            if (!folder.empty() && fs::is_directory(candidate, ec)) return candidate;
        }
    }
    return fs::path(SOURCE_CONTENT_DIR);
}

}  // namespace engine
