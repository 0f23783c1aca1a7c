/*
 * Keeps the reports that still wait for the server as one JSON array in a single stored
 * preference, and draws the key that marks a new report. Loading and saving handle the whole list,
 * so a change means loading it, altering the vector and saving it again. The member names written
 * by saveScoreQueue must match those that `read` looks for, or the stored reports will not load.
 */
#include "economy/ScoreQueue.h"

#include <random>

#include "platform/net/JsonText.h"
#include "platform/prefs/Prefs.h"
#include "saves/StoredKeys.h"

namespace {

using nlohmann::json;

// Fills `r` only after every member has passed its check. Score and kills must be JSON integers,
// so 12.0 is refused there, while duration and difficulty accept 12 as well as 12.5.
bool read(const json& o, QueuedReport& r) {
    if (!o.is_object()) return false;
    const auto key = o.find("key");
    const auto score = o.find("score");
    const auto kills = o.find("kills");
    const auto duration = o.find("duration");
    const auto difficulty = o.find("difficulty");
    const auto weapon = o.find("weapon");
    if (key == o.end() || !key->is_string() || score == o.end() || !score->is_number_integer() ||
        kills == o.end() || !kills->is_number_integer() || duration == o.end() ||
        !duration->is_number() || difficulty == o.end() || !difficulty->is_number() ||
        weapon == o.end() || !weapon->is_string())
        return false;
    r.key = key->get<std::string>();
    r.score = score->get<std::int64_t>();
    r.kills = kills->get<std::int64_t>();
    r.summary.duration = duration->get<double>();
    r.summary.difficulty = difficulty->get<float>();
    r.summary.weapon = weapon->get<std::string>();
    return true;
}

}  // namespace

std::vector<QueuedReport> loadScoreQueue(const engine::Prefs& prefs) {
    std::vector<QueuedReport> queue;
    // With nothing stored yet the default "[]" parses to an empty queue.
    const std::optional<json> stored =
        engine::parseJsonText(prefs.getString(storedkeys::kScoreQueue, "[]"), 2);
    if (!stored || !stored->is_array()) return queue;
    for (const json& o : *stored) {
        QueuedReport r;
        // One unreadable entry gives an empty queue, not the entries read before it.
        if (!read(o, r)) return {};
        queue.push_back(std::move(r));
    }
    return queue;
}

bool saveScoreQueue(engine::Prefs& prefs, const std::vector<QueuedReport>& queue) {
    json list = json::array();
    // Over the limit, the entries at the front are left out: three too many start the copy at
    // index 3. The caller's vector keeps them all.
    const std::size_t first =
        queue.size() > kMostQueuedReports ? queue.size() - kMostQueuedReports : 0;
    for (std::size_t i = first; i < queue.size(); ++i) {
        const QueuedReport& r = queue[i];
        list.push_back({{"key", r.key},
                        {"score", r.score},
                        {"kills", r.kills},
                        {"duration", r.summary.duration},
                        {"difficulty", r.summary.difficulty},
                        {"weapon", r.summary.weapon}});
    }
    return prefs.setString(storedkeys::kScoreQueue, list.dump());
}

std::string newReportKey() {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::random_device source;
    std::string key;
    // Each digit takes the low four bits of a draw, which keeps the index within 0 to 15; 32
    // digits make 128 bits.
    for (int i = 0; i < 32; ++i)
        key.push_back(kDigits[source() & 15]);
    return key;
}
