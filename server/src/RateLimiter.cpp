/*
 * Spends a token for each allowed request and works out the refill from the time elapsed when a
 * key is next looked at, so no timer runs.
 */
#include "RateLimiter.h"

#include <algorithm>

namespace server {

double RateLimiter::refilled(const Bucket& b, Clock::time_point now) const {
    // At 60 a minute, a bucket left with 10 tokens holds 40 after 30 seconds, and stays at 60 from
    // 50 seconds on.
    const double minutes = std::chrono::duration<double, std::ratio<60>>(now - b.at).count();
    return std::min<double>(perMinute_, b.tokens + minutes * perMinute_);
}

bool RateLimiter::allow(const std::string& key, Clock::time_point now) {
    if (perMinute_ <= 0) return true;
    std::lock_guard lock(mutex_);
    auto found = buckets_.find(key);
    if (found == buckets_.end()) {
        if (buckets_.size() >= maxKeys_) {
            // A full bucket equals a new one, so forgetting it changes no later answer.
            std::erase_if(buckets_, [&](const auto& entry) {
                return refilled(entry.second, now) >= perMinute_;
            });
            if (buckets_.size() >= maxKeys_) return false;
        }
        found = buckets_.emplace(key, Bucket{static_cast<double>(perMinute_), now}).first;
    }
    Bucket& b = found->second;
    b.tokens = refilled(b, now);
    b.at = now;
    if (b.tokens < 1) return false;
    b.tokens -= 1;
    return true;
}

}  // namespace server
