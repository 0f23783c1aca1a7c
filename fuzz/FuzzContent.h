#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace fuzzsupport {

// A content folder of the fuzzer's own, removed at exit. With `mirror` it links every top-level
// entry of the game's content (except those named in `own`, which are folders of its own), so
// that the file under test can name real templates, clips and sprites; the linked entries are
// never written through.
class FuzzContent {
public:
    explicit FuzzContent(bool mirror, std::initializer_list<std::string_view> own = {});
    ~FuzzContent();
    FuzzContent(const FuzzContent&) = delete;
    FuzzContent& operator=(const FuzzContent&) = delete;

    // Writes `bytes` to `path` (with its extension) under a folder of the fuzzer's own.
    void write(const std::string& path, std::string_view bytes) const;
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};

}  // namespace fuzzsupport
