#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// A moment told by the setup server, in whole milliseconds since 1970-01-01 00:00 UTC. The text
// is ISO 8601 in one fixed form, read the same on every device:
//   YYYY-MM-DD HH:MM:SS or YYYY-MM-DDTHH:MM:SS, optional fractional seconds, then optionally
//   "Z" or an offset "+HH:MM" / "-HH:MM" (converted to UTC; without one the text is UTC).
// Anything else, or a date that does not exist, gives nothing.
std::optional<std::int64_t> parseServerTime(std::string_view text);

// The server's moment seen on a device whose clock runs `offsetSeconds` east of UTC.
struct LocalDay {
    int dayOfYear = 0;  // 1 to 366
    // Whole seconds, truncated, from the moment to 19:00 of the next calendar day.
    std::int64_t secondsToNextEvening = 0;
};
LocalDay localDayOf(std::int64_t utcMilliseconds, long offsetSeconds);
