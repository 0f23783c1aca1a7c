/*
 * Reads the server's setup reply into a record, all or nothing. The body is parsed first, then
 * each member is read by a helper that leaves the default in place when the member is absent and
 * reports failure when its type is wrong; one failure discards the whole record.
 */
#include "economy/SetupData.h"

#include <limits>

#include "platform/net/JsonText.h"

namespace {

using nlohmann::json;

// False when the member is there but of another type.
bool readText(const json& record, const char* name, std::optional<std::string>& out) {
    const auto found = record.find(name);
    if (found == record.end() || found->is_null()) return true;
    if (!found->is_string()) return false;
    out = found->get<std::string>();
    return true;
}

bool readWhole(const json& record, const char* name, std::int64_t& out) {
    const auto found = record.find(name);
    if (found == record.end() || found->is_null()) return true;
    // The JSON library stores parsed non-negative whole numbers as unsigned and counts them as
    // integers too, so this branch is left with the negative ones.
    if (found->is_number_integer() && !found->is_number_unsigned()) {
        out = found->get<std::int64_t>();
        return true;
    }
    if (found->is_number_unsigned()) {
        const auto value = found->get<std::uint64_t>();
        // 9223372036854775808 is one past the signed maximum; it is refused here, since the cast
        // below would make it negative.
        if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return false;
        out = static_cast<std::int64_t>(value);
        return true;
    }
    return false;
}

}  // namespace

std::optional<SetupData> readSetupData(std::string_view body) {
    const std::optional<json> parsed = engine::parseJsonText(body);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    SetupData record;
    if (!readText(*parsed, "time", record.time) ||
        !readText(*parsed, "rewardText", record.rewardText) ||
        !readWhole(*parsed, "souls", record.souls))
        return std::nullopt;
    return record;
}
