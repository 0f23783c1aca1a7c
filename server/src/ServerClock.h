#pragma once

#include <atomic>
#include <chrono>
#include <optional>
#include <string>

namespace server {

// The time the setup record tells the game: the system's UTC clock, or a fixed moment for
// trying things out, and with `dayStep` every answer one day later than the one before (so each
// launch of the game counts another reward day).
class ServerClock {
public:
    using Time = std::chrono::system_clock::time_point;
    ServerClock(std::optional<Time> fixed, bool dayStep) : fixed_(fixed), dayStep_(dayStep) {}

    // The moment of the next setup answer.
    Time next();
    // "YYYY-MM-DD HH:MM:SS" and "YYYY-MM-DD", UTC.
    static std::string text(Time t);
    static std::string day(Time t);
    // The form --time takes, or nothing.
    static std::optional<Time> parse(const std::string& text);

private:
    std::optional<Time> fixed_;
    bool dayStep_;
    std::atomic<long long> answered_{0};
};

}  // namespace server
