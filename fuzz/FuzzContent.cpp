/*
 * Builds a scratch content tree in the system's temporary folder, named by process id so that
 * concurrent runs keep apart. Real folders are made before the links, and write tells the two
 * apart by whether the parent is a symlink.
 */
#include "FuzzContent.h"

#include <unistd.h>

#include <fstream>
#include <stdexcept>

namespace fuzzsupport {

namespace fs = std::filesystem;

FuzzContent::FuzzContent(bool mirror, std::initializer_list<std::string_view> own) {
    root_ = fs::temp_directory_path() / ("sidestrike-fuzz-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
    for (const std::string_view folder : own)
        fs::create_directories(root_ / folder);
    if (!mirror) return;
    for (const fs::directory_entry& entry : fs::directory_iterator(SIDESTRIKE_SOURCE_CONTENT)) {
        const fs::path name = entry.path().filename();
        // With `own` = {"scenes"}, that name already exists and is skipped. The target is absolute
        // because a relative one would be resolved from root_.
        if (!fs::exists(root_ / name)) fs::create_symlink(fs::absolute(entry.path()), root_ / name);
    }
}

FuzzContent::~FuzzContent() {
    std::error_code ec;
    fs::remove_all(root_, ec);  // removes the links, never what they point at
}

void FuzzContent::write(const std::string& path, std::string_view bytes) const {
    const fs::path file = root_ / path;
    if (fs::is_symlink(file.parent_path()) || !fs::is_directory(file.parent_path()))
        throw std::logic_error(path + ": not in a folder of the fuzzer's own");
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace fuzzsupport
