/*
 * Turns sign-in, score reports and leaderboard queries into calls on a ScoreStore, held by a
 * pointer that stays null until start() opens it. The steps depend on their order: authenticate()
 * succeeds only once the store is open, and reportScore() needs both the sign-in and the store.
 * loadScores() needs only the store, so boards can be read while signed out.
 */
#include "platform/services/GameServices.h"

#include <cstdio>

#include "platform/log/Warn.h"
#include "platform/services/ScoreStore.h"

namespace engine {

GameServices::GameServices(std::filesystem::path file, Now now)
    : file_(std::move(file)), now_(std::move(now)) {
    // Calling an empty std::function throws, so today() relies on now_ having a target from here
    // on.
    if (!now_) now_ = [] { return std::chrono::system_clock::now(); };
}

GameServices::~GameServices() = default;

std::filesystem::path GameServices::fileBeside(const std::filesystem::path& prefsFile) {
    std::filesystem::path file = prefsFile;
    // Only the last extension is replaced: "a.b.sqlite" becomes "a.b.scores.sqlite".
    file.replace_extension(".scores.sqlite");
    return file;
}

void GameServices::start() {
    // After a failed open store_ is still null, so another call tries again.
    if (store_) return;
    std::string error;
    store_ = ScoreStore::open(file_, error);
    if (!store_) warn("GameServices", error + "; scores will not be kept");
}

void GameServices::authenticate(const std::function<void(bool)>& done) {
    ++signInAttempts_;
    authenticated_ = store_ != nullptr;
    if (done) done(authenticated_);
}

void GameServices::reportScore(std::int64_t score, std::string_view leaderboard,
                               const std::function<void(bool)>& done) {
    bool kept = false;
    if (authenticated_ && store_) {
        std::string error;
        kept = store_->add(leaderboard, {std::string(kLocalPlayer), score, today()}, error);
        if (!kept) warn("GameServices", "a score was not kept: " + error);
    }
    if (done) done(kept);
}

std::vector<LeaderboardEntry> GameServices::loadScores(std::string_view leaderboard,
                                                       int count) const {
    std::vector<LeaderboardEntry> rows;
    if (!store_) return rows;
    bool bestSeen = false;
    int rank = 0;
    for (ScoreRecord& r : store_->top(leaderboard, count)) {
        // Rows come best first, so the player's first row is their best.
        const bool own = r.player == kLocalPlayer;
        // `own` is worked out first because this line moves the name out of `r`. If the player
        // holds ranks 1 and 3, only rank 1 is marked.
        rows.push_back({++rank, std::move(r.player), r.score, std::move(r.date), own && !bestSeen});
        bestSeen = bestSeen || own;
    }
    return rows;
}

void GameServices::showLeaderboards() {
    if (showScreen_) showScreen_();
}

void GameServices::setLeaderboardScreen(const void* owner, std::function<void()> show) {
    screenOwner_ = owner;
    showScreen_ = std::move(show);
}

void GameServices::clearLeaderboardScreen(const void* owner) {
    // A late clear from an owner that has since been replaced leaves the newer screen in place.
    if (screenOwner_ != owner) return;
    screenOwner_ = nullptr;
    showScreen_ = nullptr;
}

std::string GameServices::today() const {
    const auto day = std::chrono::floor<std::chrono::days>(now_());
    const std::chrono::year_month_day ymd{day};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    return text;
}

}  // namespace engine
