#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine {

// Something loaded from content/ by path. `path` is the content path without extension
// ("Hats/Sprites/Bald"), `name` its last part ("Bald").
struct Resource {
    virtual ~Resource() = default;
    std::string path;
    std::string name;
};

// A text file, such as an item definition file.
struct TextAsset : Resource {
    std::string text;
};

// Loads resources by content path, one kind at a time, and keeps each loaded resource until it
// is released. Holders share ownership, so releasing drops only the loader's own reference: a
// picture still shown elsewhere stays alive until its last holder lets go.
class Resources {
public:
    // Makes a resource of kind T from its file; `path` is the content path to record.
    // Throws ContentError for a file that exists but is broken.
    template <class T>
    using Loader = std::function<std::shared_ptr<T>(const std::filesystem::path& file)>;

    explicit Resources(std::filesystem::path contentRoot);
    const std::filesystem::path& root() const { return root_; }

    // Registers a kind: the file extensions it is stored under, most preferred first.
    template <class T>
    void registerKind(std::vector<std::string> extensions, Loader<T> loader);
    template <class T>
    bool hasKind() const {
        return kinds_.contains(std::type_index(typeid(T)));
    }

    // The resource of kind T at `path`, loading it on first use; null if there is none. Asking
    // for a kind nobody registered is a programming error, reported with the kind and the path.
    template <class T>
    std::shared_ptr<T> load(std::string_view path);
    // Every resource of kind T anywhere under `folder`, in path order.
    template <class T>
    std::vector<std::shared_ptr<T>> loadAll(std::string_view folder);

    // Drops the loader's reference to a resource of any kind at `path`.
    void release(std::string_view path);
    void release(const Resource& resource) { release(resource.path); }
    void releaseAll() { cache_.clear(); }
    // Calls `f(const T&)` for every resource of kind T the loader holds, in path order.
    template <class T, class F>
    void forEachLoaded(F&& f) const {
        for (const auto& [key, resource] : cache_) {
            if (key.first == std::type_index(typeid(T))) f(static_cast<const T&>(*resource));
        }
    }

    // The file that holds `path` with one of `extensions`, if any. Paths never leave the
    // content folder: absolute paths and ".." parts find nothing.
    std::filesystem::path find(std::string_view path,
                               const std::vector<std::string>& extensions) const;
    // Every content path under `folder` stored with one of `extensions`, sorted.
    std::vector<std::string> list(std::string_view folder,
                                  const std::vector<std::string>& extensions) const;

private:
    struct Kind {
        std::vector<std::string> extensions;
        std::function<std::shared_ptr<Resource>(const std::filesystem::path&)> load;
    };
    const Kind& kind(std::type_index kind, std::string_view path) const;
    std::shared_ptr<Resource> loadErased(std::type_index kind, std::string_view path);

    std::filesystem::path root_;
    std::map<std::type_index, Kind> kinds_;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Resource>, std::less<>>
        cache_;
};

// Where content/ is: `override` if given, else the platform's default (defaultContentRoot).
std::filesystem::path findContentRoot(const std::filesystem::path& executable,
                                      const std::filesystem::path& override,
                                      std::string_view installFolder);

template <class T>
void Resources::registerKind(std::vector<std::string> extensions, Loader<T> loader) {
    kinds_[std::type_index(typeid(T))] = Kind{
        std::move(extensions), [loader = std::move(loader)](const std::filesystem::path& file) {
            return std::shared_ptr<Resource>(loader(file));
        }};
}

template <class T>
std::shared_ptr<T> Resources::load(std::string_view path) {
    return std::static_pointer_cast<T>(loadErased(std::type_index(typeid(T)), path));
}

template <class T>
std::vector<std::shared_ptr<T>> Resources::loadAll(std::string_view folder) {
    std::vector<std::shared_ptr<T>> out;
    for (const std::string& path :
         list(folder, kind(std::type_index(typeid(T)), folder).extensions)) {
        if (auto r = load<T>(path)) out.push_back(std::move(r));
    }
    return out;
}

}  // namespace engine
