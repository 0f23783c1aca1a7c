#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ScoreStore;

// A row of a leaderboard as its screen shows it.
struct LeaderboardEntry {
    int rank = 0;  // from 1
    std::string player;
    std::int64_t score = 0;
    std::string date;          // the day of the report, UTC, "YYYY-MM-DD"
    bool playersBest = false;  // the signed-in player's own best on this board
};

// The game-services client of this device: the local player signs in, scores are reported to
// leaderboards named by their identifiers, and the boards are kept on the device (ScoreStore) and
// shown by a screen the game registers. It outlives scene loads: one per program run.
//
// Callbacks run before the call that takes them returns.
class GameServices {
public:
    using Now = std::function<std::chrono::system_clock::time_point()>;

    // The player every report of this device is kept under.
    static constexpr std::string_view kLocalPlayer = "local";

    // `file` holds the boards (empty: in memory for this run); `now` dates the reports (the
    // system clock when empty). Nothing is opened before start().
    explicit GameServices(std::filesystem::path file = {}, Now now = {});
    ~GameServices();
    GameServices(const GameServices&) = delete;
    GameServices& operator=(const GameServices&) = delete;

    // The boards' file beside a preference file: "saves/prefs.sqlite" gives
    // "saves/prefs.scores.sqlite".
    static std::filesystem::path fileBeside(const std::filesystem::path& prefsFile);

    // Configures and starts the client with the default configuration: opens the boards. A
    // store that cannot be used is told once as a warning; the client then stays signed out.
    void start();
    bool started() const { return store_ != nullptr; }

    // Signs the local player in; `done` is told whether that worked. It works once started.
    void authenticate(const std::function<void(bool)>& done);
    bool isAuthenticated() const { return authenticated_; }
    int signInAttempts() const { return signInAttempts_; }

    // Keeps `score` on `leaderboard` for the signed-in player, dated today; `done` is told
    // whether it was kept. Refused while signed out.
    void reportScore(std::int64_t score, std::string_view leaderboard,
                     const std::function<void(bool)>& done = {});

    // The best `count` rows of `leaderboard`, best first. Empty before start().
    std::vector<LeaderboardEntry> loadScores(std::string_view leaderboard, int count) const;

    // Shows the leaderboard screen, if the game has registered one.
    void showLeaderboards();
    // The game's screen: `show` fills and opens it. Registering again replaces it; `owner`
    // identifies the registration so that clearLeaderboardScreen(owner) removes only its own.
    void setLeaderboardScreen(const void* owner, std::function<void()> show);
    void clearLeaderboardScreen(const void* owner);

private:
    std::string today() const;

    std::filesystem::path file_;
    Now now_;
    std::unique_ptr<ScoreStore> store_;
    bool authenticated_ = false;
    int signInAttempts_ = 0;
    const void* screenOwner_ = nullptr;
    std::function<void()> showScreen_;
};

}  // namespace engine
