/*
 * Turns content paths without extensions into files under one root folder and caches what the
 * loaders make of them, keyed by kind and path. The header's templates pass a type's index to
 * loadErased, which tries the cache, then the registered kinds, then the disk. Listing goes the
 * other way, from files back to paths that can be loaded. A kind must be registered before it is
 * asked for, since an unknown one ends the process.
 */
#include "platform/resources/Resources.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

#include "platform/resources/ContentError.h"
#include "platform/resources/ContentRoot.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

bool safeRelative(const fs::path& p) {
    if (p.empty() || p.is_absolute() || p.has_root_name()) return false;
    // Compares whole parts, so "a/../b" is refused while "a..b" passes.
    return std::none_of(p.begin(), p.end(), [](const fs::path& part) { return part == ".."; });
}

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(file.string() + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

Resources::Resources(fs::path contentRoot) : root_(std::move(contentRoot)) {
    registerKind<TextAsset>({".txt", ".json", ".csv", ".md"}, [](const fs::path& file) {
        auto text = std::make_shared<TextAsset>();
        text->text = readFile(file);
        return text;
    });
}

fs::path Resources::find(std::string_view path, const std::vector<std::string>& extensions) const {
    const fs::path rel(path);
    if (!safeRelative(rel)) return {};
    std::error_code ec;
    for (const std::string& ext : extensions) {
        fs::path file = root_ / rel;
        // Appended rather than replaced, so a dot in the name survives: "v1.2" becomes "v1.2.txt",
        // not "v1.txt".
        file += ext;
        if (fs::is_regular_file(file, ec)) return file;
    }
    return {};
}

std::vector<std::string> Resources::list(std::string_view folder,
                                         const std::vector<std::string>& extensions) const {
    std::vector<std::string> out;
    fs::path rel(folder);
    fs::path dir = root_;
    // Both an empty folder and "/" mean the whole root; "/" is let through here because
    // safeRelative refuses absolute paths.
    if (!rel.empty() && rel != "/") {
        if (!safeRelative(rel)) return out;
        dir /= rel;
    }
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return out;
    // The set sorts the paths and merges files that differ only by extension: "a.txt" and "a.json"
    // give one "a".
    std::set<std::string> seen;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const fs::path& file = it->path();
        const std::string ext = file.extension().string();
        if (std::find(extensions.begin(), extensions.end(), ext) == extensions.end()) continue;
        // Relative to the root, not to `folder`, so that each result can be handed to find or load
        // as it is.
        fs::path contentPath = fs::relative(file, root_, ec);
        contentPath.replace_extension();
        seen.insert(contentPath.generic_string());
    }
    out.assign(seen.begin(), seen.end());
    return out;
}

const Resources::Kind& Resources::kind(std::type_index kind, std::string_view path) const {
    const auto k = kinds_.find(kind);
    if (k != kinds_.end()) return k->second;
    // A programming error, not bad content: the Engine registers every kind when it is made.
    int status = 0;
    char* demangled = abi::__cxa_demangle(kind.name(), nullptr, nullptr, &status);
    const std::string name = status == 0 && demangled ? demangled : kind.name();
    std::free(demangled);
    std::fprintf(stderr,
                 "no resource kind %s is registered (asked for \"%.*s\"): the Engine registers "
                 "every kind when it is made; a bare World or Resources has only text files\n",
                 name.c_str(), static_cast<int>(path.size()), path.data());
    std::fflush(stderr);
    std::abort();
}

// Null results are not cached, so a file that appears later is found by the next call. The kind is
// part of the key, which is what makes the unchecked cast in load<T> valid.
std::shared_ptr<Resource> Resources::loadErased(std::type_index kindId, std::string_view path) {
    auto cached = cache_.find(std::make_pair(kindId, std::string(path)));
    if (cached != cache_.end()) return cached->second;
    const Kind& k = kind(kindId, path);
    const fs::path file = find(path, k.extensions);
    if (file.empty()) return nullptr;
    std::shared_ptr<Resource> r = k.load(file);
    if (!r) return nullptr;
    r->path = std::string(path);
    r->name = fs::path(path).filename().string();
    cache_.emplace(std::make_pair(kindId, std::string(path)), r);
    return r;
}

void Resources::release(std::string_view path) {
    // Keys sort by kind before path, so entries of one path are not adjacent and the whole cache
    // is walked.
    std::erase_if(cache_, [&](const auto& entry) { return entry.first.second == path; });
}

fs::path findContentRoot(const fs::path& executable, const fs::path& override,
                         std::string_view installFolder) {
    if (!override.empty()) return override;
    return defaultContentRoot(executable, installFolder);
}

}  // namespace engine
