/*
 * Turns the server's clock text into UTC milliseconds, and turns such a moment into a device's
 * local day of the year and its wait until the next evening. The parser walks the text once, left
 * to right, with one position that its small readers move forward only when they succeed, then
 * checks the ranges and converts the date to a day count. The local calculation goes back from a
 * day count to a date. Nothing is kept between calls.
 */
#include "economy/ServerTime.h"

#include <cstddef>

namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;

// Days from 1970-01-01 to the given civil date (proleptic Gregorian), after H. Hinnant.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // January and February count as months 11 and 12 of the year before, so a leap day comes last
    // in its year and shifts no other month. 2024-03-01 gives era 5, yoe 24, doy 0 and doe 8766,
    // which makes day 19783.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
    std::int64_t year;
    unsigned month, day;
};

Civil civilFromDays(std::int64_t z) {
    z += 719468;
    // Division truncates toward zero, so a negative count is first lowered by 146096 to round down
    // to the era that holds it.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // The corrections take out leap days before dividing by 365. On an era's last day, doe 146096,
    // they leave 145999 and so year 399; without the last term it would be 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2), m, d};
}

bool leap(std::int64_t y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// `m` must be 1 to 12, because it indexes the table directly.
unsigned daysInMonth(std::int64_t y, unsigned m) {
    static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap(y) ? 29 : kDays[m - 1];
}

// Reads exactly `count` digits at `pos`.
bool digits(std::string_view text, std::size_t& pos, std::size_t count, unsigned& value) {
    // `pos` never passes the end of the text, so this unsigned subtraction cannot wrap.
    if (text.size() - pos < count) return false;
    value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char c = text[pos + i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    pos += count;
    return true;
}

bool literal(std::string_view text, std::size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

}  // namespace

std::optional<std::int64_t> parseServerTime(std::string_view text) {
    std::size_t pos = 0;
    unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!digits(text, pos, 4, year) || !literal(text, pos, '-') || !digits(text, pos, 2, month) ||
        !literal(text, pos, '-') || !digits(text, pos, 2, day))
        return std::nullopt;
    if (pos >= text.size() || (text[pos] != ' ' && text[pos] != 'T')) return std::nullopt;
    ++pos;
    if (!digits(text, pos, 2, hour) || !literal(text, pos, ':') || !digits(text, pos, 2, minute) ||
        !literal(text, pos, ':') || !digits(text, pos, 2, second))
        return std::nullopt;
    // The month is tested before daysInMonth uses it as an index.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) ||
        hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    std::int64_t millis = 0;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        const std::size_t start = pos;
        std::int64_t scale = 100;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            // The scale runs 100, 10, 1, then 0, so digits after the third are accepted but add
            // nothing: ".5" gives 500 and ".1239" gives 123.
            millis += (text[pos] - '0') * scale;
            scale /= 10;
            ++pos;
        }
        if (pos == start) return std::nullopt;
    }
    std::int64_t offsetSeconds = 0;
    if (pos < text.size() && text[pos] == 'Z') {
        ++pos;
    } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        const bool east = text[pos] == '+';
        ++pos;
        unsigned oh = 0, om = 0;
        if (!digits(text, pos, 2, oh) || !literal(text, pos, ':') || !digits(text, pos, 2, om) ||
            oh > 23 || om > 59)
            return std::nullopt;
        // A clock east of UTC is ahead of it, so its offset is positive here and subtracted below:
        // 01:00 at +02:00 is 23:00 UTC on the day before.
        offsetSeconds = (east ? 1 : -1) * static_cast<std::int64_t>(oh * 3600 + om * 60);
    }
    if (pos != text.size()) return std::nullopt;
    const std::int64_t seconds = daysFromCivil(year, month, day) * 86400 +
                                 std::int64_t{hour} * 3600 + std::int64_t{minute} * 60 + second -
                                 offsetSeconds;
    return seconds * 1000 + millis;
}

LocalDay localDayOf(std::int64_t utcMilliseconds, long offsetSeconds) {
    const std::int64_t local = utcMilliseconds + static_cast<std::int64_t>(offsetSeconds) * 1000;
    // Rounds down for moments before 1970 too: a local time of -1 ms belongs to day -1, not day 0.
    const std::int64_t days = local >= 0 ? local / kMsPerDay : (local - kMsPerDay + 1) / kMsPerDay;
    const Civil date = civilFromDays(days);
    LocalDay result;
    result.dayOfYear = static_cast<int>(days - daysFromCivil(date.year, 1, 1)) + 1;
    // The target is always on the following day, even in the morning: at 20:00 the wait is 23
    // hours, at midnight 43.
    const std::int64_t evening = (days + 1) * kMsPerDay + std::int64_t{19} * 3'600'000;
    result.secondsToNextEvening = (evening - local) / 1000;
    return result;
}
