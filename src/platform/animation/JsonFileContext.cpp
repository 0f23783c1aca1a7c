/*
 * Parses a JSON resource file, hands the data to a reader under a context that finds no scene
 * objects, and gives readers two checks on an object's members. onlyMembers also rejects a value
 * that is no object, so calling it first leaves required to report just a missing key.
 */
#include "platform/animation/JsonFileContext.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/ContentLoader.h"

namespace engine {

JsonFileContext::JsonFileContext(const std::filesystem::path& file, Resources& resources)
    : LoadContext(file.string()), resources_(resources) {}

GameObject* JsonFileContext::object(std::string_view) {
    return nullptr;
}

GameObject* JsonFileContext::templateRoot(std::string_view) {
    return nullptr;
}

void readJsonFile(const std::filesystem::path& file, Resources& resources,
                  const std::function<void(const nlohmann::json&, LoadContext&)>& read) {
    const nlohmann::json data = content::parseFile(file);
    JsonFileContext ctx(file, resources);
    ctx.guard([&] { read(data, ctx); });
}

void onlyMembers(const nlohmann::json& j, LoadContext& ctx,
                 std::initializer_list<std::string_view> known, const char* what) {
    if (!j.is_object()) ctx.fail(std::string("expected ") + what + " object, got " + kindOf(j));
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
    // On a value that is no object, find returns end(), so it too is reported as lacking the key.
    // The reference returned points into j and lives no longer than it.
    auto it = j.find(key);
    if (it == j.end()) ctx.fail(std::string(what) + " needs \"" + key + "\"");
    return *it;
}

}  // namespace engine
