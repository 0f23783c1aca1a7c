#pragma once

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Reflection.h"

namespace engine {

class GameObject;
class Resources;

// The load context of a resource file that is not a scene: it knows the file and the JSON pointer
// being read, for messages, and the resource loader, but no objects, since such a file names
// none. `resources` must outlive it.
class JsonFileContext final : public LoadContext {
public:
    JsonFileContext(const std::filesystem::path& file, Resources& resources);

    GameObject* object(std::string_view path) override;
    GameObject* templateRoot(std::string_view path) override;
    Resources& resources() override { return resources_; }

private:
    Resources& resources_;
};

// Reads the JSON file `file` (comments allowed) and hands it to `read` with its context.
void readJsonFile(const std::filesystem::path& file, Resources& resources,
                  const std::function<void(const nlohmann::json&, LoadContext&)>& read);

// The loader of a resource kind kept as a JSON file and read by T::parse (clips, controllers);
// every error names the file and the JSON pointer.
template <class T>
std::shared_ptr<T> loadJsonResource(const std::filesystem::path& file, Resources& resources) {
    std::shared_ptr<T> resource;
    readJsonFile(file, resources, [&](const nlohmann::json& data, LoadContext& ctx) {
        resource = T::parse(data, ctx);
    });
    return resource;
}

// Fails unless `value` is an object whose members are all `known`; `what` is "a curve"...
void onlyMembers(const nlohmann::json& value, LoadContext& context,
                 std::initializer_list<std::string_view> known, const char* what);
// The member `key` of the object `value`; fails if it has none.
const nlohmann::json& required(const nlohmann::json& value, const char* key, LoadContext& context,
                               const char* what);

}  // namespace engine
