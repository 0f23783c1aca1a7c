#include "platform/animation/JsonFileContext.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace engine {

JsonFileContext::JsonFileContext(const std::filesystem::path& file, Resources& resources)
    : file_(file.string()), resources_(resources) {}

GameObject* JsonFileContext::object(std::string_view) {
    return nullptr;
}

GameObject* JsonFileContext::templateRoot(std::string_view) {
    return nullptr;
}

std::string JsonFileContext::location() const {
    std::string pointer;
    for (const std::string& part : path_) {
        pointer += '/';
        for (char c : part) {
            if (c == '~') {
                pointer += "~0";
            } else if (c == '/') {
                pointer += "~1";
            } else {
                pointer += c;
            }
        }
    }
    return file_ + ": " + (pointer.empty() ? "/" : pointer);
}

const char* jsonKind(const nlohmann::json& j) {
    if (j.is_boolean()) return "a flag";
    if (j.is_number()) return "a number";
    if (j.is_string()) return "a text";
    if (j.is_array()) return "a list";
    if (j.is_object()) return "an object";
    return "null";
}

void onlyMembers(const nlohmann::json& j, LoadContext& ctx,
                 std::initializer_list<std::string_view> known, const char* what) {
    if (!j.is_object()) ctx.fail(std::string("expected ") + what + " object, got " + jsonKind(j));
    for (const auto& [key, value] : j.items()) {
        if (std::find(known.begin(), known.end(), key) != known.end()) continue;
        std::string list;
        for (std::string_view k : known)
            list += (list.empty() ? "" : ", ") + std::string(k);
        JsonScope at(ctx, key);
        ctx.fail("unknown member \"" + key + "\" of " + what + " (" + list + ")");
    }
}

const nlohmann::json& required(const nlohmann::json& j, const char* key, LoadContext& ctx,
                               const char* what) {
    auto it = j.find(key);
    if (it == j.end()) ctx.fail(std::string(what) + " needs \"" + key + "\"");
    return *it;
}

}  // namespace engine
