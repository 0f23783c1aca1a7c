#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Reflection.h"

namespace engine {

class GameObject;
class Resources;

// The load context of a resource file that is not a scene: it knows the file and the JSON path
// being read, for messages, and the resource loader, but no objects, since such a file names
// none. `resources` must outlive it.
class JsonFileContext final : public LoadContext {
public:
    JsonFileContext(const std::filesystem::path& file, Resources& resources);

    GameObject* object(std::string_view path) override;
    GameObject* templateRoot(std::string_view path) override;
    Resources& resources() override { return resources_; }
    std::string location() const override;
    void push(std::string_view part) override { path_.emplace_back(part); }
    void pop() override { path_.pop_back(); }

private:
    std::string file_;
    Resources& resources_;
    std::vector<std::string> path_;
};

// One part of the JSON path, for as long as the scope lives.
class JsonScope {
public:
    JsonScope(LoadContext& context, std::string_view part) : context_(context) {
        context_.push(part);
    }
    JsonScope(LoadContext& context, std::size_t index)
        : JsonScope(context, std::to_string(index)) {}
    ~JsonScope() { context_.pop(); }
    JsonScope(const JsonScope&) = delete;
    JsonScope& operator=(const JsonScope&) = delete;

private:
    LoadContext& context_;
};

// "a flag", "a number", "a list"... for messages.
const char* jsonKind(const nlohmann::json& value);
// Fails unless `value` is an object whose members are all `known`; `what` is "a curve"...
void onlyMembers(const nlohmann::json& value, LoadContext& context,
                 std::initializer_list<std::string_view> known, const char* what);
// The member `key` of the object `value`; fails if it has none.
const nlohmann::json& required(const nlohmann::json& value, const char* key, LoadContext& context,
                               const char* what);

}  // namespace engine
