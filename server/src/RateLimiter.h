#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

// A bucket of `perMinute` requests for each key (a pseudonym: an installation or an address),
// refilled evenly over the minute. The table is bounded: when it is full, buckets that have
// refilled are forgotten, and a key that finds no room is refused, so that a flood of new keys
// costs memory only up to the bound. 0 a minute lets everything through.
class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;
    RateLimiter(int perMinute, std::size_t maxKeys = 100'000)
        : perMinute_(perMinute), maxKeys_(maxKeys) {}

    bool allow(const std::string& key, Clock::time_point now = Clock::now());

private:
    struct Bucket {
        double tokens;
        Clock::time_point at;
    };
    double refilled(const Bucket& b, Clock::time_point now) const;

    int perMinute_;
    std::size_t maxKeys_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace server
