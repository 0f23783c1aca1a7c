/*
 * Checks the JSON text of a run's report and copies it into a RunReport. readRunReport first
 * settles the shape of the object, then takes the members one by one through small range checkers,
 * and the first that fails gives the error. The report is returned only when every check has
 * passed, so a caller never sees a half-filled one.
 */
#include "RunReport.h"

#include <limits>

#include "platform/net/JsonText.h"

namespace server {

namespace {

using nlohmann::json;

constexpr std::size_t kLongestWeaponName = 32;
// Far beyond any run: at the highest difficulty a kill takes the best part of a second.
constexpr std::int64_t kMostKills = 10'000'000;

// Takes only numbers the parser stored as integers, so 5.0 is refused where 5 passes. `out` may be
// written even when the answer is false.
bool wholeIn(const json& v, std::int64_t low, std::int64_t high, std::int64_t& out) {
    if (!v.is_number_integer()) return false;
    if (v.is_number_unsigned()) {
        // Compared while still unsigned: 2^63 and above would turn negative in the cast.
        if (v.get<std::uint64_t>() > static_cast<std::uint64_t>(high)) return false;
        out = static_cast<std::int64_t>(v.get<std::uint64_t>());
    } else {
        out = v.get<std::int64_t>();
    }
    return out >= low && out <= high;
}

// Whole numbers pass too and are converted, so a duration of 90 is as good as 90.5.
bool numberIn(const json& v, double low, double high, double& out) {
    if (!v.is_number()) return false;
    out = v.get<double>();
    return out >= low && out <= high;
}

bool isWeaponName(std::string_view name) {
    if (name.empty() || name.size() > kLongestWeaponName) return false;
    for (const char c : name) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '-' || c == ' ';
        if (!ok) return false;
    }
    return true;
}

}  // namespace

bool isHexKey(std::string_view text) {
    if (text.size() != 32) return false;
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

std::optional<RunReport> readRunReport(std::string_view body, std::string& error) {
    // A report is one flat object: anything nested is refused before it is built.
    const std::optional<json> parsed = engine::parseJsonText(body, 1);
    if (!parsed || !parsed->is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    const json& o = *parsed;
    static constexpr const char* kMembers[] = {"installation", "key",        "score", "kills",
                                               "duration",     "difficulty", "weapon"};
    // The right count here and the presence of each name below together rule out unknown members.
    // The lookups further down also need this, because operator[] on a const json object requires
    // the key to exist.
    if (o.size() != std::size(kMembers)) {
        error =
            "expected exactly the members installation, key, score, kills, duration, "
            "difficulty and weapon";
        return std::nullopt;
    }
    for (const char* m : kMembers) {
        if (!o.contains(m)) {
            error = std::string("missing ") + m;
            return std::nullopt;
        }
    }
    RunReport r;
    // The type is tested first because get<std::string> throws on any other kind of value.
    const auto text = [&](const char* name, std::string& out) {
        if (!o[name].is_string()) return false;
        out = o[name].get<std::string>();
        return true;
    };
    // In each condition the left side fills the field that the right side then checks, so their
    // order matters.
    if (!text("installation", r.installation) || !isHexKey(r.installation)) {
        error = "installation: 32 lowercase hex digits";
    } else if (!text("key", r.key) || !isHexKey(r.key)) {
        error = "key: 32 lowercase hex digits";
    } else if (!wholeIn(o["score"], 0, std::numeric_limits<std::int32_t>::max(), r.score)) {
        error = "score: a whole number from 0 to 2147483647";
    } else if (!wholeIn(o["kills"], 0, kMostKills, r.kills)) {
        error = "kills: a whole number from 0 to 10000000";
    } else if (!numberIn(o["duration"], 0, 1e9, r.duration)) {
        error = "duration: seconds, from 0";
    } else if (!numberIn(o["difficulty"], 0, 100, r.difficulty)) {
        error = "difficulty: a number";
    } else if (!text("weapon", r.weapon) || !isWeaponName(r.weapon)) {
        error = "weapon: a name of 1 to 32 letters, digits, spaces, '_' or '-'";
    } else {
        return r;
    }
    return std::nullopt;
}

}  // namespace server
