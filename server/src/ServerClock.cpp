/*
 * Gives the time for setup answers and converts moments to and from text in UTC. next hands out
 * the moments, and text and parse use the same layout, to whole seconds.
 */
#include "ServerClock.h"

#include <cstdio>

namespace server {

ServerClock::Time ServerClock::next() {
    Time t = fixed_ ? *fixed_ : std::chrono::system_clock::now();
    // fetch_add returns the count before adding, so the first answer is zero days ahead, the
    // second one day, and simultaneous callers still get different days.
    if (dayStep_) t += std::chrono::days(answered_.fetch_add(1));
    return t;
}

std::string ServerClock::text(Time t) {
    // floor rather than a cast keeps the time of day from being negative for moments before 1970.
    const auto day = std::chrono::floor<std::chrono::days>(t);
    const std::chrono::year_month_day ymd{day};
    const std::chrono::hh_mm_ss hms{std::chrono::floor<std::chrono::seconds>(t - day)};
    char out[32];
    std::snprintf(out, sizeof out, "%04d-%02u-%02u %02ld:%02ld:%02ld", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<long>(hms.hours().count()), static_cast<long>(hms.minutes().count()),
                  static_cast<long>(hms.seconds().count()));
    return out;
}

std::string ServerClock::day(Time t) {
    return text(t).substr(0, 10);
}

std::optional<ServerClock::Time> ServerClock::parse(const std::string& text) {
    int y = 0;
    unsigned mo = 0, d = 0, h = 0, mi = 0, s = 0;
    // Catches anything after the seconds: a seventh conversion makes the count 7, not 6.
    char tail = 0;
    if (std::sscanf(text.c_str(), "%4d-%2u-%2u %2u:%2u:%2u%c", &y, &mo, &d, &h, &mi, &s, &tail) !=
            6 ||
        h > 23 || mi > 59 || s > 59)
        return std::nullopt;
    const std::chrono::year_month_day ymd{std::chrono::year(y), std::chrono::month(mo),
                                          std::chrono::day(d)};
    // Refuses dates the calendar lacks, such as 2023-02-30.
    if (!ymd.ok()) return std::nullopt;
    return std::chrono::sys_days(ymd) + std::chrono::hours(h) + std::chrono::minutes(mi) +
           std::chrono::seconds(s);
}

}  // namespace server
